#pragma once
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tornix::db25 {

// Application logins work through two database roles: ADMINISTRADOR for the
// level "Administrador" (and the login of the server programs), NORMAL for the
// level "Normal", which may only read Usuarios. Nothing is granted to logins
// directly, to PUBLIC, or with the right to pass it on.
inline const QString kRolAdministrador = kRolAdministradorDB;
inline const QString kRolNormal = QStringLiteral("NORMAL");

// The role of a level of Usuarios (0 "Normal", else "Administrador").
QString RolDeNivel(int nivel);

// The statements that give a role its privileges on the tables and views, in order.
QStringList PrivilegiosDeRol(const QString& rol);

// Creates the roles when missing and gives them their privileges, EXECUTE on
// every procedure and USAGE on every generator of the database; write rights on
// Usuarios that NORMAL may hold from an older database are taken back. Each
// statement in its own transaction; the first failure is the error.
Resultado<> PreparaRoles(const QSqlDatabase& db);

// Grants a login the role of its level and takes the other role back.
Resultado<> AsignaRol(const QSqlDatabase& db, const QString& login, int nivel);

// Takes every privilege and role from a login.
Resultado<> RevocaLogin(const QSqlDatabase& db, const QString& login);

// The role the connected user works with: ADMINISTRADOR for SYSDBA and for a
// login granted that role, NORMAL for a login granted NORMAL, empty otherwise.
// Meant for the login: connect, ask, and reconnect with the answer when the
// connection's role (CURRENT_ROLE) differs.
Resultado<QString> RolDeLogin(const QSqlDatabase& db);

// A login as the server keeps it (upper case for a regular name).
QString NombreGuardado(const QString& login);

// The database role that lets a login manage the server's logins and the roles
// of the others (the set-up's first login holds it; it works only on a
// connection made with that role).
inline const QString kRolAdministradorLogins = QStringLiteral("RDB$ADMIN");
// Grants a login that role.
Resultado<> HaceAdministradorDeLogins(const QSqlDatabase& db, const QString& login);
// The statements that give both roles what every login reads and adds to the
// table of the database's own keys (TSLlaves), when the database has it.
Resultado<QStringList> PrivilegiosLlaves(const QSqlDatabase& db);

// The role of the reads users write (custom queries, incidence rules), run over a
// connection of their own: SELECT on every table and view but those that keep
// other users' secrets, EXECUTE on the engine's two computing functions, and
// nothing else (no generator, no procedure). Every login of the two roles holds it.
inline const QString kRolLectura = QStringLiteral("LECTURA");

// The tables whose rows keep secrets: passwords of mail accounts, terminals and
// terminal users, and the database's own keys.
const QStringList& TablasConSecretos();

// Creates LECTURA when missing and makes its privileges exactly the ones above
// (what it lacks is granted, anything else taken back), then grants it to every
// login that holds ADMINISTRADOR or NORMAL. Each statement in its own
// transaction; the first failure is the error.
Resultado<> PreparaRolLectura(const QSqlDatabase& db);

// Grants a login LECTURA when it does not hold it.
Resultado<> AsignaRolLectura(const QSqlDatabase& db, const QString& login);

}  // namespace tornix::db25
