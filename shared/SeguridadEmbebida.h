#pragma once
// Logins of the embedded engine. The embedded engine checks no password: the
// program checks it against the engine's own record of the login, the SRP
// verifier that the engine stored in its security database (security3.fdb of
// the engine folder, see firebird/firebird.conf) when the login was created or
// its password changed.
#include "Resultado.h"

#include <QByteArray>
#include <QString>

namespace tornix::seguridad {

// The embedded engine's security database: security3.fdb in the engine folder
// ($FIREBIRD); an error when there is no engine folder (never a file of the
// current folder).
Resultado<QString> RutaBaseSeguridad();

// A login as the engine keeps it: upper case for a regular identifier.
QString NombreLogin(const QString& login);

// Whether a password gives the stored verifier of a login: SRP-6a as the engine
// defines it (SHA-1, its 1024-bit group with generator 2), x = H(salt as upper-case
// hexadecimal text | H(login ":" password)), verifier = g^x mod N.
bool CoincideVerificador(const QString& login, const QString& password, const QByteArray& sal,
                         const QByteArray& verificador);

// Checks a login's password against its record in the embedded security
// database: false for a wrong password, a login without a record or an inactive
// one; an error when the security database cannot be read or there is no
// engine folder.
Resultado<bool> VerificaPassword(const QString& login, const QString& password);

}  // namespace tornix::seguridad
