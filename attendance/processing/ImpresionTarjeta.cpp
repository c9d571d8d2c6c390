/*
 * Builds and runs the query behind an employee's printed time card and wraps its rows as a report
 * source. SentenciaTarjeta joins fragments from the small helpers into one Select whose parameters
 * are the employee and the date. FuenteTarjeta runs it on the context's connection and hands the
 * rows on together with the Empresa variable. Figures, status texts and origins are worked out by
 * the database, so a change to them is a change to the SQL.
 */
#include "ImpresionTarjeta.h"

#include "attendance/context/Herramientas.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// Minutes as "hh:mm", each part at least two digits.
QString HorasYMinutos(const QString& minutos) {
  // Hours come from whole division and the rest from Mod: 125 minutes give 2 and 5, so '02:05'.
  // The expression is pasted in twice, and the parentheses keep a compound one together before the
  // division.
  return QStringLiteral(
             "LPad(Cast((%1)/60 as VarChar(10)), 2, '0') || ':' || LPad(Cast(Mod(%1, 60) as VarChar(10)), 2, "
             "'0')")
      .arg(minutos);
}

// Without an Else, a punch whose status is not 'S' comes out null. The fragment ends in a comma,
// so another column must follow it.
QString Registro(const char* columna) {
  return QStringLiteral("Case When A.Status%1='S' Then A.Registro%1 End as Registro%1, ").arg(QLatin1String(columna));
}

// The status is tested before the origin, so a punch marked 'N' prints an empty origin whatever
// number is stored. Otherwise anything but 0 and 1, null included, reads 'Por archivo'.
QString Origen(const char* columna) {
  return QStringLiteral(
             "Trim(Case When A.Status%1='N' Then '' When A.Origen%1=0 Then 'Reloj' When A.Origen%1=1 Then 'Manual' "
             "Else 'Por archivo' End) as Origen%1, ")
      .arg(QLatin1String(columna));
}

}  // namespace

// Any number other than kTarjetaConFoto falls back to the plain template.
QString PlantillaTarjeta(int reporte) {
  return reporte == kTarjetaConFoto ? QStringLiteral("tarjeta_foto") : QStringLiteral("tarjeta");
}

QString SentenciaTarjeta() {
  // Overtime and meal minutes are taken out first: 540 worked, 30 of overtime and 60 of meal enter
  // MinutosLaborados as 450. The same expression feeds HorasTrabajadas and MinutosTrabajados,
  // which keeps the two in step.
  const QString trabajados =
      MinutosLaborados(QStringLiteral("(A.MinutosTrabajados - A.TiempoExtra - A.MinutosDeComida)"));
  // The first matching When wins, so order matters: an entry without exit today must meet
  // 'Laborando' before the later test with <=, which would call it 'No ha checado su salida'. A
  // negative entry delay is shown as 0. The left joins keep the day row even when a catalogue
  // entry is absent.
  return QStringLiteral(
             "Select E.ClaveEmpleado, (E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) as Nombre, "
             "Case "
             "When Cast(A.Entrada as Date)<Current_Date and A.TipoDia<>1 and A.StatusEntrada='N' and "
             "A.StatusSalida='N' Then TD.DescripcionTipoDia "
             "When Cast(A.Entrada as Date)<Current_Date and A.TipoDia<>1 and A.StatusEntrada='S' and "
             "A.StatusSalida='S' Then TD.DescripcionTipoDia || ' (Laborado)' "
             "When A.TipoDia=1 and A.StatusEntrada='N' and Cast(A.Entrada as Date)<Current_Date Then 'Falta' "
             "When A.TipoDia=1 and A.StatusEntrada='N' and Cast(A.Entrada as Date)=Current_Date Then 'Aun no ha "
             "checado' "
             "When A.TipoDia=1 and A.StatusEntrada='S' and A.StatusSalida='N' and Cast(A.Entrada as Date)=Current_Date "
             "Then 'Laborando' "
             "When A.TipoDia=1 and A.StatusEntrada='S' and A.StatusSalida='S' and Cast(A.Entrada as "
             "Date)<=Current_Date Then 'Asistencia' "
             "When A.TipoDia=1 and A.StatusEntrada='S' and A.StatusSalida='N' and Cast(A.Entrada as "
             "Date)<=Current_Date Then 'No ha checado su salida' "
             "When Cast(A.Entrada as Date)>Current_Date and A.TipoDia<>1 Then TD.DescripcionTipoDia "
             "When Cast(A.Entrada as Date)>Current_Date Then 'Próximo' "
             "Else '?' End as StatusAsistencia, "
             "A.Entrada, Cast(%1 as VarChar(15)) as HorasTrabajadas, Cast(%2 as VarChar(20)) as HorasDeComida, "
             "Cast(%3 as VarChar(20)) as HorasExtra, ")
             .arg(HorasYMinutos(trabajados), HorasYMinutos(QStringLiteral("A.MinutosDeComida")),
                  HorasYMinutos(QStringLiteral("A.TiempoExtraAutorizado"))) +
         Registro("Entrada") + Registro("Salida") + Registro("EntradaComida") + Registro("SalidaComida") +
         QStringLiteral(
             "Case When A.RetardoEntrada<0 Then 0 Else A.RetardoEntrada End as RetardoEntrada, "
             "TD.DescripcionTipoDia, A.ClaveIncidencia, CI.DescripcionIncidencia, A.Salida, "
             "Case When A.EntradaComida>Current_TimeStamp-3000 Then A.EntradaComida End as EntradaComida, "
             "Case When A.SalidaComida>Current_TimeStamp-3000 Then A.SalidaComida End as SalidaComida, "
             "Trim(Case When E.HorarioAbierto=1 Then 'Si' Else 'No' End) as HorarioAbierto, "
             "(%1) as MinutosTrabajados, A.MinutosDeComida, (A.MinutosPorTrabajar - A.MinutosParaComida) as "
             "MinutosPorTrabajar, A.MinutosParaComida, E.Referencia, E.ClavePuesto, P.DescripcionPuesto, "
             "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, CM.DescripcionCalendario, "
             "E.ClaveSucursal, S.DescripcionSucursal, ")
             .arg(trabajados) +
         Origen("Entrada") + Origen("Salida") + Origen("EntradaComida") + Origen("SalidaComida") +
         QStringLiteral(
             "A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, A.NumAsistencia, "
             "A.TipoDia, E.TiempoExtraAntes, E.TiempoExtraDespues, A.TiempoExtraAutorizado, E.FotoEmpleado "
             "From Asistencia A Left Join Empleados E ON (A.ClaveEmpleado=E.ClaveEmpleado) "
             "Left Join CatalogoIncidencias CI ON (A.ClaveIncidencia=CI.ClaveIncidencia) "
             "Left Join Departamentos D ON (E.ClaveDepartamento=D.ClaveDepartamento) "
             "Left Join CalendarioMaestro CM ON (E.ClaveCalendario=CM.ClaveCalendario) "
             "Left Join Puestos P ON (E.ClavePuesto=P.ClavePuesto) "
             "Left Join Sucursales S ON (E.ClaveSucursal=S.ClaveSucursal) "
             "Left Join TipoDia TD ON (A.TipoDia=TD.TipoDia) "
             "Where A.ClaveEmpleado=:ClaveEmpleado and Cast(A.Entrada as Date)=:Fecha Order By A.Entrada ");
}

Resultado<std::unique_ptr<reportes::FuenteTabla>> FuenteTarjeta(Contexto& ctx, int empleado, const QDate& fecha) {
  QSqlQuery q(ctx.db());
  q.prepare(SentenciaTarjeta());
  // Positions follow the placeholders in the Where clause, employee first and date second;
  // reordering them there means reordering these too.
  q.bindValue(0, empleado);
  q.bindValue(1, fecha);
  if (!q.exec()) return Error{q.lastError().text()};
  auto f = reportes::FuenteTabla::desdeConsulta(q);
  if (f->filas() == 0) return Error{QStringLiteral("¡No hay registro de asistencia!")};
  // Built now and captured by value, so the callback below does not depend on ctx when the report
  // asks for the variable.
  const QString empresa = ctx.gRFC + QLatin1Char(' ') + ctx.gEmpresa.RazonSocial;
  f->estableceVariables({QStringLiteral("Empresa")}, [empresa](const QString& n) {
    return n.compare(QLatin1String("Empresa"), Qt::CaseInsensitive) == 0 ? QVariant(empresa) : QVariant();
  });
  return f;
}

}  // namespace tornix::db25
