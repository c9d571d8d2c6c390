#pragma once
#include <QDate>
#include <QSqlDatabase>

namespace tornix::db25 {

// The rules of an incidence type (CatalogoIncidencias) tested before an incidence
// is applied to an employee on a date. Each check shows its own messages.
class ReglasIncidencia {
 public:
  explicit ReglasIncidencia(QSqlDatabase db) : db_(std::move(db)) {}

  // Every check in order; the first that fails shows its message and gives false.
  bool ValidaReglasIncidencia(int incidencia, int empleado, const QDate& fecha);

  // The limits: true while the incidences of the period stay below the limit
  // (0 = no limit); either key 0 gives false.
  bool ValidaMaxAnual(int incidencia, int empleado, const QDate& fecha);
  bool ValidaMaxMensual(int incidencia, int empleado, const QDate& fecha);
  bool ValidaMaxQuincenal(int incidencia, int empleado, const QDate& fecha);
  bool ValidaMaxSemanal(int incidencia, int empleado, const QDate& fecha);
  bool ValidaMaxConsecutivos(int incidencia, int empleado, const QDate& fecha);
  // The weekday flags AplicaLunes .. AplicaDomingo.
  bool ValidaDiaSemana(int incidencia, const QDate& fecha);
  // The stored rule queries SQLRegla1 .. SQLRegla5: each one must be a single
  // SELECT whose first row has Valor "V". A rule runs as a read that cannot
  // write (LecturaSegura: a connection of its own through the read-only role),
  // with only ClaveIncidencia, ClaveEmpleado and Fecha bound; one that is not a
  // plain read is refused with its text and the reason.
  bool ValidaReglasSQL(int incidencia, int empleado, const QDate& fecha);

 private:
  bool limite(const char* columna, int incidencia, int empleado, const QDate& desde, const QDate& hasta, int extra);
  bool noRegistrada(int incidencia);

  QSqlDatabase db_;
};

}  // namespace tornix::db25
