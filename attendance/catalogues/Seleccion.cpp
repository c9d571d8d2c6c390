/*
 * Defines the windows in which a catalogue row is searched and chosen, and reads their rows. A
 * table keyed by window class is built on first use; each definition holds the window's texts,
 * control names and select, and its modes, which say what the chosen row hands to the screen that
 * asked: columns copied into named controls, or methods called with a key. LeeSeleccion has
 * ConsultaSeleccion compose the statement and then binds its parameters, so both must test the
 * same conditions. DefSeleccionar reads the shared table and RegistraSeleccion changes it.
 */
#include "Seleccion.h"

#include <QSqlQuery>

namespace tornix::db25 {

// The pattern for the Like of the selects, which compare it with Upper(column). Only a to z are
// raised here; accented letters and ñ stay as typed. "ana" gives "%ANA%", and an empty text gives
// "%%", which matches every value that is not null. A % or _ in the text is not escaped and works
// as a wildcard.
QString ValorBusqueda(const QString& texto) {
  QString t = texto;
  // The loop changes the copy in place; 32 is the distance between the cases in ASCII, so 'a' (97)
  // becomes 'A' (65).
  for (QChar& c : t)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return QLatin1Char('%') + t + QLatin1Char('%');
}

Resultado<FilasConsulta> LeeSeleccion(const QSqlDatabase& db, const DefSeleccion& d, const QString& orden,
                                      int departamento, int proyecto, const QString& busqueda) {
  // The conditions of the two scope bindings repeat those of ConsultaSeleccion: a placeholder is
  // bound exactly when it was put into the text. A change to one side needs the same change to the
  // other.
  return LeeFilas(db, ConsultaSeleccion(d, orden, departamento, proyecto), [&](QSqlQuery& q) {
    if (!d.parametro.isEmpty()) q.bindValue(QLatin1Char(':') + d.parametro, ValorBusqueda(busqueda));
    if (d.alcance && departamento > 0) q.bindValue(QStringLiteral(":ClaveDepartamentoUsuario"), departamento);
    if (d.alcance && proyecto > 0) q.bindValue(QStringLiteral(":ClaveProyectoUsuario"), proyecto);
  });
}

// Eleven arguments of one type: two of them swapped still compile, so check their order against
// the signature. What is not passed here (the modes, the scope, the search label, the Enter
// setting) keeps the struct's default until the caller sets it.
DefSeleccion DefBase(const char* clase, const char* caption, const char* edicion, const char* vista, const char* sql,
                     const char* parametro, const char* orden, const char* resumen, const char* titulo,
                     const char* exporta, const char* ayuda) {
  DefSeleccion d;
  d.clase = QString::fromUtf8(clase);
  d.caption = QString::fromUtf8(caption);
  d.edicion = QString::fromUtf8(edicion);
  d.vista = QString::fromUtf8(vista);
  // The grid and level names are derived from the view's: "cxViewPuestos" leaves "Puestos", which
  // gives "cxGridPuestos" and "cxLevelPuestos". A view name without that six-letter prefix would
  // lose its first letters.
  const QString raiz = d.vista.mid(6);  // after "cxView"
  d.grid = QStringLiteral("cxGrid") + raiz;
  d.nivel = QStringLiteral("cxLevel") + raiz;
  d.sql = QString::fromUtf8(sql);
  d.parametro = QString::fromUtf8(parametro);
  d.orden = QString::fromUtf8(orden);
  d.resumen = QString::fromUtf8(resumen);
  d.tituloImpresion = QString::fromUtf8(titulo);
  d.tituloExporta = QString::fromUtf8(exporta);
  d.ayuda = QString::fromUtf8(ayuda);
  return d;
}

// Builds the statement by appending to the definition's select, which must therefore end in a
// blank and, when it has a scope, already hold a Where and call the employees' table E. With
// department 3, project 0 and order "Nombre" the text gains "and
// E.ClaveDepartamento=:ClaveDepartamentoUsuario Order By Nombre". A department or project of 0 or
// less sets no limit.
QString ConsultaSeleccion(const DefSeleccion& d, const QString& orden, int departamento, int proyecto) {
  QString sql = d.sql;
  if (d.alcance) {
    if (departamento > 0) sql += QStringLiteral("and E.ClaveDepartamento=:ClaveDepartamentoUsuario ");
    if (proyecto > 0) sql += QStringLiteral("and E.ClaveProyecto=:ClaveProyectoUsuario ");
  }
  // The order goes into the text as it is, since a column name cannot be a bound parameter; it has
  // to be a column list written by the program. A blank one leaves the rows in the server's order.
  if (!orden.trimmed().isEmpty()) sql += QStringLiteral("Order By ") + orden;
  return sql;
}

// The select of the incidences, whose columns depend on the payroll type: type 0 adds five more
// (absence, seventh day, PTU, INFONAVIT and IMSS). The flags are turned into 'Si' or 'No' by the
// server, and a null flag falls into the else and reads 'No'. The text carries a single parameter,
// :DescripcionIncidencia, which the caller has to bind.
QString ConsultaIncidencias(int tipoNomina) {
  QString s = QStringLiteral("Select ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, ");
  // Each piece ends in a comma and a blank, so that the statement stays valid with or without this
  // block. The quoted names keep their blanks and accents as column titles.
  if (tipoNomina == 0)
    s += QStringLiteral(
        "(Case when EsFalta=1 then 'Si' else 'No' end) as \"Es Falta\", Dia7 as \"7o. Día\", PTU, INFONAVIT, "
        "(Case when IMSS='A' then 'Ausentismo' else 'Incapacidad' end) as IMSS, ");
  s += QStringLiteral(
      "(Case when AfectarDia=1 then 'Si' else 'No' end) as AfectarDia, "
      "(Case when ConGoceDeSueldo=1 then 'Si' else 'No' end) as ConGoceDeSueldo, "
      "(Case when EntrarTarde=1 then 'Si' else 'No' end) as EntrarTarde, "
      "(Case when SalirTemprano=1 then 'Si' else 'No' end) as SalirTemprano, "
      "(Case when Sancion=1 then 'Si' else 'No' end) as Sancion "
      "From CatalogoIncidencias "
      "Where Upper(DescripcionIncidencia) Like :DescripcionIncidencia ");
  return s;
}

namespace {

using A = AccionModo;

// Number edit, key label and description label named after a catalogue.
QVector<AccionModo> trio(const QString& nombre, const QString& clave, const QString& descripcion) {
  // For "Puesto" the controls are edClavePuesto, lblClavePuesto and lblDescripcionPuesto. The key
  // column fills two controls, the edit and the label, so that both show the same employee data
  // after a choice.
  return {{A::Numero, QStringLiteral("edClave") + nombre, clave},
          {A::Etiqueta, QStringLiteral("lblClave") + nombre, clave},
          {A::Texto, QStringLiteral("lblDescripcion") + nombre, descripcion}};
}

// One mode for each name in the list, all with the same three actions. It fits screens that name
// their controls alike; a screen with other names needs a mode written out.
QVector<ModoSeleccion> modosTrio(const QStringList& modos, const QString& nombre, const QString& clave,
                                 const QString& descripcion) {
  QVector<ModoSeleccion> v;
  for (const QString& m : modos) v.push_back({m, trio(nombre, clave, descripcion)});
  return v;
}

// An action that calls a method of the asking screen with a column of the chosen row. Method,
// column and grid are plain texts that the compiler does not check, so a rename elsewhere has to
// be repeated here.
AccionModo llama(const char* metodo, const char* campo, AccionModo::Extra extra = AccionModo::Nada,
                 const char* grid = "") {
  AccionModo a{A::Llama, QString::fromLatin1(metodo), QString::fromLatin1(campo)};
  a.extra = extra;
  a.grid = QString::fromLatin1(grid);
  return a;
}

// Used by the positions and the branches. The departments and the attendance calendars list the
// same four modes by hand, so a further one has to be added there too. As a constant with run-time
// construction it must exist before construye runs: no static initializer of another file may ask
// for a definition.
const QStringList kPayroll5 = {QStringLiteral("NOI5"), QStringLiteral("NOI35"), QStringLiteral("NomiPAQ"),
                               QStringLiteral("ContPAQiNominas")};

// Builds the table, one block for each window, with a local d that cannot leak into the next
// block. The class name is the key, so a repeated one would replace the earlier definition. A new
// block also needs its name in ClasesSeleccion, which is a separate list.
QHash<QString, DefSeleccion> construye() {
  QHash<QString, DefSeleccion> h;
  {
    // The condition on the key leaves out rows with key 0 or less, so they cannot be chosen.
    // Departments, branches, cost centres, supervisors and projects do the same; the remaining
    // windows have no such condition.
    DefSeleccion d =
        DefBase("TfrmSeleccionarPuestos", "Seleccionar Puestos", "edDescripcionPuesto", "cxViewPuestos",
                "Select ClavePuesto, DescripcionPuestoCorta, DescripcionPuesto, SalarioDiario From Puestos "
                "Where ClavePuesto>0 and Upper(DescripcionPuesto) Like :DescripcionPuesto ",
                "DescripcionPuesto", "DescripcionPuesto", "ClavePuesto", "Catálogo de Puestos", "Catálogo de Puestos",
                "Catálogo de Puestos");
    // The catalogue's own screen receives every column of the select, the key twice. A column
    // added to this mode must be in the select as well.
    d.modos.push_back({QStringLiteral("ModificarPuesto"),
                       {{A::Numero, QStringLiteral("edClavePuesto"), QStringLiteral("ClavePuesto")},
                        {A::Etiqueta, QStringLiteral("lblClavePuesto"), QStringLiteral("ClavePuesto")},
                        {A::Texto, QStringLiteral("edDescripcionCorta"), QStringLiteral("DescripcionPuestoCorta")},
                        {A::Texto, QStringLiteral("edDescripcionPuesto"), QStringLiteral("DescripcionPuesto")},
                        {A::Numero, QStringLiteral("edSalarioDiario"), QStringLiteral("SalarioDiario")}}});
    // Two modes plus the four payroll ones, six in all, that want only the key and the
    // description.
    d.modos += modosTrio(QStringList{QStringLiteral("ModificarEmpleados"), QStringLiteral("Estadisticas")} + kPayroll5,
                         QStringLiteral("Puesto"), QStringLiteral("ClavePuesto"), QStringLiteral("DescripcionPuesto"));
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d = DefBase(
        "TfrmSeleccionarDepartamentos", "Seleccionar Departamentos", "edDescripcionDepartamento", "cxViewDepartamentos",
        "Select ClavePadre, ClaveDepartamento, DescripcionDepartamentoCorta, DescripcionDepartamento, "
        "CuentaContable From Departamentos Where ClaveDepartamento>0 and "
        "Upper(DescripcionDepartamento) Like :DescripcionDepartamento ",
        "DescripcionDepartamento", "DescripcionDepartamento", "ClaveDepartamento", "Catálogo de Departamentos",
        "Catálogo de Departamentos", "Catálogo de Departamentos");
    // The row holds the parent's key but not its description, so besides filling edClavePadre the
    // mode passes that key to TraeDepartamentoPadre.
    d.modos.push_back(
        {QStringLiteral("ModificarDepartamento"),
         {{A::Numero, QStringLiteral("edClaveDepartamento"), QStringLiteral("ClaveDepartamento")},
          {A::Etiqueta, QStringLiteral("lblClaveDepartamento"), QStringLiteral("ClaveDepartamento")},
          {A::Texto, QStringLiteral("edDescripcionCorta"), QStringLiteral("DescripcionDepartamentoCorta")},
          {A::Texto, QStringLiteral("edDescripcionDepartamento"), QStringLiteral("DescripcionDepartamento")},
          {A::Texto, QStringLiteral("edCuentaContable"), QStringLiteral("CuentaContable")},
          {A::Numero, QStringLiteral("edClavePadre"), QStringLiteral("ClavePadre")},
          llama("TraeDepartamentoPadre", "ClavePadre")}});
    // Here the chosen row is itself the parent, so its ClaveDepartamento goes to edClavePadre.
    // Choosing department 12, whose parent is 3, writes 12 in this mode and 3 in the mode above.
    d.modos.push_back(
        {QStringLiteral("ModificarDepartamentoPadre"),
         {{A::Numero, QStringLiteral("edClavePadre"), QStringLiteral("ClaveDepartamento")},
          {A::Texto, QStringLiteral("lblDescripcionDepartamentoPadre"), QStringLiteral("DescripcionDepartamento")}}});
    d.modos += modosTrio({QStringLiteral("ModificarEmpleados"), QStringLiteral("Estadisticas"), QStringLiteral("NOI35"),
                          QStringLiteral("NOI5"), QStringLiteral("Usuarios"), QStringLiteral("ContPAQiNominas"),
                          QStringLiteral("NomiPAQ")},
                         QStringLiteral("Departamento"), QStringLiteral("ClaveDepartamento"),
                         QStringLiteral("DescripcionDepartamento"));
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d =
        DefBase("TfrmSeleccionarSucursales", "Seleccionar Sucursales", "edDescripcionSucursal", "cxViewSucursales",
                "Select ClaveSucursal, DescripcionSucursalCorta, DescripcionSucursal From Sucursales Where "
                "ClaveSucursal>0 and Upper(DescripcionSucursal) Like :DescripcionSucursal ",
                "DescripcionSucursal", "DescripcionSucursal", "ClaveSucursal", "Catálogo de Sucursales",
                "Catálogo de Sucursales", "Catálogo de Sucursales");
    d.modos.push_back({QStringLiteral("ModificarSucursales"),
                       {{A::Numero, QStringLiteral("edClaveSucursal"), QStringLiteral("ClaveSucursal")},
                        {A::Etiqueta, QStringLiteral("lblClaveSucursal"), QStringLiteral("ClaveSucursal")},
                        {A::Texto, QStringLiteral("edDescripcionCorta"), QStringLiteral("DescripcionSucursalCorta")},
                        {A::Texto, QStringLiteral("edDescripcionSucursal"), QStringLiteral("DescripcionSucursal")}}});
    d.modos +=
        modosTrio(QStringList{QStringLiteral("ModificarEmpleados"), QStringLiteral("Estadisticas")} + kPayroll5,
                  QStringLiteral("Sucursal"), QStringLiteral("ClaveSucursal"), QStringLiteral("DescripcionSucursal"));
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d =
        DefBase("TfrmSeleccionarCentrosDeCosto", "Seleccionar Centros de Costo", "edDescripcionCentroDeCosto",
                "cxViewCentrosDeCosto",
                "Select ClaveCentroDeCosto, DescripcionCentroDeCosto, DescripcionCorta, CuentaContable From "
                "CentrosDeCosto Where ClaveCentroDeCosto>0 and Upper(DescripcionCentroDeCosto) Like "
                ":DescripcionCentroDeCosto ",
                "DescripcionCentroDeCosto", "DescripcionCentroDeCosto", "ClaveCentroDeCosto",
                "Catálogo de Centros de Costo", "Catálogo de Centros de Costo", "Catálogo de Centros de Costo");
    d.modos.push_back(
        {QStringLiteral("ModificarCentrosDeCosto"),
         {{A::Numero, QStringLiteral("edClaveCentroDeCosto"), QStringLiteral("ClaveCentroDeCosto")},
          {A::Etiqueta, QStringLiteral("lblClaveCentroDeCosto"), QStringLiteral("ClaveCentroDeCosto")},
          {A::Texto, QStringLiteral("edDescripcionCentroDecosto"), QStringLiteral("DescripcionCentroDeCosto")},
          {A::Texto, QStringLiteral("edDescripcionCorta"), QStringLiteral("DescripcionCorta")},
          {A::Texto, QStringLiteral("edCuentaContable"), QStringLiteral("CuentaContable")}}});
    // Cost centres are asked for by the employee screen alone; there are no payroll modes here.
    d.modos += modosTrio({QStringLiteral("ModificarEmpleados")}, QStringLiteral("CentroDeCosto"),
                         QStringLiteral("ClaveCentroDeCosto"), QStringLiteral("DescripcionCentroDeCosto"));
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d =
        DefBase("TfrmSeleccionarSupervisores", "Seleccionar Supervisores", "edNombre", "cxViewSupervisores",
                "Select ClaveSupervisor, Nombre, NombreCorto From Supervisores Where ClaveSupervisor>0 and "
                "Upper(Nombre) Like :Nombre ",
                "Nombre", "Nombre", "ClaveSupervisor", "Catálogo de Supervisores", "Catálogo de Supervisores",
                "Catálogo de Supervisores");
    // DefBase sets no search label. This window and the employees' one search a person's name and
    // not a description, so both set it themselves.
    d.etiquetaBusqueda = QStringLiteral("Nombre");
    d.modos.push_back({QStringLiteral("Supervisores"),
                       {{A::Numero, QStringLiteral("edClaveSupervisor"), QStringLiteral("ClaveSupervisor")},
                        {A::Etiqueta, QStringLiteral("lblClaveSupervisor"), QStringLiteral("ClaveSupervisor")},
                        {A::Texto, QStringLiteral("edNombre"), QStringLiteral("Nombre")},
                        {A::Texto, QStringLiteral("edNombreCorto"), QStringLiteral("NombreCorto")}}});
    d.modos.push_back({QStringLiteral("Empleados"), {llama("TraeSupervisor", "ClaveSupervisor")}});
    // The same method as for the employee screen, but the call also depends on the grid
    // pgSupervisores, named beside the key.
    d.modos.push_back({QStringLiteral("Proyectos"),
                       {llama("TraeSupervisor", "ClaveSupervisor", AccionModo::RenglonDe, "pgSupervisores")}});
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d =
        DefBase("TfrmSeleccionarProyectos", "Seleccionar Proyectos", "edDescripcionProyecto", "cxViewProyectos",
                "Select ClaveProyecto, DescripcionProyectoCorta, DescripcionProyecto From Proyectos Where "
                "ClaveProyecto>0 and Upper(DescripcionProyecto) Like :DescripcionProyecto ",
                "DescripcionProyecto", "DescripcionProyecto", "ClaveProyecto", "Catálogo de Proyectos",
                "Catálogo de Proyectos", "Catálogo de Proyectos");
    // Two of the modes pass only the key to TraeProyecto; the users' screen gets the key and the
    // description copied straight into its controls.
    d.modos.push_back({QStringLiteral("ModificarProyectos"), {llama("TraeProyecto", "ClaveProyecto")}});
    d.modos.push_back({QStringLiteral("ModificarEmpleados"), {llama("TraeProyecto", "ClaveProyecto")}});
    d.modos += modosTrio({QStringLiteral("Usuarios")}, QStringLiteral("Proyecto"), QStringLiteral("ClaveProyecto"),
                         QStringLiteral("DescripcionProyecto"));
    h.insert(d.clase, d);
  }
  {
    // With Select * the columns are those of the table, so the two that the mode below names must
    // keep their names in the schema.
    DefSeleccion d = DefBase(
        "TfrmSeleccionarTipoTicket", "Seleccionar Tipos de Tickets", "edDescripcionTipoTicket", "cxViewTipoTicket",
        "Select * From TipoTicket Where Upper(DescripcionTipoTicket) Like :DescripcionTipoTicket ",
        "DescripcionTipoTicket", "DescripcionTipoTicket", "ClaveTipoTicket", "Catálogo de Tipos de Tickets",
        "Catálogo de Tipos de Tickets", "Catálogo de Tipos de Tickets");
    d.modos.push_back(
        {QStringLiteral("TipoTicket"),
         {{A::Numero, QStringLiteral("edClaveTipoTicket"), QStringLiteral("ClaveTipoTicket")},
          {A::Etiqueta, QStringLiteral("lblClaveTipoTicket"), QStringLiteral("ClaveTipoTicket")},
          {A::Texto, QStringLiteral("edDescripcionTipoTicket"), QStringLiteral("DescripcionTipoTicket")}}});
    h.insert(d.clase, d);
  }
  {
    // The date serves as key, order and summary column; this catalogue has no numeric key in its
    // select.
    DefSeleccion d =
        DefBase("TfrmSeleccionarFestivos", "Seleccionar Festivos", "edDescripcionFestivo", "cxViewFestivos",
                "Select Fecha, DescripcionFestivo,Oficial From Festivos Where Upper(DescripcionFestivo) Like "
                ":DescripcionFestivo ",
                "DescripcionFestivo", "Fecha", "Fecha", "Catálogo de Días Festivos", "Catálogo de Días Festivos",
                "Calendario de Días Festivos");
    // Fecha fills both the date edit and a label with the long form, and Oficial, a flag, goes to
    // a check box through SiNo.
    d.modos.push_back({QStringLiteral("ModificarFestivos"),
                       {{A::Fecha, QStringLiteral("dtFecha"), QStringLiteral("Fecha")},
                        {A::FechaLarga, QStringLiteral("lblFecha"), QStringLiteral("Fecha")},
                        {A::Texto, QStringLiteral("edDescripcionFestivo"), QStringLiteral("DescripcionFestivo")},
                        {A::SiNo, QStringLiteral("cbOficial"), QStringLiteral("Oficial")}}});
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d = DefBase("TfrmSeleccionarVacaciones", "Seleccionar Calendario de Vacaciones",
                             "edDescripcionVacaciones", "cxViewVacaciones",
                             "Select ClaveVacaciones, DescripcionVacaciones, Fecha From VacacionesMaestro Where "
                             "Upper(DescripcionVacaciones) Like :DescripcionVacaciones ",
                             "DescripcionVacaciones", "DescripcionVacaciones", "ClaveVacaciones",
                             "Calendario de Vacaciones", "Catálogo de Vacaciones", "Calendario de Vacaciones");
    // The select brings just the heading of a vacation calendar, so both modes hand over its key.
    // The method differs with the screen: TraeCalendario where calendars are edited,
    // TraeCalendarioDeVacaciones where one is given to an employee.
    d.modos.push_back({QStringLiteral("ModificarVacaciones"), {llama("TraeCalendario", "ClaveVacaciones")}});
    d.modos.push_back({QStringLiteral("Empleados"), {llama("TraeCalendarioDeVacaciones", "ClaveVacaciones")}});
    h.insert(d.clase, d);
  }
  {
    // The parameter name must stay equal to the one ConsultaIncidencias writes into its select;
    // LeeSeleccion binds by the name given here.
    DefSeleccion d = DefBase("TfrmSeleccionarIncidencias", "Seleccionar Incidencias", "edDescripcionIncidencia",
                             "cxViewIncidencias", "", "DescripcionIncidencia", "ClaveIncidencia", "ClaveIncidencia",
                             "Catálogo de Incidencias", "Catálogo de Incidencias", "Catálogo de Incidencias");
    for (const char* m : {"ModificarIncidencias", "AplicarIncidencias", "TarjetaDeAsistencia"})
      d.modos.push_back({QString::fromLatin1(m), {llama("TraeIncidencia", "ClaveIncidencia")}});
    h.insert(d.clase, d);
  }
  {
    DefSeleccion d = DefBase("TfrmSeleccionarCalendarioDeAsistencia", "Seleccionar Calendario de Asistencia",
                             "edDescripcionCalendario", "cxViewCalendario",
                             "Select ClaveCalendario, DescripcionCalendario, Fecha From CalendarioMaestro Where "
                             "Upper(DescripcionCalendario)Like :DescripcionCalendario ",
                             "DescripcionCalendario", "DescripcionCalendario", "ClaveCalendario",
                             "Calendario de Asistencia", "Calendario de Asistencia", "Calendario de Asistencia");
    // TraeCalendario is also named by the vacations' window, there with ClaveVacaciones: a method
    // name belongs to the asking screen and is not unique in this table.
    d.modos.push_back({QStringLiteral("ModificarCalendario"), {llama("TraeCalendario", "ClaveCalendario")}});
    d.modos.push_back({QStringLiteral("ModificarEmpleados"), {llama("TraeCalendarioDeAsistencia", "ClaveCalendario")}});
    d.modos += modosTrio(
        {QStringLiteral("NOI35"), QStringLiteral("NOI5"), QStringLiteral("ContPAQiNominas"), QStringLiteral("NomiPAQ")},
        QStringLiteral("Calendario"), QStringLiteral("ClaveCalendario"), QStringLiteral("DescripcionCalendario"));
    h.insert(d.clase, d);
  }
  {
    // Surnames may be missing: a null part must not hide the employee.
    DefSeleccion d = DefBase(
        "TfrmSeleccionarEmpleados", "Seleccionar Empleados", "edNombre", "cxViewEmpleados",
        "Select E.ClaveEmpleado, E.Referencia, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, P.ClavePuesto, "
        "P.DescripcionPuesto, D.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveProyecto, PR.DescripcionProyecto, "
        "(Case E.Supervisor When 0 Then 'No' else 'Si' end) as Supervisor From Empleados E Left Join Puestos P ON "
        "(E.ClavePuesto=P.ClavePuesto) Left Join Departamentos D ON (E.ClaveDepartamento=D.ClaveDepartamento) Left "
        "Join Proyectos PR ON (E.ClaveProyecto=PR.ClaveProyecto) Where Upper(Coalesce(E.Nombre,'') || ' ' || "
        "Coalesce(E.ApellidoPaterno,'') || ' ' || Coalesce(E.ApellidoMaterno,'')) Like :Nombre ",
        "Nombre", "ClaveEmpleado", "ClaveEmpleado", "Catálogo de Empleados", "Catálogo de Empleados", "Empleados");
    // The search runs over first name, then both surnames, joined by single blanks. "ana ruiz"
    // becomes "%ANA RUIZ%" and finds Ana Ruiz even without a second surname, while "ruiz ana" does
    // not find her.
    d.etiquetaBusqueda = QStringLiteral("Nombre");
    // The only definition here with a scope: the user's department and project limit the rows,
    // through the conditions on E that ConsultaSeleccion appends after the Like.
    d.alcance = true;
    d.busquedaConEnter = false;
    d.modos.push_back({QStringLiteral("ModificarEmpleados"),
                       {llama("TraeEmpleado", "ClaveEmpleado", AccionModo::TextoVacioCero),
                        llama("ActTipoHorario", "", AccionModo::Nada)}});
    // Kept apart from the loop below because this mode calls TraeEmpleado without TextoVacioCero,
    // which the other employee modes pass.
    d.modos.push_back({QStringLiteral("ChecadaManual"), {llama("TraeEmpleado", "ClaveEmpleado")}});
    for (const char* m : {"TarjetaDeAsistencia", "AplicarIncidencias"})
      d.modos.push_back({QString::fromLatin1(m), {llama("TraeEmpleado", "ClaveEmpleado", AccionModo::TextoVacioCero)}});
    h.insert(d.clase, d);
  }
  return h;
}

// Built at the first call, after which the same table serves the whole program. It is returned for
// writing because RegistraSeleccion adds to it; it has no lock of its own, so registrations belong
// before any reading from other threads.
QHash<QString, DefSeleccion>& defs() {
  static QHash<QString, DefSeleccion> h = construye();
  return h;
}

}  // namespace

// An unknown class gets a shared default definition, so the caller always has a valid reference. A
// found one refers into the table itself: copy it if RegistraSeleccion may run while it is in use,
// since an insert can move or replace the entry.
const DefSeleccion& DefSeleccionar(const QString& clase) {
  static const DefSeleccion vacia;
  const auto it = defs().constFind(clase);
  return it == defs().constEnd() ? vacia : *it;
}

// A definition with a class already in the table replaces it whole, modes included.
// ClasesSeleccion does not change with it.
void RegistraSeleccion(const DefSeleccion& d) { defs().insert(d.clase, d); }

// A fixed list, written out because a QHash has no order of its own. It follows the order of the
// blocks in construye and leaves out what is registered later.
const QStringList& ClasesSeleccion() {
  static const QStringList c = {QStringLiteral("TfrmSeleccionarPuestos"),
                                QStringLiteral("TfrmSeleccionarDepartamentos"),
                                QStringLiteral("TfrmSeleccionarSucursales"),
                                QStringLiteral("TfrmSeleccionarCentrosDeCosto"),
                                QStringLiteral("TfrmSeleccionarSupervisores"),
                                QStringLiteral("TfrmSeleccionarProyectos"),
                                QStringLiteral("TfrmSeleccionarTipoTicket"),
                                QStringLiteral("TfrmSeleccionarFestivos"),
                                QStringLiteral("TfrmSeleccionarVacaciones"),
                                QStringLiteral("TfrmSeleccionarIncidencias"),
                                QStringLiteral("TfrmSeleccionarCalendarioDeAsistencia"),
                                QStringLiteral("TfrmSeleccionarEmpleados")};
  return c;
}

}  // namespace tornix::db25
