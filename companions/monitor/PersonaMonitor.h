#pragma once
// The person of an identification as the monitor shows it: the TSUsuarios row
// of the user number, read on a connection the caller owns.
#include "shared/Resultado.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tornix::monitor {

struct PersonaMonitor {
  QString nombre;   // trimmed
  QByteArray foto;  // the active photo (FotoActiva 2 Foto2, 3 Foto3, else Foto1); empty without one
};

// Nothing when no user has the number.
Resultado<std::optional<PersonaMonitor>> TraePersona(const QSqlDatabase& db, int id);

}  // namespace tornix::monitor
