/*
 * Builds the SQL text and named parameters of the attendance reports from their filters; only
 * TiposChecada runs a query itself. Each builder fills one Sentencia in clause order: select list,
 * joins, Where, the conditions of the filters, Group By for totals, and the sort last. The string
 * constants and small helpers at the top supply the fragments several reports share, so a change
 * there reaches all the statements that use them. The fragments refer to fixed table aliases (E
 * for employees, A for day rows, CI for the incidence catalogue), which a statement must define
 * before using them. Day measures are in minutes, and `horas` names the output columns that go out
 * as hours.
 */
#include "SentenciasReportes.h"

#include "attendance/context/Herramientas.h"

#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// These constants are built at start-up in the order they are written here. One that is made of
// others, such as kDiasConCatalogos or kLaborado, must stay below the ones it uses, or it would be
// built from empty strings.
const QString kNombre = QLatin1String(kNombreCompleto) + QStringLiteral(" as Nombre");

// The catalogue joins of an employee's day rows.
const QString kJoinsCatalogos = QStringLiteral(
    "Left Join Departamentos D on E.ClaveDepartamento=D.ClaveDepartamento "
    "Left Join CalendarioMaestro CM on E.ClaveCalendario=CM.ClaveCalendario "
    "Left Join Puestos P on E.ClavePuesto=P.ClavePuesto "
    "Left Join Sucursales S on E.ClaveSucursal=S.ClaveSucursal ");

// The joins are outer, so a missing catalogue entry leaves its description null instead of
// dropping the day. The text ends in a space and has no Where, so the caller continues directly
// with its own conditions.
const QString kDiasConCatalogos = QStringLiteral(
                                      "From Asistencia A "
                                      "Left Join Empleados E on A.ClaveEmpleado=E.ClaveEmpleado "
                                      "Left Join CatalogoIncidencias CI on A.ClaveIncidencia=CI.ClaveIncidencia ") +
                                  kJoinsCatalogos + QStringLiteral("Left Join TipoDia TD on A.TipoDia=TD.TipoDia ");

// The meal deduction of a day: the recorded meal when both meal punches are
// registered, else the scheduled one; nothing for employees who do not deduct it.
const QString kComida = QStringLiteral(
    "(Case When E.DescontarComida=1 Then (Case When A.StatusEntradaComida='S' and A.StatusSalidaComida='S' "
    "Then A.MinutosDeComida Else A.MinutosParaComida End) Else 0 End)");

// Worked minutes of a day: on a labour day less overtime and the meal
// deduction, late days losing their lateness as well when it is deducted
// (`tarde` is the late branch); a worked day off as the time card counts it.
QString trabajado(bool descontar, const QString& tarde) {
  // `tarde` is not used here: without the deduction, late and punctual days share one formula.
  // With 540 minutes worked, 30 of overtime and a 60-minute meal deduction, MinutosLaborados
  // receives 450.
  if (!descontar) return MinutosLaborados(QStringLiteral("(A.MinutosTrabajados-A.TiempoExtra-%1)").arg(kComida));
  // Lateness up to and including the tolerance costs nothing; beyond it the whole lateness is
  // taken, not just the excess. With 540 worked, 30 overtime, a 60-minute meal deduction and a
  // tolerance of 10, lateness of 10 gives 450, while lateness of 15 with kTardeConComida gives
  // 540-(30+15)-60=435.
  return MinutosLaborados(
      QStringLiteral(
          "(Case When A.RetardoEntrada<=A.EntradaTolerancia Then A.MinutosTrabajados-A.TiempoExtra-%1 Else %2 End)")
          .arg(kComida, tarde));
}
// The worked minutes less the recorded meal, the measure that decides which
// days the worked-time reports list.
const QString kLaborado = MinutosLaborados(QStringLiteral("(A.MinutosTrabajados-A.TiempoExtra-A.MinutosDeComida)"));
// The two late branches differ only in the meal. This one follows kComida, which is 0 for
// employees without the deduction, while kTardeSinComida takes the recorded meal from everybody.
// With 540 worked, 30 overtime, 15 late, a recorded meal of 45 and no deduction, they give 495 and
// 450.
const QString kTardeConComida = QStringLiteral("A.MinutosTrabajados-(A.TiempoExtra+A.RetardoEntrada)-") + kComida;
const QString kTardeSinComida =
    QStringLiteral("A.MinutosTrabajados-(A.TiempoExtra+A.MinutosDeComida+A.RetardoEntrada)");

// Only the value 1 gives 'Si'; a null, as after an outer join without a match, falls to 'No'.
// siNoCero tests the other way round, so the two are not interchangeable.
QString siNo(const QString& columna, const QString& nombre) {
  return QStringLiteral("(Case When %1=1 Then 'Si' Else 'No' End) as %2").arg(columna, nombre);
}

// A registered moment of the day row, empty unless its punch is registered:
// an unregistered one holds the engine's placeholder date (30/12/1899).
QString registro(const char* c) {
  // The one argument fills all three places, so `c` must be the common ending of a Status and a
  // Registro column: "Entrada" reads StatusEntrada and RegistroEntrada and names the result
  // RegistroEntrada.
  return QStringLiteral("(Case When A.Status%1='S' Then A.Registro%1 Else Null End) as Registro%1")
      .arg(QLatin1String(c));
}

// Adds conditions only, so the statement must already have its Where clause and must not yet have
// its Group By or order. `columna` is the date the period applies to, which differs between
// reports.
void periodoEmpleados(Sentencia& s, const FiltroPeriodo& f, const QString& columna) {
  AgregaNombreYClaves(s, f.empleados);
  AgregaPeriodo(s, columna, f.inicio, f.fin);
}

// The summaries' shared tail: employees, period, grouping and order.
Sentencia resumen(const QString& select, const QString& donde, const QString& grupo, const FiltroPeriodo& f,
                  const QStringList& horas) {
  // `grupo` has to name every column that `select` returns outside an aggregate, or the engine
  // rejects the statement. `horas` must repeat the aliases of `select` letter for letter.
  Sentencia s;
  s.agrega(select);
  // The join starts from the employees, but a condition on A in the Where clause, such as
  // A.MinutosTrabajados>0, is not met by the null columns of an employee without day rows. Such
  // employees therefore get no line instead of a line of zeros.
  s.agrega(QStringLiteral("From Empleados E Left Join Asistencia A on E.ClaveEmpleado=A.ClaveEmpleado "));
  s.agrega(donde);
  // The filters stand before the grouping, so they choose the day rows that are counted and
  // summed, not finished totals.
  periodoEmpleados(s, f, QStringLiteral("A.Entrada"));
  s.agrega(QStringLiteral("Group By ") + grupo + QLatin1Char(' '));
  AgregaOrden(s, f.orden);
  s.horas = horas;
  return s;
}

}  // namespace

// Lists days on which at least one ticked kind of punch falls in at least one ticked range. The
// columns show all four differences whatever is ticked; the ticks only decide which days appear.
Resultado<Sentencia> SentenciaPuntualidad(const FiltroPuntualidad& f) {
  Sentencia s;
  // The DateDiff columns are recorded minus scheduled time, so early is negative: leaving at 17:45
  // when 18:00 was due shows -15. A punch that is not registered shows 0, the same as an exact
  // one, and only its Registro column tells them apart.
  s.agrega(QStringLiteral("Select E.ClaveEmpleado, E.Referencia, ") + kNombre +
           QStringLiteral(
               ", Cast(A.Entrada as Date) as Entrada, A.RetardoEntrada, "
               "(Case When A.StatusSalida='S' Then DateDiff(Minute, A.Salida, A.RegistroSalida) Else 0 End) as "
               "RetardoSalida, "
               "(Case When A.StatusEntradaComida='S' Then DateDiff(Minute, A.EntradaComida, A.RegistroEntradaComida) "
               "Else 0 End) as RetardoEntradaComida, "
               "(Case When A.StatusSalidaComida='S' Then DateDiff(Minute, A.SalidaComida, A.RegistroSalidaComida) "
               "Else 0 End) as RetardoSalidaComida, ") +
           registro("Entrada") + QStringLiteral(", ") + registro("Salida") + QStringLiteral(", ") +
           registro("EntradaComida") + QStringLiteral(", ") + registro("SalidaComida") +
           QStringLiteral(
               ", E.Referencia, E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, "
               "E.ClaveCalendario, CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal, "
               "E.FechaUltimaModificacion, E.FechaDeContratacion, E.FechaDeInicioDeLabores, A.StatusEntrada, "
               "A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, A.Entrada, A.Salida, A.EntradaComida, "
               "A.SalidaComida ") +
           kDiasConCatalogos + QStringLiteral("Where E.Status=0 "));
  AgregaNombreYClaves(s, f.empleados);
  // The range is checked first, so with nothing ticked at all its message is the one shown. The
  // two checks also keep the condition group below from coming out as empty parentheses, which
  // would not be valid SQL.
  if (!f.rangos.contains(true)) return Error{QStringLiteral("Seleccione un rango")};
  if (!f.tipos.contains(true)) return Error{QStringLiteral("Seleccione a que tipo de Registro se refiere")};
  // kStatus and kMedida are both indexed by the position in `tipos`, in the order of
  // kTiposPuntualidad. A new kind needs an entry in each, plus a higher limit in both loops over
  // `t`.
  static const char* const kStatus[] = {"StatusEntrada", "StatusSalida", "StatusEntradaComida", "StatusSalidaComida"};
  // The factor -1 is on the two kinds that count minutes before the scheduled time, exit and meal
  // start. It turns their sign, so one set of positive ranges serves all four kinds.
  static const char* const kMedida[] = {"A.RetardoEntrada", "DiffDate(A.Salida,A.RegistroSalida,2)*-1",
                                        "DiffDate(A.EntradaComida,A.RegistroEntradaComida,2)*-1",
                                        "DiffDate(A.SalidaComida,A.RegistroSalidaComida,2)"};
  // Indexed by the position in `rangos`, in the order of kRangosPuntualidad. Each text closes the
  // parenthesis opened before the measure. Whole minutes fall in exactly one range: 10 in the
  // second, 11 in the third, 60 in the sixth, 61 in the last; zero and negative values count as on
  // time.
  static const char* const kRango[] = {"< 1) ",
                                       " Between 1 and 10  ) ",
                                       " Between 11 and 20 ) ",
                                       " Between 21 and 30 ) ",
                                       " Between 31 and 45 ) ",
                                       " Between 46 and 60 ) ",
                                       ">60 ) "};
  // These conditions are joined with "and", unlike the ranges: with entry and exit both ticked, a
  // day needs both punches registered to be listed, even if only one of them falls in a ticked
  // range.
  for (int t = 0; t < 4; ++t)
    if (f.tipos.value(t)) s.agrega(QStringLiteral(" and A.%1='S' ").arg(QLatin1String(kStatus[t])));
  // The outer parentheses hold the "or" alternatives together. Without them the employee, status
  // and period conditions would bind to just one alternative, and days outside the filter would be
  // listed.
  s.agrega(QStringLiteral(" and ("));
  bool primero = true;
  // Writes one alternative for each ticked pair of kind and range. Entry and exit with the range
  // of 1 to 10 minutes give "(A.RetardoEntrada Between 1 and 10 ) or
  // (DiffDate(A.Salida,A.RegistroSalida,2)*-1 Between 1 and 10 )".
  for (int t = 0; t < 4; ++t) {
    if (!f.tipos.value(t)) continue;
    for (int r = 0; r < 7; ++r) {
      if (!f.rangos.value(r)) continue;
      s.agrega(primero ? QStringLiteral(" ") : QStringLiteral(" or "));
      // The flag lives outside both loops, so " or " is also written between the last range of one
      // kind and the first of the next.
      primero = false;
      const QString medida = QLatin1String(kMedida[t]);
      s.agrega(QStringLiteral("(") + medida + (r == 0 ? QStringLiteral(" ") : QString()) + QLatin1String(kRango[r]));
    }
  }
  s.agrega(QStringLiteral(" ) "));
  AgregaPeriodo(s, QStringLiteral("A.Entrada"), f.inicio, f.fin);
  AgregaOrden(s, f.orden);
  return s;
}

// One row for each day with authorized overtime. HorasTrabajadas and MinutosTrabajados carry the
// same expression, as HorasDeComida and MinutosDeComida do; only the names beginning with Horas
// are listed in `horas`.
Sentencia SentenciaTiempoExtra(const FiltroPeriodo& f) {
  // A punch with status 'N' has an empty origin. Otherwise 0 is the clock and every other number
  // is shown as manual, without the finer split that SentenciaChecadas makes.
  const auto origen = [](const char* c) {
    return QStringLiteral(
               "(Case When A.Status%1='N' Then '' When A.Origen%1=0 Then 'Reloj' Else 'Manual' End) as Origen%1")
        .arg(QLatin1String(c));
  };
  Sentencia s;
  // 'Falta' needs a labour day whose scheduled entry has already passed, so a coming day still
  // reads 'Normal'. Early arrival is shown as lateness 0. Scheduled meal times 3000 days old or
  // older come out empty, which covers the 1899 placeholder but also real days that far back.
  s.agrega(QStringLiteral("Select E.ClaveEmpleado, ") + kNombre + QStringLiteral(", ") +
           QStringLiteral("(Case When A.TipoDia=1 and A.StatusAsistencia=1 and A.Entrada<Current_TimeStamp Then "
                          "'Falta' Else 'Normal' End) as StatusAsistencia, A.Entrada, "
                          "A.TiempoExtraAutorizado as HorasExtra, ") +
           kLaborado + QStringLiteral(" as HorasTrabajadas, A.MinutosDeComida as HorasDeComida, ") +
           registro("Entrada") + QStringLiteral(", ") + registro("Salida") + QStringLiteral(", ") +
           registro("EntradaComida") + QStringLiteral(", ") + registro("SalidaComida") +
           QStringLiteral(", (Case When A.RetardoEntrada<0 Then 0 Else A.RetardoEntrada End) as RetardoEntrada, "
                          "TD.DescripcionTipoDia, A.ClaveIncidencia, CI.DescripcionIncidencia, A.Salida, "
                          "(Case When A.EntradaComida>Current_TimeStamp-3000 Then A.EntradaComida Else Null End) as "
                          "EntradaComida, "
                          "(Case When A.SalidaComida>Current_TimeStamp-3000 Then A.SalidaComida Else Null End) as "
                          "SalidaComida, ") +
           siNo(QStringLiteral("E.HorarioAbierto"), QStringLiteral("HorarioAbierto")) + QStringLiteral(", ") +
           kLaborado +
           QStringLiteral(" as MinutosTrabajados, "
                          "A.MinutosDeComida, (A.MinutosPorTrabajar-A.MinutosParaComida) as MinutosPorTrabajar, "
                          "A.MinutosParaComida, E.RFC, E.CURP, E.Referencia, E.ClavePuesto, P.DescripcionPuesto, "
                          "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, "
                          "CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal, ") +
           origen("Entrada") + QStringLiteral(", ") + origen("Salida") + QStringLiteral(", ") +
           origen("EntradaComida") + QStringLiteral(", ") + origen("SalidaComida") + QLatin1Char(' ') +
           kDiasConCatalogos + QStringLiteral("Where E.Status=0 and A.TiempoExtraAutorizado>0 "));
  periodoEmpleados(s, f, QStringLiteral("A.Entrada"));
  AgregaOrden(s, f.orden);
  s.horas = {QStringLiteral("HorasExtra"), QStringLiteral("HorasTrabajadas"), QStringLiteral("HorasDeComida")};
  return s;
}

// One row per employee and calendar day: Entrada is cut to its date, so several day rows on the
// same date are added together.
Sentencia SentenciaTiempoLaborado(const FiltroPeriodo& f, bool descontar) {
  const QString horas = trabajado(descontar, kTardeConComida);
  // The minutes column is not simply the hours column in another unit. Without the lateness
  // deduction, hours follow kComida and minutes take off the recorded meal: 540 worked, no
  // overtime, a recorded meal of 45 and an employee without meal deduction give 540 and 495 before
  // MinutosLaborados is applied.
  const QString minutos = descontar ? trabajado(true, kTardeSinComida) : kLaborado;
  // Used in both the select list and the Group By, so the two cannot drift apart when a column is
  // added.
  const QString catalogo = QStringLiteral(
      "E.RFC, E.CURP, E.Referencia, E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, "
      "D.DescripcionDepartamento, E.ClaveCalendario, CM.DescripcionCalendario, E.ClaveSucursal, "
      "S.DescripcionSucursal");
  Sentencia s;
  // "Sum%1" and "Sum%2" bring no parentheses of their own; the expressions passed in must already
  // be enclosed in a pair.
  s.agrega(QStringLiteral("Select E.ClaveEmpleado, ") + kNombre +
           QStringLiteral(", Cast(A.Entrada as Date) as Fecha, ") +
           QStringLiteral("Sum%1 as HorasTrabajadas, Sum(A.MinutosDeComida) as HorasDeComida, Sum%2 as "
                          "MinutosTrabajados, Sum(A.MinutosDeComida) as MinutosDeComida, ")
               .arg(horas, minutos) +
           catalogo + QLatin1Char(' '));
  s.agrega(QStringLiteral("From Asistencia A Left Join Empleados E on A.ClaveEmpleado=E.ClaveEmpleado ") +
           kJoinsCatalogos + QStringLiteral("Left Join TipoDia TD on A.TipoDia=TD.TipoDia "));
  // The test is on kLaborado, whichever measure the columns show, so switching the lateness
  // deduction changes the figures but not the set of days.
  s.agrega(QStringLiteral("Where E.Status=0 and ") + kLaborado + QStringLiteral(">0 "));
  periodoEmpleados(s, f, QStringLiteral("A.Entrada"));
  s.agrega(QStringLiteral("Group By E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, "
                          "Cast(A.Entrada as Date), ") +
           catalogo + QLatin1Char(' '));
  AgregaOrden(s, f.orden);
  s.horas = {QStringLiteral("HorasTrabajadas"), QStringLiteral("HorasDeComida")};
  return s;
}

namespace {
// Closes a select list, hence the final space and no comma. Each of its columns must also be in
// kGrupoResumen and in the Group By of SentenciaResumenIncidencias.
const QString kColumnasResumen =
    QStringLiteral("E.Referencia, E.ClavePuesto, E.ClaveDepartamento, E.ClaveCalendario, E.ClaveSucursal ");
const QString kGrupoResumen = QStringLiteral(
    "E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, E.Referencia, E.ClavePuesto, "
    "E.ClaveDepartamento, E.ClaveCalendario, E.ClaveSucursal");

// `nombres` needs exactly four titles, in the order sum in hours, average in hours, sum in
// minutes, average in minutes. All four columns compute the same `medida` in minutes; the first
// two are told apart by being listed in `horas`.
Sentencia resumenMedida(const FiltroPeriodo& f, const QString& medida, const QStringList& nombres,
                        const QString& donde) {
  // The titles beginning with "%" hold an average per counted day, not a percentage: lateness of
  // 20 and 40 minutes on two days gives 2 days, a sum of 60 and an average of 30. All the values
  // go into one arg call, which does not scan inserted text again, so a "%" in a title stays as it
  // is.
  const QString select = QStringLiteral("Select E.ClaveEmpleado, ") + kNombre +
                         QStringLiteral(
                             ", Count(A.NumAsistencia) as \"Días laborados\", Sum(%1) as \"%2\", Avg(%1) as \"%3\", "
                             "Sum(%1) as \"%4\", Avg(%1) as \"%5\", ")
                             .arg(medida, nombres[0], nombres[1], nombres[2], nombres[3]) +
                         kColumnasResumen;
  return resumen(select, donde, kGrupoResumen, f, {nombres[0], nombres[1]});
}
}  // namespace

// Only days late beyond the tolerance are read, so the day count and the averages refer to those
// late days and not to all days worked.
Sentencia SentenciaResumenPuntualidad(const FiltroPeriodo& f) {
  return resumenMedida(f, QStringLiteral("A.RetardoEntrada"),
                       {QStringLiteral("Total de horas de retardo"), QStringLiteral("% horas de retardo"),
                        QStringLiteral("Total de minutos de retardo"), QStringLiteral("% de minutos de retardo")},
                       QStringLiteral("Where E.Status=0 and A.MinutosTrabajados>0 and "
                                      "A.RetardoEntrada>A.EntradaTolerancia "));
}

// As with lateness, the day count and averages cover only the days that have authorized overtime.
Sentencia SentenciaResumenTiempoExtra(const FiltroPeriodo& f) {
  return resumenMedida(f, QStringLiteral("A.TiempoExtraAutorizado"),
                       {QStringLiteral("Total de horas de extra"), QStringLiteral("% horas de extra"),
                        QStringLiteral("Total de minutos extra"), QStringLiteral("% de minutos extra")},
                       QStringLiteral("Where E.Status=0 and A.MinutosTrabajados>0 and A.TiempoExtraAutorizado>0 "));
}

// Without the deduction all four totals use one expression. With it, only the last column, the
// average in minutes, takes the late branch with the recorded meal; the other three keep the one
// that follows kComida.
Sentencia SentenciaResumenTiempoLaborado(const FiltroPeriodo& f, bool descontar) {
  const QString w = trabajado(descontar, kTardeConComida);
  const QString promedio = descontar ? trabajado(true, kTardeSinComida) : w;
  const QString columnas = QStringLiteral(
      "E.RFC, E.CURP, E.Referencia, E.ClavePuesto, E.ClaveDepartamento, E.ClaveCalendario, E.ClaveSucursal");
  const QString select = QStringLiteral("Select E.ClaveEmpleado, ") + kNombre +
                         QStringLiteral(
                             ", Count(A.NumAsistencia) as \"Días laborados\", Sum%1 as \"Total de horas laboradas\", "
                             "Avg%1 as \"% horas laboradas\", Sum%1 as \"Total de minutos laborados\", "
                             "Avg%2 as \"% de minutos laborados\", ")
                             .arg(w, promedio) +
                         columnas + QLatin1Char(' ');
  // The list is chosen by kLaborado>0, as in SentenciaTiempoLaborado, so the daily report and this
  // summary draw on the same days for the same filter.
  return resumen(select, QStringLiteral("Where E.Status=0 and ") + kLaborado + QStringLiteral(">0 "),
                 QStringLiteral("E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, ") + columnas, f,
                 {QStringLiteral("Total de horas laboradas"), QStringLiteral("% horas laboradas")});
}

// Both sources take the alias I, which lets the joins, filters and period below serve either
// table. `tipoNomina` has no effect on the log.
Sentencia SentenciaIncidencias(const FiltroPeriodo& f, bool bitacora, int tipoNomina) {
  const QString banderas =
      siNo(QStringLiteral("CI.AfectarDia"), QStringLiteral("AfectarDia")) + QStringLiteral(", ") +
      siNo(QStringLiteral("CI.ConGoceDeSueldo"), QStringLiteral("ConGoceDeSueldo")) + QStringLiteral(", ") +
      siNo(QStringLiteral("CI.EntrarTarde"), QStringLiteral("EntrarTarde")) + QStringLiteral(", ") +
      siNo(QStringLiteral("CI.SalirTemprano"), QStringLiteral("SalirTemprano")) + QStringLiteral(", ") +
      siNo(QStringLiteral("CI.Sancion"), QStringLiteral("Sancion"));
  const QString empleado = QStringLiteral(
      "E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, "
      "CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal ");
  Sentencia s;
  if (bitacora) {
    // The log keeps removals as rows too: status 0 is an application and any other value a
    // removal, so one incidence can appear more than once.
    s.agrega(QStringLiteral("Select (Case When I.Status = 0 Then 'Aplicó' Else 'Suprimió' End) as \"Operación\", "
                            "I.LoginAplico, I.FechaAplico as \"En la Fecha\", I.ClaveIncidencia, "
                            "CI.DescripcionIncidencia, CI.DescripcionCorta, I.FechaIncidencia, E.ClaveEmpleado, ") +
             kNombre + QStringLiteral(", ") + banderas + QStringLiteral(", I.Folio, I.Observaciones, ") + empleado +
             QStringLiteral("From BitacoraIncidencias I "));
  } else {
    s.agrega(QStringLiteral("Select I.ClaveIncidencia, CI.DescripcionIncidencia, CI.DescripcionCorta, "
                            "I.FechaIncidencia, E.ClaveEmpleado, ") +
             kNombre + QStringLiteral(", "));
    // The set of columns depends on the payroll type, so whatever reads the result must find these
    // by name and expect them to be absent. In IMSS, 'A' is an absence and anything else, null
    // included, reads 'Incapacidad'.
    if (tipoNomina == 0)
      s.agrega(QStringLiteral(
          "(Case When CI.EsFalta=1 Then 'Si' Else 'No' End) as \"Es Falta\", CI.Dia7 as \"7o. Día\", CI.PTU, "
          "CI.INFONAVIT, (Case When CI.IMSS='A' Then 'Ausentismo' Else 'Incapacidad' End) as IMSS, "
          "I.PorCienFalta as \"% Falta\", (Case When I.PagaEmpresa=1 Then 'Si' Else 'No' End) as \"Paga Empresa\", "
          "I.PorCienEmpresa as \"% Empresa\", I.CertificadoIMSS as \"Certificado IMSS\", I.PorCienIMSS as "
          "\"% IMSS\", "));
    s.agrega(banderas + QStringLiteral(", I.Folio, I.Observaciones, I.LoginAplico, I.FechaAplico, ") + empleado +
             QStringLiteral("From Incidencias I "));
  }
  s.agrega(QStringLiteral("Left Join CatalogoIncidencias CI on I.ClaveIncidencia=CI.ClaveIncidencia "
                          "Left Join Empleados E on I.ClaveEmpleado=E.ClaveEmpleado ") +
           kJoinsCatalogos + QStringLiteral("Where E.Status=0 "));
  // Of the statements that take a FiltroPeriodo, this is the only one that reads the user's
  // department and project.
  AgregaAlcance(s, f.departamentoUsuario, f.proyectoUsuario);
  // The period applies to the date of the incidence, also in the log. An entry made today for an
  // incidence of last month is found under last month.
  periodoEmpleados(s, f, QStringLiteral("I.FechaIncidencia"));
  AgregaOrden(s, f.orden);
  return s;
}

Sentencia SentenciaResumenIncidencias(const FiltroPeriodo& f) {
  Sentencia s;
  s.agrega(QStringLiteral("Select E.ClaveEmpleado, ") + kNombre +
           QStringLiteral(", A.ClaveIncidencia, I.DescripcionIncidencia, Count(A.NumAsistencia) as Dias, "
                          "Count(A.ClaveIncidencia) as Incidencias, ") +
           kColumnasResumen +
           QStringLiteral("From Empleados E Left Join Asistencia A on E.ClaveEmpleado=A.ClaveEmpleado "
                          "Left Join CatalogoIncidencias I on A.ClaveIncidencia=I.ClaveIncidencia "
                          "Where E.Status=0 and A.ClaveIncidencia>0 "));
  periodoEmpleados(s, f, QStringLiteral("A.Entrada"));
  s.agrega(
      QStringLiteral("Group By E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, "
                     "A.ClaveIncidencia, I.DescripcionIncidencia, E.Referencia, E.ClavePuesto, "
                     "E.ClaveDepartamento, E.ClaveCalendario, E.ClaveSucursal "));
  AgregaOrden(s, f.orden);
  return s;
}

QStringList TiposChecada(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  QStringList tipos;
  // The columns are read by position, so the table must keep the type number first and its
  // description second. The text before the "-" is what TipoDeElemento turns back into the number.
  if (q.exec(QStringLiteral("Select * From TipoChecada Order By TipoChecada ")))
    while (q.next()) tipos << q.value(0).toString() + QLatin1Char('-') + q.value(1).toString().trimmed();
  return tipos;
}

Sentencia SentenciaChecadas(const FiltroChecadas& f) {
  Sentencia s;
  s.agrega(QStringLiteral("Select C.NumChecada, E.ClaveEmpleado, ") + kNombre +
           QStringLiteral(", C.Fecha, C.TipoChecada, T.DescripcionTipoChecada, "
                          "(Case When C.Origen=0 Then 'Reloj' When C.Origen=1 Then 'Manual' When C.Origen=10 Then "
                          "'TornixServer' Else 'Por archivo' End) as Origen, E.Referencia, C.Estacion, "
                          "E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, "
                          "E.ClaveCalendario, CM.DescripcionCalendario, C.Origen as NumOrigen "
                          "From Checadas C Left Join Empleados E on C.ClaveEmpleado=E.ClaveEmpleado "
                          "Left Join TipoChecada T on C.TipoChecada=T.TipoChecada ") +
           kJoinsCatalogos + QStringLiteral("Where E.Status=0 "));
  AgregaAlcance(s, f.departamentoUsuario, f.proyectoUsuario);
  // An absent type means all of them. It cannot be expressed as 0, because 0 is a punch type of
  // its own ('Indefinida' in SentenciaChecadasDelDia).
  if (f.tipo) {
    s.agrega(QStringLiteral("and C.TipoChecada=:TipoChecada "));
    s.param(QStringLiteral("TipoChecada"), *f.tipo);
  }
  AgregaNombreYClaves(s, f.empleados);
  // Both ends are included and compared to the exact time, so a punch after `hasta` on the same
  // day is left out.
  s.agrega(QStringLiteral("and C.Fecha Between :FechaINI and :FechaFIN "));
  s.param(QStringLiteral("FechaINI"), f.desde).param(QStringLiteral("FechaFIN"), f.hasta);
  AgregaOrden(s, f.orden);
  return s;
}

// Text without a number gives 0, which is also a valid type, so the result alone cannot tell an
// "all" item from type 0. An item without "-" is converted whole.
int TipoDeElemento(const QString& elemento) { return elemento.section(QLatin1Char('-'), 0, 0).trimmed().toInt(); }

namespace {
// Opens the Where clause itself, so callers must stop after their last join. Unlike the other
// reports, which fix the status at 0, this one takes it from the filter. A `sexo` other than 1 or
// 2 adds no condition.
void empleadosCola(Sentencia& s, const FiltroEmpleadosReporte& f) {
  s.agrega(QStringLiteral("Where E.Status=:Status "));
  s.param(QStringLiteral("Status"), f.status);
  AgregaAlcance(s, f.departamentoUsuario, f.proyectoUsuario);
  // Sexo has no alias in front, so a newly joined table with a column of that name would make it
  // ambiguous.
  if (f.sexo == 1) s.agrega(QStringLiteral("and Sexo='F' "));
  if (f.sexo == 2) s.agrega(QStringLiteral("and Sexo='M' "));
  AgregaNombreYClaves(s, f.empleados);
  AgregaOrden(s, f.orden);
}
// Only 0 gives 'No'; a null falls to 'Si', the opposite of siNo. The column keeps its own name as
// the alias.
QString siNoCero(const QString& columna) {
  return QStringLiteral("(Case When E.%1=0 Then 'No' Else 'Si' End) as %1").arg(columna);
}
}  // namespace

Sentencia SentenciaEmpleados(const FiltroEmpleadosReporte& f) {
  QStringList opciones;
  for (const char* c : {"HorarioAbierto", "HorarioEntradaAbierto", "TiempoExtraAntes", "TiempoExtraDespues",
                        "TiempoExtraEnCualquierDia", "TiempoExtraAutomatico", "HorarioGeneralComida"})
    opciones << siNoCero(QLatin1String(c));
  Sentencia s;
  // The leaving date is turned into text because its other branch is an empty string: employees
  // with status 0 show nothing there, whatever date is stored. A reader gets a string in this
  // column, not a date.
  s.agrega(QStringLiteral(
               "Select E.ClaveEmpleado, E.Referencia, E.RFC, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, "
               "(Case E.Status When 0 Then 'Alta' When 1 Then 'Baja Temporal' When 2 Then 'Baja' Else 'No definido' "
               "End) as Status, E.Salario, E.ClaveCalendario, CM.DescripcionCalendario, E.ClaveDepartamento, "
               "D.DescripcionDepartamento, E.ClaveSucursal, S.DescripcionSucursal, E.ClavePuesto, "
               "P.DescripcionPuesto, E.FechaUltimaModificacion, E.FechaDeContratacion, E.FechaDeInicioDeLabores, "
               "(Case When E.Status=0 Then '' Else Cast(Cast(E.FechaDeFinDeLabores as Date) as VarChar(12)) End) as "
               "FechaDeFinDeLabores, E.FechaAlta, E.UserNameAlta, E.CURP, E.SeguroSocial, E.Sexo, E.Calle, "
               "E.NumeroExterior, E.NumeroInterior, E.Colonia, E.CP, E.Localidad, E.Municipio, E.Entidad, E.Ciudad, "
               "E.ClaveEstado, ES.Estado, E.TelefonoCasa, E.TelefonoTrabajo, E.TelefonoCelular, E.TelefonoOtro, "
               "E.EMail, ") +
           opciones.join(QStringLiteral(", ")) +
           QStringLiteral(", E.ClaveProyecto, PR.DescripcionProyecto, (Case When E.Supervisor=0 Then 'No' Else 'Si' "
                          "End) as \"Es Supervisor\", SU.ClaveSupervisor, SU.Nombre as Supervisor, E.TallaPantalon, "
                          "E.TallaCamisa, E.TallaZapatos, E.ClaveCentroDeCosto, CC.DescripcionCentroDeCosto, "
                          "CC.DescripcionCorta as CC, (Case When E.FotoEmpleado is Null Then 'No' Else 'Si' End) as "
                          "TieneFotoEmpleado, E.FotoEmpleado From Empleados E ") +
           kJoinsCatalogos +
           QStringLiteral("Left Join Proyectos PR on E.ClaveProyecto=PR.ClaveProyecto "
                          "Left Join Supervisores SU on E.ClaveEmpleadoSupervisor=SU.ClaveSupervisor "
                          "Left Join CentrosDeCosto CC on E.ClaveCentroDeCosto=CC.ClaveCentroDeCosto "
                          "Left Join Estados ES on E.ClaveEstado=ES.ClaveEstado "));
  empleadosCola(s, f);
  return s;
}

// Not a plain subset of SentenciaEmpleados: here Supervisor is the Si/No flag, while there it is
// the supervisor's name and the flag is "Es Supervisor". A status other than 0 or 1 reads 'Baja'
// here, without the 'No definido' case.
Sentencia SentenciaEmpleadosAbreviado(const FiltroEmpleadosReporte& f) {
  Sentencia s;
  s.agrega(QStringLiteral(
               "Select E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, E.FotoEmpleado, "
               "E.Referencia, E.RFC, (Case When E.HorarioAbierto=1 Then 'Si' Else 'No' End) as HorarioAbierto, "
               "(Case E.Status When 0 Then 'Alta' When 1 Then 'Baja Temporal' Else 'Baja' End) as Status, E.Salario, "
               "E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, "
               "E.ClaveCalendario, CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal, "
               "E.FechaUltimaModificacion, E.FechaDeContratacion, E.FechaDeInicioDeLabores, E.ClaveProyecto, "
               "PR.DescripcionProyecto, (Case When E.Supervisor=0 Then 'No' Else 'Si' End) as Supervisor "
               "From Empleados E ") +
           kJoinsCatalogos + QStringLiteral("Left Join Proyectos PR on E.ClaveProyecto=PR.ClaveProyecto "));
  empleadosCola(s, f);
  return s;
}

Sentencia SentenciaBitacora(const QString& usuario, const QDate& inicio, const QDate& fin, const QString& orden) {
  Sentencia s;
  // The condition 1=1 is true for each row and only gives the conditions added afterwards a Where
  // clause to attach to.
  s.agrega(QStringLiteral("Select NumBitacora,UserName,Fecha,Referencia From Bitacora Where 1=1 "));
  AgregaPeriodo(s, QStringLiteral("Fecha"), inicio, fin);
  s.agrega(QStringLiteral("and Upper(UserName) Like :UserName "));
  // Matches the beginning of the name without regard to case: "ana" becomes "ANA%" and finds ANA
  // and Anabel. With no user given the pattern is "%", which accepts every name that is not null.
  s.param(QStringLiteral("UserName"), usuario.toUpper() + QLatin1Char('%'));
  AgregaOrden(s, orden);
  return s;
}

// Reads labour days only and, unlike most reports here, sets no condition on the employee's
// status, so days of employees who have left are listed too.
Sentencia SentenciaDiasIncompletos(const QDate& inicio, const QDate& fin, int empleado, int tipo,
                                   const QString& orden) {
  Sentencia s;
  // The incidence catalogue is joined twice, as CI and CI2, because a day can hold two incidences
  // and each needs its own description.
  s.agrega(QStringLiteral("Select A.ClaveEmpleado, ") + kNombre +
           QStringLiteral(", A.Entrada, A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, "
                          "A.StatusSalidaComida, A.ClaveIncidencia, CI.DescripcionIncidencia, "
                          "A.ClaveIncidencia_2 as \"Segunda Incidencia\", CI2.DescripcionIncidencia as "
                          "\"Descripción Incidencia (2)\", A.NumAsistencia From Asistencia A "
                          "Left Outer Join CatalogoIncidencias CI on A.ClaveIncidencia=CI.ClaveIncidencia "
                          "Left Outer Join CatalogoIncidencias CI2 on A.ClaveIncidencia_2=CI2.ClaveIncidencia "
                          "Left Outer Join Empleados E on A.ClaveEmpleado=E.ClaveEmpleado Where A.TipoDia=1 "));
  AgregaPeriodo(s, QStringLiteral("A.Entrada"), inicio, fin);
  if (empleado > 0) {
    s.agrega(QStringLiteral(" and A.ClaveEmpleado = :ClaveEmpleado "));
    s.param(QStringLiteral("ClaveEmpleado"), empleado);
  }
  // Indexed by `tipo` in the order of kTiposIncompletos. The other punch of the pair must be
  // registered, so a day with neither entry nor exit is not listed as lacking either.
  static const char* const kFalta[] = {" and A.StatusEntrada = 'N' and A.StatusSalida = 'S' ",
                                       " and A.StatusEntrada = 'S' and A.StatusSalida = 'N' ",
                                       " and A.StatusEntradaComida = 'N' and A.StatusSalidaComida = 'S' ",
                                       " and A.StatusEntradaComida = 'S' and A.StatusSalidaComida = 'N' "};
  // A `tipo` outside 0 to 3 adds no condition, which lists every labour day of the period,
  // complete or not.
  if (tipo >= 0 && tipo < 4) s.agrega(QLatin1String(kFalta[tipo]));
  AgregaOrden(s, orden);
  return s;
}

// The time of day is cut off for the comparison, so a punch just after midnight belongs to the
// next date even if the shift began the day before. Type numbers above 4 give a null name, and
// origin 10 falls under 'Por archivo', unlike in SentenciaChecadas.
Sentencia SentenciaChecadasDelDia(const QDate& fecha, int empleado) {
  Sentencia s;
  s.agrega(QStringLiteral(
      "Select C.NumChecada, C.Fecha, (Case C.TipoChecada When 0 Then 'Indefinida' When 1 Then 'Entrada' When 2 "
      "Then 'EntradaComida' When 3 Then 'Salida' When 4 Then 'SalidaComida' End) as TipoChecada, "
      "(Case When C.Origen=0 Then 'Reloj' When C.Origen=1 Then 'Manual' Else 'Por archivo' End) as Origen "
      "From Checadas C Where Cast(C.Fecha as Date) = :Fecha and C.ClaveEmpleado = :ClaveEmpleado Order By C.Fecha "));
  s.param(QStringLiteral("Fecha"), fecha).param(QStringLiteral("ClaveEmpleado"), empleado);
  return s;
}

// Empleados is joined twice, as E for the ticket's employee and EA for the one who authorized it.
// Joining text with "||" gives null as soon as one part is null, so Autorizador is empty when no
// authorizer matches or a part of the name is null. The status tested is the ticket's, not the
// employee's.
Sentencia SentenciaTickets(const FiltroPeriodo& f) {
  Sentencia s;
  s.agrega(QStringLiteral("Select T.NumTicket, E.ClaveEmpleado, ") + kNombre +
           QStringLiteral(", T.FechaEmisionTicket, T.ClaveTipoTicket, TT.DescripcionTipoTicket, "
                          "EA.Nombre || ' ' || EA.ApellidoPaterno || ' ' || EA.ApellidoMaterno as Autorizador, "
                          "E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, "
                          "E.ClaveSucursal, S.DescripcionSucursal From Tickets T "
                          "Left Join Empleados E on T.ClaveEmpleado=E.ClaveEmpleado "
                          "Left Join TipoTicket TT on T.ClaveTipoTicket=TT.ClaveTipoTicket "
                          "Left Join Empleados EA on T.Autorizo=EA.ClaveEmpleado ") +
           kJoinsCatalogos + QStringLiteral("Where T.Status=0 "));
  periodoEmpleados(s, f, QStringLiteral("T.FechaEmisionTicket"));
  AgregaOrden(s, f.orden);
  return s;
}

}  // namespace tornix::db25
