/*
 * Runs a private Firebird server for tests out of a temporary folder. Construction goes in order:
 * fill the folder from the engine that FIREBIRD names, create the security database, then start
 * the server on a free port and wait until it accepts connections. Each step that fails leaves its
 * reason in error_ and stops the sequence, except that starting is tried up to three times. The
 * server can later be stopped and resumed on the same folder and port, so clients keep their
 * settings.
 */
#include "ServidorFirebird.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace tornix::test {

namespace {

// The engine files a server root needs, taken from the embedded-engine folder.
const char* const kEntradas[] = {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf"};

QString leeArchivo(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

bool escribeArchivo(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
}

// Listening on port 0 makes the system choose a port. The probe socket closes on return, leaving
// the port free for the server; 0 means none was found.
quint16 puertoLibre() {
  QTcpServer s;
  return s.listen(QHostAddress(QString::fromLatin1(ServidorFirebird::kHost)), 0) ? s.serverPort() : 0;
}

}  // namespace

ServidorFirebird::ServidorFirebird() {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("Sin carpeta temporal para el servidor");
    return;
  }
  if (!preparaCarpeta() || !creaSeguridad()) return;
  // A port taken between the probe and the server's bind is retried on another.
  for (int intento = 0; intento < 3; ++intento) {
    if (arranca(puertoLibre())) return;
  }
}

ServidorFirebird::~ServidorFirebird() { termina(); }

// Asks the server to end and gives it 20 seconds before killing it, so a normal stop can close its
// databases in order. Does nothing when no process is running.
void ServidorFirebird::termina() {
  if (proceso_.state() == QProcess::NotRunning) return;
  proceso_.terminate();
  if (!proceso_.waitForFinished(20000)) {
    proceso_.kill();
    proceso_.waitForFinished(5000);
  }
}

bool ServidorFirebird::detiene() {
  termina();
  return proceso_.state() == QProcess::NotRunning;
}

// Starts again on the port kept in puerto_, so settings handed out earlier by parametros() still
// hold. The limit is checked between attempts only, so an attempt under way when it expires still
// runs to its end.
bool ServidorFirebird::reanuda() {
  if (proceso_.state() != QProcess::NotRunning) return true;
  // The port was the server's until a moment ago: a bind refused while the
  // system lets go of it is tried again.
  const QDeadlineTimer limite(30000);
  while (!arranca(puerto_)) {
    if (limite.hasExpired()) return false;
    QTest::qWait(50);
  }
  return true;
}

ParametrosDB ServidorFirebird::parametros(const QString& archivo) const {
  ParametrosDB p;
  p.servidor = QString::fromLatin1(kHost);
  p.puerto = puerto_;
  p.baseDatos = archivo;
  p.usuario = QString::fromLatin1(kUsuario);
  p.password = QString::fromLatin1(kPassword);
  return p;
}

// Builds the server's root mostly from symbolic links into the engine folder, while the
// configuration, locks and security database are its own. Once one link fails, the && chain skips
// the remaining ones and a single message covers them all.
bool ServidorFirebird::preparaCarpeta() {
  const QDir motor(qEnvironmentVariable("FIREBIRD"));
  if (!motor.exists(QStringLiteral("plugins"))) {
    error_ = QStringLiteral("FIREBIRD no apunta a la carpeta del motor: %1").arg(motor.path());
    return false;
  }
  const QDir raiz(dir_.path());
  raiz.mkpath(QStringLiteral("intl"));
  raiz.mkpath(QStringLiteral("lock"));
  bool ok = true;
  for (const char* e : kEntradas)
    ok = ok && QFile::link(motor.filePath(QString::fromLatin1(e)), raiz.filePath(QString::fromLatin1(e)));
  // Character sets load only from a real module file in a real folder.
  ok = ok && QFile::link(motor.filePath(QStringLiteral("intl/fbintl.conf")),
                         raiz.filePath(QStringLiteral("intl/fbintl.conf")));
  ok = ok && QFile::copy(motor.filePath(QStringLiteral("intl/libfbintl.so")),
                         raiz.filePath(QStringLiteral("intl/libfbintl.so")));
  if (!ok) error_ = QStringLiteral("No se pudo preparar la carpeta del servidor en %1").arg(raiz.path());
  return ok;
}

// Creates the security database and its user with isql before any server runs. FIREBIRD points
// isql at the new root, so it reads the firebird.conf just written and not the one in the engine
// folder.
bool ServidorFirebird::creaSeguridad() {
  const QDir raiz(dir_.path());
  const QString seguridad = raiz.filePath(QStringLiteral("security3.fdb"));
  // The configuration names the security database from the start; the port is set when starting.
  if (!escribeArchivo(raiz.filePath(QStringLiteral("firebird.conf")),
                      QStringLiteral("SecurityDatabase = %1\n").arg(seguridad).toLocal8Bit())) {
    error_ = QStringLiteral("No se pudo escribir firebird.conf");
    return false;
  }
  QProcess isql;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD"), raiz.path());
  env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz.filePath(QStringLiteral("lock")));
  isql.setProcessEnvironment(env);
  isql.setProcessChannelMode(QProcess::MergedChannels);
  isql.start(QStringLiteral(TORNIX_ISQL), {QStringLiteral("-q")});
  isql.write(QStringLiteral("CREATE DATABASE '%1' USER '%2';\n"
                            "CREATE USER %2 PASSWORD '%3' USING PLUGIN Srp;\n"
                            "COMMIT;\n")
                 .arg(seguridad, QString::fromLatin1(kUsuario), QString::fromLatin1(kPassword))
                 .toLocal8Bit());
  // End of input makes isql finish after the last statement; without it the wait below would run
  // to its timeout.
  isql.closeWriteChannel();
  // The file is checked as well as the exit code, so success is reported only when the database is
  // really on disk.
  if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 ||
      !QFile::exists(seguridad)) {
    error_ = QStringLiteral("No se creó la base de seguridad: ") + QString::fromLocal8Bit(isql.readAll());
    return false;
  }
  return true;
}

// Writes the full configuration for the given port, over the short one used to create the security
// database, then starts the process and waits for it to listen. The port is stored first, so
// parametros() and a later reanuda() use the last one tried.
bool ServidorFirebird::arranca(quint16 puerto) {
  const QDir raiz(dir_.path());
  puerto_ = puerto;
  if (!puerto_) {
    error_ = QStringLiteral("Sin puerto libre en %1").arg(QString::fromLatin1(kHost));
    return false;
  }
  const QString conf = QStringLiteral(
                           "ServerMode = Super\n"
                           "RemoteServicePort = %1\n"
                           "RemoteBindAddress = %2\n"
                           "SecurityDatabase = %3\n"
                           "UdfAccess = None\n")
                           .arg(puerto_)
                           .arg(QString::fromLatin1(kHost), raiz.filePath(QStringLiteral("security3.fdb")));
  if (!escribeArchivo(raiz.filePath(QStringLiteral("firebird.conf")), conf.toLocal8Bit())) {
    error_ = QStringLiteral("No se pudo escribir firebird.conf");
    return false;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD"), raiz.path());
  env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz.filePath(QStringLiteral("lock")));
  proceso_.setProcessEnvironment(env);
  proceso_.setProcessChannelMode(QProcess::MergedChannels);
  // The server ends with the test process, however that ends.
  proceso_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  proceso_.start(QStringLiteral(TORNIX_FB_SERVER), {});
  if (!proceso_.waitForStarted(10000)) {
    error_ = QStringLiteral("No arrancó %1: %2").arg(QStringLiteral(TORNIX_FB_SERVER), proceso_.errorString());
    return false;
  }
  const QDeadlineTimer limite(30000);
  // A started process may not be listening yet, so connections are tried until one succeeds. The
  // loop also ends as soon as the process exits, without using up the 30 seconds when the server
  // gives up early, for instance on a refused bind.
  while (!limite.hasExpired() && proceso_.state() == QProcess::Running) {
    QTcpSocket s;
    s.connectToHost(QString::fromLatin1(kHost), puerto_);
    if (s.waitForConnected(1000)) {
      // Drops the message of an earlier failed attempt, now that the server answers.
      error_.clear();
      return true;
    }
    QTest::qWait(20);
  }
  // The output and the log go in through one two-argument arg call, so a percent sign followed by
  // a digit in the server's text is not taken for a placeholder.
  error_ =
      QStringLiteral("El servidor no escucha en el puerto %1: %2 %3")
          .arg(puerto_)
          .arg(QString::fromLocal8Bit(proceso_.readAll()), leeArchivo(raiz.filePath(QStringLiteral("firebird.log"))));
  // A process that runs without listening is ended here, because QProcess cannot be started again
  // while its previous process is alive and the callers retry.
  if (proceso_.state() != QProcess::NotRunning) {
    proceso_.kill();
    proceso_.waitForFinished(5000);
  }
  return false;
}

}  // namespace tornix::test
