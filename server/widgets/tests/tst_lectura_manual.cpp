#include "Entorno.h"
#include "testsupport/Ventanas.h"
#include "LogLargo.h"
#include "server/ThreadRegistros.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TerminalEmulada.h"
#include "shared/widgets/GridKit.h"
#include "server/widgets/RegistrosManual.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace tornix;

namespace {
const QDate kDia = QDate::currentDate().addDays(-1);
QString en(const QDate& d, const char* hora) { return d.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(hora); }

void estacion(test::Entorno& e, int n, const QString& ip, const QString& clave) {
  QVERIFY(e.ejecuta(
      QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, PasswordFB) VALUES (%1, 'T%1', '%2', '%3')")
          .arg(n)
          .arg(ip, clave)));
}

// Two terminals: a colour one without key and a black-and-white one with key 55.
struct DosTerminales {
  test::TerminalEmulada a{test::IpLoopback(31), zk::Generacion::TFT, 0, QStringLiteral("SNA"), QStringLiteral("TA")};
  test::TerminalEmulada b{test::IpLoopback(32), zk::Generacion::BW, 55, QStringLiteral("SNB"), QStringLiteral("TB")};
  DosTerminales() {
    for (auto* t : {&a, &b}) t->emu.modifica([](zk::EstadoTerminal& e) { e.generaUsuarios(5); });
    // The midnight that starts the day is outside a range that starts that day.
    a.checadas({"1 " + en(kDia, "00:00:00"), "1 " + en(kDia, "08:00:05"), "2 " + en(kDia, "17:30:00"),
                "1 " + en(kDia.addDays(-2), "09:00:00")});
    b.checadas({"3 " + en(kDia, "12:00:00"), "3 " + en(kDia.addDays(-5), "12:00:00")});
  }
  bool ok() const { return a.ok() && b.ok(); }
};

void empieza(TfrmRregistrosManual& d) {
  QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarDB")), Qt::LeftButton);
}
bool espera(TfrmRregistrosManual& d) { return QTest::qWaitFor([&d] { return !d.Corriendo(); }, 20000); }
void lee(TfrmRregistrosManual& d) {
  empieza(d);
  QVERIFY(espera(d));
}
}  // namespace

class TstLecturaManual : public QObject {
  Q_OBJECT
 private slots:
  // A date range, then the whole log, then the whole log again: punches are stored
  // once, every run leaves its bookkeeping rows.
  void rangoYTodoElLog() {
    test::Entorno e;
    QVERIFY(e.ok());
    DosTerminales t;
    QVERIFY(t.ok());
    estacion(e, 1, test::IpLoopback(31), QString());
    estacion(e, 2, test::IpLoopback(32), QStringLiteral("55"));

    TfrmRregistrosManual d;

    QVERIFY(test::esperaTerminales(d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Lectura Manual de Registros"));
    QCOMPARE(d.dtFechaFIN->date(), QDate::currentDate());
    QCOMPARE(d.dtFechaINI->date(), QDate::currentDate().addDays(-7));
    QVERIFY(!d.cbLeerTodos->isChecked());
    d.PonSel(0, true);
    d.PonSel(1, true);
    d.dtFechaINI->setDate(kDia);
    d.dtFechaFIN->setDate(kDia);
    lee(d);
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 4 Nuevos: 2"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK. Leidos: 2 Nuevos: 1"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido. Total de Registros Nuevos: 3"));
    const int run1 = d.IDProgramaDia();
    QVERIFY(run1 > 0);
    QCOMPARE(d.gcChecadas->modelo()->rowCount(), 3);
    QCOMPARE(d.gcChecadas->modelo()->headerData(13 - 1, Qt::Horizontal).toString(),
             QStringLiteral("Descripción Tipo Proceso"));
    QCOMPARE(e.valor(QStringLiteral("SELECT ID_Programa || ' ' || TipoProceso || ' ' || Status FROM TSProgramaDia "
                                    "WHERE ID_ProgramaDia = %1")
                         .arg(run1)),
             QStringLiteral("0 2 0"));
    QCOMPARE(e.valor(QStringLiteral(
                         "SELECT LIST(Estacion || ':' || ID_Programa || ':' || TipoEjecucion || ':' || Status || ':' "
                         "|| Intentos || ':' || Modelo || ':' || Serial || ':' || IP, ' ') FROM "
                         "(SELECT * FROM TSProcesos WHERE ID_ProgramaDia = %1 ORDER BY Estacion)")
                         .arg(run1)),
             QStringLiteral("1:0:0:1:1:TA:SNA:%1 2:0:0:1:1:TB:SNB:%2").arg(test::IpLoopback(31), test::IpLoopback(32)));
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaTerminal WHERE ID_Programa = 0 AND TipoProceso = 2")),
        2);
    QCOMPARE(
        e.valor(QStringLiteral(
                    "SELECT LIST(ID || '@' || Fecha, ' ') FROM (SELECT * FROM TSChecadas WHERE ID_ProgramaDia = %1 "
                    "ORDER BY Fecha, ID)")
                    .arg(run1)),
        QStringLiteral("1@%1 08:00:05.0000 3@%1 12:00:00.0000 2@%1 17:30:00.0000").arg(kDia.toString(Qt::ISODate)));

    d.cbLeerTodos->setChecked(true);
    d.dtFechaINI->setDate(kDia.addDays(3));  // ignored
    lee(d);
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 4 Nuevos: 2"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK. Leidos: 2 Nuevos: 1"));
    QVERIFY(d.IDProgramaDia() > run1);
    QCOMPARE(d.gcChecadas->modelo()->rowCount(), 3);

    lee(d);
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 4 Nuevos: 0"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK. Leidos: 2 Nuevos: 0"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido. Total de Registros Nuevos: 0"));
    QCOMPARE(d.gcChecadas->modelo()->rowCount(), 0);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 6);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE ID_Programa = 0")), 3);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProcesos")), 6);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaTerminal WHERE ID_Programa = 0")), 6);
    // The terminals were released.
    QVERIFY(!t.a.emu.deshabilitado() && !t.b.emu.deshabilitado());
  }

  void rangoInvertido() {
    test::Entorno e;
    QVERIFY(e.ok());
    estacion(e, 1, test::IpLoopback(33), QString());
    TfrmRregistrosManual d;
    QVERIFY(test::esperaTerminales(d));
    d.PonSel(0, true);
    d.dtFechaINI->setDate(kDia);
    d.dtFechaFIN->setDate(kDia.addDays(-1));
    lee(d);
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Error en el rango de fechas")});
    QCOMPARE(d.StatusDe(0), QString());
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia")), 0);
  }

  // Unreachable and key-refusing terminals get their texts and no rows; the run
  // still ends with its day row and an empty punch grid.
  void sinConexionYClaveRechazada() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::TerminalEmulada conClave(test::IpLoopback(35), zk::Generacion::TFT, 99, QStringLiteral("S"),
                                   QStringLiteral("M"));
    QVERIFY(conClave.ok());
    estacion(e, 1, test::IpLoopback(34), QString());  // nothing listens there
    estacion(e, 2, test::IpLoopback(35), QStringLiteral("0"));
    TfrmRregistrosManual d;
    QVERIFY(test::esperaTerminales(d));
    d.PonSel(0, true);
    d.PonSel(1, true);
    lee(d);
    QCOMPARE(d.StatusDe(0), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("Terminal Protegida por password"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido. Total de Registros Nuevos: 0"));
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE ID_ProgramaDia = %1").arg(d.IDProgramaDia())),
        1);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProcesos")), 0);
    QCOMPARE(d.gcChecadas->modelo()->rowCount(), 0);
  }

  // A log the terminal refuses to hand over: "Error" on screen, its reason in the
  // log, the process row closed as failed.
  void lecturaRechazadaDejaSuRazon() {
    test::Entorno e;
    QVERIFY(e.ok());
    const QString ip = test::IpLoopback(36);
    test::TerminalEmulada t(ip, zk::Generacion::TFT, 0, QStringLiteral("S"), QStringLiteral("M"));
    QVERIFY(t.ok());
    t.checadas({"1 " + en(kDia, "08:00:00")});
    t->rechazaComando(zk::cmd::PREPARE_BUFFER);
    estacion(e, 1, ip, QString());
    TfrmRregistrosManual d;
    QVERIFY(test::esperaTerminales(d));
    d.PonSel(0, true);
    lee(d);
    QCOMPARE(d.StatusDe(0), QStringLiteral("Error"));
    const QString razon =
        QStringLiteral("|Lectura de Registros Manual|1|%1|Error: ReadGeneralLogData: Código de Error: -3 ");
    QCOMPARE(e.home.bitacora().filter(razon.arg(ip)).size(), 1);
    QCOMPARE(e.entero(QStringLiteral("SELECT Status FROM TSProcesos")), 2);
  }

  // The run's day row exists before the first terminal is read, so a number taken
  // meanwhile (largest plus one) is another; a cancelled run keeps its rows.
  void numeroReservadoYCancelar() {
    test::Entorno e;
    QVERIFY(e.ok());
    DosTerminales t;
    QVERIFY(t.ok());
    estacion(e, 1, test::IpLoopback(31), QString());
    estacion(e, 2, test::IpLoopback(32), QStringLiteral("55"));
    TfrmRregistrosManual d;
    QVERIFY(test::esperaTerminales(d));
    d.cbLeerTodos->setChecked(true);
    d.PonSel(0, true);
    d.PonSel(1, true);
    t.a->ponRetardo(100);  // the first terminal takes its time
    empieza(d);
    // While the first terminal is read.
    QVERIFY(QTest::qWaitFor([&] { return d.StatusDe(0) == QLatin1String("Leyendo..."); }, 20000));
    const int siguienteDurante =
        e.entero(QStringLiteral("SELECT COALESCE(MAX(ID_ProgramaDia), 0) + 1 FROM TSProgramaDia"));
    d.btnCancelar->click();
    QVERIFY(espera(d));
    QVERIFY(d.IDProgramaDia() > 0);
    QCOMPARE(siguienteDurante, d.IDProgramaDia() + 1);
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso cancelado por el usuario"));
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 4 Nuevos: 4"));
    QCOMPARE(d.StatusDe(1), QString());
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID_ProgramaDia = %1").arg(d.IDProgramaDia())),
        4);
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE ID_ProgramaDia = %1").arg(d.IDProgramaDia())),
        1);
    // The punch grid keeps its previous (empty) content.
    QCOMPARE(d.gcChecadas->modelo()->rowCount(), 0);
  }

  // A scheduled reading holds the punch-write lock: the manual reading waits for
  // it on its worker and says so; the window keeps answering; nothing is lost.
  void esperaElCandadoDeChecadas() {
    test::Entorno e;
    QVERIFY(e.ok());
    DosTerminales t;
    QVERIFY(t.ok());
    estacion(e, 1, test::IpLoopback(31), QString());
    TfrmRregistrosManual d;
    QVERIFY(test::esperaTerminales(d));
    d.cbLeerTodos->setChecked(true);
    d.PonSel(0, true);
    server::CandadoChecadas().lock();
    test::PausaEventos pausa;
    empieza(d);
    const bool espero = QTest::qWaitFor(
        [&] {
          return d.pnlStatus->text() ==
                 QLatin1String("Esperando a que otra lectura termine de guardar sus registros...");
        },
        20000);
    QTest::qWait(200);  // the window goes on answering while the worker waits
    const qint64 mayor = pausa.mayor();
    server::CandadoChecadas().unlock();
    QVERIFY(espero);
    QVERIFY2(mayor < test::kPausaTolerada, qPrintable(QString::number(mayor)));
    QVERIFY(d.Corriendo());
    QVERIFY(espera(d));
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 4 Nuevos: 4"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido. Total de Registros Nuevos: 4"));
  }

  // The database connection lost while a long log is written stops the
  // terminal there: "Error" on its row, one line telling how many punches were
  // left instead of a line for each, and the next reading stores them all.
  void conexionPerdida() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::LogLargo t(e, 1, test::IpLoopback(37), kDia.addDays(-5));
    QVERIFY(t.ok());
    TfrmRregistrosManual d;
    QVERIFY(test::esperaTerminales(d));
    d.cbLeerTodos->setChecked(true);
    d.PonSel(0, true);
    // Every connection but the run's, which opens with it.
    const QString antes = e.valor(QStringLiteral("SELECT LIST(MON$ATTACHMENT_ID) FROM MON$ATTACHMENTS"));
    empieza(d);
    QVERIFY(t.Escribiendo(e));
    QVERIFY(e.ejecuta(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
                                     "MON$ATTACHMENT_ID NOT IN (%1)")
                          .arg(antes)));
    QVERIFY(espera(d));
    QCOMPARE(d.StatusDe(0), QStringLiteral("Error"));
    const int guardadas = t.Guardadas(e);
    QVERIFY2(guardadas < t.kChecadas, qPrintable(QString::number(guardadas)));
    const QStringList lineas = e.home.bitacora().filter(QStringLiteral("|Lectura de Registros Manual|"));
    QVERIFY2(lineas.size() <= 3, qPrintable(lineas.join(QLatin1Char('\n'))));
    QCOMPARE(lineas
                 .filter(QStringLiteral("registros más no se guardaron: se perdió la conexión con la base de datos; "
                                        "se leerán otra vez en la siguiente lectura"))
                 .size(),
             1);

    lee(d);
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: %1 Nuevos: %2").arg(t.kChecadas).arg(t.kChecadas - guardadas));
    QCOMPARE(t.Guardadas(e), t.kChecadas);
  }
};

QTEST_MAIN(TstLecturaManual)
#include "tst_lectura_manual.moc"
