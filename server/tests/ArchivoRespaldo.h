#pragma once
// Reading back a backup archive and restoring its entry, for the backup tests.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <zip.h>

namespace tornix::server::pruebas {

struct EntradaZip {
  int entradas = 0;
  QString nombre;
  int cifrado = ZIP_EM_NONE;
  int error = ZIP_ER_OK;  // of opening the entry with the password
  qint64 bytes = 0;       // read from the entry
};

// Opens the archive's first entry with a password (none when empty) and copies it
// to `destino` when one is given.
inline EntradaZip LeeZip(const QString& archivo, const QString& password, const QString& destino = {}) {
  EntradaZip r;
  int codigo = 0;
  zip_t* za = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &codigo);
  if (!za) {
    r.error = codigo;
    return r;
  }
  r.entradas = int(zip_get_num_entries(za, 0));
  zip_stat_t st;
  if (r.entradas > 0 && zip_stat_index(za, 0, 0, &st) == 0) {
    r.nombre = QString::fromUtf8(st.name);
    r.cifrado = st.encryption_method;
    const QByteArray pw = password.toUtf8();
    zip_file_t* f = zip_fopen_index_encrypted(za, 0, 0, password.isEmpty() ? nullptr : pw.constData());
    if (!f) {
      r.error = zip_error_code_zip(zip_get_error(za));
    } else {
      QFile salida(destino);
      if (!destino.isEmpty() && !salida.open(QIODevice::WriteOnly)) r.error = ZIP_ER_WRITE;
      char buf[65536];
      zip_int64_t n;
      while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
        r.bytes += n;
        if (salida.isOpen()) salida.write(buf, n);
      }
      if (n < 0) r.error = zip_error_code_zip(zip_file_get_error(f));
      zip_fclose(f);
    }
  }
  zip_discard(za);
  return r;
}

// Restores an engine backup into a new database file with the engine's own tool;
// the tool's output when it fails, else empty.
inline QString Restaura(const QString& respaldo, const QString& destino, const QString& usuario,
                        const QString& password) {
  const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
  if (gbak.isEmpty()) return QStringLiteral("gbak no encontrado");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), usuario, QStringLiteral("-password"), password,
                 respaldo, destino});
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QString::fromLocal8Bit(p.readAll()) + p.errorString();
  return {};
}

}  // namespace tornix::server::pruebas
