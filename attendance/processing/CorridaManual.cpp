/*
 * Registers punches employee by employee, at one given time or at those of each one's schedule for
 * the day, and carries on past failed punches and missing schedules, tallying them in the result.
 */
#include "CorridaManual.h"

namespace tornix::db25 {

ResultadoChecadas RegistraChecadas(RegistroManual& rm, const PedidoChecadas& p,
                                   const std::function<bool(int, int)>& avance) {
  ResultadoChecadas r;
  const int total = int(p.empleados.size());
  const auto checa = [&](int empleado, const QDateTime& hora) {
    std::optional<ComentarioDia> comentario;
    if (p.comentario) comentario = ComentarioDia{empleado, p.fecha, *p.comentario};
    const auto c = rm.ChecaAsistencia(empleado, hora, 0, comentario);
    if (!c) {
      // Counts punches, not employees, so a full day can add several; a later success overwrites
      // estado but leaves ultimoError.
      ++r.fallidas;
      r.estado = r.ultimoError = QStringLiteral("Error: ") + c.error();
      return;
    }
    r.estado = c->Estado;
  };
  for (const int empleado : p.empleados) {
    if (!p.diaCompleto) {
      checa(empleado, p.hora);
    } else if (const auto h = rm.TraeHorarioDelDia(empleado, p.fecha)) {
      for (const QDateTime& m : RegistroManual::ChecadasDelDia(*h)) checa(empleado, m);
    } else {
      r.avisos << QStringLiteral("No se ha generado el calendario del empleado %1 del día %2")
                      .arg(empleado)
                      .arg(p.fecha.toString(QStringLiteral("dd/MM/yyyy")));
    }
    ++r.hechos;
    if (avance && !avance(r.hechos, total)) {
      // A stop asked for after the last employee is no cancellation: at 3 of 3 this stays false,
      // at 2 of 3 it is true.
      r.cancelada = r.hechos < total;
      break;
    }
  }
  return r;
}

}  // namespace tornix::db25
