#pragma once
#include <QDateTime>

namespace tornix {

// One punch: an employee's mark at a time, as a terminal's log holds it, and as
// the server writes it whatever brought it in (a reading, a push upload, a file).
struct Checada {
  int ID = 0;            // employee number; 0 when the unit's user ID is not a number
  QDateTime Fecha;       // the unit's wall time
  int TipoChecada = 0;   // attendance state (entry, exit, ...)
  int Verificacion = 0;  // how the unit identified the employee
  int WorkCode = 0;
  bool operator==(const Checada&) const = default;
};

}  // namespace tornix
