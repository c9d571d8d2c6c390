#pragma once
#include "Resultado.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlError;
class QThread;

namespace tornix {

// Connection settings of section FireBirdTornix25 of Tornix.ini.
struct ParametrosDB {
  QString servidor = QStringLiteral("LocalHost");
  QString baseDatos;
  QString usuario;
  QString password;  // clear value
  int puerto = 3050;
  QString rol;  // database role of the connection; none when empty
  // The file held the password in clear (written by an older version or by hand).
  bool passwordEnClaro = false;
  // The file held a protected password that does not open here (another
  // installation's key, or a key file that cannot be read).
  bool passwordIlegible = false;

  // Server "embedded" (any letter case) opens the file with the embedded engine;
  // so does a blank server (the client library opens a path without a host
  // itself), so that its logins are checked as embedded ones.
  bool embebido() const;
  bool completos() const;
};

// The company database's role for administrators; the server programs' login works through it.
inline const QString kRolAdministradorDB = QStringLiteral("ADMINISTRADOR");

// Tornix.ini section FireBirdTornix25.
namespace tornixini {
enum class Lectura { Ok, SinArchivo, Incompleta };
// Reads the section (the connection's role is kRolAdministradorDB); Port is 3050 when empty or not a number; the
// password goes through the stored-secret helper (a legacy clear value is taken as it is).
Lectura Lee(ParametrosDB& out, const QString& ruta = {});
// Writes the section (password in the stored form); creates the file, readable by
// its owner only, when missing. Another section of the same five keys
// (Enlace_FireBirdTornix25) when named. A password that cannot be protected
// writes nothing.
Resultado<> Escribe(const ParametrosDB& p, const QString& ruta = {},
                    const QString& seccion = QStringLiteral("FireBirdTornix25"));
// Rewrites a Password still stored in clear, and equal to `password`, in the
// stored form; the value stays as it is when it cannot be protected.
void ProtegePassword(const QString& password, const QString& ruta = {});
}  // namespace tornixini

// Points FIREBIRD at the project's embedded-engine folder when it is not set yet
// (the folder "firebird" beside the program; for the package's programs, the
// installation folder's own made from it, with FIREBIRD_LOCK in it unless set),
// and loads the engine's character-set module as the engine takes it
// (paquete::CargaJuegosDeCaracteres). Called before the first connection.
void PreparaMotorEmbebido();
// The embedded engine's folder (after PreparaMotorEmbebido): FIREBIRD, when it
// names a folder with firebird.conf; an error that says so otherwise (the
// engine then runs with the system's settings and logins, not the program's).
Resultado<QString> CarpetaMotorEmbebido();

// Whether a refusal says that the connection no longer reaches the server (it
// stopped or restarted, the network or the attachment was cut): nothing goes
// through that connection again until it is opened anew.
bool EsConexionPerdida(const QString& texto, const QString& codigo = {});
bool EsConexionPerdida(const QSqlError& e);
template <class T>
bool EsConexionPerdida(const Resultado<T>& r) {
  return !r && EsConexionPerdida(r.error(), r.codigo());
}
// A write the server could not take for now, whatever it was: the connection
// was lost, or the database's disk refused it (full, read-only, failing). The
// same write may go through once the server is back or the disk has room.
bool EsFallaDelServidor(const QString& texto, const QString& codigo = {});
bool EsFallaDelServidor(const QSqlError& e);
template <class T>
bool EsFallaDelServidor(const Resultado<T>& r) {
  return !r && EsFallaDelServidor(r.error(), r.codigo());
}

// A named connection used on one thread: created, opened and closed there.
class Conexion {
 public:
  explicit Conexion(const QString& prefijo);
  ~Conexion();
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;

  QSqlDatabase db() const;
  const QString& nombre() const { return nombre_; }

  // Opens with explicit settings; closes an open connection first.
  Resultado<> abre(const ParametrosDB& p);
  bool abierta() const;
  void cierra();

  // Opens the connection again with the settings of the last abre (the server
  // restarted meanwhile); kMsgServidorInalcanzable with the server's text when
  // it cannot, and the connection stays closed.
  Resultado<> reabre();
  // A connection that reaches the server, for the next unit of work: one round
  // trip checks it, and one the server lost is opened again (reabre). Called
  // between units of work, never while a transaction of the connection is open.
  Resultado<> asegura();

 private:
  friend Resultado<> AseguraConexionesDelHilo();
  QString nombre_;
  std::optional<ParametrosDB> parametros_;  // of the last abre
  QThread* hilo_;                           // the thread that made it
  bool enUso_ = false;                      // opened, and not closed by cierra() since
};

// asegura() of every connection of the calling thread that was opened and not
// closed since: the first refusal, when any connection cannot reach the server.
Resultado<> AseguraConexionesDelHilo();

// ConnectDB of every window and thread: Tornix.ini, the three log lines under the
// caller's context, and the error text for the caller's message box. A password
// read in clear is stored protected once it has opened a connection.
struct ResultadoConexion {
  enum Falla { Ninguna, SinArchivo, Incompleta, Conexion } falla = Ninguna;
  QString error;  // server's text when falla == Conexion
  bool ok() const { return falla == Ninguna; }
};
// A window whose failed-connection line carries another context names it last.
ResultadoConexion ConnectDB(Conexion& c, const QString& contexto, const QString& contextoConexion = {});

// Texts of the convention.
inline const QString kMsgSinIni = QStringLiteral("Error abrir el archivo Tornix.ini");
inline const QString kMsgConfigDB =
    QStringLiteral("Error en la configuración de la DB (Servidor, Base de Datos, Usuario o Password)");
inline const QString kMsgConexionDB = QStringLiteral("Error al conectarse con la DB");
inline const QString kMsgServidorInalcanzable = QStringLiteral(
    "No se pudo comunicar con el servidor de la base de datos: revise que esté en marcha y que la red "
    "llegue a él, y repita la operación");

}  // namespace tornix
