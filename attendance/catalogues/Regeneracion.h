#pragma once
#include "Empleado.h"
#include "shared/Resultado.h"

#include <QSqlDatabase>

#include <functional>
#include <optional>

namespace tornix::db25 {

// The calendar position at today of an employee whose generation stands at
// (fecha, numDia, semana) in a calendar of `semanas` weeks: a position in the
// past restarts today (today's weekday, week 1), one in the future is walked
// back day by day; when today's row stays, the position moves on to tomorrow,
// so that no second row of today is generated.
PosicionCalendario PosicionEnHoy(const QDate& fecha, int numDia, int semana, int semanas, const QDate& hoy,
                                 bool checoHoy);

// The regeneration of the future attendance days after a calendar change, in
// the caller's transaction: the active employees on an attendance calendar (on
// the vacation calendar given, or all), each with his future days purged
// (today's row kept when it holds a registered entry), his position set at
// today and 60 days generated. One run at a time: a second one is refused.
class Regeneracion {
 public:
  using Progreso = std::function<void(int hecho, int total)>;
  static inline const QString kEnCurso =
      QStringLiteral("Hay una actualización de la asistencia en curso; espere a que termine");

  // The employees regenerated, or the error.
  static Resultado<int> Regenera(const QSqlDatabase& db, std::optional<int> vacaciones, const Progreso& progreso = {});
  static bool EnCurso();
};

}  // namespace tornix::db25
