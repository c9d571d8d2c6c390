/*
 * Holds the table of catalogue listings and builds the search statement for one of them. A listing
 * is found by its frame name with Listado, and its definition then goes to SentenciaListado with
 * the text, the sort list and the payroll type. Most of what sets one catalogue apart is data in
 * the table; the incidence types are the exception, because their columns depend on the payroll
 * type and their SQL is put together in code.
 */
#include "ListadosCatalogos.h"

namespace tornix::db25 {

namespace {
const QString kCatalogos = QStringLiteral("Reportes de Catálogos del Sistema");
const QString kCalendarios = QStringLiteral("Reportes de Calendarios del Sistema");
// A marker stored in place of SQL. SentenciaListado recognises it by equality and must never pass
// it on as a statement.
const QString kIncidencias = QStringLiteral("@incidencias");
}  // namespace

// Built on the first call and kept until the program ends, so references and pointers to its
// entries can be held.
const QVector<DefListado>& Listados() {
  // The entries are filled by position, so their order must follow the fields of DefListado.
  // Trailing values left out keep the defaults: the cost centres stop at the key column and so get
  // an integer key, a case-sensitive search, the pop-up menu and no key in the edit. The parameter
  // name must match the placeholder in the SQL, without its colon. Each statement ends inside its
  // Where clause, with a blank, so that the sort list can follow. Where `mayusculas` is true the
  // SQL must apply Upper to the column as well, as the supervisors' does.
  static const QVector<DefListado> v = {
      {"TfrmReportePuestos", "tsReportePuestos", "Descripción", "edDescripcionPuesto",
       "Select ClavePuesto, DescripcionPuestoCorta, DescripcionPuesto, SalarioDiario From Puestos Where "
       "ClavePuesto>0 and DescripcionPuesto Like :DescripcionPuesto ",
       "DescripcionPuesto", "DescripcionPuesto", "Catálogo de Puestos", kCatalogos, "ClavePuesto",
       "mnuCatalogoDePuestos", "ClavePuesto", ClaveListado::Entero, false, true, true},
      {"TfrmReporteCentrosDeCosto", "tsReporteCentrosDeCosto", "Descripción", "edDescripcionCentroDeCosto",
       "Select ClaveCentroDeCosto, DescripcionCentroDeCosto, DescripcionCorta, CuentaContable From CentrosDeCosto "
       "Where ClaveCentroDeCosto>0 and DescripcionCentroDeCosto Like :DescripcionCentroDeCosto ",
       "DescripcionCentroDeCosto", "DescripcionCentroDeCosto", "Catálogo de Centros de Costo", kCatalogos,
       "ClaveCentroDeCosto", "mnuCatalogoCentrosDeCostos", "ClaveCentroDeCosto"},
      {"TfrmReporteDepartamentos", "tsReporteDepartamentos", "Descripción", "edDescripcionDepartamento",
       "Select ClavePadre, ClaveDepartamento, DescripcionDepartamentoCorta, DescripcionDepartamento, CuentaContable "
       "From Departamentos Where ClaveDepartamento>0 and DescripcionDepartamento Like :DescripcionDepartamento ",
       "DescripcionDepartamento", "DescripcionDepartamento", "Catálogo de Departamentos", kCatalogos,
       "ClaveDepartamento", "mnuCatalogoDeDepartamentos", "ClaveDepartamento", ClaveListado::Entero, false, true, true},
      {"TfrmReporteCalendarioDeAsistencia", "tsReporteCalendarioDeAsistencia", "Descripción", "edDescripcionCalendario",
       "Select ClaveCalendario, DescripcionCalendario, Fecha From CalendarioMaestro Where DescripcionCalendario "
       "Like :DescripcionCalendario ",
       "DescripcionCalendario", "DescripcionCalendario", "Calendario de Asistencia", kCalendarios, "ClaveCalendario",
       "mnuCalendarioDeAsistencia", "ClaveCalendario"},
      {"TfrmReporteCalendarioFestivos", "tsReporteCalendarioFestivos", "Descripción", "edDescripcionFestivo",
       "Select Fecha, DescripcionFestivo,Oficial From Festivos Where DescripcionFestivo Like :DescripcionFestivo ",
       "DescripcionFestivo", "Fecha", "Catálogo de Días Festivos", kCalendarios, "Fecha", "mnuCalendarioDeDiasFestivos",
       "Fecha", ClaveListado::Fecha, false, true},
      {"TfrmReporteCalendarioVacaciones", "tsReporteCalendarioVacaciones", "Descripción", "edDescripcionVacaciones",
       "Select ClaveVacaciones, DescripcionVacaciones, Fecha From VacacionesMaestro Where DescripcionVacaciones Like "
       ":DescripcionVacaciones ",
       "DescripcionVacaciones", "DescripcionVacaciones", "Catálogo de Vacaciones", kCalendarios, "Fecha",
       "mnuCalendarioDeVacaciones", "ClaveVacaciones", ClaveListado::Entero, false, true},
      {"TfrmReporteCatalogoDeIncidencias", "tsReporteCatalogoDeIncidencias", "Descripción", "edDescripcionIncidencia",
       kIncidencias, "DescripcionIncidencia", "ClaveIncidencia", "Catálogo de Incidencias", kCatalogos,
       "ClaveIncidencia", "mnuCatalogoDeIncidencias", "ClaveIncidencia", ClaveListado::Entero, false, true},
      {"TfrmReporteSucursales", "tsReporteSucursales", "Descripción", "edDescripcionSucursal",
       "Select ClaveSucursal, DescripcionSucursalCorta, DescripcionSucursal, (Case When NumAct = 0 Then 'Nunca' Else "
       "Cast(UltimaActualizacion as VarChar(24)) End) as \"Fecha de última actualización\", NumAct as \"Número de "
       "actualizaciones\" From Sucursales Where ClaveSucursal>0 and DescripcionSucursal Like :DescripcionSucursal ",
       "DescripcionSucursal", "DescripcionSucursal", "Catálogo de Sucursales", kCatalogos, "ClaveSucursal",
       "mnuCatalogoDeSucursales", "ClaveSucursal", ClaveListado::Entero, false, true, true},
      {"TfrmReporteProyectos", "tsReporteProyectos", "Descripción", "edDescripcionProyecto",
       "Select ClaveProyecto, DescripcionProyectoCorta, DescripcionProyecto From Proyectos Where ClaveProyecto>0 and "
       "DescripcionProyecto Like :DescripcionProyecto ",
       "DescripcionProyecto", "DescripcionProyecto", "Catálogo de Proyectos", kCatalogos, "ClaveProyecto",
       "mnuCatalogoDeProyectos", "ClaveProyecto", ClaveListado::Entero, false, true, true},
      {"TfrmReporteSupervisores", "tsReporteSupervisores", "Nombre", "edNombre",
       "Select ClaveSupervisor, Nombre, NombreCorto From Supervisores Where ClaveSupervisor>0 and Upper(Nombre) Like "
       ":Nombre ",
       "Nombre", "Nombre", "Catálogo de Supervisores", "Catálogo de Supervisores", "ClaveSupervisor",
       "mnuCatalogoDeSupervisores", "ClaveSupervisor", ClaveListado::Entero, true, true, true},
  };
  return v;
}

// Compares the whole frame name, case included, and gives nullptr for an unknown one, so the
// result must be tested before use.
const DefListado* Listado(const QString& clase) {
  for (const DefListado& d : Listados())
    if (d.clase == clase) return &d;
  return nullptr;
}

// The sort list comes from the argument; `d.orden` is not read here, so the caller passes it for a
// first search.
Sentencia SentenciaListado(const DefListado& d, const QString& texto, const QString& orden, int tipoNomina) {
  Sentencia s;
  if (d.sql == kIncidencias) {
    s.agrega(QStringLiteral("Select ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, "));
    // These columns go in the middle of the select list, so this piece and the one before it both
    // end in a comma. For other payroll types the list runs straight on to AfectarDia.
    if (tipoNomina == 0)
      s.agrega(
          QStringLiteral("(Case when EsFalta=1 then 'Si' else 'No' end) as \"Es Falta\", Dia7 as \"7o. Día\", "
                         "PTU, INFONAVIT, (Case when IMSS='A' then 'Ausentismo' else 'Incapacidad' end) as IMSS, "));
    // Flags are shown as 'Si' only for the value 1; anything else, a null included, reads 'No'.
    s.agrega(
        QStringLiteral("(Case when AfectarDia=1 then 'Si' else 'No' end) as AfectarDia, "
                       "(Case when ConGoceDeSueldo=1 then 'Si' else 'No' end) as ConGoceDeSueldo, "
                       "(Case when EntrarTarde=1 then 'Si' else 'No' end) as EntrarTarde, "
                       "(Case when SalirTemprano=1 then 'Si' else 'No' end) as SalirTemprano, "
                       "(Case when Sancion=1 then 'Si' else 'No' end) as Sancion From CatalogoIncidencias "
                       "Where DescripcionIncidencia Like :DescripcionIncidencia "));
  } else {
    s.agrega(d.sql);
  }
  // The sort list has to come after the complete Where clause, so both branches must have finished
  // theirs by now.
  AgregaOrden(s, orden);
  // A "%" or "_" typed by the user still acts as a wildcard. With `mayusculas`, "ana" becomes
  // "%ANA%"; an empty text becomes "%%", which matches every description that is not null.
  s.param(d.parametro, QLatin1Char('%') + (d.mayusculas ? texto.toUpper() : texto) + QLatin1Char('%'));
  return s;
}

}  // namespace tornix::db25
