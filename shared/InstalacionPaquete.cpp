#include "InstalacionPaquete.h"

#include "ArchivoPrivado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <dlfcn.h>

namespace tornix::paquete {

namespace {

// What the engine reads from its folder, as the package has it.
const char* const kEntradas[] = {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf", "intl"};

// The character-set module, in the engine folder.
const QString kModuloIntl = QStringLiteral("intl/libfbintl.so");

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

// The package's folders relative to the programs' (the build's install layout).
QString CarpetaDatos(const QString& carpetaProgramas) {
  return QDir::cleanPath(QDir(carpetaProgramas).filePath(QStringLiteral(TORNIX_DATOS_PAQUETE)));
}

QString CarpetaMotor(const QString& carpetaProgramas) {
  return QDir::cleanPath(QDir(carpetaProgramas).filePath(QStringLiteral(TORNIX_MOTOR_PAQUETE)));
}

bool EsDePaquete(const QString& carpetaProgramas) {
  return QFileInfo(QDir(CarpetaDatos(carpetaProgramas)).filePath(kMarcaPaquete)).isFile();
}

QString CarpetaDeUsuario(const QString& carpetaProgramas) {
  static const QString carpeta = [&] {
    const QString c =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Tornix"));
    // A folder that cannot be made shows in the first write that needs it.
    (void)PreparaCarpeta(CarpetaDatos(carpetaProgramas), c);
    return c;
  }();
  return carpeta;
}

Resultado<> PreparaCarpeta(const QString& datos, const QString& carpeta) {
  if (!QFileInfo(carpeta).isDir()) {
    if (!QDir().mkpath(carpeta)) return falla(QStringLiteral("la carpeta de instalación"), carpeta);
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString skins = QDir(datos).filePath(QStringLiteral("Skins"));
  if (QFileInfo(skins).isDir() && !enlaza(skins, QDir(carpeta).filePath(QStringLiteral("Skins"))))
    return falla(QStringLiteral("los Skins"), carpeta);
  const QString ini = QDir(carpeta).filePath(QStringLiteral("Tornix.ini"));
  const QString inicial = QDir(datos).filePath(QStringLiteral("Tornix.ini"));
  if (!QFileInfo(ini).exists() && !QFileInfo(ini).isSymLink() && QFileInfo(inicial).isFile()) {
    if (!EscribePrivado(ini, lee(inicial))) return falla(QStringLiteral("Tornix.ini"), carpeta);
  }
  return {};
}

Resultado<> PreparaMotor(const QString& origen, const QString& destino) {
  const QDir o(origen), d(destino);
  if (!QFileInfo(o.filePath(QStringLiteral("firebird.conf"))).isFile())
    return Error{QStringLiteral("La carpeta del motor de la base de datos %1 no tiene su firebird.conf.")
                     .arg(QDir::toNativeSeparators(origen))};
  if (!QDir().mkpath(d.filePath(QStringLiteral("lock"))))
    return falla(QStringLiteral("la carpeta del motor"), d.filePath(QStringLiteral("lock")));
  if (!copia(o.filePath(QStringLiteral("firebird.conf")), d.filePath(QStringLiteral("firebird.conf"))))
    return falla(QStringLiteral("firebird.conf"), destino);
  // An older version's intl folder: the link to the configuration and a copy of the module.
  const QFileInfo intl(d.filePath(QStringLiteral("intl")));
  if (intl.isDir() && !intl.isSymLink()) {
    QDir vieja(intl.filePath());
    const QStringList suyas{QStringLiteral("fbintl.conf"), QStringLiteral("libfbintl.so")};
    const QStringList hay = vieja.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    if (std::all_of(hay.cbegin(), hay.cend(), [&](const QString& n) { return suyas.contains(n); }) &&
        !vieja.removeRecursively())
      return falla(QStringLiteral("los juegos de caracteres del motor"), intl.filePath());
  }
  for (const char* e : kEntradas) {
    const QString nombre = QString::fromLatin1(e);
    if (!enlaza(o.filePath(nombre), d.filePath(nombre))) return falla(nombre, destino);
  }
  return {};
}

void CargaJuegosDeCaracteres(const QString& motor) {
  static QMutex candado;
  static QString revisado;
  const QMutexLocker bloqueo(&candado);
  if (motor.isEmpty() || motor == revisado) return;
  revisado = motor;
  const QFileInfo modulo(QDir(motor).filePath(kModuloIntl));
  const QString propia = modulo.canonicalFilePath();
  if (propia.isEmpty() || propia == modulo.absoluteFilePath()) return;
  // Never closed: the engine's own load of the module is this one.
  (void)dlopen(QFile::encodeName(propia).constData(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace tornix::paquete
