// TornixDetector over a loopback range: emulated terminals on some addresses, a
// listener on port 135 standing in for a computer on another, nothing on the rest.
#include "companions/detector/MainTornixDetector.h"
#include "server/widgets/tests/Entorno.h"
#include "attendance/db/LimiteEspera.h"
#include "testsupport/PausaEventos.h"
#include "terminales/EstacionesDB.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/protocol/Protocolo.h"
#include "zkem/sdk/CZKEM.h"

#include <QHostAddress>
#include <QScopeGuard>

#include <algorithm>
#include <QLabel>
#include "shared/widgets/GridKit.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>

using namespace tornix;
using detector::TfrmMainTornixDetector;
using test::TerminalEmulada;

namespace {

QString ip(int n) { return test::IpLoopback(n); }

// The window's range set to addresses `desde`..`hasta` of the test's block.
void ponRango(TfrmMainTornixDetector& w, int desde, int hasta) {
  const QStringList partes = ip(1).split(QLatin1Char('.'));
  w.seIPUno->setValue(partes[0].toInt());
  w.seIPDos->setValue(partes[1].toInt());
  w.seIPTres->setValue(partes[2].toInt());
  w.seIPCuatro->setValue(desde);
  w.seIPFin->setValue(hasta);
}

constexpr int kFin = 60000;  // bound of a whole search

}  // namespace

class TstDetector : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CZKEM::TiemposPorOmision(1000, 2000, 2000, 5000); }

  // Terminals answer on 1, 2 and 3 (3 with a key nobody typed), a computer on 4,
  // nothing on 5 to 8: the known serial updates both of its stations, the new
  // one is inserted with the next number, and the search ends with "Fin".
  void buscaRango() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(5, QStringLiteral("10.0.0.5"), QStringLiteral("7"), QStringLiteral("SER-A")));
    QVERIFY(e.estacion(6, QStringLiteral("10.0.0.6"), QStringLiteral("7"), QStringLiteral("SER-A")));
    TerminalEmulada a(ip(1), zk::Generacion::TFT, 0, QStringLiteral("SER-A"), QStringLiteral("MA"));
    TerminalEmulada b(ip(2), zk::Generacion::BW, 1234, QStringLiteral("SER-B"), QStringLiteral("MB"));
    TerminalEmulada c(ip(3), zk::Generacion::BW, 999, QStringLiteral("SER-C"), QStringLiteral("MC"));
    TerminalEmulada pc(ip(4), zk::Generacion::BW, 0, QStringLiteral("SER-PC"), QStringLiteral("MPC"));
    for (auto* t : {&a, &b, &c, &pc}) QVERIFY2(t->ok(), qPrintable(t->error()));
    QTcpServer puerto135;
    QVERIFY2(puerto135.listen(QHostAddress(ip(4)), 135), qPrintable(puerto135.errorString()));

    TfrmMainTornixDetector w;
    QVERIFY(w.iniciado());
    QTRY_VERIFY_WITH_TIMEOUT(!w.Guardando(), kFin);  // the first list
    QCOMPARE(w.Estaciones().size(), 2);
    ponRango(w, 1, 8);
    w.edPasswordGeneral->setText(QStringLiteral("1234"));
    w.btnBuscar->click();
    QCOMPARE(w.TotalProcesos, 8);
    QVERIFY(!w.btnBuscar->isEnabled());  // no second search while this one runs
    QVERIFY(!w.btnBuscarManual->isEnabled());
    QVERIFY(!w.ProgressBar->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(w.pnlStatus->text(), QStringLiteral("Fin"), kFin);
    QCOMPARE(w.Procesos, 0);
    QVERIFY(w.ProgressBar->isHidden());
    QVERIFY(w.btnBuscar->isEnabled());

    // The keys are stored protected: read through the station statements.
    const QVector<DatosEstacion> filas = estacionesdb::Lista(e.c->db()).valorO({});
    QCOMPARE(std::count_if(filas.cbegin(), filas.cend(),
                           [&](const DatosEstacion& d) {
                             return d.serial == QLatin1String("SER-A") && d.ip == ip(1) &&
                                    d.modelo == QLatin1String("MA") && d.password == QLatin1String("0");
                           }),
             2);
    QCOMPARE(e.valor(QStringLiteral("SELECT Descripcion FROM TSTerminales WHERE Estacion = 5")), QStringLiteral("T5"));
    const auto serialB = estacionesdb::TraePorSerial(e.c->db(), QStringLiteral("SER-B")).valorO({});
    QVERIFY(serialB);
    QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(serialB->estacion)
                 .arg(serialB->descripcion, serialB->ip, serialB->modelo, serialB->password),
             QStringLiteral("7|Estación 7|%1|MB|1234").arg(ip(2)));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSTerminales")), 3);
    QCOMPARE(w.Estaciones().size(), 3);         // the grid was refreshed at the end
    QCOMPARE(pc->cuenta(zk::cmd::CONNECT), 0);  // a computer is never connected as a terminal

    const QStringList lineas = w.mmMensajes->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lineas.size(), 2);
    for (const QString& l : lineas) QVERIFY2(l.startsWith(QStringLiteral("Respondiendo desde ")), qPrintable(l));
    QVERIFY(lineas.join(QLatin1Char(' ')).contains(ip(1) + QStringLiteral(" en ")));
    QVERIFY(lineas.join(QLatin1Char(' ')).contains(ip(2) + QStringLiteral(" en ")));
  }

  // A reversed range starts nothing; one address of the tab "Manual" registers its
  // terminal; an empty address is refused.
  void rangoYManual() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada t(ip(9), zk::Generacion::TFT, 0, QStringLiteral("SER-M"), QStringLiteral("MM"));
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TfrmMainTornixDetector w;
    QVERIFY(w.iniciado());
    ponRango(w, 9, 8);
    w.btnBuscar->click();
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Error en el rango de direcciones")});
    QCOMPARE(w.TotalProcesos, 0);

    w.btnBuscarManual->click();
    QCOMPARE(e.mensajes.last(), QStringLiteral("Seleccine una IP válida"));

    w.edIPDN->setText(QStringLiteral("  ") + ip(9) + QStringLiteral(" "));
    w.btnBuscarManual->click();
    QCOMPARE(w.TotalProcesos, 1);
    QVERIFY(w.ProgressBar->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(w.pnlStatus->text(), QStringLiteral("Fin"), kFin);
    QCOMPARE(w.Estaciones().size(), 1);
    QCOMPARE(w.Estaciones()[0].serial, QStringLiteral("SER-M"));
    QCOMPARE(w.Estaciones()[0].descripcion, QStringLiteral("Estación 1"));

    // "Suprimir" of the grid deletes the focused station.
    w.gcTerminales->tabla()->setCurrentIndex(w.gcTerminales->tabla()->model()->index(0, 0));
    w.mnuSuprimir->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Guardando(), kFin);
    QCOMPARE(w.Estaciones().size(), 0);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSTerminales")), 0);
  }

  // "Cancelar" stops launching probes and the search ends; closing during a search
  // waits for the running probes and returns.
  void cancelaYCierra() {
    test::Entorno e;
    QVERIFY(e.ok());
    {
      TfrmMainTornixDetector w;
      QVERIFY(w.iniciado());
      ponRango(w, 1, 254);
      w.btnBuscar->click();
      QCOMPARE(w.TotalProcesos, 254);
      w.btnCancelar->click();
      QVERIFY(w.Procesos <= TfrmMainTornixDetector::kMaxSondas);
      QTRY_COMPARE_WITH_TIMEOUT(w.pnlStatus->text(), QStringLiteral("Fin"), kFin);
      QVERIFY(w.btnBuscar->isEnabled());
    }
    {
      TfrmMainTornixDetector w;
      QVERIFY(w.iniciado());
      ponRango(w, 1, 254);
      w.btnBuscar->click();
      QVERIFY(w.Procesos > 0);
      w.close();
      QCOMPARE(w.Procesos, 0);
    }
  }

  // A found terminal whose station another workstation holds: its update gives
  // up within the bound on the window's worker, the window answering, the search
  // ends and the stored row stays as it was; a later search updates it.
  void estacionOcupada() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(5, QStringLiteral("10.0.0.5"), QStringLiteral("7"), QStringLiteral("SER-O")));
    TerminalEmulada t(ip(11), zk::Generacion::TFT, 0, QStringLiteral("SER-O"), QStringLiteral("MO"));
    QVERIFY2(t.ok(), qPrintable(t.error()));
    auto otra = test::conecta(e.db.parametros());
    QVERIFY(otra);
    auto ocupa = std::make_unique<Transaccion>(otra->db());
    QVERIFY(ocupa->iniciada());
    {
      QSqlQuery q(otra->db());
      QVERIFY(q.exec(QStringLiteral("UPDATE TSTerminales SET Descripcion = Descripcion WHERE Estacion = 5")));
    }
    db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    TfrmMainTornixDetector w;
    QVERIFY(w.iniciado());
    ponRango(w, 11, 11);
    test::PausaEventos pausa;
    w.btnBuscar->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.pnlStatus->text(), QStringLiteral("Fin"), kFin);
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QCOMPARE(e.home.bitacora().filter(QStringLiteral("Error al modificar la Estación en la DB")).size(), 1);
    ocupa.reset();
    QCOMPARE(e.valor(QStringLiteral("SELECT IP FROM TSTerminales WHERE Estacion = 5")), QStringLiteral("10.0.0.5"));
    w.btnBuscar->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.pnlStatus->text(), QStringLiteral("Fin"), kFin);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Guardando(), kFin);
    QCOMPARE(e.valor(QStringLiteral("SELECT IP FROM TSTerminales WHERE Estacion = 5")), ip(11));
  }

  // Without Tornix.ini the window reports it and does not start.
  void sinConfiguracion() {
    test::TestHome home;
    QStringList mensajes;
    mensajes::EstableceInterceptor([&](mensajes::Tipo, const QString&, const QString& t) {
      mensajes << t;
      return mensajes::Aceptar;
    });
    TfrmMainTornixDetector w;
    mensajes::EstableceInterceptor({});
    QVERIFY(!w.iniciado());
    QCOMPARE(mensajes, QStringList{QStringLiteral(
                           "Error al conectarse con la DB, hay más detalles en la bitácora (Ejecute Enlace o "
                           "instale Tornix 2.5)")});
    QVERIFY(home.bitacora().last().endsWith(QStringLiteral("|TornixDetector|") + kMsgSinIni));
  }
};

QTEST_MAIN(TstDetector)
#include "tst_detector.moc"
