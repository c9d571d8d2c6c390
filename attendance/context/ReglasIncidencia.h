#pragma once
#include "Avisos.h"

#include <QDate>
#include <QSqlDatabase>

#include <chrono>
#include <functional>

namespace tornix::db25 {

// The rules of an incidence type (CatalogoIncidencias) tested before an incidence
// is applied to an employee on a date. Each check passes or not, and hands back
// its messages (a key not registered, a database error, the rule refused) for
// the window to show.
class ReglasIncidencia {
 public:
  // The stored rules of one check end within this, or are cancelled and the
  // check does not pass.
  static constexpr std::chrono::milliseconds kLimiteReglas{30000};
  // Bytes a rule's row may hold (nativo::BytesDeValor).
  static constexpr qint64 kMaxBytesRegla = qint64(1) << 20;

  explicit ReglasIncidencia(QSqlDatabase db, std::chrono::milliseconds limite = kLimiteReglas)
      : db_(std::move(db)), limite_(limite) {}

  // While the stored rules run on their thread, the caller's thread calls
  // `sigue` every few moments (a window handles its events and its "Cancelar"
  // there); false cancels them and the check does not pass.
  void PonEspera(std::function<bool()> sigue) { espera_ = std::move(sigue); }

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
  // SELECT whose first row has Valor "V". The rules run as reads that cannot
  // write (LecturaSegura: a connection of its own through the read-only role),
  // on a thread of their own that the caller waits for (PonEspera), with only
  // ClaveIncidencia, ClaveEmpleado and Fecha bound, one row of at most
  // kMaxBytesRegla read, all within the bound in time; one that is not a plain
  // read is refused with its text and the reason ("Este comando no esta
  // permitido:"); one the engine cannot run (a mistake in it) with "Error en la
  // regla de la incidencia:", its text and the engine's reason; one cancelled or
  // past the bound with its text and why.
  avisos::Respuesta ValidaReglasSQL(int incidencia, int empleado, const QDate& fecha);

 private:
  avisos::Respuesta limite(const char* columna, int incidencia, int empleado, const QDate& desde, const QDate& hasta,
                           int extra);

  QSqlDatabase db_;
  std::chrono::milliseconds limite_;
  std::function<bool()> espera_;
};

}  // namespace tornix::db25
