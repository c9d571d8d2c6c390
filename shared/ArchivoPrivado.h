#pragma once
// Files that hold data or secrets (logs, exports, backups, settings, keys): the
// owner's only from their first byte, and never reached through a name another
// user planted (a symbolic link, a hard link, a file of someone else's).
#include "Resultado.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace tornix {

// Whether an open descriptor is a file this user may keep data in: a regular
// file it owns with no second name. Empty when it is; the reason otherwise.
QString RevisaArchivoPropio(int fd);

// Files that hold data or secrets are readable by their owner only: creates the
// file empty with mode 0600 when missing, and takes the group's and others'
// rights from one that exists. A name that is a symbolic link, or a file that is
// not a regular file of this user's with one name, is refused. Call it before the
// first write; writers that replace the file (QSettings) keep those rights. False
// when refused or when the file cannot be created.
bool ArchivoPrivado(const QString& ruta);

// Opens a file to append to, as ArchivoPrivado checks it (created 0600 when
// missing, never through a symbolic link). The descriptor, or -1 with the reason
// in *error.
int AbreParaAnexar(const QString& ruta, QString* error = nullptr);

// A file written whole and put in place at the end: the bytes go to a new file
// beside the destination, mode 0600 from its creation, that replaces the
// destination when confirmed (a symbolic link there is replaced, never
// followed). Unconfirmed, nothing of it stays and the destination is untouched.
class EscrituraPrivada {
 public:
  explicit EscrituraPrivada(const QString& destino);
  ~EscrituraPrivada();
  EscrituraPrivada(const EscrituraPrivada&) = delete;
  EscrituraPrivada& operator=(const EscrituraPrivada&) = delete;

  Resultado<> Abre();
  // The open file to write to (after Abre).
  QFile& Archivo() { return f_; }
  // Writes what is pending, syncs it to disk and puts it in place.
  Resultado<> Confirma();

 private:
  QString destino_;
  QString temporal_;
  QFile f_;
  bool confirmada_ = false;
};

// The whole content of a file in one EscrituraPrivada.
Resultado<> EscribePrivado(const QString& destino, const QByteArray& bytes);

// For a library that writes a file by its name: `escribe` gets a name in a new
// folder only this user can enter (beside the destination); the file it leaves
// there is made its owner's only and takes the destination's place.
Resultado<> EscribePrivadoPorRuta(const QString& destino, const std::function<Resultado<>(const QString&)>& escribe);

}  // namespace tornix
