#pragma once
#include "Avisos.h"

#include <QDate>
#include <QSqlDatabase>

namespace tornix::db25 {

// The rules of an incidence type (CatalogoIncidencias) tested before an incidence
// is applied to an employee on a date. Each check passes or not, and hands back
// its messages (a key not registered, a database error, the rule refused) for
// the window to show.
class ReglasIncidencia {
 public:
  explicit ReglasIncidencia(QSqlDatabase db) : db_(std::move(db)) {}

  // Every check in order; the first that fails ends it with its messages.
  avisos::Respuesta ValidaReglasIncidencia(int incidencia, int empleado, const QDate& fecha);

  // The limits: they pass while the incidences of the period stay below the limit
  // (0 = no limit); either key 0 does not pass.
  avisos::Respuesta ValidaMaxAnual(int incidencia, int empleado, const QDate& fecha);
  avisos::Respuesta ValidaMaxMensual(int incidencia, int empleado, const QDate& fecha);
  avisos::Respuesta ValidaMaxQuincenal(int incidencia, int empleado, const QDate& fecha);
  avisos::Respuesta ValidaMaxSemanal(int incidencia, int empleado, const QDate& fecha);
  avisos::Respuesta ValidaMaxConsecutivos(int incidencia, int empleado, const QDate& fecha);
  // The weekday flags AplicaLunes .. AplicaDomingo.
  avisos::Respuesta ValidaDiaSemana(int incidencia, const QDate& fecha);
  // The stored rule queries SQLRegla1 .. SQLRegla5: each one must be a single
  // SELECT whose first row has Valor "V". A rule runs as a read that cannot
  // write (LecturaSegura: a connection of its own through the read-only role),
  // with only ClaveIncidencia, ClaveEmpleado and Fecha bound; one that is not a
  // plain read is refused with its text and the reason ("Este comando no esta
  // permitido:"); one the engine cannot run (a mistake in it) with "Error en la
  // regla de la incidencia:", its text and the engine's reason.
  avisos::Respuesta ValidaReglasSQL(int incidencia, int empleado, const QDate& fecha);

 private:
  avisos::Respuesta limite(const char* columna, int incidencia, int empleado, const QDate& desde, const QDate& hasta,
                           int extra);

  QSqlDatabase db_;
};

}  // namespace tornix::db25
