#pragma once
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tornix::db25 {

// Application logins work through two database roles: ADMINISTRADOR for the
// level "Administrador" and for the login of the programs that work with the
// terminals (TornixServer, TornixEnroll and their companions, tornixini::Lee),
// the only role that reads the database's key (TSLlaves) and with it the stored
// secrets of the terminals, their users and the mail accounts; NORMAL for the
// level "Normal", with what a Normal user's screens need and no more: nothing on
// the terminals' and the server's tables or on TSLlaves, read-only on Usuarios,
// the dictionary, the custom queries and the report templates, the name,
// department and photo of a terminal user, and incidences whose rules it cannot
// change (a trigger refuses it). Nothing is granted to logins directly, to
// PUBLIC, or with the right to pass it on.
inline const QString kRolAdministrador = kRolAdministradorDB;
inline const QString kRolNormal = QStringLiteral("NORMAL");

// The role of a level of Usuarios (0 "Normal", else "Administrador").
QString RolDeNivel(int nivel);

// Creates the roles when missing and gives them their privileges on the tables
// and views that exist, EXECUTE on every procedure and USAGE on every generator
// of the database; NORMAL's privileges on tables and views are made exactly its
// own (what an older database gave it beyond them is taken back, whoever granted
// it), its two guard triggers made or mended, then LECTURA prepared. Cheap when
// nothing is to change. What it reads in one transaction, the changes after it
// in lots (those of a lot refused one at a time); the first failure is the error.
Resultado<> PreparaRoles(const QSqlDatabase& db);

// Grants a login the role of its level and LECTURA, and takes the other role back.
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
// login that holds ADMINISTRADOR or NORMAL. What it reads in one transaction,
// the changes after it in lots; the first failure is the error.
Resultado<> PreparaRolLectura(const QSqlDatabase& db);

}  // namespace tornix::db25
