/*
 * Reads and saves the backup settings in Tornix.ini, checks a backup request and produces the zip
 * archive of the database. PeticionDe turns the settings into a request; Respalda validates it,
 * streams the engine's backup into a temporary file in the destination folder and has empaca pack
 * that file. The caller's time stamp names both files and dates the archive's entry. Failures come
 * back as a Resultado carrying a text, and one progress callback covers both stages and can stop
 * either.
 */
#include "Respaldo.h"

#include "attendance/db/RespaldoServicio.h"
#include "shared/Instalacion.h"
#include "shared/Secretos.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tornix::server {

namespace {

const QString kClaveCarpeta = QStringLiteral("Respaldo/Carpeta");
const QString kClavePassword = QStringLiteral("Respaldo/Password");

// Whether the database file is on this machine: the embedded engine, or a server
// of this host. A remote server's path is checked by that server.
bool esLocal(const ParametrosDB& p) {
  if (p.embebido()) return true;
  const QString host = p.servidor.trimmed();
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
      host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0)
    return true;
  const QHostAddress a(host);
  return !a.isNull() && a.isLoopback();
}

// Needed where zip_open fails, because there is then no archive handle to ask for the text. The
// text belongs to the error structure, so it is copied into the QString before zip_error_fini
// releases it.
QString errorZip(int codigo) {
  zip_error_t e;
  zip_error_init_with_code(&e, codigo);
  const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
  zip_error_fini(&e);
  return texto;
}

// State shared by the two libzip callbacks. The progress callback returns nothing, so a refusal is
// kept in `cancelado` until the library asks alCancelar.
struct Empaque {
  const std::function<bool(const Avance&)>* avance = nullptr;
  bool cancelado = false;
};

void alAvanzar(zip_t*, double fraccion, void* ud) {
  auto* e = static_cast<Empaque*>(ud);
  if (*e->avance && !(*e->avance)(Avance{Avance::Empaque, 0, fraccion})) e->cancelado = true;
}

int alCancelar(zip_t*, void* ud) { return static_cast<Empaque*>(ud)->cancelado ? 1 : 0; }

// Packs one file into a new archive; an existing archive is never replaced. The
// archive holds the whole database: its name is taken first as an empty file of
// mode 0600, and the library writes its working file with that file's mode, so
// no byte of it is ever readable by others.
Resultado<> empaca(const QString& archivo, const QString& fuente, const QString& entrada, const QString& password,
                   const QDateTime& sello, const std::function<bool(const Avance&)>& avance) {
  const QByteArray nombre = QFile::encodeName(archivo);
  const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  // errno is read before any other system call can change it. An archive that already exists gets
  // libzip's own wording, other failures the system's.
  if (fd < 0) return Error{errno == EEXIST ? errorZip(ZIP_ER_EXISTS) : QString::fromLocal8Bit(std::strerror(errno))};
  ::fchmod(fd, 0600);
  ::close(fd);
  int codigo = 0;
  // The file already exists, with zero bytes, since the open above; ZIP_TRUNCATE makes the library
  // start an empty archive instead of parsing it as one.
  zip_t* za = zip_open(nombre.constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!za) {
    ::unlink(nombre.constData());
    return Error{errorZip(codigo)};
  }
  // Common exit for failures after zip_open: drops the archive without writing it, then removes
  // the reserved name so that no empty or partial file stays behind. The texts passed in are built
  // before the call, while `za` is still valid.
  auto falla = [za, &nombre](const QString& texto) -> Resultado<> {
    zip_discard(za);
    ::unlink(nombre.constData());
    return Error{texto};
  };
  // Only registers the path. The file is read during zip_close, so it must stay on disk until
  // then.
  zip_source_t* src = zip_source_file(za, QFile::encodeName(fuente).constData(), 0, 0);
  if (!src) return falla(QString::fromLocal8Bit(zip_strerror(za)));
  const zip_int64_t i = zip_file_add(za, entrada.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
  if (i < 0) {
    // The archive takes ownership of the source only when zip_file_add succeeds; after a failure
    // it has to be freed here.
    zip_source_free(src);
    return falla(QString::fromLocal8Bit(zip_strerror(za)));
  }
  const auto idx = static_cast<zip_uint64_t>(i);
  zip_file_set_mtime(za, idx, static_cast<time_t>(sello.toSecsSinceEpoch()), 0);
  // A password of blanks counts as none, but any other is used untrimmed, so leading and trailing
  // spaces are part of it.
  if (!password.trimmed().isEmpty()) {
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
      return falla(QStringLiteral("El cifrado AES-256 no está disponible"));
    if (zip_file_set_encryption(za, idx, ZIP_EM_AES_256, password.toUtf8().constData()) < 0)
      return falla(QString::fromLocal8Bit(zip_strerror(za)));
  }
  Empaque estado{&avance};
  if (avance) {
    // Reports arrive at steps of about 1 %. `estado` lives on this stack frame, which is enough
    // because the callbacks run inside zip_close.
    zip_register_progress_callback_with_state(za, 0.01, alAvanzar, nullptr, &estado);
    zip_register_cancel_callback_with_state(za, alCancelar, nullptr, &estado);
  }
  // Reading, compressing, encrypting and writing all happen here, so this is where a full disk or
  // a cancellation shows up. A failed close leaves the archive open, which is why `falla` may
  // still discard it.
  if (zip_close(za) < 0) {
    const QString texto =
        estado.cancelado ? QStringLiteral("Respaldo cancelado") : QString::fromLocal8Bit(zip_strerror(za));
    return falla(texto);
  }
  return {};
}

}  // namespace

ConfiguracionRespaldo LeeConfiguracionRespaldo() {
  ConfiguracionRespaldo c;
  const QString ini = rutaTornixIni();
  if (!QFileInfo::exists(ini)) return c;
  c.hayIni = true;
  tornixini::Lee(c.db, ini);
  c.archivoDB = c.db.baseDatos;
  QSettings s(ini, QSettings::IniFormat);
  c.carpeta = s.value(kClaveCarpeta).toString();
  if (c.carpeta.trimmed().isEmpty()) c.carpeta = aseguraCarpeta(QStringLiteral("Respaldos"));
  // An unreadable password is flagged instead of being treated as empty, so that ValidaRespaldo
  // refuses the backup rather than letting it run unencrypted.
  const std::optional<QString> pw = secretos::Desprotege(s.value(kClavePassword).toString());
  if (pw)
    c.password = *pw;
  else
    c.passwordIlegible = true;
  return c;
}

// The password has three cases: nullopt leaves the stored one untouched, an empty text overwrites
// it with an empty value, and any other text is stored protected. Protection comes before the
// first write, so its failure leaves the old settings whole.
Resultado<> GuardaConfiguracionRespaldo(const QString& carpeta, const std::optional<QString>& password) {
  const QString ini = rutaTornixIni();
  if (!QFileInfo::exists(ini)) return Error{QStringLiteral("Error abrir el archivo Tornix.ini")};
  QString guardado;
  if (password && !password->isEmpty()) {
    const Resultado<QString> protegido = secretos::Protege(*password);
    if (!protegido || protegido->isEmpty())
      return Error{QStringLiteral("No se pudo proteger el password: ") + protegido.error()};
    guardado = *protegido;
  }
  if (!ArchivoPrivado(ini)) return Error{QStringLiteral("No se pudo escribir el archivo Tornix.ini")};
  QSettings s(ini, QSettings::IniFormat);
  s.setValue(kClaveCarpeta, carpeta);
  if (password) s.setValue(kClavePassword, guardado);
  // QSettings defers its writes; without the sync, status() could not report a failure to write
  // the file.
  s.sync();
  if (s.status() != QSettings::NoError) return Error{QStringLiteral("No se pudo escribir el archivo Tornix.ini")};
  return {};
}

// 5 March 2024, 14:07:09 gives "TS_20240305140709.zip". The resolution is one second, so a second
// backup with the same stamp in the same folder is refused by Respalda.
QString NombreRespaldo(const QDateTime& sello) {
  return QStringLiteral("TS_") + sello.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".zip");
}

QString NombreEntrada(const QString& archivoDB) {
  // The path may be the server's, with either separator.
  QString nombre = archivoDB.trimmed();
  // Without a separator both searches give -1 and the whole name is kept. For
  // "C:\Datos\Empresa.fdb" the last separator is at 8, leaving "Empresa.fdb" and finally
  // "Empresa.fbk".
  nombre = nombre.mid(qMax(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\'))) + 1);
  const int punto = nombre.lastIndexOf(QLatin1Char('.'));
  // A dot in first position is not taken as an extension, so a name such as ".fdb" is not cut down
  // to nothing.
  if (punto > 0) nombre.truncate(punto);
  if (nombre.isEmpty()) nombre = QStringLiteral("Tornix");
  return nombre + QStringLiteral(".fbk");
}

PeticionRespaldo PeticionDe(const ConfiguracionRespaldo& c) {
  PeticionRespaldo p;
  p.db = c.db;
  p.db.baseDatos = c.archivoDB;
  p.carpeta = c.carpeta;
  p.password = c.password;
  p.passwordIlegible = c.passwordIlegible;
  return p;
}

QString ValidaRespaldo(const PeticionRespaldo& p) {
  const QString archivo = p.db.baseDatos.trimmed();
  const QString carpeta = p.carpeta.trimmed();
  if (archivo.isEmpty()) return QStringLiteral("¡ Debe definir el archivo de Base de Datos !");
  if (carpeta.isEmpty()) return QStringLiteral("¡ Debe definir la carpeta de destino !");
  // Paths are tested trimmed, and Respalda trims them again in the same way, so the path checked
  // is the path used.
  if (esLocal(p.db) && !QFileInfo(archivo).isFile())
    return QStringLiteral("¡ El archivo de Base de Datos seleccionado no existe !");
  if (!QFileInfo(carpeta).isDir()) return QStringLiteral("¡ La carpeta destino no existe !");
  if (p.passwordIlegible) return QStringLiteral("¡ No se pudo leer el password de respaldo guardado !");
  return {};
}

Resultado<QString> Respalda(const PeticionRespaldo& p, const QDateTime& sello,
                            const std::function<bool(const Avance&)>& avance) {
  if (const QString v = ValidaRespaldo(p); !v.isEmpty()) return Error{v};
  const QDir carpeta(p.carpeta.trimmed());
  const QString nombre = NombreRespaldo(sello);
  const QString archivo = carpeta.absoluteFilePath(nombre);
  // Spares the long engine backup when the name is already taken. The exclusive open in empaca
  // still decides, since the file may appear in the meantime.
  if (QFileInfo::exists(archivo)) return Error{QStringLiteral("Ya existe el archivo ") + archivo};

  // A new file of a unique name: never the database file, also in its own folder.
  QTemporaryFile copia(carpeta.absoluteFilePath(nombre.chopped(4) + QStringLiteral("_XXXXXX.fbk")));
  if (!copia.open()) return Error{copia.errorString()};
  ParametrosDB db = p.db;
  db.baseDatos = db.baseDatos.trimmed();
  const Resultado<> r = db::RespaldaPorServicio(db, copia, [&avance](qint64 bytes) {
    return !avance || avance(Avance{Avance::Copia, bytes, 0});
  });
  if (!r) return Error{r.error()};
  // Buffered bytes may fail to reach the disk only now; unchecked, a truncated backup would be
  // packed as good. The file is then closed, but QTemporaryFile keeps it on disk until `copia` is
  // destroyed, after the packing.
  if (!copia.flush()) return Error{copia.errorString()};
  copia.close();
  if (const Resultado<> z = empaca(archivo, copia.fileName(), NombreEntrada(db.baseDatos), p.password, sello, avance);
      !z)
    return Error{z.error()};
  return archivo;
}

}  // namespace tornix::server
