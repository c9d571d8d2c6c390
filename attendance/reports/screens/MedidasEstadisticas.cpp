/*
 * Computes one attendance measure for a year, split into months, half months or weeks, with a
 * total and a series to plot. CalculaEstadistica starts from the zeroed table of InitPeriodos,
 * runs a grouped query and places each result by its period number. For measures that are counts,
 * a second query adds the related incidences. The SQL is assembled from fragments for the period
 * key, the join and the scope condition, which must agree with each other and with the values
 * bound in Agrupa.
 */
#include "MedidasEstadisticas.h"

#include "attendance/context/Herramientas.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

const char* const kMeses[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

// Sets both the number of rows and the highest period number that CalculaEstadistica accepts; the
// total row comes on top of it.
int Periodos(Periodo p) { return p == Periodo::Mensual ? 12 : p == Periodo::Quincenal ? 24 : 54; }

// The period key of a date column.
QString Llave(Periodo p, const QString& fecha) {
  switch (p) {
    case Periodo::Mensual: return QStringLiteral("EXTRACT(Month FROM %1)").arg(fecha);
    // Numbers the half months 1 to 24, the second half starting on day 16: 5 March gives (3-1)*2+1
    // = 5 and 20 March gives 6. InitPeriodos reverses this for the labels.
    case Periodo::Quincenal:
      return QStringLiteral("((EXTRACT(MONTH FROM %1)-1)*2) + (Case when EXTRACT(DAY FROM %1)>15 then 2 else 1 end)")
          .arg(fecha);
    case Periodo::Semanal: return QStringLiteral("EXTRACT(WEEK FROM %1)").arg(fecha);
  }
  return {};
}

// Join and condition of a scope page on an employee key column.
QString Union(AlcanceEstadistica a, const QString& empleado) {
  // An employee scope compares the key column directly and needs no join. The other restricted
  // scopes use alias E, which exists only through this join, so Union and Condicion must get the
  // same scope.
  if (a == AlcanceEstadistica::General || a == AlcanceEstadistica::Empleado) return {};
  return QStringLiteral(" Left Outer Join Empleados E ON (%1 = E.ClaveEmpleado) ").arg(empleado);
}
QString Condicion(AlcanceEstadistica a, const QString& empleado) {
  switch (a) {
    case AlcanceEstadistica::Departamento: return QStringLiteral(" and E.ClaveDepartamento = :Clave ");
    case AlcanceEstadistica::Puesto: return QStringLiteral(" and E.ClavePuesto = :Clave ");
    case AlcanceEstadistica::Sucursal: return QStringLiteral(" and E.ClaveSucursal = :Clave ");
    case AlcanceEstadistica::Empleado: return QStringLiteral(" and %1 = :Clave ").arg(empleado);
    case AlcanceEstadistica::General: break;
  }
  return {};
}

// Period number -> value of a grouped query.
Resultado<QVector<std::pair<int, qint64>>> Agrupa(const QSqlDatabase& db, const QString& sql,
                                                  const ConsultaEstadistica& c) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) return Error{q.lastError().text()};
  q.bindValue(QStringLiteral(":Anio"), c.anio);
  // The SQL contains :Clave for every scope except General, so it is bound under the same
  // condition.
  if (c.alcance != AlcanceEstadistica::General) q.bindValue(QStringLiteral(":Clave"), c.clave);
  if (!q.exec()) return Error{q.lastError().text()};
  QVector<std::pair<int, qint64>> r;
  while (q.next()) r.append({q.value(0).toInt(), q.value(1).toLongLong()});
  return r;
}

}  // namespace

QString TituloMedida(Medida m) {
  switch (m) {
    case Medida::Faltas: return QStringLiteral("Faltas ");
    case Medida::NumeroDeRetardos: return QStringLiteral("Número de retardos ");
    case Medida::HorasDelabor: return QStringLiteral("Horas de labor ");
    case Medida::TiempoAcumuladoEnRetados: return QStringLiteral("Tiempo acumulado en retados ");
    case Medida::TiempoExtra: return QStringLiteral("Tiempo extra ");
  }
  return {};
}

QString TituloPeriodo(Periodo p) {
  switch (p) {
    case Periodo::Mensual: return QStringLiteral(" (Mensual) ");
    case Periodo::Quincenal: return QStringLiteral(" (Quincenal) ");
    case Periodo::Semanal: return QStringLiteral(" (Semanal) ");
  }
  return {};
}

// Only a key of 0 is refused, and never for General. CalculaEstadistica does not test the key
// itself, so this check belongs before it.
std::optional<QString> ValidaAlcance(AlcanceEstadistica a, int clave) {
  if (clave != 0) return std::nullopt;
  switch (a) {
    case AlcanceEstadistica::Departamento: return QStringLiteral("Seleccione un departamento");
    case AlcanceEstadistica::Puesto: return QStringLiteral("Seleccione un puesto");
    case AlcanceEstadistica::Sucursal: return QStringLiteral("Seleccione una Sucursal");
    case AlcanceEstadistica::Empleado: return QStringLiteral("Seleccione un empleado");
    case AlcanceEstadistica::General: break;
  }
  return std::nullopt;
}

TablaEstadistica InitPeriodos(Periodo p) {
  TablaEstadistica t;
  t.periodo = p;
  t.encabezado = p == Periodo::Mensual     ? QStringLiteral("Mes")
                 : p == Periodo::Quincenal ? QStringLiteral("Quincena")
                                           : QStringLiteral("Semana");
  // Every period gets a row with 0 in advance, because the grouped queries return nothing for a
  // period without records. Period number p stands at index p - 1.
  for (int n = 1; n <= Periodos(p); ++n) {
    FilaPeriodo f;
    switch (p) {
      case Periodo::Mensual: f.etiqueta = QString::fromLatin1(kMeses[n - 1]); break;
      case Periodo::Quincenal:
        // Odd numbers are first halves: 5 gives "1a de Mar" and 6 gives "2a de Mar", both from
        // index 2 of the months.
        f.etiqueta = QStringLiteral("%1a de %2").arg(n % 2 ? 1 : 2).arg(QString::fromLatin1(kMeses[(n - 1) / 2]));
        break;
      case Periodo::Semanal: f.etiqueta = QString::number(n); break;
    }
    f.valor = 0;
    t.filas.append(f);
  }
  // The total must stay the last row, where CalculaEstadistica looks for it.
  FilaPeriodo total;
  total.etiqueta = QStringLiteral("Total");
  total.valor = 0;
  t.filas.append(total);
  return t;
}

Resultado<TablaEstadistica> CalculaEstadistica(const QSqlDatabase& db, const ConsultaEstadistica& c) {
  TablaEstadistica t = InitPeriodos(c.periodo);
  t.medida = c.medida;
  const int n = Periodos(c.periodo);
  const QString llave = Llave(c.periodo, QStringLiteral("A.Entrada"));
  QString valor, condicion;
  switch (c.medida) {
    case Medida::Faltas:
      valor = QStringLiteral("Count(*) as Faltas");
      condicion = QStringLiteral("A.TipoDia=1 and A.StatusEntrada='N'");
      break;
    case Medida::NumeroDeRetardos:
      valor = QStringLiteral("Count(*) as Retardos");
      // A delay equal to the tolerance is not counted: with a tolerance of 10, the count starts at
      // 11.
      condicion = QStringLiteral("A.TipoDia=1 and A.StatusEntrada='S' and A.RetardoEntrada>A.EntradaTolerancia");
      break;
    case Medida::HorasDelabor:
      valor = QStringLiteral("Sum(A.MinutosTrabajados-A.MinutosDeComida) as Minutos");
      condicion = QStringLiteral("A.StatusEntrada='S' and A.StatusSalida='S'");
      break;
    case Medida::TiempoAcumuladoEnRetados:
      // For one employee a negative delay offsets the others, while wider scopes take it as 0:
      // delays of 10 and -5 add up to 5 in the first case and 10 in the second.
      valor = c.alcance == AlcanceEstadistica::Empleado
                  ? QStringLiteral("Sum(A.RetardoEntrada) as Minutos")
                  : QStringLiteral("Sum(Case When A.RetardoEntrada>0 Then A.RetardoEntrada Else 0 End) as Minutos");
      condicion = QStringLiteral("A.StatusEntrada='S' and A.StatusSalida='S'");
      break;
    case Medida::TiempoExtra:
      valor = QStringLiteral("Sum(A.TiempoExtraAutorizado) as Minutos");
      condicion = QStringLiteral("A.StatusEntrada='S' and A.StatusSalida='S'");
      break;
  }
  // Today is left out, so only days already over count. Passing all the pieces in one arg call
  // replaces the markers together, so text inside a piece is not taken for a marker.
  const QString sql = QStringLiteral(
                          "Select %1 as Periodo, %2 From Asistencia A%3 Where EXTRACT(Year FROM A.Entrada) = "
                          ":Anio and Cast(A.Entrada as Date)<Current_Date and %4%5 Group By 1 Order By 1 ")
                          .arg(llave, valor, Union(c.alcance, QStringLiteral("A.ClaveEmpleado")), condicion,
                               Condicion(c.alcance, QStringLiteral("A.ClaveEmpleado")));
  const auto primera = Agrupa(db, sql, c);
  if (!primera) return Error{primera.error()};
  qint64 total = 0;
  const bool cuenta = EsCuenta(c.medida);
  for (const auto& [periodo, v] : *primera) {
    // A number outside the table is skipped and stays out of the total too, so the total always
    // matches the rows.
    if (periodo < 1 || periodo > n) continue;
    FilaPeriodo& f = t.filas[periodo - 1];
    // Time measures arrive in minutes. The cell shows them through MinutosAHoras, while `fraccion`
    // keeps decimal hours for the series: 90 minutes is 1.5.
    f.valor = cuenta ? QVariant(v) : QVariant(MinutosAHoras(int(v)));
    f.fraccion = cuenta ? double(v) : double(v) / 60.0;
    total += v;
  }
  // This reference is used again after the second query, so no row may be added to `filas` in
  // between.
  FilaPeriodo& filaTotal = t.filas.last();
  filaTotal.valor = cuenta ? QVariant(total) : QVariant(MinutosAHoras(int(total)));
  filaTotal.fraccion = cuenta ? double(total) : double(total) / 60.0;

  if (cuenta) {
    const bool faltas = c.medida == Medida::Faltas;
    const bool empleado = c.alcance == AlcanceEstadistica::Empleado;
    QString sql2;
    // Weekly incidences come from the attendance rows, except the late arrivals of a single
    // employee. Those, and all monthly and half-monthly counts, come from the Incidencias table in
    // the other branch.
    if (c.periodo == Periodo::Semanal && (faltas || !empleado)) {
      sql2 = QStringLiteral(
                 "Select %1 as Periodo, Count(*) as %2 From Asistencia A Left Join CatalogoIncidencias I ON "
                 "(A.ClaveIncidencia=I.ClaveIncidencia)%3 Where EXTRACT(Year FROM A.Entrada) = :Anio and %4 and "
                 "(A.TipoDia=1 and A.StatusEntrada='N' and Cast(A.Entrada as Date)<Current_Date)%5 Group By 1 "
                 "Order By 1 ")
                 .arg(llave, faltas ? QStringLiteral("Faltas") : QStringLiteral("Retardos"),
                      Union(c.alcance, QStringLiteral("A.ClaveEmpleado")),
                      faltas ? QStringLiteral("(A.ClaveIncidencia>0 and I.Sancion=0)")
                             : QStringLiteral("(A.ClaveIncidencia>0 and I.EntrarTarde>0 and I.Sancion=0)"),
                      Condicion(c.alcance, QStringLiteral("A.ClaveEmpleado")));
    } else {
      const QString incidencia =
          faltas ? QStringLiteral("(I.ClaveIncidencia>0 and CI.AfectarDia>0 and CI.ConGoceDeSueldo=1 and CI.Sancion=0)")
          : empleado && c.periodo == Periodo::Semanal
              ? QStringLiteral("(I.ClaveIncidencia>0 and CI.EntrarTarde>0 and CI.Sancion=0)")
              : QStringLiteral("(I.ClaveIncidencia>0 and CI.EntrarTarde>0 and CI.ConGoceDeSueldo=1 and CI.Sancion=0)");
      // The period key, year and date limit use the incidence's own date, and the scope uses its
      // employee column. The catalogue conditions drop incidences without a catalogue entry,
      // despite the left join.
      sql2 = QStringLiteral(
                 "Select %1 as Periodo, Count(*) as Cantidad From Incidencias I Left Join CatalogoIncidencias CI On "
                 "(I.ClaveIncidencia=CI.ClaveIncidencia)%2 Where EXTRACT(Year FROM I.FechaIncidencia) = :Anio and "
                 "Cast(I.FechaIncidencia as Date)<Current_Date and %3%4 Group By 1 Order By 1 ")
                 .arg(Llave(c.periodo, QStringLiteral("I.FechaIncidencia")),
                      Union(c.alcance, QStringLiteral("I.ClaveEmpleado")), incidencia,
                      Condicion(c.alcance, QStringLiteral("I.ClaveEmpleado")));
    }
    const auto segunda = Agrupa(db, sql2, c);
    // A failure here discards the first query's results as well, so a caller never gets counts
    // without their incidences.
    if (!segunda) return Error{segunda.error()};
    qint64 incidencias = 0;
    for (const auto& [periodo, v] : *segunda) {
      if (periodo < 1 || periodo > n) continue;
      t.filas[periodo - 1].incidencias = v;
      incidencias += v;
    }
    filaTotal.incidencias = incidencias;
  }

  // Stops before the total row, which would dwarf the periods in a chart. Labels and series grow
  // together and share their index.
  for (int i = 0; i < n; ++i) {
    const FilaPeriodo& f = t.filas[i];
    t.etiquetas << f.etiqueta;
    if (cuenta)
      t.serie << double(f.valor.toLongLong() - (c.quitarIncidencias ? f.incidencias.toLongLong() : 0));
    else
      t.serie << f.fraccion;
  }
  t.titulo = TituloMedida(c.medida) + QLatin1Char('\n') + TituloPeriodo(c.periodo);
  return t;
}

}  // namespace tornix::db25
