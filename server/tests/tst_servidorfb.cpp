// The paths of an installation whose programs share one database through a
// Firebird server, each run against the embedded engine and against a private
// server of this test process: the connection helper, the creation of a company
// database with its engine, and one scheduled reading by the server core.
#include "AyudaBD.h"
#include "DosMotores.h"
#include "attendance/db/CreaBaseEmpresa.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/engine/InstaladorMotor.h"
#include "server/Servidor.h"
#include "server/EscritorChecadas.h"
#include "server/ThreadRegistros.h"
#include "shared/Conexion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"
#include "zkem/emulator/Emulador.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;
using namespace tornix::server;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

class TstServidorFb : public QObject {
  Q_OBJECT

  pruebas::DosMotores motores;
  ParametrosDB parametros(bool servidor, const QString& archivo) const { return motores.parametros(servidor, archivo); }
  static void modos() { pruebas::DosMotores::modos(); }

 private slots:
  void initTestCase() { QVERIFY2(motores.arranca(), qPrintable(motores.fb->error())); }
  void cleanupTestCase() { motores.fb.reset(); }

  // Tornix.ini names host and port and holds the password protected; ConnectDB reaches the database through them.
  void conexion_data() { modos(); }
  void conexion() {
    QFETCH(bool, servidor);
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const ParametrosDB p = parametros(servidor, base.archivo());
    home.escribeTornixIni(p);
    QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    QVERIFY(ini.value(QStringLiteral("FireBirdTornix25/Password")).toString() != p.password);
    QCOMPARE(ini.value(QStringLiteral("FireBirdTornix25/Port")).toInt(), p.puerto);

    Conexion c(QStringLiteral("t"));
    const ResultadoConexion r = ConnectDB(c, QStringLiteral("Prueba"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QSqlQuery q(c.db());
    QVERIFY(q.exec(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                  "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")) &&
            q.next());
    QCOMPARE(q.value(0).toString().trimmed(), servidor ? QStringLiteral("TCPv4") : QString());
  }

  // The server checks what the embedded engine does not: a wrong password or port is a connection error.
  void conexionRechazada_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("desvioPuerto");
    QTest::newRow("password") << "otra" << 0;
    QTest::newRow("puerto") << QString::fromLatin1(test::ServidorFirebird::kPassword) << 1;
  }
  void conexionRechazada() {
    QFETCH(QString, password);
    QFETCH(int, desvioPuerto);
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    ParametrosDB p = motores.fb->parametros(base.archivo());
    p.password = password;
    p.puerto += desvioPuerto;
    home.escribeTornixIni(p);
    Conexion c(QStringLiteral("t"));
    const ResultadoConexion r = ConnectDB(c, QStringLiteral("Prueba"));
    QCOMPARE(r.falla, ResultadoConexion::Conexion);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(home.bitacora().last().contains(kMsgConexionDB));
  }

  // A complete company database made at the place the settings name: schema,
  // engine, synchronous writes on; the engine installs again over itself.
  void creacion_data() { modos(); }
  void creacion() {
    QFETCH(bool, servidor);
    QTemporaryDir dir;
    const ParametrosDB p = parametros(servidor, dir.filePath(QStringLiteral("empresa.fdb")));
    db::CargadorEsquema cargador;
    QVERIFY2(db::CreaBaseEmpresa(p, cargador) == 0, qPrintable(cargador.resumen()));
    auto c = test::conecta(p);
    QVERIFY(c);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT COUNT(*) FROM Diccionario")).toInt(), 285);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
    int procedimientos = 0;
    motor::InstaladorMotor instalador(c->db());
    for (const QString& nombre : motor::InstaladorMotor::Procedimientos())
      procedimientos += instalador.ExisteProcedure(nombre) ? 1 : 0;
    QCOMPARE(procedimientos, int(motor::InstaladorMotor::Procedimientos().size()));
    QCOMPARE(instalador.Instala(), 0);
    QVERIFY(instalador.ExisteView(QStringLiteral("V_GENERAL_DE_ASISTENCIA")));
  }

  // The scheduler's tick at a run's minute starts its reading thread, which
  // reads the terminal and closes the day row.
  void lecturaProgramada_data() { modos(); }
  void lecturaProgramada() {
    QFETCH(bool, servidor);
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const ParametrosDB p = parametros(servidor, base.archivo());
    home.escribeTornixIni(p);
    auto c = test::conecta(p);
    QVERIFY(c);

    const QString ip = test::IpLoopback(servidor ? 2 : 1);
    zk::Emulador terminal(zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    terminal.modifica([](zk::EstadoTerminal& e) {
      e.generaUsuarios(3);
      e.generaChecadas(2, 2);
    });
    QString error;
    QVERIFY2(terminal.inicia(QHostAddress(ip), 4370, false, &error), qPrintable(error));

    const QDateTime ahora(QDate::currentDate(), QTime(10, 0, 5));
    const int dia = ahora.date().dayOfWeek();
    QVERIFY(escribe(c->db(),
                    QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) "
                                   "VALUES (1, ?, 'EMU0000001', '')"),
                    {ip}));
    QVERIFY(escribe(c->db(),
                    QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) "
                                   "VALUES (1, 2, ?, '10:00')"),
                    {dia}));
    QVERIFY(escribe(c->db(),
                    QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                                   "VALUES (1, 1, 2, ?, '10:00')"),
                    {dia}));

    NucleoServidor nucleo([ahora] { return ahora; });
    // A server is first reached off this thread; its answer runs the tick again.
    QObject::connect(&nucleo, &NucleoServidor::ServidorDisponible, &nucleo, &NucleoServidor::TimerTimer);
    nucleo.programador.TimerTimer();
    QTRY_VERIFY_WITH_TIMEOUT(nucleo.programador.bConnectedDB, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 120000);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toInt(), 3 * 2 * 2);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Status FROM TSProcesos")).toInt(), 1);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_Programa = 1")).toInt(),
             int(kTerminado));
  }
  // The database server restarted while a reading thread read its terminal:
  // no punch is stored (they stay on the terminal), the log says so once for
  // the run, and the run's rows are closed with errors on a connection the
  // thread opened again; the next run stores every punch.
  void servidorReiniciadoEnLaLectura() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const ParametrosDB p = parametros(true, base.archivo());
    home.escribeTornixIni(p);
    auto c = test::conecta(p);
    QVERIFY(c);
    const QString ip = test::IpLoopback(3);
    zk::Emulador terminal(zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    terminal.modifica([](zk::EstadoTerminal& e) {
      e.generaUsuarios(5);
      e.generaChecadas(2, 2, QDate::currentDate());
    });
    QString error;
    QVERIFY2(terminal.inicia(QHostAddress(ip), 4370, false, &error), qPrintable(error));
    QVERIFY(escribe(c->db(),
                    QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES (1, ?, "
                                   "'EMU0000001', '')"),
                    {ip}));
    QVERIFY(escribe(c->db(), QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, "
                                            "Status, Fecha) VALUES (1, 1, 2, 0, CURRENT_TIMESTAMP)")));
    QObject receptor;
    auto corre = [&](bool reinicia) {
      TRegistrosThread h;
      h.FIDPrograma = h.FIDProgramaDia = h.FEstacion = 1;
      h.FIP = ip;
      h.FSerial = QStringLiteral("EMU0000001");
      // Asked once the run is under way, before the terminal is read.
      h.FReloj = [&] {
        if (reinicia)
          QMetaObject::invokeMethod(
              &receptor, [&] { QVERIFY(motores.fb->detiene() && motores.fb->reanuda()); },
              Qt::BlockingQueuedConnection);
        return QDateTime::currentDateTime();
      };
      h.start();
      QVERIFY(QTest::qWaitFor([&] { return h.isFinished(); }, 120000));
    };
    corre(true);
    QVERIFY(c->asegura());
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toInt(), 0);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Status || '|' || IIF(FechaFIN >= FechaINI, 'fin', '') FROM "
                                         "TSProcesos"))
                 .toString(),
             QStringLiteral("2|fin"));
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Status FROM TSProgramaDia")).toInt(), int(kTerminadoConErrores));
    QStringList fallas;
    for (const QString& l : home.bitacora())
      if (l.contains(QLatin1String("Error al ejecutar Enlace"))) fallas << l;
    QCOMPARE(fallas.size(), 1);
    QVERIFY2(fallas[0].contains(TextoSinServidor(20, {}).section(QLatin1Char('.'), 0, 0)), qPrintable(fallas[0]));

    corre(false);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toInt(), 20);
  }
};

QTEST_GUILESS_MAIN(TstServidorFb)
#include "tst_servidorfb.moc"
