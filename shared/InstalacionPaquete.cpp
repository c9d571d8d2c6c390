#include "InstalacionPaquete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tornix::paquete {

namespace {

// What the engine reads from its folder, as the package has it.
const char* const kEntradas[] = {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf"};

QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `enlace` made a symbolic link to `destino` unless it is one already; a real
// folder there is the user's and stays.
bool enlaza(const QString& destino, const QString& enlace) {
  const QFileInfo i(enlace);
  if (i.isSymLink() && i.symLinkTarget() == QFileInfo(destino).absoluteFilePath()) return true;
  if (i.isDir() && !i.isSymLink()) return true;
  if (i.isSymLink() || i.isFile()) QFile::remove(enlace);
  return QFile::link(destino, enlace);
}

// `destino` made a file of the same bytes as `original` unless it is one already.
bool copia(const QString& original, const QString& destino) {
  const QByteArray bytes = lee(original);
  if (bytes.isEmpty()) return false;
  const QFileInfo i(destino);
  if (i.isFile() && !i.isSymLink() && lee(destino) == bytes) return true;
  if (i.isSymLink()) QFile::remove(destino);
  QSaveFile f(destino);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

Error falla(const QString& que, const QString& ruta) {
  return {QStringLiteral("No se pudo preparar %1 en %2").arg(que, QDir::toNativeSeparators(ruta))};
}

}  // namespace

bool EsDePaquete(const QString& carpetaProgramas) {
  return QFileInfo(QDir(carpetaProgramas).filePath(kMarcaPaquete)).isFile();
}

QString CarpetaDeUsuario(const QString& carpetaProgramas) {
  static const QString carpeta = [&] {
    const QString c =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Tornix"));
    // A folder that cannot be made shows in the first write that needs it.
    (void)PreparaCarpeta(carpetaProgramas, c);
    return c;
  }();
  return carpeta;
}

Resultado<> PreparaCarpeta(const QString& carpetaProgramas, const QString& carpeta) {
  if (!QFileInfo(carpeta).isDir()) {
    if (!QDir().mkpath(carpeta)) return falla(QStringLiteral("la carpeta de instalación"), carpeta);
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString skins = QDir(carpetaProgramas).filePath(QStringLiteral("Skins"));
  if (QFileInfo(skins).isDir() && !enlaza(skins, QDir(carpeta).filePath(QStringLiteral("Skins"))))
    return falla(QStringLiteral("los Skins"), carpeta);
  return {};
}

Resultado<> PreparaMotor(const QString& origen, const QString& destino) {
  const QDir o(origen), d(destino);
  if (!QFileInfo(o.filePath(QStringLiteral("firebird.conf"))).isFile())
    return Error{QStringLiteral("La carpeta del motor de la base de datos %1 no tiene su firebird.conf.")
                     .arg(QDir::toNativeSeparators(origen))};
  for (const QString& carpeta : {QStringLiteral("intl"), QStringLiteral("lock")}) {
    if (!QDir().mkpath(d.filePath(carpeta))) return falla(QStringLiteral("la carpeta del motor"), d.filePath(carpeta));
  }
  if (!copia(o.filePath(QStringLiteral("firebird.conf")), d.filePath(QStringLiteral("firebird.conf"))))
    return falla(QStringLiteral("firebird.conf"), destino);
  for (const char* e : kEntradas) {
    const QString nombre = QString::fromLatin1(e);
    if (!enlaza(o.filePath(nombre), d.filePath(nombre))) return falla(nombre, destino);
  }
  // The engine loads character sets only from a real module file in a real folder.
  const QString intl = QStringLiteral("intl/");
  if (!enlaza(o.filePath(intl + QStringLiteral("fbintl.conf")), d.filePath(intl + QStringLiteral("fbintl.conf"))) ||
      !copia(o.filePath(intl + QStringLiteral("libfbintl.so")), d.filePath(intl + QStringLiteral("libfbintl.so"))))
    return falla(QStringLiteral("los juegos de caracteres del motor"), d.filePath(intl));
  return {};
}

}  // namespace tornix::paquete
