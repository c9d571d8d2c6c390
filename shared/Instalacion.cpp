#include "Instalacion.h"

#include "InstalacionPaquete.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tornix {

QString carpetaInstalacion() {
  const QString home = qEnvironmentVariable("TORNIX_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(home);
  if (QCoreApplication::instance()) {
    const QString programas = QCoreApplication::applicationDirPath();
    return paquete::EsDePaquete(programas) ? paquete::CarpetaDeUsuario(programas) : programas;
  }
  return QDir::currentPath();
}

QString rutaInstalacion(const QString& relativa) { return QDir(carpetaInstalacion()).filePath(relativa); }

QString rutaTornixIni() { return rutaInstalacion(QStringLiteral("Tornix.ini")); }

std::unique_ptr<QSettings> registro(const QString& clave) {
  aseguraCarpeta(QStringLiteral("registro"));
  const QString ruta = rutaInstalacion(QStringLiteral("registro/%1.conf").arg(clave));
  ArchivoPrivado(ruta);
  return std::make_unique<QSettings>(ruta, QSettings::IniFormat);
}

bool ArchivoPrivado(const QString& ruta) {
  const QByteArray nombre = QFile::encodeName(ruta);
  const int fd = ::open(nombre.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
  ::close(fd);
  return true;
}

QString aseguraCarpeta(const QString& relativa) {
  const QString ruta = rutaInstalacion(relativa);
  if (!QDir().mkpath(ruta)) return {};
  return ruta;
}

}  // namespace tornix
