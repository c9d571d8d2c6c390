#include "Regeneracion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {
namespace {

bool& enCurso() {
  static bool b = false;
  return b;
}

struct Guardia {
  Guardia() { enCurso() = true; }
  ~Guardia() { enCurso() = false; }
};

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
  semanas = qMax(1, semanas);
  PosicionCalendario p{fecha, numDia, semana};
  if (hoy > fecha) {
    p = {hoy, hoy.dayOfWeek(), 1};
  } else {
    while (p.fecha > hoy) {
      if (--p.numDia == 0) {
        p.numDia = 7;
        if (--p.semana == 0) p.semana = semanas;
      }
      p.fecha = p.fecha.addDays(-1);
    }
  }
  if (checoHoy) {
    p.fecha = p.fecha.addDays(1);
    if (++p.numDia == 8) {
      p.numDia = 1;
      if (++p.semana > semanas) p.semana = 1;
    }
  }
  return p;
}

bool Regeneracion::EnCurso() { return enCurso(); }

Resultado<int> Regeneracion::Regenera(const QSqlDatabase& db, std::optional<int> vacaciones, const Progreso& progreso) {
  if (enCurso()) return Error{kEnCurso};
  Guardia guardia;
  QVector<EmpleadoARegenerar> lista;
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("Select E.ClaveEmpleado, Cast(E.FechaCalendario as Date), E.NumDia, E.Semana, Current_Date, "
                       "(Select Count(*) From Asistencia A Where A.ClaveEmpleado=E.ClaveEmpleado and "
                       "Cast(A.Entrada as Date)=Current_Date and A.StatusEntrada='S'), "
                       "(Select Max(C.Semana) From CalendarioDetalle C Where C.ClaveCalendario=E.ClaveCalendario) "
                       "From Empleados E Where E.Status=0 and E.ClaveCalendario>0 and E.HorarioAbierto=0 ") +
        (vacaciones ? QStringLiteral("and E.ClaveVacaciones=:ClaveVacaciones ") : QString()) +
        QStringLiteral("Order By E.ClaveEmpleado"));
    if (vacaciones) q.bindValue(QStringLiteral(":ClaveVacaciones"), *vacaciones);
    if (!q.exec()) return Error{q.lastError().text()};
    while (q.next())
      lista.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toInt(),
                       q.value(6).toInt(), q.value(4).toDate(), q.value(5).toInt() > 0});
  }
  for (int i = 0; i < lista.size(); ++i) {
    const EmpleadoARegenerar& e = lista[i];
    QSqlQuery q(db);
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
    q.prepare(QStringLiteral("Select DiasAgregados From P_INIT_DIA(:ClaveEmpleado,60) "));
    q.bindValue(QStringLiteral(":ClaveEmpleado"), e.clave);
    if (!q.exec() || !q.next()) return Error{q.lastError().text()};
    q.finish();
    if (progreso) progreso(i + 1, int(lista.size()));
  }
  return int(lista.size());
}

}  // namespace tornix::db25
