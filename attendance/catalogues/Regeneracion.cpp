/*
 * Rebuilds the future attendance of a set of employees under a turn that one run holds at a time.
 * Regenera supplies a transaction when the caller has none, and Corre then takes the turn, reads
 * the list of employees and, for each one, deletes the days ahead, stores the new calendar
 * position and has P_INIT_DIA generate the days. The turn is a row of Bloqueos written in that
 * same transaction, so it is freed by the commit or the rollback and not by code here. A counter
 * beside it tells this program's own runs without asking the database.
 */
#include "Regeneracion.h"

#include "attendance/context/Herramientas.h"
#include "attendance/context/Nativo.h"
#include "shared/Conflicto.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace tornix::db25 {
namespace {

std::atomic<int>& enCurso() {
  static std::atomic<int> n{0};
  return n;
}

// The destructor lowers the count on each way out of Corre, its early error returns included.
struct Guardia {
  Guardia() { ++enCurso(); }
  ~Guardia() { --enCurso(); }
};

// Takes the database's regeneration row (inserted when missing).
const QString kTomaTurno = QStringLiteral(
    "Update Or Insert Into Bloqueos (Clave, Equipo, Fecha) Values ('Regeneracion', :Equipo, Current_TimeStamp) "
    "Matching (Clave)");

QVariantMap ValoresTurno() { return {{QStringLiteral("Equipo"), NombreDeEquipo().left(60)}}; }

// An update or lock conflict, or the key of a concurrent insert.
bool EsChoque(const QSqlError& e) { return EsConflicto(e) || EsLlaveDuplicada(e); }

// The run's turn: refused at once when another transaction holds the row,
// then held in the caller's transaction until it ends.
Resultado<> TomaTurno(const QSqlDatabase& db) {
  // Three outcomes: the test itself failed, the row is held (kEnCurso), or it is free and the
  // statement below takes it for real.
  const auto libre = nativo::EscrituraLibre(db, kTomaTurno, ValoresTurno());
  if (!libre) return Error{libre.error()};
  if (!*libre) return Error{Regeneracion::kEnCurso};
  QSqlQuery q(db);
  q.prepare(kTomaTurno);
  q.bindValue(QStringLiteral(":Equipo"), ValoresTurno().value(QStringLiteral("Equipo")));
  if (q.exec()) return {};
  // Another run took the row between the test and the hold.
  if (EsChoque(q.lastError())) return Error{Regeneracion::kEnCurso};
  return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
}

// Filled by position from the list query. The date of today is the server's Current_Date, so a
// workstation's clock has no part in the calculation.
struct EmpleadoARegenerar {
  int clave;
  QDate fecha;
  int numDia, semana, semanas;
  QDate hoy;
  bool checoHoy;
};

}  // namespace

PosicionCalendario PosicionEnHoy(const QDate& fecha, int numDia, int semana, int semanas, const QDate& hoy,
                                 bool checoHoy) {
  // A calendar without weeks counts as one week; otherwise the wraps below would set week 0.
  semanas = qMax(1, semanas);
  PosicionCalendario p{fecha, numDia, semana};
  if (hoy > fecha) {
    p = {hoy, hoy.dayOfWeek(), 1};
  } else {
    // Walking back from day 1 of week 1 in a calendar of 2 weeks: one day earlier is day 7 of week
    // 2, the next one day 6 of week 2.
    while (p.fecha > hoy) {
      if (--p.numDia == 0) {
        p.numDia = 7;
        if (--p.semana == 0) p.semana = semanas;
      }
      p.fecha = p.fecha.addDays(-1);
    }
  }
  // Moving on wraps the other way: day 7 of week 2 of 2 becomes day 8, hence day 1, and week 3,
  // hence week 1.
  if (checoHoy) {
    p.fecha = p.fecha.addDays(1);
    if (++p.numDia == 8) {
      p.numDia = 1;
      if (++p.semana > semanas) p.semana = 1;
    }
  }
  return p;
}

bool Regeneracion::EnCurso() { return enCurso() > 0; }

// A run of this program answers at once, before the database is asked; otherwise a row that cannot
// be written means a run elsewhere.
Resultado<bool> Regeneracion::EnCurso(const QSqlDatabase& db) {
  if (EnCurso()) return true;
  const auto libre = nativo::EscrituraLibre(db, kTomaTurno, ValoresTurno());
  if (!libre) return Error{libre.error()};
  return !*libre;
}

Resultado<int> Regeneracion::Regenera(const QSqlDatabase& db, const AlcanceRegeneracion& alcance,
                                      const Progreso& progreso) {
  // A caller without a transaction of its own gets one for the run, so that
  // the turn is held to its end.
  Transaccion propia(db);
  // Inside a caller's transaction an error leaves the employees already done in place until the
  // caller rolls back. With a transaction of its own the run is undone here, and a failed commit
  // replaces the count with its error.
  Resultado<int> r = Corre(db, alcance, progreso);
  if (propia.iniciada()) {
    if (!r) {
      propia.revierte();
    } else if (Resultado<> c = propia.confirma(); !c) {
      r = Error{c.error(), c.codigo()};
    }
  }
  return r;
}

Resultado<int> Regeneracion::Corre(const QSqlDatabase& db, const AlcanceRegeneracion& alcance,
                                   const Progreso& progreso) {
  // The turn comes before the count, so a refused run never shows as under way.
  if (auto t = TomaTurno(db); !t) return Error{t.error(), t.codigo()};
  Guardia guardia;
  QVector<EmpleadoARegenerar> lista;
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Open schedules (HorarioAbierto other than 0) are left out. The two optional filters add up
    // when both are given.
    q.prepare(
        QStringLiteral("Select E.ClaveEmpleado, Cast(E.FechaCalendario as Date), E.NumDia, E.Semana, Current_Date, "
                       "(Select Count(*) From Asistencia A Where A.ClaveEmpleado=E.ClaveEmpleado and "
                       "Cast(A.Entrada as Date)=Current_Date and A.StatusEntrada='S'), "
                       "(Select Max(C.Semana) From CalendarioDetalle C Where C.ClaveCalendario=E.ClaveCalendario) "
                       "From Empleados E Where E.Status=0 and E.ClaveCalendario>0 and E.HorarioAbierto=0 ") +
        (alcance.vacaciones ? QStringLiteral("and E.ClaveVacaciones=:ClaveVacaciones ") : QString()) +
        (alcance.calendario ? QStringLiteral("and E.ClaveCalendario=:ClaveCalendario ") : QString()) +
        QStringLiteral("Order By E.ClaveEmpleado"));
    if (alcance.vacaciones) q.bindValue(QStringLiteral(":ClaveVacaciones"), *alcance.vacaciones);
    if (alcance.calendario) q.bindValue(QStringLiteral(":ClaveCalendario"), *alcance.calendario);
    if (!q.exec()) return Error{q.lastError().text()};
    // The whole list is read and the query closed before the loop writes to the same tables. The
    // columns are taken out of order (6 before 4) to follow the fields of EmpleadoARegenerar.
    while (q.next())
      lista.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toInt(),
                       q.value(6).toInt(), q.value(4).toDate(), q.value(5).toInt() > 0});
  }
  for (int i = 0; i < lista.size(); ++i) {
    const EmpleadoARegenerar& e = lista[i];
    QSqlQuery q(db);
    // The operator must agree with PosicionEnHoy: with a registered entry today's row stays and
    // generation starts tomorrow, without one today's row goes and is generated again.
    q.prepare(QStringLiteral("Delete From Asistencia Where ClaveEmpleado=:ClaveEmpleado and Cast(Entrada as Date)%1"
                             "Cast(Current_TimeStamp as Date) ")
                  .arg(e.checoHoy ? QStringLiteral(">") : QStringLiteral(">=")));
    q.bindValue(QStringLiteral(":ClaveEmpleado"), e.clave);
    if (!q.exec()) return Error{q.lastError().text()};
    const PosicionCalendario p = PosicionEnHoy(e.fecha, e.numDia, e.semana, e.semanas, e.hoy, e.checoHoy);
    if (p.fecha != e.fecha || p.numDia != e.numDia || p.semana != e.semana) {
      q.prepare(
          QStringLiteral("Update Empleados   Set FechaCalendario=:FechaCalendario,   NumDia=:NumDia,   "
                         "Semana=:Semana Where ClaveEmpleado=:ClaveEmpleado "));
      q.bindValue(QStringLiteral(":FechaCalendario"), QDateTime(p.fecha, QTime(0, 0)));
      q.bindValue(QStringLiteral(":NumDia"), p.numDia);
      q.bindValue(QStringLiteral(":Semana"), p.semana);
      q.bindValue(QStringLiteral(":ClaveEmpleado"), e.clave);
      if (!q.exec()) return Error{q.lastError().text()};
    }
    // The procedure is given just the key and the 60, so the position has to be stored before this
    // call.
    q.prepare(QStringLiteral("Select DiasAgregados From P_INIT_DIA(:ClaveEmpleado,60) "));
    q.bindValue(QStringLiteral(":ClaveEmpleado"), e.clave);
    if (!q.exec() || !q.next()) return Error{q.lastError().text()};
    q.finish();
    if (progreso) progreso(i + 1, int(lista.size()));
  }
  return int(lista.size());
}

}  // namespace tornix::db25
