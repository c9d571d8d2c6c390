/*
 * Creates, opens and replaces files kept for their owner alone. Files used in place go through
 * abrePropio, which opens the name first and then judges the open descriptor with
 * RevisaArchivoPropio. Whole-file writes build a new file beside the destination, sync it and
 * rename it over the old one, so a reader of that name meets either the old content or the new.
 * EscrituraPrivada expects Abre, then writes through Archivo, then Confirma; its destructor
 * deletes the temporary file when Confirma did not succeed.
 */
#include "ArchivoPrivado.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tornix {
namespace {

QString textoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Opens a name for writing as the helpers here accept it, or -1 with the reason.
int abrePropio(const QString& ruta, int modo, QString* error) {
  const QByteArray nombre = QFile::encodeName(ruta);
  // O_NONBLOCK: a planted FIFO does not hold the writer; no effect on a regular file.
  const int fd = ::open(nombre.constData(), modo | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    // Kept at once, because the calls that build the message may change errno.
    const int e = errno;
    if (error)
      *error = e == ELOOP
                   ? QStringLiteral("%1 es un vínculo simbólico").arg(QDir::toNativeSeparators(ruta))
                   : QStringLiteral("No se pudo abrir %1: %2").arg(QDir::toNativeSeparators(ruta), textoErrno(e));
    return -1;
  }
  // The check is made on the descriptor, not the name, so the file examined is the one later
  // written even if the name is changed in between.
  const QString razon = RevisaArchivoPropio(fd);
  if (!razon.isEmpty()) {
    ::close(fd);
    if (error) *error = QStringLiteral("No se usa %1: %2").arg(QDir::toNativeSeparators(ruta), razon);
    return -1;
  }
  struct stat st {};
  // The 0600 given to open counts only for a file it creates; one that existed keeps its mode
  // until here. 0644 & 0700 leaves 0600, and 0755 leaves 0700.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
  return fd;
}

}  // namespace

QString RevisaArchivoPropio(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return textoErrno(errno);
  if (!S_ISREG(st.st_mode)) return QStringLiteral("no es un archivo regular");
  if (st.st_uid != ::geteuid()) return QStringLiteral("pertenece a otro usuario");
  // A second hard link would let the same content be reached under another name, outside this
  // path.
  if (st.st_nlink > 1) return QStringLiteral("tiene otro nombre (vínculo)");
  return {};
}

bool ArchivoPrivado(const QString& ruta) {
  // Read access is enough here: O_CREAT still makes a missing file, and fchmod depends on
  // ownership, not on the open mode.
  const int fd = abrePropio(ruta, O_RDONLY, nullptr);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int AbreParaAnexar(const QString& ruta, QString* error) { return abrePropio(ruta, O_WRONLY | O_APPEND, error); }

EscrituraPrivada::EscrituraPrivada(const QString& destino) : destino_(destino) {}

EscrituraPrivada::~EscrituraPrivada() {
  if (f_.isOpen()) f_.close();
  // temporal_ stays empty until Abre has made the file, so an object that was never opened deletes
  // nothing.
  if (!confirmada_ && !temporal_.isEmpty()) ::unlink(QFile::encodeName(temporal_).constData());
}

Resultado<> EscrituraPrivada::Abre() {
  // The temporary name shares the destination's folder, which keeps both on one file system, as
  // rename needs to replace in a single step.
  QByteArray plantilla = QFile::encodeName(destino_) + ".XXXXXX";
  // mkostemp makes the file 0600 and never follows a name that exists.
  const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
  if (fd < 0)
    return Error{QStringLiteral("No se pudo crear el archivo %1: %2")
                     .arg(QDir::toNativeSeparators(destino_), textoErrno(errno))};
  // mkostemp has overwritten the six X's in plantilla, so this is the real name that Confirma
  // renames and the destructor deletes.
  temporal_ = QFile::decodeName(plantilla);
  ::fchmod(fd, 0600);
  // With AutoCloseHandle, f_ owns the descriptor once this succeeds; on failure it is still ours
  // to close.
  if (!f_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Error{
        QStringLiteral("No se pudo crear el archivo %1: %2").arg(QDir::toNativeSeparators(destino_), f_.errorString())};
  }
  return {};
}

Resultado<> EscrituraPrivada::Confirma() {
  const auto falla = [this](const QString& razon) {
    return Error{
        QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(destino_), razon)};
  };
  if (!f_.isOpen()) return falla(QStringLiteral("no está abierto"));
  if (!f_.flush() || f_.error() != QFileDevice::NoError) return falla(f_.errorString());
  // flush only hands Qt's buffer to the system. Syncing before the rename keeps a crash from
  // leaving the destination's name on content that never reached the disk.
  if (::fsync(f_.handle()) != 0) return falla(textoErrno(errno));
  f_.close();
  if (::rename(QFile::encodeName(temporal_).constData(), QFile::encodeName(destino_).constData()) != 0)
    return falla(textoErrno(errno));
  // The temporary name is gone after the rename; this flag stops the destructor from unlinking it.
  confirmada_ = true;
  return {};
}

Resultado<> EscribePrivado(const QString& destino, const QByteArray& bytes) {
  EscrituraPrivada e(destino);
  if (const Resultado<> r = e.Abre(); !r) return r;
  // A short count or -1 returns without Confirma, so e's destructor removes the partial file.
  if (e.Archivo().write(bytes) != bytes.size())
    return Error{QStringLiteral("No se pudo escribir el archivo %1: %2")
                     .arg(QDir::toNativeSeparators(destino), e.Archivo().errorString())};
  return e.Confirma();
}

Resultado<> EscribePrivadoPorRuta(const QString& destino, const std::function<Resultado<>(const QString&)>& escribe) {
  const QFileInfo info(destino);
  // mkdtemp makes the folder 0700: what the library writes inside is out of others' reach.
  QTemporaryDir carpeta(QDir(info.absolutePath()).filePath(QStringLiteral(".tornix-XXXXXX")));
  if (!carpeta.isValid())
    return Error{QStringLiteral("No se pudo crear el archivo %1: %2")
                     .arg(QDir::toNativeSeparators(destino), carpeta.errorString())};
  // Keeps the destination's file name, so a library that goes by the extension sees the expected
  // one.
  const QString hecho = carpeta.filePath(info.fileName());
  // On failure the destructor of carpeta removes the folder with whatever was left in it.
  if (const Resultado<> r = escribe(hecho); !r) return r;
  const QByteArray nombre = QFile::encodeName(hecho);
  const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // The conditions run in order and stop at the first failure, so errno belongs to that call; it
  // is saved before close can change it.
  if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    return Error{
        QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(destino), textoErrno(e))};
  }
  ::close(fd);
  // Must happen while carpeta is alive, since its destructor deletes the folder and what remains
  // inside.
  if (::rename(nombre.constData(), QFile::encodeName(destino).constData()) != 0)
    return Error{QStringLiteral("No se pudo escribir el archivo %1: %2")
                     .arg(QDir::toNativeSeparators(destino), textoErrno(errno))};
  return {};
}

}  // namespace tornix
