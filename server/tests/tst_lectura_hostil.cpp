// A scheduled reading run over two terminals, one of them hostile (a declared
// table of 2 GiB, data frames without end, a byte at a time): the hostile
// terminal's process row ends failed within the transfer deadline, resident
// memory stays under a bound, and the other terminal is read whole.
#include "AyudaBD.h"
#include "attendance/db/testsupport/TestDb.h"
#include "server/ThreadRegistros.h"
#include "testsupport/Memoria.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/CZKEM.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace tornix;
using namespace tornix::server;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

namespace {

// The bound this test holds a run to: what the client may take beyond what it held.
constexpr qint64 kMaxMemoria = 32 << 20;

std::unique_ptr<TRegistrosThread> hilo(const QString& ip, int estacion, const std::shared_ptr<CorridaDia>& corrida) {
  auto h = std::make_unique<TRegistrosThread>();
  h->FIDPrograma = 1;
  h->FIDProgramaDia = 1;
  h->FIP = ip;
  h->FEstacion = estacion;
  h->FSerial = QStringLiteral("EMU0000001");
  h->FNumDias = 7;
  h->FCorrida = corrida;
  return h;
}

}  // namespace

class TstLecturaHostil : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<Conexion> con;

  QSqlDatabase db() { return con->db(); }
  int entero(const QString& sql) { return uno(db(), sql).toInt(); }

 private slots:
  void initTestCase() {
    // A run of this test ends in seconds: one second per frame, two per transfer.
    CZKEM::TiemposPorOmision(2000, 2000, 1000, 2000);
  }
  void cleanupTestCase() { CZKEM::TiemposPorOmision(4000, 5000, 20000, 30000); }
  void init() {
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    home->escribeTornixIni(base->parametros());
    QString e;
    con = test::conecta(base->parametros(), &e);
    QVERIFY2(con, qPrintable(e));
    QVERIFY(escribe(db(), QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, "
                                         "Status, Fecha) VALUES (1, 1, 2, 0, CURRENT_TIMESTAMP)")));
  }
  void cleanup() {
    con.reset();
    base.reset();
    home.reset();
  }

  void unaTerminalHostil_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("modo");
    QTest::newRow("declared table of 2 GiB") << 1 << "declarada";
    QTest::newRow("endless data frames") << 3 << "sin fin";
    QTest::newRow("a byte every 100 ms") << 5 << "goteo";
  }

  void unaTerminalHostil() {
    QFETCH(int, n);
    QFETCH(QString, modo);
    auto unidad = [](int primerId) {
      zk::EstadoTerminal e = zk::EstadoTerminal::nuevo(zk::Generacion::TFT);
      e.generaUsuarios(10, primerId);
      e.generaChecadas(4, 3, QDate::currentDate());  // 120 punches, 4 804 bytes
      return e;
    };
    test::TerminalEmulada buena(n, unidad(1), false);
    test::TerminalEmulada hostil(n + 1, unidad(100), false);
    QVERIFY2(buena.ok() && hostil.ok(), qPrintable(buena.error() + hostil.error()));
    if (modo == "declarada") hostil->ponTablaDeclarada(qint64(2) << 30);
    if (modo == "sin fin") hostil->ponDatosSinFin(true);
    if (modo == "goteo") hostil->ponGoteo(100);

    const qint64 antes = test::MemoriaResidente();
    QVERIFY(test::ReiniciaPicoMemoria());
    auto corrida = std::make_shared<CorridaDia>(2);
    auto a = hilo(buena.ip, 1, corrida);
    auto b = hilo(hostil.ip, 2, corrida);
    QElapsedTimer reloj;
    reloj.start();
    a->start();
    b->start();
    // Bounded by the deadline of the hostile transfer (2 s here), with room for a slow machine.
    QVERIFY(b->wait(30000));
    QVERIFY(a->wait(30000));
    const qint64 pico = test::PicoMemoria();

    QCOMPARE(b->StatusHilo, int(kConErrores));
    QCOMPARE(entero(QStringLiteral("SELECT Status FROM TSProcesos WHERE ID_Proceso = %1").arg(b->IDProceso)),
             int(kConErrores));
    QCOMPARE(a->StatusHilo, int(kOk));
    QCOMPARE(entero(QStringLiteral("SELECT Status FROM TSProcesos WHERE ID_Proceso = %1").arg(a->IDProceso)), int(kOk));
    QCOMPARE(entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID_Proceso = %1").arg(a->IDProceso)), 120);
    QCOMPARE(entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID_Proceso = %1").arg(b->IDProceso)), 0);
    QCOMPARE(entero(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = 1")),
             int(kTerminadoConErrores));
    QVERIFY2(reloj.elapsed() < 20000, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY2(pico - antes < kMaxMemoria, qPrintable(QStringLiteral("%1 MiB more").arg((pico - antes) >> 20)));
    QTRY_COMPARE(hostil->sesiones(), 0);
  }
};

QTEST_GUILESS_MAIN(TstLecturaHostil)
#include "tst_lectura_hostil.moc"
