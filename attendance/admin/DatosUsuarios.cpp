/*
 * Keeps an application user in two places: as a login of the database server, through CREATE,
 * ALTER and DROP USER, and as a row of the Usuarios table. The login statements need a connection
 * that may administer users, which SesionLogins::Abre provides; the row functions run on the
 * connection they are given. RevisaUsuario vets the typed data before either is written. The login
 * and the row are written by separate calls, so a caller that changes both has to deal with one
 * succeeding and the other failing.
 */
#include "DatosUsuarios.h"

#include "attendance/context/Roles.h"
#include "attendance/engine/InstaladorMotor.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// Runs a count with one placeholder and tells whether it is above zero. A query that fails comes
// back as an Error, not as false, so that a caller does not take an unanswered question for a free
// login.
Resultado<bool> cuentaMayorQueCero(const QSqlDatabase& db, const QString& sql, const QString& valor) {
  QSqlQuery q(db);
  q.prepare(sql);
  q.addBindValue(valor);
  if (!q.exec() || !q.next()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  return q.value(0).toInt() > 0;
}

}  // namespace

// The session owns the second connection, when it opens one, so it has to outlive the use of the
// handle that db() returns.
Resultado<std::unique_ptr<SesionLogins>> SesionLogins::Abre(const ParametrosDB& p, const QSqlDatabase& principal) {
  // The embedded engine keeps its logins in its folder's security database, which
  // the login checks: without that folder they would go to the system's.
  if (p.embebido())
    if (const Resultado<QString> motor = CarpetaMotorEmbebido(); !motor)
      return Error{TextoFalla(QStringLiteral("No se pueden administrar los logins."), motor.error())};
  auto s = std::unique_ptr<SesionLogins>(new SesionLogins);
  s->principal_ = principal;
  // For SYSDBA propia_ stays empty and db() falls back to the principal connection; no second one
  // is opened.
  if (NombreGuardado(p.usuario.trimmed()) == QLatin1String("SYSDBA")) return s;
  ParametrosDB admin = p;
  admin.rol = kRolAdministradorLogins;
  s->propia_ = std::make_unique<Conexion>(QStringLiteral("SesionLogins"));
  if (const Resultado<> a = s->propia_->abre(admin); !a)
    return Error{TextoFalla(QStringLiteral("No se pudo abrir la conexión para administrar los logins."), a.error()),
                 a.codigo()};
  // The engine connects without the role when the login does not hold it.
  QSqlQuery q(s->propia_->db());
  // RDB$DATABASE holds exactly one row, so this select yields one value; a failed query is refused
  // like a missing role.
  if (!q.exec(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")) || !q.next() ||
      q.value(0).toString().trimmed() != kRolAdministradorLogins)
    return Error{QStringLiteral("El usuario %1 no puede administrar los logins del servidor: ingrese con el usuario "
                                "que entregó el asistente de instalación o como SYSDBA.")
                     .arg(p.usuario.trimmed())};
  return s;
}

QString TextoFalla(const QString& oracion, const QString& detalle) {
  return detalle.isEmpty() ? oracion : oracion + QStringLiteral("\n\n") + detalle;
}

bool LoginReservado(const QString& login) {
  static const QStringList reservados = {QStringLiteral("user"),   QStringLiteral("sysdba"),
                                         QStringLiteral("admin"),  QStringLiteral("administrador"),
                                         QStringLiteral("normal"), QStringLiteral("supervisor")};
  return reservados.contains(login.toLower());
}

std::optional<QString> RevisaUsuario(const QString& edLogin, const QString& lblLogin, const QString& password,
                                     const QString& confirmacion, QString* login) {
  if (edLogin.isEmpty() && lblLogin.isEmpty()) return QStringLiteral("Falta el login del Usuario");
  if (password.isEmpty()) return QStringLiteral("El password no puede quedar en blanco");
  if (password != confirmacion) return QStringLiteral("Error en el password");
  // The fallback to the loaded login depends on the untrimmed box: one with only spaces counts as
  // filled, trims to nothing and is refused on the next line.
  const QString l = (edLogin.isEmpty() ? lblLogin : edLogin).trimmed();
  if (l.isEmpty()) return QStringLiteral("Falta el login del Usuario");
  for (const QChar c : l) {
    // Only ASCII letters pass, so "ana1", "ana b" and "peña" are refused; QChar::isLetter would
    // let the ñ through.
    const bool letra =
        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (!letra) return QStringLiteral("Error: El login contiene signos no permitidos");
  }
  if (LoginReservado(l)) return QStringLiteral("Error: Este login esta reservado");
  if (login) *login = l;
  return std::nullopt;
}

// Both sides are uppercased, so "ana" finds a row stored as "ANA"; LeeUsuario compares the login
// as given.
Resultado<bool> ExisteLoginEnTabla(const QSqlDatabase& db, const QString& login) {
  return cuentaMayorQueCero(db, QStringLiteral("Select Count(*) From Usuarios Where Upper(Login)=Upper(?)"), login);
}

// SEC$USERS shows an ordinary user only its own entry, so db should be a connection that
// administers logins, such as SesionLogins::db().
Resultado<bool> ExisteLoginEnServidor(const QSqlDatabase& db, const QString& login) {
  if (login.trimmed().isEmpty()) return false;
  return cuentaMayorQueCero(db, QStringLiteral("Select Count(*) From SEC$USERS Where SEC$USER_NAME=?"),
                            NombreGuardado(login.trimmed()));
}

Resultado<> GuardaLogin(const QSqlDatabase& db, const DatosUsuario& u, bool existe) {
  const QString inicio =
      (existe ? QStringLiteral("ALTER USER ") : QStringLiteral("CREATE USER ")) + motor::IdentificadorSQL(u.login);
  // The four values go into one arg call, which fills the markers in a single pass: a password
  // that contains "%2" is left as typed. With chained calls the next value would land inside it.
  const QString sql = inicio + QStringLiteral(" PASSWORD %1 FIRSTNAME %2 MIDDLENAME %3 LASTNAME %4")
                                   .arg(motor::LiteralSQL(u.password), motor::LiteralSQL(u.nombre),
                                        motor::LiteralSQL(u.apellidoPaterno), motor::LiteralSQL(u.apellidoMaterno));
  const Resultado<> r = ejecutaEnTransaccion(db, sql);
  if (r) return {};
  QString texto = r.error();
  // The server's error may quote parts of the statement. An empty password is skipped because
  // replacing an empty string would put the mask between all the characters.
  if (!u.password.isEmpty()) texto.replace(u.password, QStringLiteral("****"));
  return Error{texto, r.codigo()};
}

Resultado<> BorraLogin(const QSqlDatabase& db, const QString& login) {
  return ejecutaEnTransaccion(db, QStringLiteral("DROP USER ") + motor::IdentificadorSQL(login));
}

Resultado<std::optional<DatosUsuario>> LeeUsuario(const QSqlDatabase& db, const QString& login) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "Select Login,Nombre,ApellidoPaterno,ApellidoMaterno,Nivel,Accesos,ClaveDepartamento,ClaveProyecto From "
      "Usuarios Where Login=:Login "));
  q.bindValue(QStringLiteral(":Login"), login);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  if (!q.next()) return std::optional<DatosUsuario>();
  const auto t = [&q](int c) { return q.value(c).toString().trimmed(); };
  DatosUsuario u;
  // The indexes follow the column order of the select, so a column inserted there shifts them; a
  // NULL number reads as 0.
  u.login = t(0);
  u.nombre = t(1);
  u.apellidoPaterno = t(2);
  u.apellidoMaterno = t(3);
  u.nivel = q.value(4).toInt();
  u.accesos = t(5);
  u.claveDepartamento = q.value(6).toInt();
  u.claveProyecto = q.value(7).toInt();
  return std::optional<DatosUsuario>(std::move(u));
}

Resultado<> GuardaAccesos(const QSqlDatabase& db, const QString& login, const QString& accesos) {
  return db::EjecutaConRazon(db, QStringLiteral("Update Usuarios Set Accesos=:Accesos Where Login=:Login "), {accesos, login});
}

// The values are passed as a list in the order of the placeholders: Login stands last in the
// update and first in the insert. The update also stamps FechaUltimoAcceso, which the insert
// leaves to the table.
Resultado<> GuardaFila(const QSqlDatabase& db, const DatosUsuario& u, bool existe) {
  if (existe)
    return db::EjecutaConRazon(
        db,
        QStringLiteral("Update Usuarios Set Nombre=:Nombre, Nivel=:Nivel, ApellidoPaterno=:ApellidoPaterno, "
                       "ApellidoMaterno=:ApellidoMaterno, Accesos=:Accesos, FechaUltimoAcceso=Current_TimeStamp, "
                       "ClaveDepartamento=:ClaveDepartamento, ClaveProyecto=:ClaveProyecto Where Login=:Login "),
        {u.nombre, u.nivel, u.apellidoPaterno, u.apellidoMaterno, u.accesos, u.claveDepartamento, u.claveProyecto,
         u.login});
  return db::EjecutaConRazon(
      db,
      QStringLiteral("Insert Into Usuarios (Login,Nivel,Nombre,ApellidoPaterno,ApellidoMaterno,Accesos,"
                     "ClaveDepartamento,ClaveProyecto) Values (:Login,:Nivel,:Nombre,:ApellidoPaterno,"
                     ":ApellidoMaterno,:Accesos,:ClaveDepartamento,:ClaveProyecto) "),
      {u.login, u.nivel, u.nombre, u.apellidoPaterno, u.apellidoMaterno, u.accesos, u.claveDepartamento,
       u.claveProyecto});
}

Resultado<> BorraFila(const QSqlDatabase& db, const QString& login) {
  return db::EjecutaConRazon(db, QStringLiteral("Delete From Usuarios Where Login=:Login"), {login});
}

}  // namespace tornix::db25
