// Compiled into every test executable. Run through CTest, a test gets FIREBIRD
// pointing at its own engine folder; run by hand (FIREBIRD unset), it takes the
// same folder, found from its own path (<build>/tests/<name> uses
// <build>/motores/<name>), so that its logins never go to a security database
// of the current folder or of the system.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

[[maybe_unused]] const bool kMotorDePrueba = [] {
  if (qEnvironmentVariableIsSet("FIREBIRD")) return false;
  const QFileInfo programa(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
  const QDir motor(programa.absolutePath() + QStringLiteral("/../motores/") + programa.fileName());
  if (!QFileInfo::exists(motor.filePath(QStringLiteral("firebird.conf")))) return false;
  return qputenv("FIREBIRD", QFile::encodeName(QDir::cleanPath(motor.absolutePath())));
}();

}  // namespace
