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

// The employees a regeneration covers: the active employees on an attendance
// calendar, on the vacation calendar or the attendance calendar given (all of
// them when neither is).
struct AlcanceRegeneracion {
  std::optional<int> vacaciones;
  std::optional<int> calendario;
};

// The regeneration of the future attendance days after a calendar change, in
// the caller's transaction: each employee of the scope with his future days
// purged (today's row kept when it holds a registered entry), his position set
// at today and 60 days generated. One run at a time over the database: a run
// holds the row 'Regeneracion' of Bloqueos in the caller's transaction until
// it ends, and a run of another workstation (or another connection) that finds
// it held is refused at once with kEnCurso.
class Regeneracion {
 public:
  using Progreso = std::function<void(int hecho, int total)>;
  static inline const QString kEnCurso =
      QStringLiteral("Hay una actualización de la asistencia en curso; espere a que termine");

  // The employees regenerated, or the error (kEnCurso when another run holds
  // the database). Runs in the caller's transaction on `db` (rolled back with
  // it), or in one of its own, committed at its end, when the caller has none.
  static Resultado<int> Regenera(const QSqlDatabase& db, const AlcanceRegeneracion& alcance,
                                 const Progreso& progreso = {});
  static Resultado<int> Regenera(const QSqlDatabase& db, std::optional<int> vacaciones, const Progreso& progreso = {}) {
    return Regenera(db, AlcanceRegeneracion{vacaciones, std::nullopt}, progreso);
  }
  // Whether a run of this program is under way.
  static bool EnCurso();
  // Whether a run holds the database now, this program's or another
  // workstation's (without waiting); an error when the database cannot tell.
  static Resultado<bool> EnCurso(const QSqlDatabase& db);

 private:
  static Resultado<int> Corre(const QSqlDatabase& db, const AlcanceRegeneracion& alcance, const Progreso& progreso);
};

}  // namespace tornix::db25
