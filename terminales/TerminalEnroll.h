#pragma once
// The enrollment terminal: the station the enrollment frame works with, kept as
// the default in section Enrol of Tornix.ini, and the look-ups of a station that
// every terminal window of the enrollment family makes.

#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tornix {

struct TerminalEnroll {
  int estacion = 0;
  QString ip, modelo, serial;
};

namespace enrol {

// Section Enrol of Tornix.ini (Estacion read as an integer, 0 when missing or
// not a number); nullopt when the file does not exist.
std::optional<TerminalEnroll> LeeDefaultDeviceEnroll();
// Writes Estacion, IP, Modelo and Serial into section Enrol when Tornix.ini
// exists; without the file nothing is written and the answer is false.
bool RegistraDefaultDeviceEnroll(const TerminalEnroll& t);

// IP, Modelo and Serial of the first TSTerminales row of a station; nullopt when
// there is none.
Resultado<std::optional<TerminalEnroll>> TraeEstacion(const QSqlDatabase& db, int estacion);
// The station's communication key: PasswordFB trimmed and read as an integer;
// 0 without a row or when the text is no number.
Resultado<int> TraePassword(const QSqlDatabase& db, int estacion);

}  // namespace enrol
}  // namespace tornix
