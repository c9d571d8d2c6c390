#pragma once
// Backups of the company database: a zip archive "TS_" + time stamp + ".zip" in
// the backup folder holding one entry, the engine's backup of the database,
// encrypted with AES-256 when a password is set. Shared by the manual backup
// window and the scheduled backup worker.
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tornix::server {

// Tornix.ini [Respaldo] and the database of [FireBirdTornix25].
struct ConfiguracionRespaldo {
  bool hayIni = false;
  QString carpeta;   // Respaldo/Carpeta; the installation's Respaldos folder when empty
  QString password;  // clear; empty = none
  // A stored password that does not authenticate under this installation's key.
  bool passwordIlegible = false;
  QString archivoDB;  // FireBirdTornix25/DataBase
  ParametrosDB db;    // server, port, user and password of the connection
};
// Reads the settings; without Tornix.ini everything stays empty.
ConfiguracionRespaldo LeeConfiguracionRespaldo();
// Writes Respaldo/Carpeta and, when given, Respaldo/Password (in the stored form;
// empty removes it). Nothing is written when Tornix.ini does not exist or the
// password cannot be protected.
Resultado<> GuardaConfiguracionRespaldo(const QString& carpeta, const std::optional<QString>& password);

// "TS_" + yyyyMMddHHmmss + ".zip".
QString NombreRespaldo(const QDateTime& sello);
// The archive's entry: the database file's own name with the extension "fbk".
QString NombreEntrada(const QString& archivoDB);

struct PeticionRespaldo {
  ParametrosDB db;  // the connection; baseDatos = the database file to back up
  QString carpeta;
  QString password;  // blanks only = no password
  bool passwordIlegible = false;
};
// The request of the current settings.
PeticionRespaldo PeticionDe(const ConfiguracionRespaldo& c);

// The first check that fails, as the message to show, or empty: the database
// file and the folder given, the file present (when the database is on this
// machine; a remote server checks its own path), the folder present.
QString ValidaRespaldo(const PeticionRespaldo& p);

struct Avance {
  enum Etapa { Copia, Empaque } etapa = Copia;
  qint64 bytes = 0;     // Copia: bytes of the engine's backup received
  double fraccion = 0;  // Empaque: 0..1
};

// The backup: the engine's backup streamed into a temporary file of the folder,
// packed into the archive (never replacing a file), the temporary file removed on
// every path. Returns the archive's full path. `avance` may stop it by returning false.
Resultado<QString> Respalda(const PeticionRespaldo& p, const QDateTime& sello,
                            const std::function<bool(const Avance&)>& avance = {});

}  // namespace tornix::server
