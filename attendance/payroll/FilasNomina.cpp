/*
 * Builds the SQL that the payroll exports share and reads the results into day rows. The Agrega
 * functions add clauses to a statement and store each value under its placeholder's name; LeeFilas
 * and LeeLista later bind those values and run it, so text and values must be changed together.
 * The clauses call the employee table E and the attendance table A, and statements passed in have
 * to use those aliases.
 */
#include "FilasNomina.h"

#include "attendance/context/Herramientas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::nomina {

// Each clause opens with "and", so the statement needs a Where condition and a closing blank
// before this call, and its Order By after it.
void AgregaFiltros(Sentencia& s, const FiltroEmpleados& f) {
  const struct {
    int clave;
    const char* clausula;
    const char* nombre;
  } filtros[] = {
      {f.departamento, "and E.ClaveDepartamento=:ClaveDepartamento ", ":ClaveDepartamento"},
      {f.calendario, "and E.ClaveCalendario=:ClaveCalendario ", ":ClaveCalendario"},
      {f.puesto, "and E.ClavePuesto=:ClavePuesto ", ":ClavePuesto"},
      {f.sucursal, "and E.ClaveSucursal=:ClaveSucursal ", ":ClaveSucursal"},
  };
  for (const auto& x : filtros) {
    if (x.clave <= 0) continue;
    s.sql += QLatin1String(x.clausula);
    s.valores.append({QLatin1String(x.nombre), x.clave});
  }
  // This clause is added even without a name: the value is then just "%". Both sides are
  // upper-cased, so "jua" becomes "JUA%" and finds "Juan Pérez".
  s.sql += QStringLiteral("and Upper(E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) Like :Nombre ");
  s.valores.append({QStringLiteral(":Nombre"), f.nombre.toUpper() + QLatin1Char('%')});
  // A range with an end missing or in reverse, such as 20 to 10, adds no restriction instead of
  // giving an empty list.
  if (f.claveIni > 0 && f.claveFin > 0 && f.claveFin >= f.claveIni) {
    s.sql += QStringLiteral("and E.ClaveEmpleado Between :ClaveEmpleadoINI and :ClaveEmpleadoFIN ");
    s.valores.append({QStringLiteral(":ClaveEmpleadoINI"), f.claveIni});
    s.valores.append({QStringLiteral(":ClaveEmpleadoFIN"), f.claveFin});
  }
}

void AgregaPeriodo(Sentencia& s, const QDate& ini, const QDate& fin) {
  const auto [desde, hasta] = db25::VentanaPeriodo(ini, fin);
  // The upper bound is exclusive, so the last day is covered at whatever hour its entry falls.
  s.sql += QStringLiteral("and A.Entrada >= :FechaINI and A.Entrada < :FechaFIN ");
  s.valores.append({QStringLiteral(":FechaINI"), desde});
  s.valores.append({QStringLiteral(":FechaFIN"), hasta});
}

Resultado<db25::FilasConsulta> LeeLista(const QSqlDatabase& db, const Sentencia& s) {
  return db25::LeeFilas(db, s.sql, [&s](QSqlQuery& q) {
    for (const auto& [n, v] : s.valores) q.bindValue(n, v);
  });
}

QString SentenciaCatalogo(CatalogoDestino c) {
  switch (c) {
    case CatalogoDestino::Empleados: return QStringLiteral("Select * From Empleados Order By ClaveEmpleado");
    case CatalogoDestino::Departamentos: return QStringLiteral("Select * From Departamentos Order By ClaveDepartamento");
    case CatalogoDestino::Puestos: return QStringLiteral("Select * From Puestos Order By ClavePuesto");
    // Leads to the return below, which gives the function a result on every path. A new enum value
    // without its own case would also list the incidences.
    case CatalogoDestino::Incidencias: break;
  }
  return QStringLiteral("Select * From CatalogoIncidencias Order By ClaveIncidencia");
}

Sentencia SeleccionEmpleados(const FiltroEmpleados& f, const QString& orden, bool conReferencia) {
  Sentencia s;
  s.sql = QStringLiteral("Select E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, ");
  if (conReferencia) s.sql += QStringLiteral("E.Referencia, E.RFC, ");
  // The left joins keep employees whose department, calendar, position or branch has no catalogue
  // row.
  s.sql += QStringLiteral(
      "E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, "
      "CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal From Empleados E "
      "Left Join Departamentos D ON (E.ClaveDepartamento=D.ClaveDepartamento) "
      "Left Join CalendarioMaestro CM ON (E.ClaveCalendario=CM.ClaveCalendario) "
      "Left Join Puestos P ON (E.ClavePuesto=P.ClavePuesto) "
      "Left Join Sucursales S ON (E.ClaveSucursal=S.ClaveSucursal) Where E.Status=0 ");
  AgregaFiltros(s, f);
  // A sort list cannot be bound as a value, so it is joined as SQL text. It must be a valid column
  // list over the aliases used above, and it has to follow the filters.
  if (!orden.trimmed().isEmpty()) s.sql += QStringLiteral("Order By ") + orden;
  return s;
}

QString StatusAsistenciaSql() {
  // The order of the cases matters: today's entry without an exit must meet 'Laborando' before 'No
  // ha checado su salida', whose <= also includes today. A past day of a type other than 1 ends as
  // '?'. CalculaMovimientos of the NomiPAQ export compares 'Falta' and 'Asistencia' literally, so
  // rewording them here would silently drop its rows.
  return QStringLiteral(
      "Case when A.TipoDia=1 and A.StatusEntrada='N' and Cast(A.Entrada as Date)<Current_Date then 'Falta' "
      "when A.TipoDia=1 and A.StatusEntrada='N' and Cast(A.Entrada as Date)=Current_Date then 'Aun no ha checado' "
      "when A.TipoDia=1 and A.StatusEntrada='S' and A.StatusSalida='N' and Cast(A.Entrada as Date)=Current_Date "
      "then 'Laborando' "
      "when A.TipoDia=1 and A.StatusEntrada='S' and A.StatusSalida='S' and Cast(A.Entrada as Date)<=Current_Date "
      "then 'Asistencia' "
      "when A.TipoDia=1 and A.StatusEntrada='S' and A.StatusSalida='N' and Cast(A.Entrada as Date)<=Current_Date "
      "then 'No ha checado su salida' "
      "when Cast(A.Entrada as Date)>Current_Date then 'Próximo' else '?' end as StatusAsistencia");
}

// One reader serves statements with different columns: positions are looked up by name once,
// before the loop, and a column the statement does not select has position -1.
Resultado<QVector<FilaAsistencia>> LeeFilas(const QSqlDatabase& db, const Sentencia& s) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(s.sql)) return Error{q.lastError().text()};
  for (const auto& [nombre, valor] : s.valores) q.bindValue(nombre, valor);
  if (!q.exec()) return Error{q.lastError().text()};
  const QSqlRecord r = q.record();
  // indexOf ignores case, so names that the database returns in capitals are still found.
  auto col = [&](const char* n) { return r.indexOf(QLatin1String(n)); };
  const int cClave = col("ClaveEmpleado"), cRef = col("Referencia"), cNombre = col("Nombre"), cTipoDia = col("TipoDia"),
            cSE = col("StatusEntrada"), cSS = col("StatusSalida"), cSA = col("StatusAsistencia"),
            cEntrada = col("Entrada"), cInc = col("ClaveIncidencia"), cDescInc = col("DescripcionIncidencia"),
            cCorta = col("DescripcionCorta"), cEsFalta = col("EsFalta"), cPorFalta = col("PorCienFalta"),
            cPaga = col("PagaEmpresa"), cPorEmp = col("PorCienEmpresa"), cCert = col("CertificadoIMSS"),
            cPorImss = col("PorCienIMSS"), cTea = col("TiempoExtraAutorizado"), cTrab = col("MinutosTrabajados"),
            cPorTrab = col("MinutosPorTrabajar"), cRet = col("RetardoEntrada"), cTol = col("EntradaTolerancia");
  // A null also converts to 0, so a day without an incidence gets claveIncidencia 0, the value the
  // exports test for.
  auto entero = [&](int c) { return c < 0 ? 0 : q.value(c).toInt(); };
  auto real = [&](int c) { return c < 0 ? 0.0 : q.value(c).toDouble(); };
  auto texto = [&](int c) { return c < 0 ? QString() : q.value(c).toString(); };
  QVector<FilaAsistencia> filas;
  while (q.next()) {
    FilaAsistencia f;
    f.claveEmpleado = entero(cClave);
    f.referencia = texto(cRef);
    f.nombre = texto(cNombre);
    f.tipoDia = entero(cTipoDia);
    // The exports compare the statuses with exact texts such as "N" or "Falta"; padding blanks
    // left in place would make them differ.
    f.statusEntrada = texto(cSE).trimmed();
    f.statusSalida = texto(cSS).trimmed();
    f.statusAsistencia = texto(cSA).trimmed();
    if (cEntrada >= 0) f.entrada = q.value(cEntrada).toDateTime();
    f.claveIncidencia = entero(cInc);
    f.descripcionIncidencia = texto(cDescInc);
    f.descripcionCorta = texto(cCorta);
    f.esFalta = entero(cEsFalta);
    f.porCienFalta = real(cPorFalta);
    f.pagaEmpresa = entero(cPaga);
    f.porCienEmpresa = real(cPorEmp);
    f.certificadoImss = texto(cCert);
    f.porCienImss = real(cPorImss);
    f.tiempoExtraAutorizado = entero(cTea);
    f.minutosTrabajados = entero(cTrab);
    f.minutosPorTrabajar = entero(cPorTrab);
    f.retardoEntrada = entero(cRet);
    f.entradaTolerancia = entero(cTol);
    filas << f;
  }
  // next() returns false both at the end and on a failed fetch. Without this check a broken read
  // would pass for a complete, shorter list and employees would be missing from the export.
  if (q.lastError().isValid()) return Error{q.lastError().text()};
  return filas;
}

double Horas(int minutos, Redondeo r) {
  // The first two modes divide integers, which drops the remainder: 95 minutes give 1, 1.5 or
  // about 1.583 hours.
  switch (r) {
    case Redondeo::HorasCompletas: return minutos / 60;
    case Redondeo::MediasHoras: return minutos / 60 + (minutos % 60 >= 30 ? 0.5 : 0.0);
    case Redondeo::ParteFraccionaria: break;
  }
  return minutos / 60.0;
}

}  // namespace tornix::nomina
