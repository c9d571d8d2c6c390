/*
 * Resolves the installation folder and builds the other paths from it. The folder is worked out
 * anew on each call, so a change of TORNIX_HOME or of the current directory affects later paths.
 */
#include "Instalacion.h"

#include "InstalacionPaquete.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tornix {

QString carpetaInstalacion() {
  const QString home = qEnvironmentVariable("TORNIX_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(home);
  // applicationDirPath() needs the application object; before it exists the current directory is
  // used.
  if (QCoreApplication::instance()) {
    const QString programas = QCoreApplication::applicationDirPath();
    return paquete::EsDePaquete(programas) ? paquete::CarpetaDeUsuario(programas) : programas;
  }
  return QDir::currentPath();
}

// An absolute `relativa` comes back unchanged, since QDir::filePath does not prefix it.
QString rutaInstalacion(const QString& relativa) { return QDir(carpetaInstalacion()).filePath(relativa); }

QString rutaTornixIni() { return rutaInstalacion(QStringLiteral("Tornix.ini")); }

std::unique_ptr<QSettings> registro(const QString& clave) {
  aseguraCarpeta(QStringLiteral("registro"));
  const QString ruta = rutaInstalacion(QStringLiteral("registro/%1.conf").arg(clave));
  ArchivoPrivado(ruta);
  return std::make_unique<QSettings>(ruta, QSettings::IniFormat);
}

QString aseguraCarpeta(const QString& relativa) {
  const QString ruta = rutaInstalacion(relativa);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(ruta)) return {};
  return ruta;
}

}  // namespace tornix
