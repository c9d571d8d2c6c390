// The server while the database's disk takes no more: the process's file-size
// limit is set at the database file's size and the file's free pages are used
// up, so that every page the engine adds is refused as on a full disk ("File
// too large" standing for "No space left on device"); on a fresh embedded
// database, with an emulated terminal and push uploads over loopback. The
// scheduler's ticks keep to the window's thread for a moment each, what the
// database could not store stays on the terminal, and once the disk has room
// again the next scheduled run, or the upload sent again, stores every punch
// without a restart.
#include "testsupport/TerminalEmulada.h"
#include "server/PeticionPush.h"
#include "server/Servidor.h"
#include "server/ThreadRegistros.h"
#include "server/ServidorPush.h"
#include "AyudaBD.h"
#include "TerminalPush.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tornix;
using namespace tornix::server;
using namespace tornix::server::push;
using namespace tornix::test;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

namespace {

QString ip(int n) { return test::IpLoopback(n); }

// The database file may not grow while it lives: a write past its end fails
// as one on a full disk does. The rows of a table made for it fill the file's
// free pages first.
class DiscoLleno {
 public:
  DiscoLleno(const QSqlDatabase& db, const QString& archivo) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (!escribe(db, QStringLiteral("CREATE TABLE Relleno (Texto VARCHAR(4000))"))) return;
    getrlimit(RLIMIT_FSIZE, &previo_);
    rlimit r = previo_;
    r.rlim_cur = rlim_t(QFileInfo(archivo).size());
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) return;
    puesto_ = true;
    for (int i = 0; i < 1000 && rechazo_.isEmpty(); ++i) {
      const Resultado<> w = ejecutaEnTransaccion(
          db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 100) DO BEGIN "
                             "INSERT INTO Relleno (Texto) VALUES (LPAD('', 4000, 'x')); I = I + 1; END END"));
      if (!w) rechazo_ = w.error();
    }
  }
  ~DiscoLleno() { libera(); }
  // The disk refused the filling as a disk refuses a write (the server's failure).
  bool lleno() const { return puesto_ && EsFallaDelServidor(rechazo_, {}); }
  const QString& rechazo() const { return rechazo_; }
  // The disk has room again.
  void libera() {
    if (puesto_) setrlimit(RLIMIT_FSIZE, &previo_);
    puesto_ = false;
  }

 private:
  rlimit previo_{};
  bool puesto_ = false;
  QString rechazo_;
};

// A fresh company database named by Tornix.ini, and a connection to it.
struct Empresa {
  test::TestHome home;
  test::TestDb base;
  std::unique_ptr<Conexion> con;
  Empresa() {
    home.escribeTornixIni(base.parametros());
    if (base.ok()) con = test::conecta(base.parametros());
  }
  bool ok() const { return con != nullptr; }
  QSqlDatabase db() const { return con->db(); }
};

}  // namespace

class TstDiscoLleno : public QObject {
  Q_OBJECT

 private slots:
  // Two scheduled readings of one terminal: the first while the disk is full
  // ends with errors and one log line, its punches left on the terminal; the
  // second, after the disk has room, stores all of them once.
  void lecturaProgramada() {
    Empresa e;
    QVERIFY2(e.ok(), qPrintable(e.base.error()));
    QSqlDatabase db = e.db();
    zk::EstadoTerminal estado = zk::EstadoTerminal::nuevo(zk::Generacion::TFT);
    estado.generaUsuarios(300);
    estado.generaChecadas(2, 2, QDate::currentDate());
    test::TerminalEmulada terminal(30, std::move(estado), false);
    QVERIFY2(terminal.ok(), qPrintable(terminal.error()));
    const int checadas = 300 * 2 * 2;
    const QDate hoy = QDate::currentDate();
    QVERIFY(escribe(db, QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES (1, ?, "
                                       "'EMU0000001', '')"),
                    {terminal.ip}));
    for (int id : {1, 2}) {
      QVERIFY(escribe(db,
                      QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (?, 2, ?, ?)"),
                      {id, hoy.dayOfWeek(), QTime(10, 3 + 2 * id)}));
      QVERIFY(escribe(db, QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia) "
                                         "VALUES (?, 1, 2, ?)"),
                      {id, hoy.dayOfWeek()}));
    }
    QDateTime ahora;
    NucleoServidor nucleo([&] { return ahora; });
    qint64 tickMasLargo = 0;
    const auto tick = [&](const QTime& t) {
      ahora = QDateTime(hoy, t);
      QElapsedTimer r;
      r.start();
      nucleo.TimerTimer();
      tickMasLargo = qMax(tickMasLargo, r.elapsed());
    };
    const auto estados = [&] {
      return uno(db, QStringLiteral("SELECT LIST(Status, ',') FROM (SELECT Status FROM TSProgramaDia ORDER BY "
                                    "ID_Programa)"))
          .toString();
    };
    const auto guardadas = [&] { return uno(db, QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toInt(); };
    tick(QTime(10, 0, 30));
    QCOMPARE(estados(), QStringLiteral("0,0"));

    DiscoLleno disco(db, e.base.archivo());
    QVERIFY2(disco.lleno(), qPrintable(disco.rechazo()));
    tick(QTime(10, 5, 0, 300));
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 60000);
    QCOMPARE(estados(), QStringLiteral("%1,0").arg(int(kTerminadoConErrores)));
    QVERIFY(guardadas() < checadas);
    QStringList quedan;
    for (const QString& l : e.home.bitacora())
      if (l.contains(QLatin1String("quedan en la terminal"))) quedan << l;
    QCOMPARE(quedan.size(), 1);

    disco.libera();
    tick(QTime(10, 6, 0, 300));
    tick(QTime(10, 7, 0, 300));
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 60000);
    QCOMPARE(estados(), QStringLiteral("%1,%2").arg(int(kTerminadoConErrores)).arg(int(kTerminado)));
    QCOMPARE(guardadas(), checadas);
    // A window held for minutes was seen; each tick here is a few statements.
    QVERIFY2(tickMasLargo < 5000, qPrintable(QString::number(tickMasLargo)));
  }

  // Uploads while the disk is full: none is answered "OK" unless its punch was
  // stored, a refused one gets the busy status and is stored when the terminal
  // sends it again after the disk has room.
  void subidas() {
    Empresa e;
    QVERIFY2(e.ok(), qPrintable(e.base.error()));
    QSqlDatabase db = e.db();
    QVERIFY(escribe(db,
                    QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Serial) VALUES (1, 'T', ?, 'T1')"),
                    {ip(2)}));
    ServidorPush s;
    QVERIFY(s.ConnectDB().ok());
    QVERIFY(s.Abre(QHostAddress(ip(1)), 8181, QStringLiteral("1234567890123")));
    const QByteArray foto = test::JpegDePrueba(320, 0xff336699);
    const auto sube = [&](int i) {
      const QByteArray nombre = QDateTime(QDate(2024, 1, 31), QTime(8, 0).addSecs(60 * i))
                                    .toString(QStringLiteral("yyyyMMddHHmmss"))
                                    .toLatin1() +
                                "-31";
      return test::PidePush(ip(2), ip(1), Subida("T1", nombre, CuerpoFoto(nombre, foto)));
    };
    const auto guardadas = [&] {
      return uno(db, QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 31")).toInt();
    };
    // An upload answered OK has its photo stored too.
    const auto fotos = [&] {
      return uno(db, QStringLiteral("SELECT COUNT(DISTINCT Fecha) FROM RegFotoHuella WHERE ID = 31")).toInt();
    };
    DiscoLleno disco(db, e.base.archivo());
    QVERIFY2(disco.lleno(), qPrintable(disco.rechazo()));
    const int subidas = 40;
    QList<int> rechazadas;
    int aceptadas = 0;
    for (int i = 0; i < subidas; ++i) {
      const QByteArray r = sube(i);
      if (r == RespuestaOk()) {
        ++aceptadas;
      } else {
        QCOMPARE(r, RespuestaOcupado());
        rechazadas << i;
      }
    }
    QVERIFY(!rechazadas.isEmpty());
    // An upload whose punch was stored but whose photo the disk refused is answered
    // busy: sent again, its punch is stored once and its photo then.
    QVERIFY(guardadas() >= aceptadas);
    QCOMPARE(fotos(), aceptadas);

    disco.libera();
    for (int i : std::as_const(rechazadas)) QCOMPARE(sube(i), RespuestaOk());
    QCOMPARE(guardadas(), subidas);
    QCOMPARE(fotos(), subidas);
  }
};

QTEST_GUILESS_MAIN(TstDiscoLleno)
#include "tst_disco_lleno.moc"
