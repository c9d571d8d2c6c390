#include "Instalacion.h"

#include <QCoreApplication>
#include <QDir>

namespace tornix {

QString carpetaInstalacion() {
  const QString home = qEnvironmentVariable("TORNIX_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(home);
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

QString rutaInstalacion(const QString& relativa) { return QDir(carpetaInstalacion()).filePath(relativa); }

QString rutaTornixIni() { return rutaInstalacion(QStringLiteral("Tornix.ini")); }

std::unique_ptr<QSettings> registro(const QString& clave) {
  aseguraCarpeta(QStringLiteral("registro"));
  return std::make_unique<QSettings>(rutaInstalacion(QStringLiteral("registro/%1.conf").arg(clave)),
                                     QSettings::IniFormat);
}

QString aseguraCarpeta(const QString& relativa) {
  const QString ruta = rutaInstalacion(relativa);
  if (!QDir().mkpath(ruta)) return {};
  return ruta;
}

}  // namespace tornix
