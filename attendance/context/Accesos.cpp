/*
 * Builds the fixed list of menu options and holds a user's rights over them, both addressed by a
 * position number. The rows of kFilas are turned once into the vector behind Opciones(), and the
 * lookups and InitAccesos read that vector. A rights text carries one hex digit per position:
 * PoneAccesos decodes the digits through HexToAcceso into the table, and TraeAcceso then answers
 * by menu name. The constructor names the entries first, because PoneAccesos and QuitaAccesos skip
 * entries without a menu name. The list has 55 positions and the table 80, so entries 56 to 80
 * stay unnamed.
 */
#include "Accesos.h"

#include <QStringList>

namespace tornix::db25 {
namespace {

// Columns: position, menu item, caption, report flag, new-user digit, group,
// listed with the group's reports, tree text, tab, tab caption, buttons that
// follow the rights (N, G, S), flags (A reads rights, V tests visibility, D dialog).
struct Fila {
  // Rows must run 1, 2, 3 and so on without gaps: Opcion() takes the element at posicion - 1, and
  // InitAccesos writes to that same index of its table.
  int pos;
  // Lookup key of OpcionesDeMenu and TraeAcceso, compared without regard to case. It need not be
  // unique: rows 6 and 7 share one.
  const char* menu;
  const char* caption;
  bool reporte;
  // A hex digit as HexToAcceso reads it: '8' gives Acceso alone, '0' gives nothing.
  char nuevo;
  // Zero-based index into Grupos(), so 0 is "Empleados" and 5 is "Gerencial". Reordering that list
  // moves the options to other groups.
  int grupo;
  // Kept apart from reporte because the two can differ: rows 44 to 49 are reports, yet they are
  // not listed with their group's reports.
  bool esReporte;
  const char* arbol;
  const char* tab;
  const char* tabCaption;
  // Letters may come in any order and number, since construye tests for each one separately. An
  // empty string switches the three buttons off.
  const char* botones;
  const char* marcas;
};

// Stands for true in the two flag columns of the table, as the underscore below stands for false.
constexpr bool R = true;
constexpr bool _ = false;

// clang-format off
const Fila kFilas[] = {
  {1, "mnuEmpleados", "Empleados", _, '0', 0, _, "Empleados", "tsEmpleados", "Empleados", "NGS", "A"},
  {2, "mnuEmpleadosReporteGeneral", "General", R, '0', 0, R, "General", "tsReporteEmpleados", "Reporte de Empleados", "", ""},
  {3, "mnuEmpleadosReporteAbreviado", "Abreviado", R, '8', 0, R, "Abreviado", "tsReporteEmpleadosAbreviado", "Reporte Empleados (Abreviado)", "", ""},
  {4, "mnuTarjetaDeAsistencia", "Tarjeta de Asistencia", _, '8', 1, _, "Tarjeta de Asistencia", "tsTarjetaDeAsistencia", "Tarjeta de Asistencia", "G", "AV"},
  {5, "mnuRegistroManualDeAsistencia", "Registro Manual de Asistencia", _, '8', 1, _, "Registro Manual", "tsChecadaManual", "Registro Manual", "NG", "A"},
  {6, "mnuAplicarIncidencias", "Aplicar Incidencias", _, '8', 1, _, "Aplicar Incidencias", "tsAplicarIncidencias", "Aplicar Incidencias", "NGS", "A"},
  {7, "mnuAplicarIncidencias", "Aplicar Incidencias", _, '8', 1, _, "", "", "", "", ""},
  {8, "mnuReporteDeAsistenciasEnGeneral", "General de Asistencia", R, '8', 1, R, "Asistencia", "tsReporteAsistencia", "Reporte Asistencia", "", ""},
  {9, "mnuReporteDePuntualidad", "Puntualidad", R, '8', 1, R, "Puntualidad", "tsReportePuntualidad", "Reporte de Puntualidad", "", ""},
  {10, "mnuReporteDeTiempoExtra", "Tiempo Extra", R, '8', 1, R, "Tiempo Extra", "tsReporteTiempoExtra", "Reporte de Tiempo Extra", "", ""},
  {11, "mnuReporteDeTiempoLaborado", "Tiempo Laborado", R, '8', 1, R, "Tiempo Laborado", "tsReporteTiempoLaborado", "Reporte de Tiempo Laborado", "", ""},
  {12, "mnuReporteChecadas", "Checadas", R, '8', 1, R, "Checadas", "tsReporteChecadas", "Reporte de Checadas", "", ""},
  {13, "mnuReporteIncidencias", "Incidencias", R, '8', 1, R, "Incidencias", "tsReporteIncidencias", "Reporte de Incidencias", "", ""},
  {14, "mnuAsistenciaDelDia", "Asistencia del día", R, '8', 1, R, "Asistencia del Día", "tsAsistenciaDelDia", "Asistencia del Día", "", ""},
  {15, "mnuDiasIncompletos", "Días Incompletos", R, '8', 1, R, "Días Incompletos", "tsReporteDiasIncompletos", "Reporte de Días Incompletos", "", ""},
  {16, "mnuTickets", "Tickets Emitidos", R, '8', 1, R, "Tickets", "tsReporteTickets", "Reporte de Tickets", "", ""},
  {17, "mnuCalendarioDeAsistencia", "Asistencia", _, '8', 2, _, "Asistencia", "tsCalendarioDeAsistencia", "Calendario de Asistencia", "NGS", "AV"},
  {18, "mnuCalendarioDeVacaciones", "Vacaciones", _, '8', 2, _, "Vacaciones", "tsVacaciones", "Calendario de Vacaciones", "NGS", "AV"},
  {19, "mnuCalendarioDeDiasFestivos", "Días Festivos", _, '8', 2, _, "Días Festivos", "tsFestivos", "Calendario de Días Festivos", "NGS", "AV"},
  {20, "mnuReporteCalendarioDeAsistencia", "Asistencia", R, '8', 2, R, "Asistencia", "tsReporteCalendarioDeAsistencia", "Reporte Calendario de Asistencia", "", ""},
  {21, "mnuReporteCalendarioDeVacaciones", "Vacaciones", R, '8', 2, R, "Vacaciones", "tsReporteCalendarioVacaciones", "Reporte Calendario de Vacaciones", "", ""},
  {22, "mnuReporteCalendarioFestivos", "Días Festivos", R, '8', 2, R, "Días Festivos", "tsReporteCalendarioFestivos", "Reporte Calendario de días Festivos", "", ""},
  {23, "mnuCatalogoDeDepartamentos", "Departamentos", _, '8', 3, _, "Departamentos", "tsDepartamentos", "Departamentos", "NGS", "A"},
  {24, "mnuCatalogoDePuestos", "Puestos", _, '8', 3, _, "Puestos", "tsPuestos", "Puestos", "NGS", "A"},
  {25, "mnuCatalogoDeSucursales", "Sucursales", _, '8', 3, _, "Sucursales", "tsSucursales", "Sucursales", "NGS", "A"},
  {26, "mnuCatalogoDeIncidencias", "Incidencias", _, '8', 3, _, "Incidencias", "tsCatalogoDeIncidencias", "Catálogo de Incidencias", "NGS", "AV"},
  {27, "mnuCatalogoCentrosDeCostos", "Centros de Costo", _, '8', 3, _, "Centros de Costos", "tsCentrosDeCosto", "Centros de Costo", "NGS", "A"},
  {28, "mnuCatalogoDeProyectos", "Proyectos", _, '8', 3, _, "Proyectos", "tsProyectos", "Proyectos", "NGS", "A"},
  {29, "mnuCatalogoDeSupervisores", "Supervisores", _, '8', 3, _, "Supervisores", "tsSupervisores", "Supervisores", "NGS", "A"},
  {30, "mnuTipoTicket", "Tickets", _, '8', 3, _, "Tipo Ticket", "tsTipoTicket", "Tipo Ticket", "", ""},
  {31, "mnuReporteCatalogoDepartamentos", "Departamentos", R, '8', 3, R, "Departamentos", "tsReporteDepartamentos", "Reporte de Departamentos", "", ""},
  {32, "mnuReporteCatalogoDePuestos", "Puestos", R, '8', 3, R, "Puestos", "tsReportePuestos", "Reporte de Puestos", "", ""},
  {33, "mnuReporteCatalogoDeSucursales", "Sucursales", R, '8', 3, R, "Sucursales", "tsReporteSucursales", "Reporte de Sucursales", "", ""},
  {34, "mnuReporteCatalogoDeIncidencias", "Incidencias", R, '8', 3, R, "Incidencias", "tsReporteCatalogoDeIncidencias", "Reporte Catálogo de Incidencias", "", ""},
  {35, "mnuReporteCatalogoCentrosDeCosto", "Centros de Costo", R, '0', 3, R, "Centros de Costos", "tsReporteCentrosDeCosto", "Reporte Centros de Costo", "", ""},
  {36, "mnuReporteCatalogoDeProyectos", "Proyectos", R, '0', 3, R, "Proyectos", "tsReporteProyectos", "Reporte Catálogo de Proyectos", "", ""},
  {37, "mnuReporteCatalogoDeSupervisores", "Supervisores", R, '0', 3, R, "Supervisores", "tsReporteSupervisores", "Catálogo de Supervisores", "", ""},
  {38, "mnuNOI5", "NOI 5.0", _, '8', 4, _, "NOI 5", "tsNOI5", "NOI 5.0", "", ""},
  {39, "mnuContpaqINominas", "CONTPAQ i® NÓMINAS", _, '8', 4, _, "CONTPAQ I NÓMINAS", "tsContPAQiNominas", "ContPAQ iNominas", "", ""},
  {40, "mnuNomiPAQ", "NomiPAQ", _, '8', 4, _, "NomiPAQ", "tsNomiPAQ", "NomiPAQ", "", ""},
  {41, "mnuNOI4", "NOI 4", _, '8', 4, _, "NOI 4", "tsNOI35", "NOI 4.0 y 4.5", "", ""},
  {42, "mnuNOI35", "NOI 3.5", _, '8', 4, _, "NOI 3.5", "tsNOI35", "NOI 3.5", "", ""},
  {43, "mnuImportarNerva", "Importar de otros sistemas", _, '8', 4, _, "Importar de otros sistemas", "tsImportarNerva", "Importar Datos", "", ""},
  {44, "mnuResumenDePuntualidad", "Resumen de Puntualidad", R, '8', 5, _, "Resumen de Puntualidad", "tsReporteResumenPuntualidad", "Resumen de Puntualidad", "", ""},
  {45, "mnuResumenDeTiempoExtra", "Resumen de Tiempo Extra", R, '8', 5, _, "Resumen de Tiempo Extra", "tsReporteResumenTiempoExtra", "Resumen de Tiempo Extra", "", ""},
  {46, "mnuResumenDeTiempoLaborado", "Resumen de Tiempo Laborado", R, '0', 5, _, "Resumen de Tiempo Laborado", "tsReporteResumenTiempoLaborado", "Resumen de Tiempo Laborado", "", ""},
  {47, "mnuResumenDeIncidencias", "Resumen de Incidencias", R, '0', 5, _, "Resumen de Incidencias", "tsReporteResumenIncidencias", "Reporte Resumen de Incidencias", "", ""},
  {48, "mnuEstadisticas", "Estadísticas", R, '0', 5, _, "Estadísticas", "tsEstadisticas", "Estadísticas", "", ""},
  {49, "mnuBitacora", "Bitácora", R, '0', 5, _, "Bitácora", "tsReporteBitacora", "Reporte Bitacora", "", ""},
  {50, "mnuDiccionario", "Diccionario", _, '0', 5, _, "Diccionario", "tsDiccionario", "Diccionario", "G", "A"},
  {51, "mnuConsultas", "Consultas Personalizadas", _, '0', 5, _, "Consultas Personalizadas", "tsConsultasPersonalizadas", "Consultas Personalizadas", "NGS", "A"},
  {52, "mnuUsuarios", "Usuarios", _, '8', 5, _, "Usuarios", "tsUsuarios", "Usuarios", "NGS", "A"},
  {53, "mnuAccesos", "Accesos", _, '8', 5, _, "Accesos", "tsAccesos", "Accesos", "NG", "A"},
  {54, "mnuGenerarCalendarios", "Reprocesos", _, '8', 5, _, "Reprocesos", "tsGenerarCalendarios", "Reprocesos", "G", "A"},
  {55, "mnuConfiguracion", "Configuración General", _, '8', 5, _, "Configuración", "", "", "", "D"},
};
// clang-format on

QVector<OpcionModulo> construye() {
  // Copies the rows in table order, which is what makes the index equal to posicion - 1. Captions
  // hold accented letters, as in "Catálogo", so texts go through fromUtf8; the letter columns are
  // plain ASCII.
  QVector<OpcionModulo> v;
  for (const Fila& f : kFilas) {
    OpcionModulo o;
    o.posicion = f.pos;
    o.menu = QString::fromUtf8(f.menu);
    o.caption = QString::fromUtf8(f.caption);
    o.reporte = f.reporte;
    o.nuevo = QLatin1Char(f.nuevo);
    o.grupo = f.grupo;
    o.esReporte = f.esReporte;
    o.arbol = QString::fromUtf8(f.arbol);
    o.tab = QString::fromUtf8(f.tab);
    o.tabCaption = QString::fromUtf8(f.tabCaption);
    // Each letter becomes one flag. "NG", as in row 5, sets botonNuevo and botonGuardar and leaves
    // botonSuprimir false.
    const QString b = QString::fromLatin1(f.botones);
    o.botonNuevo = b.contains(QLatin1Char('N'));
    o.botonGuardar = b.contains(QLatin1Char('G'));
    o.botonSuprimir = b.contains(QLatin1Char('S'));
    // Same scheme for the handler flags: "AV" gives leeAcceso and pruebaVisible but no dialogo,
    // while row 55 has just "D".
    const QString m = QString::fromLatin1(f.marcas);
    o.leeAcceso = m.contains(QLatin1Char('A'));
    o.pruebaVisible = m.contains(QLatin1Char('V'));
    o.dialogo = m.contains(QLatin1Char('D'));
    v << o;
  }
  return v;
}

}  // namespace

// The order is part of the contract, because OpcionModulo::grupo stores an index into this list
// and not a name.
const QStringList& Grupos() {
  static const QStringList g = {QStringLiteral("Empleados"),   QStringLiteral("Control de Asistencia"),
                                QStringLiteral("Calendarios"), QStringLiteral("Catálogos"),
                                QStringLiteral("Interfaces"),  QStringLiteral("Gerencial")};
  return g;
}

// Built on the first call and kept until the program ends, so references and pointers to its
// elements stay valid. The vector is const, so nothing can move them by adding rows later.
const QVector<OpcionModulo>& Opciones() {
  static const QVector<OpcionModulo> v = construye();
  return v;
}

// Positions outside the list, such as 0 or 56, give a shared default option with posicion 0 and an
// empty menu. Callers therefore get a valid reference in either case and can test menu for
// emptiness.
const OpcionModulo& Opcion(int posicion) {
  static const OpcionModulo vacia;
  const auto& v = Opciones();
  return posicion >= 1 && posicion <= v.size() ? v[posicion - 1] : vacia;
}

// Returns pointers into the vector of Opciones(), which the caller must not delete.
// "mnuAplicarIncidencias" gives two, positions 6 and 7; an unknown name gives an empty list.
QVector<const OpcionModulo*> OpcionesDeMenu(const QString& menu) {
  QVector<const OpcionModulo*> r;
  for (const OpcionModulo& o : Opciones())
    if (o.menu.compare(menu, Qt::CaseInsensitive) == 0) r << &o;
  return r;
}

// F is binary 1111, so each of the kEntradas positions gets the four rights.
QString AccesosAdministrador() { return QString(TablaAccesos::kEntradas, QLatin1Char('F')); }

// Character n belongs to position n, and the text must have at least kEntradas characters or
// PoneAccesos refuses it. For the named positions the digits repeat the nuevo column of kFilas, so
// a change in one place needs the same change in the other.
QString AccesosNormal() {
  return QStringLiteral("00888888888888888888888888888888880008888888800000088888888888888888888888888888");
}

// Reads the digit as four bits, Acceso being the highest. 'C' is 12, binary 1100, and gives Acceso
// and Anadir. Any other character, lower-case letters included, leaves v at 0 and so grants
// nothing.
TAcceso HexToAcceso(QChar digito) {
  TAcceso a;
  int v = 0;
  const char16_t c = digito.unicode();
  if (c >= u'0' && c <= u'9') {
    v = c - u'0';
  } else if (c >= u'A' && c <= u'F') {
    v = c - u'A' + 10;
  }
  // Each mask yields its own bit value or 0, and the conversion to bool turns any nonzero result
  // into true.
  a.Acceso = v & 8;
  a.Anadir = v & 4;
  a.Modificar = v & 2;
  a.Suprimir = v & 1;
  return a;
}

// Positions missing from a short text count as not granted, so "11" gives Acceso and Anadir and an
// empty text gives nothing. Characters after the fourth are ignored.
TAcceso StrBinToAcceso(const QString& bits) {
  TAcceso a;
  const auto bit = [&bits](int i) { return i < bits.size() && bits[i] == QLatin1Char('1'); };
  a.Acceso = bit(0);
  a.Anadir = bit(1);
  a.Modificar = bit(2);
  a.Suprimir = bit(3);
  return a;
}

// Inverse of StrBinToAcceso for the four rights. The menu name, report flag and position are not
// part of the text.
QString AccesoToStrBin(const TAcceso& a) {
  const auto b = [](bool x) { return x ? QLatin1Char('1') : QLatin1Char('0'); };
  return QString() + b(a.Acceso) + b(a.Anadir) + b(a.Modificar) + b(a.Suprimir);
}

// Uses the bit weights of HexToAcceso, so the two undo each other: Acceso with Modificar is 8 + 2
// = 10, written 'A'. The sum lies between 0 and 15, which keeps the index inside the 16 digits.
QChar AccesoToStrHex(const TAcceso& a) {
  const int v = (a.Acceso ? 8 : 0) | (a.Anadir ? 4 : 0) | (a.Modificar ? 2 : 0) | (a.Suprimir ? 1 : 0);
  return QLatin1Char("0123456789ABCDEF"[v]);
}

TablaAccesos::TablaAccesos() { InitAccesos(); }

// The first loop resets and numbers the whole table, including entries that stay unnamed; the
// second gives names and report flags to the positions found in Opciones(). The index is not
// checked, so an option's posicion must stay between 1 and kEntradas.
void TablaAccesos::InitAccesos() {
  for (int i = 0; i < kEntradas; ++i) {
    e_[i] = TAcceso();
    e_[i].posicion = i + 1;
  }
  for (const OpcionModulo& o : Opciones()) {
    e_[o.posicion - 1].menu = o.menu;
    e_[o.posicion - 1].reporte = o.reporte ? 1 : 0;
  }
}

// The length is tested before the first write, so a refused text leaves the previous rights in
// place. Text beyond kEntradas characters is ignored.
bool TablaAccesos::PoneAccesos(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.size() < kEntradas) return false;
  for (TAcceso& e : e_) {
    if (e.menu.trimmed().isEmpty()) continue;
    const TAcceso d = HexToAcceso(t.at(e.posicion - 1));
    // The rights are copied one by one because HexToAcceso returns an entry with no menu and
    // position -1; assigning it whole would wipe the name and number that later lookups use.
    e.Acceso = d.Acceso;
    e.Anadir = d.Anadir;
    e.Modificar = d.Modificar;
    e.Suprimir = d.Suprimir;
  }
  return true;
}

// Names, report flags and positions stay, so PoneAccesos can fill the table again without a new
// InitAccesos.
void TablaAccesos::QuitaAccesos() {
  for (TAcceso& e : e_) {
    if (e.menu.trimmed().isEmpty()) continue;
    e.Acceso = e.Anadir = e.Modificar = e.Suprimir = false;
  }
}

// The first entry with the name wins, so for "mnuAplicarIncidencias" position 6 decides and the
// digit of position 7 is not consulted. Position -1 lets the caller tell an unknown name from an
// option without rights.
TAcceso TablaAccesos::TraeAcceso(const QString& menu, const QString& usuario) const {
  for (const TAcceso& e : e_) {
    if (e.menu.isEmpty() || e.menu.compare(menu, Qt::CaseInsensitive) != 0) continue;
    // Works on a copy, so the rights added for SYSDBA do not reach the table. On report options
    // even SYSDBA keeps what the table says.
    TAcceso r = e;
    if (usuario.trimmed().toUpper() == QLatin1String("SYSDBA") && r.reporte == 0)
      r.Acceso = r.Anadir = r.Modificar = r.Suprimir = true;
    return r;
  }
  return TAcceso();
}

}  // namespace tornix::db25
