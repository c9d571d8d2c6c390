#pragma once
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace tornix::db25 {

// One application user: the server login and its Usuarios row.
struct DatosUsuario {
  QString login;
  QString password;
  QString nombre, apellidoPaterno, apellidoMaterno;
  int nivel = 0;  // 0 "Normal", 1 "Administrador"
  QString accesos;
  int claveDepartamento = 0;
  int claveProyecto = 0;
};

// Logins that are never created (compared lower-cased).
bool LoginReservado(const QString& login);

// The checks of a save before anything reaches the server, in order: the
// refusal text, or nothing with the login to save (the login box, else the
// loaded login, trimmed).
std::optional<QString> RevisaUsuario(const QString& edLogin, const QString& lblLogin, const QString& password,
                                     const QString& confirmacion, QString* login);

// The connection that manages the server's logins and the roles of the others:
// SYSDBA's own, or a second connection of the logged-in user with the role
// RDB$ADMIN (which the set-up's first login holds), on the embedded engine and on
// a server alike.
class SesionLogins {
 public:
  // p: the settings of the program's connection. A login without that role is
  // refused with a sentence that says so.
  static Resultado<std::unique_ptr<SesionLogins>> Abre(const ParametrosDB& p, const QSqlDatabase& principal);
  QSqlDatabase db() const { return propia_ ? propia_->db() : principal_; }

 private:
  QSqlDatabase principal_;
  std::unique_ptr<Conexion> propia_;
};

// A refusal of the server: a Spanish sentence first, the server's text as its detail.
QString TextoFalla(const QString& oracion, const QString& detalle);

Resultado<bool> ExisteLoginEnTabla(const QSqlDatabase& db, const QString& login);
// False for a blank login; the server's user list otherwise.
Resultado<bool> ExisteLoginEnServidor(const QSqlDatabase& db, const QString& login);

// Creates the server login, or changes it when it exists: names and password
// as literals, never logged; an error text never carries the password.
Resultado<> GuardaLogin(const QSqlDatabase& db, const DatosUsuario& u, bool existe);
Resultado<> BorraLogin(const QSqlDatabase& db, const QString& login);

// The Usuarios row of a login (no password); nothing when none has it.
Resultado<std::optional<DatosUsuario>> LeeUsuario(const QSqlDatabase& db, const QString& login);

// Inserts or updates the Usuarios row, each write in a transaction of its own
// bounded by db::EscribeAcotado (another workstation's refusal in its words).
Resultado<> GuardaFila(const QSqlDatabase& db, const DatosUsuario& u, bool existe);
Resultado<> BorraFila(const QSqlDatabase& db, const QString& login);
// The rights text of a login, the same way.
Resultado<> GuardaAccesos(const QSqlDatabase& db, const QString& login, const QString& accesos);

}  // namespace tornix::db25
