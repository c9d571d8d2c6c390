// The scheduled clock synchronisation and connectivity test, started by the
// scheduler's tick against emulated terminals over loopback: process rows,
// day-row statuses and log lines.
#include "AyudaBD.h"
#include "attendance/db/testsupport/TestDb.h"
#include "server/Servidor.h"
#include "shared/Ping.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TerminalEmulada.h"

#include <QRegularExpression>
#include <QTest>

using namespace tornix;
using namespace tornix::server;
using pruebas::escribe;
using pruebas::uno;
using test::TerminalEmulada;

namespace {

QString ip(int n) { return test::IpLoopback(n); }

// Monday 14 December 2026.
const QDate kLunes(2026, 12, 14);

struct Servidor {
  test::TestHome home;
  test::TestDb base;
  std::unique_ptr<Conexion> con;
  QDateTime ahora{kLunes, QTime(10, 29, 50)};
  std::unique_ptr<NucleoServidor> nucleo;

  Servidor() {
    home.escribeTornixIni(base.parametros());
    con = test::conecta(base.parametros());
  }
  bool ok() const { return base.ok() && con; }
  QSqlDatabase db() { return con->db(); }

  bool estacion(int n, const QString& direccion, const QString& serial, const QString& clave = QString()) {
    return escribe(db(),
                   QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, Modelo, PasswordFB) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {n, direccion, serial, QStringLiteral("Mod%1").arg(n), clave});
  }
  // A schedule entry of a kind on Monday at hh:mm with its stations.
  bool programa(int id, int tipo, const QString& hora, const QVector<int>& estaciones) {
    if (!escribe(db(),
                 QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (?, ?, 1, ?)"),
                 {id, tipo, hora}))
      return false;
    for (int e : estaciones)
      if (!escribe(db(),
                   QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                                  "VALUES (?, ?, ?, 1, ?)"),
                   {id, e, tipo, hora}))
        return false;
    return true;
  }
  // One tick at hh:mm:05 and the wait for every worker it started.
  void tick(const QString& hora) {
    if (!nucleo) nucleo = std::make_unique<NucleoServidor>([this] { return ahora; });
    ahora = QDateTime(kLunes, QTime::fromString(hora, QStringLiteral("hh:mm")).addSecs(5));
    nucleo->TimerTimer();
    QTRY_COMPARE_WITH_TIMEOUT(nucleo->Procesos, 0, 90000);
  }
  QString diaDe(int programa) {
    return uno(db(), QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_Programa = %1").arg(programa))
        .toString();
  }
  // "estacion:status" of a programme's process rows, by station.
  QString procesos(int programa, const QString& columnas = QStringLiteral("Estacion || ':' || Status")) {
    QSqlQuery q(db());
    q.exec(QStringLiteral("SELECT %1 FROM TSProcesos WHERE ID_Programa = %2 ORDER BY Estacion")
               .arg(columnas)
               .arg(programa));
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r.join(QLatin1Char(' '));
  }
  bool enBitacora(const QString& texto) const {
    for (const QString& l : home.bitacora())
      if (l.contains(texto)) return true;
    return false;
  }
};

}  // namespace

class TstHilosTerminales : public QObject {
  Q_OBJECT
 private slots:
  // Each terminal of the programme gets its process row: clock set (a serial that
  // differs is only reported), key refused, no connection, a station no longer in
  // the catalogue; the day row ends with errors. A programme whose terminals all
  // answer ends at 2, one without terminals too, writing no process row.
  void sincronizacion() {
    Servidor s;
    QVERIFY(s.ok());
    TerminalEmulada a(ip(1), zk::Generacion::TFT, 0, QStringLiteral("SA"), QStringLiteral("MA"));
    TerminalEmulada b(ip(2), zk::Generacion::BW, 5, QStringLiteral("SB"), QStringLiteral("MB"));
    TerminalEmulada c(ip(5), zk::Generacion::BW, 0, QStringLiteral("SC"), QStringLiteral("MC"));
    QVERIFY(a.ok() && b.ok() && c.ok());
    for (auto* t : {&a, &c}) t->emu.modifica([](zk::EstadoTerminal& e) { e.desfaseReloj = -3600; });
    QVERIFY(s.estacion(1, ip(1), QStringLiteral("OTRO")));
    QVERIFY(s.estacion(2, ip(2), QStringLiteral("SB"), QStringLiteral("6")));
    QVERIFY(s.estacion(3, ip(3), QStringLiteral("SX")));
    QVERIFY(s.estacion(5, ip(5), QStringLiteral(" SC ")));
    QVERIFY(s.programa(1, kSincronizacion, QStringLiteral("10:30"), {1, 2, 3, 4}));
    QVERIFY(s.programa(2, kSincronizacion, QStringLiteral("10:31"), {5}));
    QVERIFY(s.programa(3, kSincronizacion, QStringLiteral("10:32"), {}));

    s.tick(QStringLiteral("10:30"));
    QCOMPARE(s.procesos(1), QStringLiteral("1:1 2:4 3:2 4:2"));
    QCOMPARE(s.diaDe(1), QStringLiteral("3"));
    QCOMPARE(s.procesos(1, QStringLiteral("TipoProceso || TipoEjecucion || Intentos || '|' || IP || '|' || Modelo || "
                                          "'|' || Serial || '|' || ID_ProgramaDia")),
             QStringLiteral("011|%1|Mod1|OTRO|1 011|%2|Mod2|SB|1 011|%3|Mod3|SX|1 011||||1").arg(ip(1), ip(2), ip(3)));
    QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(a.emu.estado().ahora())) <= 3);
    QVERIFY(s.enBitacora(QStringLiteral("|Sin|El número de Serie de la Terminal difiere del de la DB: SA no es igual a "
                                        "OTRO|IP: %1|Estación: 1")
                             .arg(ip(1))));
    QVERIFY(s.enBitacora(
        QStringLiteral("|Sin|Terminal protegida por password de seguridad|IP: %1|Estación: 2").arg(ip(2))));
    QVERIFY(s.enBitacora(QStringLiteral("|Sin|No se pudo establecer la conexión con la terminal Código de Error: ")));
    QVERIFY(s.enBitacora(QStringLiteral("|IP: |Estación: 4")));

    s.tick(QStringLiteral("10:31"));
    QCOMPARE(s.procesos(2), QStringLiteral("5:1"));
    QCOMPARE(s.diaDe(2), QStringLiteral("2"));
    QVERIFY(!s.enBitacora(QStringLiteral("Estación: 5")));  // surrounding blanks are no difference
    QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(c.emu.estado().ahora())) <= 3);

    s.tick(QStringLiteral("10:32"));
    QCOMPARE(s.procesos(3), QString());
    QCOMPARE(s.diaDe(3), QStringLiteral("2"));
  }

  // A run whose terminal list cannot be read did nothing: its day row ends with errors.
  void listaIlegible() {
    Servidor s;
    QVERIFY(s.ok());
    QVERIFY(s.programa(1, kSincronizacion, QStringLiteral("10:30"), {1}));
    QVERIFY(escribe(s.db(), QStringLiteral("DROP TABLE TSProgramaTerminal")));
    s.tick(QStringLiteral("10:30"));
    QCOMPARE(s.diaDe(1), QStringLiteral("3"));
    QVERIFY(s.enBitacora(QStringLiteral("|Sin|Error al leer la tabla TSProgramaTerminal| ")));
  }

  // The local host answers the first ping; a station no longer in the catalogue
  // answers none of three. Result lines carry the tick's time.
  void test() {
    const Resultado<int> prueba = Ping(QStringLiteral("127.0.0.1"));
    if (!prueba) QSKIP(qPrintable(QStringLiteral("ICMP no permitido aquí: ") + prueba.error()));
    Servidor s;
    QVERIFY(s.ok());
    QVERIFY(s.estacion(1, QStringLiteral("127.0.0.1"), QStringLiteral("S1")));
    QVERIFY(s.programa(1, kTestConectividad, QStringLiteral("10:30"), {1, 2}));
    QVERIFY(s.programa(2, kTestConectividad, QStringLiteral("10:31"), {1}));
    s.tick(QStringLiteral("10:30"));
    QCOMPARE(s.procesos(1), QStringLiteral("1:1 2:2"));
    QCOMPARE(s.diaDe(1), QStringLiteral("3"));
    QCOMPARE(
        s.procesos(1, QStringLiteral("TipoProceso || TipoEjecucion || Intentos || '|' || Modelo || '|' || Serial")),
        QStringLiteral("114|Ping|Ping 114|Ping|Ping"));
    const QRegularExpression respuesta(QStringLiteral(
        "^2026/12/14 10:30:\\d\\d\\|Test\\|Thread ID: \\d+\\|Ping a 127\\.0\\.0\\.1 en \\d+ milisegundos$"));
    const QRegularExpression sinRespuesta(
        QStringLiteral("^2026/12/14 10:30:\\d\\d\\|Test\\|Thread ID: \\d+\\|Host  no encontrado en tres intentos$"));
    int respuestas = 0, sinRespuestas = 0;
    for (const QString& l : s.home.bitacora()) {
      respuestas += respuesta.match(l).hasMatch();
      sinRespuestas += sinRespuesta.match(l).hasMatch();
    }
    QCOMPARE(respuestas, 1);
    QCOMPARE(sinRespuestas, 1);

    s.tick(QStringLiteral("10:31"));
    QCOMPARE(s.diaDe(2), QStringLiteral("2"));
  }
};

QTEST_MAIN(TstHilosTerminales)
#include "tst_hilos_terminales.moc"
