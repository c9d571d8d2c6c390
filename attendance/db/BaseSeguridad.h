#pragma once
#include "shared/Resultado.h"

#include <QString>

namespace tornix::db {

// The embedded engine's security database (the logins and their SRP verifiers):
// made when missing, with its administrator and the given password; when it
// holds the administrator already, the password must be the one stored. An
// empty password is refused: a login nobody can check opens nothing.
Resultado<> PreparaBaseSeguridad(const QString& administrador, const QString& password);

}  // namespace tornix::db
