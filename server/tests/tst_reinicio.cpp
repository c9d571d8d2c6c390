// TornixServer as a process, reading an emulated terminal over loopback on a
// fresh test database while the test holds back one of its punches (an open
// transaction owns the instant), so that the reading thread waits mid-run:
// killed there, the program leaves open rows that its next start closes, and
// only those; stopped there with SIGTERM, the wait ends within the bound on lock
// waits and the program closes the run's rows itself. Stopped while nothing
// waits, it ends by itself and frees its single-instance lock.
#include "AyudaBD.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TerminalEmulada.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

namespace {

const QString kSerial = QStringLiteral("EMU0000001");

bool contiene(const QStringList& lineas, const QString& texto) {
  for (const QString& l : lineas)
    if (l.contains(texto)) return true;
  return false;
}

}  // namespace

class TstReinicio : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<Conexion> obs;      // observes what the server committed
  std::unique_ptr<Conexion> candado;  // holds the punch back
  std::unique_ptr<test::TerminalEmulada> terminal;
  QDateTime retenida;

  QSqlDatabase db() { return obs->db(); }
  int cuenta(const QString& sql) { return uno(db(), sql).toInt(); }

  std::unique_ptr<QProcess> arranca() {
    auto p = std::make_unique<QProcess>();
    p->setProgram(qEnvironmentVariable("TORNIX_BUILD_DIR") + QStringLiteral("/bin/TornixServer"));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    if (!p->waitForStarted(10000)) qFatal("TornixServer no arrancó: %s", qPrintable(p->errorString()));
    return p;
  }

  // The server's reading thread is in mid-run: its rows are open and it waits
  // in the engine for the held punch.
  bool aMitadDeLaLectura() {
    return cuenta(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                 "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                 "MON$SQL_TEXT CONTAINING 'P_R_ASISTENCIA'")) > 0 &&
           cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 0 AND ID_Proceso < 900")) > 0 &&
           cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE Status = 1 AND ID_ProgramaDia < 900")) > 0;
  }
  bool sinFilasAbiertas() {
    return cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 0 AND ID_Proceso < 900")) == 0 &&
           cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE Status = 1 AND ID_ProgramaDia < 900")) == 0;
  }

  void detiene(QProcess& p) {
    p.terminate();
    QVERIFY(p.waitForFinished(35000));
  }

 private slots:
  void init() {
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    home->escribeTornixIni(base->parametros());
    QString e;
    obs = test::conecta(base->parametros(), &e);
    QVERIFY2(obs, qPrintable(e));
    candado = test::conecta(base->parametros(), &e);
    QVERIFY2(candado, qPrintable(e));

    const QString ip = test::IpLoopback(2);
    terminal = std::make_unique<test::TerminalEmulada>(ip, zk::Generacion::TFT, 0, kSerial, QStringLiteral("T-100"));
    QVERIFY(terminal->ok());
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    terminal->checadas({QStringLiteral("1 %1 07:00:00").arg(hoy), QStringLiteral("2 %1 07:01:00").arg(hoy)});
    retenida = QDateTime(QDate::currentDate(), QTime(7, 0));

    QVERIFY(escribe(db(),
                    QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES (1, ?, ?, '')"),
                    {ip, kSerial}));
    // A reading at this minute and at the next, so that a start late in the minute still has its run.
    const QDateTime ahora = QDateTime::currentDateTime();
    for (int k = 0; k < 2; ++k) {
      const QDateTime m = ahora.addSecs(60 * k);
      const QTime hora(m.time().hour(), m.time().minute());
      QVERIFY(escribe(
          db(), QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (?, 2, ?, ?)"),
          {k + 1, m.date().dayOfWeek(), hora}));
      QVERIFY(escribe(db(),
                      QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                                     "VALUES (?, 1, 2, ?, ?)"),
                      {k + 1, m.date().dayOfWeek(), hora}));
    }

    // The first punch's instant is taken by a transaction that stays open.
    QSqlDatabase c = candado->db();
    QVERIFY(c.transaction());
    QSqlQuery q(c);
    q.prepare(
        QStringLiteral("INSERT INTO Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion) "
                       "VALUES (999999, 1, ?, 0, 0, 1)"));
    q.addBindValue(retenida);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
  }

  void cleanup() {
    if (candado) candado->db().rollback();
    terminal.reset();
    candado.reset();
    obs.reset();
    base.reset();
    home.reset();
  }

  // The reading thread waits for the held punch when the stop comes: the wait
  // ends within the bound, the punch fails with the Spanish reason, and the
  // close ends the run with errors, no row left open.
  void sigtermMientrasEsperaUnBloqueo() {
    auto servidor = arranca();
    QTRY_VERIFY_WITH_TIMEOUT(aMitadDeLaLectura(), 90000);
    servidor->terminate();
    QVERIFY(servidor->waitForFinished(35000));
    const QStringList log = home->bitacora();
    QVERIFY(contiene(log, QStringLiteral("|Tornix Server|Fin de TornixServer")));
    QVERIFY(!contiene(log, QStringLiteral("Procesos sin terminar al salir")));
    // The log says how long the punch waited: the bound at most, the engine's
    // lock time-out giving up to a second early.
    const QList<double> esperas = server::pruebas::esperasEnBitacora(log);
    QVERIFY2(!esperas.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    for (const double s : esperas) QVERIFY2(s >= 9.0 && s <= 10.5, qPrintable(QString::number(s)));
    QVERIFY(sinFilasAbiertas());
    QVERIFY(cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 2 AND ID_Proceso < 900")) > 0);
    QVERIFY(cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE Status = 3 AND ID_ProgramaDia < 900")) >
            0);
  }

  // "Salir" through the signal the program takes like its own exit: the
  // process ends by itself and frees the single-instance lock, and the next
  // start takes the instance instead of handing over to the one that ended.
  // (The menu itself needs a display; the signal runs the same close.)
  void salirLiberaLaInstancia() {
    QVERIFY(candado->db().rollback());  // no punch held: nothing keeps a reading
    const QString lock = home->ruta(QStringLiteral("TornixServer.lock"));
    const auto duenoDelCandado = [&lock] {
      QFile f(lock);
      return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : qint64(0);
    };
    auto servidor = arranca();
    QTRY_COMPARE_WITH_TIMEOUT(duenoDelCandado(), servidor->processId(), 30000);
    servidor->terminate();
    QVERIFY(servidor->waitForFinished(35000));
    QCOMPARE(servidor->exitStatus(), QProcess::NormalExit);
    QCOMPARE(servidor->exitCode(), 0);
    QVERIFY(contiene(home->bitacora(), QStringLiteral("|Tornix Server|Fin de TornixServer")));
    QVERIFY(!QFile::exists(lock));

    auto segundo = arranca();
    QTRY_COMPARE_WITH_TIMEOUT(duenoDelCandado(), segundo->processId(), 30000);
    QCOMPARE(segundo->state(), QProcess::Running);
    detiene(*segundo);
    QCOMPARE(segundo->exitCode(), 0);
  }

  void muertoAMitadDeLaLectura() {
    auto servidor = arranca();
    QTRY_VERIFY_WITH_TIMEOUT(aMitadDeLaLectura(), 90000);
    servidor->kill();
    QVERIFY(servidor->waitForFinished(10000));
    QVERIFY(candado->db().rollback());
    const int abiertos = cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 0"));
    QVERIFY(abiertos > 0);

    // Another server on this database is reading too: its rows are not ours to close.
    QVERIFY(escribe(
        db(), QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) "
                             "VALUES (900, 1, 2, 1, CURRENT_TIMESTAMP)")));
    QVERIFY(escribe(db(),
                    QStringLiteral("INSERT INTO TSProcesos (ID_Proceso, ID_Programa, ID_ProgramaDia, TipoProceso, "
                                   "TipoEjecucion, Intentos, Status, Estacion) VALUES (900, 1, 900, 2, 1, 1, 0, 1)")));

    auto segundo = arranca();
    QTRY_VERIFY_WITH_TIMEOUT(sinFilasAbiertas(), 90000);
    const QStringList log = home->bitacora();
    QVERIFY(contiene(log, QStringLiteral("|Tornix Server|Programa del día interrumpido en una ejecución anterior, "
                                         "cerrado con errores|ID_ProgramaDia: ")));
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 2 AND FechaFIN >= FechaINI")),
             abiertos);
    QCOMPARE(cuenta(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = 900")), 1);
    QCOMPARE(cuenta(QStringLiteral("SELECT Status FROM TSProcesos WHERE ID_Proceso = 900")), 0);
    QVERIFY(!contiene(log, QStringLiteral("PR:900|")));
    detiene(*segundo);
  }
};

QTEST_GUILESS_MAIN(TstReinicio)
#include "tst_reinicio.moc"
