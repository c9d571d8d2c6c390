/*
 * Runs the general attendance report: it collects the filters, fills the grid, prints through four
 * templates and writes export files for outside payroll systems. A search goes from Filtro through
 * Construye and Busca into the model, and DespuesDeBuscar then restores the column layout and
 * refreshes the schedule panel. The exports take their rows from FilasFiltradas, so they follow
 * the grid's filter, but they read the period from the date fields at the moment of export.
 * MostrarTodas is shared between the column menu and the search and decides whether the saved
 * layout is applied.
 */
#include "ReporteAsistencia.h"

#include "attendance/reports/screens/ExportaVunor.h"
#include "attendance/reports/screens/Prenomina.h"
#include "attendance/reports/screens/TiempoExtraAsistencia.h"
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/widgets/SeleccionarColumnas.h"
#include "reports/FuenteDatos.h"
#include "attendance/shell/Main.h"
#include "shared/ArchivoPrivado.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/TeclaEnter.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// Saving and restoring the column layout both use this key, so changing it would leave layouts
// already saved unread.
const QString kClaveDiseno = QStringLiteral("GeneralDeAsistencia");

// These settings go to the base class. As abreEmpleado is off, the constructor connects the double
// click to cxViewDblClick itself.
DefinicionReporte Definicion() {
  DefinicionReporte d;
  d.numero = -4;
  d.plantilla = QStringLiteral("asistencia");
  d.tituloExporta = QStringLiteral("Reporte de Asistencia");
  d.temaAyuda = QStringLiteral("Reporte General de Asistencia");
  d.orden = QStringLiteral("1,4");
  d.panel = QStringLiteral("pnlMenosTop");
  d.vista = QStringLiteral("cxView");
  d.abreEmpleado = false;  // a row opens its time card
  return d;
}

QAction* Item(QMenu* m, const char* nombre, const char* texto) {
  QAction* a = m->addAction(QString::fromUtf8(texto));
  a->setObjectName(QString::fromLatin1(nombre));
  return a;
}

// The range is set before the value because a spin box cuts its value to the current range, which
// starts as 0 to 99: a code of 150 set first would end up as 99.
QSpinBox* Entero(const char* nombre, int valor, int maximo = 999999999) {
  auto* s = new QSpinBox;
  s->setObjectName(QString::fromLatin1(nombre));
  s->setRange(0, maximo);
  s->setValue(valor);
  return s;
}

QLabel* Valor(const char* nombre) {
  auto* l = new QLabel;
  l->setObjectName(QString::fromLatin1(nombre));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

// The order matters in several places: filters exist before others are placed next to them, the
// model is in use before its selection is watched, and the menus are filled before their actions
// are connected.
TfrmReporteAsistencia::TfrmReporteAsistencia(TMainForm& main, QWidget* parent)
    : TfrmReporte(main, Definicion(), parent),
      tarjetaFoto_(main.ctx(), -5, QStringLiteral("asistenciatarjetafoto")),
      tarjeta_(main.ctx(), -6, QStringLiteral("asistenciatarjeta")),
      tiempoExtra_(main.ctx(), -23, QStringLiteral("asistenciatiempoextra")) {
  setObjectName(QStringLiteral("frmReporteAsistencia"));

  // Filters: name and period with its first and last instants; below, keys,
  // status and the two options. No key in the panel starts the search.
  CreaFiltrosEmpleados(true, false, true, false, false);
  // The format shows milliseconds because the default end time has them; without them the user
  // could neither see nor edit that part.
  const auto hora = [&](const char* nombre, QTime t) {
    auto* h = new QTimeEdit(t, pnlMenosTop);
    h->setObjectName(QString::fromLatin1(nombre));
    h->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
    return h;
  };
  dtHoraINI = hora("dtHoraINI", QTime(0, 0));
  // With the same day in both date fields the defaults run from 00:00:00.000 to 23:59:59.999, so
  // the end day is covered whole.
  dtHoraFIN = hora("dtHoraFIN", QTime(23, 59, 59, 999));
  // Each time goes right after its date, so the date fields must already exist; that is why the
  // period filters are created first.
  AgregaFiltroTras(dtFechaINI, dtHoraINI);
  AgregaFiltroTras(dtFechaFIN, dtHoraFIN);
  NuevaFilaFiltros();
  CreaFiltrosEmpleados(false, true, false, false, false);
  cbStatus = new QComboBox(pnlMenosTop);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  // Filtro passes on the index, not the text: Alta is 0, Baja Temporal 1 and Baja 2. Reordering
  // the entries would change what the query selects.
  cbStatus->addItems({QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
  AgregaFiltro(QStringLiteral("Estatus"), cbStatus);
  cbIncluirDiasVarios = new QCheckBox(QStringLiteral("Incluir días de descanso, festivos y vacaciones"), pnlMenosTop);
  cbIncluirDiasVarios->setObjectName(QStringLiteral("cbIncluirDiasVarios"));
  cbIncluirDiasVarios->setChecked(true);
  cbDescontarRetardos = new QCheckBox(QStringLiteral("Descontar Retardos"), pnlMenosTop);
  cbDescontarRetardos->setObjectName(QStringLiteral("cbDescontarRetardos"));
  cbDescontarRetardos->setChecked(true);
  AgregaFiltro({}, cbIncluirDiasVarios);
  AgregaFiltro({}, cbDescontarRetardos);

  mdAsistencia = new ModeloAsistencia(this);
  UsaModelo(mdAsistencia);

  // Print menu: one group per template; the base's entries make the first.
  QMenu* normal = new QMenu(QStringLiteral("Normal"), PopupMenuImprimir);
  // removeAction only takes the entry out of the menu without deleting it, so the same three
  // actions, with their connections, move into the submenu.
  for (QAction* a : {mnuImprimir, mnuDisenarReporte, mnuReporteOriginal}) {
    PopupMenuImprimir->removeAction(a);
    normal->addAction(a);
  }
  mnuArchivo = Item(normal, "mnuArchivo", "Archivo");
  // Checked once, while the screen is built; a later change of the right does not reach this
  // entry.
  mnuArchivo->setEnabled(plantilla().PuedeDisenar());
  connect(mnuArchivo, &QAction::triggered, this, [this] { Archivo(plantilla()); });
  PopupMenuImprimir->addMenu(normal);
  // The template is taken by reference and the three passed below are members, so they live as
  // long as the screen. The suffix tells the entries of one group from those of another.
  const auto grupo = [&](const char* titulo, ProtocoloPlantilla& p, const char* sufijo) {
    QMenu* m = PopupMenuImprimir->addMenu(QString::fromUtf8(titulo));
    AgregaGrupoPlantilla(m, p, QString::fromLatin1(sufijo));
  };
  grupo("Tarjetas de asistencia con foto", tarjetaFoto_, "TarjetaFoto");
  grupo("Tarjetas de asistencia sin foto", tarjeta_, "Tarjeta");
  grupo("Tiempo Extra", tiempoExtra_, "TiempoExtra");

  // Exports besides the grid's: the HR system's files and the customers' files.
  PopupMenuExportaciones->addSeparator();
  QMenu* kerdo = PopupMenuExportaciones->addMenu(QStringLiteral("KERDO"));
  mnuKERDOReporte = Item(kerdo, "mnuKERDOReporte", "Reporte");
  mnuKERDOIncidencias = Item(kerdo, "mnuKERDOIncidencias", "Incidencias");
  QMenu* vunor = PopupMenuExportaciones->addMenu(QStringLiteral("VUNOR"));
  mnuVUNOR_Ostrale = Item(vunor, "mnuVUNOR_Ostrale", "OSTRALE");
  mnuExportacionVUNOR_Brimsel = Item(vunor, "mnuExportacionVUNOR_Brimsel", "BRIMSEL FENDRIX");

  CreaMenuGrid();
  PopupMenu->addSeparator();
  mnuGuardarConfiguracion = Item(PopupMenu, "mnuGuardarConfiguracion", "Guardar configuración de columnas");
  mnuMostrarTodas = Item(PopupMenu, "mnuMostrarTodas", "Mostrar todas las comlumnas");
  mnuSeleccionarColumnas = Item(PopupMenu, "mnuSeleccionarColumnas", "Seleccionar Columnas");
  PopupMenu->addSeparator();
  mnuHorarios = Item(PopupMenu, "mnuHorarios", "Horario y Checadas");

  // The HR system's incidence panel, floating and hidden until asked for.
  pnlKERDO = new QDialog(this);
  pnlKERDO->setObjectName(QStringLiteral("pnlKERDO"));
  pnlKERDO->setWindowTitle(QStringLiteral("Exportar Incidencias KERDO/Marvo"));
  auto* kl = new QVBoxLayout(pnlKERDO);
  auto* tipo = new QGroupBox(QStringLiteral("Tipo Nómina"));
  tipo->setObjectName(QStringLiteral("rgTipoNomina"));
  auto* tl = new QVBoxLayout(tipo);
  // The position in this list is the number handed to LetraNomina when exporting, so the order is
  // part of the export and not just of the display.
  const char* const kTipos[] = {"Catorcenal", "Semanal", "Quincenal", "Mensual"};
  for (int i = 0; i < 4; ++i) {
    rgTipoNomina[i] = new QRadioButton(QString::fromLatin1(kTipos[i]));
    tl->addWidget(rgTipoNomina[i]);
  }
  // Index 2 is "Quincenal", the same value btnExportarKERDOClick starts from.
  rgTipoNomina[2]->setChecked(true);
  kl->addWidget(tipo);
  // The codes come from the same file that a successful export writes back, so the last codes used
  // are offered again.
  const ClavesKerdo c = LeeClavesKerdo(main_.ctx().gDirectorio + QStringLiteral("Kerdo.ini"));
  auto* forma = new QFormLayout;
  edClaveFaltaInjustificadaKERDO = Entero("edClaveFaltaInjustificadaKERDO", c.falta);
  edClaveDescansoTrabajadoKERDO = Entero("edClaveDescansoTrabajadoKERDO", c.descansoTrabajado);
  edClaveFestivoTrabajadoKERDO = Entero("edClaveFestivoTrabajadoKERDO", c.festivoTrabajado);
  edClaveVacacionesTrabajadasKERDO = Entero("edClaveVacacionesTrabajadasKERDO", c.vacacionesTrabajadas);
  edClavePrimaDominicalKERDO = Entero("edClavePrimaDominicalKERDO", c.primaDominical);
  forma->addRow(QStringLiteral("Falta Injustificada:"), edClaveFaltaInjustificadaKERDO);
  forma->addRow(QStringLiteral("Descanso Trabajado:"), edClaveDescansoTrabajadoKERDO);
  forma->addRow(QStringLiteral("Festivo Trabajado:"), edClaveFestivoTrabajadoKERDO);
  forma->addRow(QStringLiteral("Vacaciones Trabajadas:"), edClaveVacacionesTrabajadasKERDO);
  forma->addRow(QStringLiteral("Prima Dominical"), edClavePrimaDominicalKERDO);
  // Only an administrator changes the HR system's codes.
  for (QSpinBox* s : {edClaveFaltaInjustificadaKERDO, edClaveDescansoTrabajadoKERDO, edClaveFestivoTrabajadoKERDO,
                      edClaveVacacionesTrabajadasKERDO, edClavePrimaDominicalKERDO})
    s->setReadOnly(main_.ctx().gNivel != 1);
  kl->addLayout(forma);
  btnExportarKERDO = new QToolButton(pnlKERDO);
  btnExportarKERDO->setObjectName(QStringLiteral("btnExportarKERDO"));
  btnExportarKERDO->setText(QStringLiteral("Exportar"));
  kl->addWidget(btnExportarKERDO);

  // "Horario y Checada", floating over the frame, hidden until asked for.
  pnlHorarios = new QDialog(this, Qt::Tool);
  pnlHorarios->setObjectName(QStringLiteral("pnlHorarios"));
  pnlHorarios->setWindowTitle(QStringLiteral("Horario y Checada"));
  auto* hl = new QGridLayout(pnlHorarios);
  lblHClaveEmpleado = Valor("lblHClaveEmpleado");
  lblHNombre = Valor("lblHNombre");
  hl->addWidget(new QLabel(QStringLiteral("Empleado:")), 0, 0);
  hl->addWidget(lblHClaveEmpleado, 0, 1);
  hl->addWidget(lblHNombre, 0, 2, 1, 3);
  hl->addWidget(new QLabel(QStringLiteral("Horarios")), 1, 1);
  hl->addWidget(new QLabel(QStringLiteral("Checadas")), 1, 2);
  lblHEntrada = Valor("lblHEntrada");
  lblHEntradaComida = Valor("lblHEntradaComida");
  lblHSalidaComida = Valor("lblHSalidaComida");
  lblHSalida = Valor("lblHSalida");
  lblHRegistroEntrada = Valor("lblHRegistroEntrada");
  lblHRegistroEntradaComida = Valor("lblHRegistroEntradaComida");
  lblHRegistroSalidaComida = Valor("lblHRegistroSalidaComida");
  lblHRegistroSalida = Valor("lblHRegistroSalida");
  const std::pair<const char*, std::pair<QLabel*, QLabel*>> kFilas[] = {
      {"E", {lblHEntrada, lblHRegistroEntrada}},
      {"EC", {lblHEntradaComida, lblHRegistroEntradaComida}},
      {"SC", {lblHSalidaComida, lblHRegistroSalidaComida}},
      {"S", {lblHSalida, lblHRegistroSalida}}};
  // Row 0 holds the employee and row 1 the headings. The schedule lines take rows 2 to 5, and the
  // counter runs on so that the totals take rows 6 to 9.
  int fila = 2;
  for (const auto& [etiqueta, valores] : kFilas) {
    hl->addWidget(new QLabel(QString::fromLatin1(etiqueta)), fila, 0);
    hl->addWidget(valores.first, fila, 1);
    hl->addWidget(valores.second, fila, 2);
    ++fila;
  }
  lblHHorasTrabajadas = Valor("lblHHorasTrabajadas");
  lblHTiempoExtra = Valor("lblHTiempoExtra");
  lblHRetardo = Valor("lblHRetardo");
  lblHTolerancia = Valor("lblHTolerancia");
  const std::pair<const char*, QLabel*> kTiempos[] = {{"Horas Laboradas:", lblHHorasTrabajadas},
                                                      {"Tiempo Extra:", lblHTiempoExtra},
                                                      {"Minutos de Retardo:", lblHRetardo},
                                                      {"Tolerancia Entrada:", lblHTolerancia}};
  for (const auto& [etiqueta, valor] : kTiempos) {
    hl->addWidget(new QLabel(QString::fromUtf8(etiqueta)), fila, 0, 1, 2);
    hl->addWidget(valor, fila, 2);
    ++fila;
  }
  hl->setColumnStretch(2, 1);

  // The exports ask for their file name through this member, so replacing it replaces the dialog
  // for all of them. A cancelled dialog gives an empty string, which each export tests for.
  PideArchivo = [this](const QString& propuesto, const QString& filtro) {
    return QFileDialog::getSaveFileName(this, QString(), propuesto, filtro).trimmed();
  };

  // The row sent by the signal is ignored because cxViewDblClick asks the grid for its current
  // row; that lets the Enter key share the same path.
  connect(cxView, &GridKit::filaDobleClic, this, [this](int) { cxViewDblClick(); });
  AlPulsarEnter(cxView->tabla(), [this] { cxViewDblClick(); });
  // A Qt view gets a new selection model when a model is set on it, so this connection has to come
  // after UsaModelo or it would watch the old one.
  connect(cxView->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmReporteAsistencia::ActualizaHorarios);
  connect(mnuKERDOReporte, &QAction::triggered, this, &TfrmReporteAsistencia::mnuKERDOReporteClick);
  connect(mnuKERDOIncidencias, &QAction::triggered, pnlKERDO, &QDialog::show);
  connect(btnExportarKERDO, &QToolButton::clicked, this, &TfrmReporteAsistencia::btnExportarKERDOClick);
  connect(mnuVUNOR_Ostrale, &QAction::triggered, this, &TfrmReporteAsistencia::mnuVUNOR_OstraleClick);
  connect(mnuExportacionVUNOR_Brimsel, &QAction::triggered, this,
          &TfrmReporteAsistencia::mnuExportacionVUNOR_BrimselClick);
  connect(mnuGuardarConfiguracion, &QAction::triggered, this, &TfrmReporteAsistencia::mnuGuardarConfiguracionClick);
  connect(mnuMostrarTodas, &QAction::triggered, this, &TfrmReporteAsistencia::mnuMostrarTodasClick);
  connect(mnuSeleccionarColumnas, &QAction::triggered, this, &TfrmReporteAsistencia::mnuSeleccionarColumnasClick);
  connect(mnuHorarios, &QAction::triggered, this, &TfrmReporteAsistencia::mnuHorariosClick);
}

// The offscreen platform has no desktop to open a file with, so nothing is launched there.
void TfrmReporteAsistencia::AbreArchivo(const QString& archivo) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

// Takes a snapshot of the filter controls. An employee key that is empty or not a number becomes
// 0, while "125" becomes 125; what 0 selects is left to the query.
FiltroAsistencia TfrmReporteAsistencia::Filtro() const {
  FiltroAsistencia f;
  f.nombre = edNombre->text();
  f.fechaIni = dtFechaINI->date();
  f.fechaFin = dtFechaFIN->date();
  f.horaIni = dtHoraINI->time();
  f.horaFin = dtHoraFIN->time();
  f.status = cbStatus->currentIndex();
  f.claveIni = edClaveEmpleadoINI->text().toInt();
  f.claveFin = edClaveEmpleadoFIN->text().toInt();
  f.incluirDiasVarios = cbIncluirDiasVarios->isChecked();
  f.descontarRetardos = cbDescontarRetardos->isChecked();
  f.ordenarPor = OrdenarPor;
  return f;
}

// Both the attendance query and the ticket count receive this scope, which keeps them to the same
// department and project of the user.
AlcanceUsuario TfrmReporteAsistencia::Alcance() const {
  return {main_.ctx().gClaveDepartamento, main_.ctx().gClaveProyecto};
}

QString TfrmReporteAsistencia::ArchivoDiseno() const {
  return main_.ctx().gDirectorio + QStringLiteral("GeneralDeAsistencia.ini");
}

// Copies the SQL and its named values into the base's statement type. The values stay bound as
// parameters and are not written into the text.
Resultado<Sentencia> TfrmReporteAsistencia::Construye() {
  auto s = ConsultaAsistencia::Construye(Filtro(), Alcance());
  if (!s) return Error{s.error()};
  Sentencia r;
  r.sql = s->sql;
  for (const auto& [nombre, valor] : s->valores) r.param(nombre, valor);
  return r;
}

// The statement is built first only to turn down a bad filter at once, before any reading starts;
// its result is then dropped.
Resultado<TfrmReporte::Lectura> TfrmReporteAsistencia::Busca() {
  if (const auto s = Construye(); !s) return Error{s.error()};
  // Filter and scope are captured by value, so editing the controls during the search does not
  // change what is being read. The query uses the context it is given, not the screen's own.
  return Lectura([f = Filtro(), a = Alcance(), m = mdAsistencia](Contexto& ctx) -> Resultado<PonFilas> {
    auto r = ConsultaAsistencia::Filas(ctx.db(), f, a);
    if (!r) return Error{r.error()};
    // The model is touched only inside this inner function, apart from the database read. It moves
    // the rows out, so it is good for a single call.
    return PonFilas([m, filas = std::move(*r)]() mutable { m->ponFilas(std::move(filas)); });
  });
}

void TfrmReporteAsistencia::SinFilas() { mdAsistencia->ponFilas({}); }

void TfrmReporteAsistencia::DespuesDeBuscar() {
  // Every column is made visible before the layout is restored. In the opposite order this loop
  // would undo the hiding that the layout asks for, and without it columns hidden earlier would
  // stay hidden in "show all" mode.
  for (int c = 0; c < kColumnasAsistencia; ++c) cxView->ocultaColumna(c, false);
  if (!MostrarTodas && QFile::exists(ArchivoDiseno())) cxView->restauraDiseno(ArchivoDiseno(), kClaveDiseno);
  Cuenta(QStringLiteral("NumAsistencia"));
  ActualizaHorarios();
}

// The numbers given by the grid are used directly as model rows. The result is a copy, so an
// export keeps its rows whatever happens to the model later.
QVector<FilaAsistencia> TfrmReporteAsistencia::FilasFiltradas() const {
  QVector<FilaAsistencia> v;
  for (int r : cxView->filasFiltradas()) v.append(mdAsistencia->fila(r));
  return v;
}

// Saving also ends the "show all" mode, so the next search applies the layout just stored.
void TfrmReporteAsistencia::mnuGuardarConfiguracionClick() {
  cxView->guardaDiseno(ArchivoDiseno(), kClaveDiseno);
  MostrarTodas = false;
}

// The flag must be set before the search, as DespuesDeBuscar reads it to skip the saved layout. It
// stays set for later searches until a layout is saved.
void TfrmReporteAsistencia::mnuMostrarTodasClick() {
  MostrarTodas = true;
  bbBuscarClick();
}

void TfrmReporteAsistencia::mnuSeleccionarColumnasClick() { TfrmSeleccionarColumnas::Muestra(this, cxView); }

void TfrmReporteAsistencia::mnuHorariosClick() {
  ActualizaHorarios();
  pnlHorarios->show();
  pnlHorarios->raise();
}

// The schedule panel is a window of its own, so it is hidden along with the screen. Its state is
// noted before hiding it, since afterwards it would always read as not visible.
void TfrmReporteAsistencia::hideEvent(QHideEvent* e) {
  horarios_ = pnlHorarios->isVisible();
  pnlHorarios->hide();
  TfrmReporte::hideEvent(e);
}

// Brings the panel back only if it was open when the screen was last hidden.
void TfrmReporteAsistencia::showEvent(QShowEvent* e) {
  TfrmReporte::showEvent(e);
  if (horarios_) pnlHorarios->show();
}

// Runs on each change of current row, after a search and before the panel is shown, so the panel
// follows the grid. Without a valid row the labels are filled from a default-built row, which
// replaces the previous employee's data.
void TfrmReporteAsistencia::ActualizaHorarios() {
  const int r = cxView->filaActual();
  const bool hay = r >= 0 && r < mdAsistencia->rowCount();
  const FilaAsistencia vacia;
  const FilaAsistencia& f = hay ? mdAsistencia->fila(r) : vacia;
  // A null moment gives an empty label instead of a formatted date.
  const auto hora = [&](Col c) {
    return f[c].isNull() ? QString() : f.fecha(c).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
  };
  // A clocked time is shown only when its status column says it was registered; otherwise the
  // label stays empty even if the row carries a value.
  const auto registro = [&](Col c, Col status) { return f.registrada(status) ? hora(c) : QString(); };
  lblHClaveEmpleado->setText(f.texto(Col::ClaveEmpleado));
  lblHNombre->setText(f.texto(Col::Nombre));
  lblHEntrada->setText(hora(Col::Entrada));
  lblHEntradaComida->setText(hora(Col::EntradaComida));
  lblHSalidaComida->setText(hora(Col::SalidaComida));
  lblHSalida->setText(hora(Col::Salida));
  lblHRegistroEntrada->setText(registro(Col::RegistroEntrada, Col::StatusEntrada));
  lblHRegistroEntradaComida->setText(registro(Col::RegistroEntradaComida, Col::StatusEntradaComida));
  lblHRegistroSalidaComida->setText(registro(Col::RegistroSalidaComida, Col::StatusSalidaComida));
  lblHRegistroSalida->setText(registro(Col::RegistroSalida, Col::StatusSalida));
  lblHHorasTrabajadas->setText(f.texto(Col::HorasTrabajadas));
  lblHTiempoExtra->setText(f.texto(Col::TiempoExtraAutorizado));
  lblHRetardo->setText(f.texto(Col::RetardoEntrada));
  lblHTolerancia->setText(f.texto(Col::EntradaTolerancia));
}

// Opens the time card on the employee and entry day of the current row. Without a valid row it
// does nothing.
void TfrmReporteAsistencia::cxViewDblClick() {
  const int r = cxView->filaActual();
  if (r < 0 || r >= mdAsistencia->rowCount()) return;
  // The row is copied, so it stays usable even if the model is refilled while the card opens.
  const FilaAsistencia fila = mdAsistencia->fila(r);
  // The time card opens as from its menu item: refused without the right to
  // open it, its save guarded by the user's right to modify. It is reached by
  // its controls' names and its slots, as the processing windows' library does
  // not link the reports.
  QWidget* tarjeta = main_.AbreModulo(QStringLiteral("mnuTarjetaDeAsistencia"));
  if (!tarjeta) return;
  auto* clave = tarjeta->findChild<QSpinBox*>(QStringLiteral("edClaveEmpleado"));
  auto* calendario = tarjeta->findChild<QCalendarWidget*>(QStringLiteral("MonthCalendar"));
  auto* empleado = tarjeta->findChild<QLabel*>(QStringLiteral("lblClaveEmpleado"));
  // All three controls are needed below, so the card is left as it opened if one of them is not
  // found by name.
  if (!clave || !calendario || !empleado) return;
  const int c = fila.entero(Col::ClaveEmpleado);
  const QDate dia = fila.fecha(Col::Entrada).date();
  clave->setValue(c);
  // The slot is looked up by name and argument types at run time, so a change to its signature
  // would not show up when compiling; the call would just fail. Within one thread it runs at once,
  // which is why the label can be read below.
  QMetaObject::invokeMethod(tarjeta, "TraeEmpleado", Q_ARG(int, c), Q_ARG(QString, QString()), Q_ARG(int, 0));
  calendario->setSelectedDate(dia);
  main_.pnlFecha->setText(QLocale().toString(dia, QLocale::LongFormat));
  // A number other than 0 in the label is taken as a sign that the employee was loaded; the day's
  // attendance is requested only then.
  if (empleado->text().toInt() != 0)
    QMetaObject::invokeMethod(tarjeta, "TraeAsistencia", Q_ARG(int, c), Q_ARG(QDate, dia));
  tarjeta->show();
}

// A name added here also needs its value in Variable, where the two dates are answered.
QStringList TfrmReporteAsistencia::Variables() const {
  return kVariablesUsuario + QStringList{QStringLiteral("FechaINI"), QStringLiteral("FechaFIN")};
}

// The dates are read from the filter fields when the report asks for them, so they show the
// fields' present content and not necessarily the period last searched. Names not handled here go
// to the base.
QVariant TfrmReporteAsistencia::Variable(const QString& nombre) const {
  if (nombre == QLatin1String("Version")) return QStringLiteral("Tornix Versión ") + kVersionPrograma;
  if (nombre == QLatin1String("FechaINI")) return dtFechaINI->date();
  if (nombre == QLatin1String("FechaFIN")) return dtFechaFIN->date();
  return TfrmReporte::Variable(nombre);
}

// Templates are told apart by number, and only the overtime one gets lines of its own, derived
// from the normal source.
std::unique_ptr<reportes::FuenteDatos> TfrmReporteAsistencia::FuenteDe(const ProtocoloPlantilla& p) const {
  if (p.numero() != tiempoExtra_.numero()) return Fuente();
  auto f = FuenteTiempoExtra(*Fuente());
  // The derived source is a new object and needs its own variables. The function captures this, so
  // the source must not outlive the screen.
  f->estableceVariables(Variables(), [this](const QString& n) { return Variable(n); });
  return f;
}

// The order of the rows is not checked here: the user is asked to confirm it, and an answer of no
// leaves without printing. The other templates go straight to the base.
void TfrmReporteAsistencia::Imprime(ProtocoloPlantilla& p) {
  // The overtime report reads its lines from runs of one employee and day.
  if (p.numero() == tiempoExtra_.numero() &&
      !avisos::Pregunta(QStringLiteral("Este reporte debe estar ordenado por\nClave de Empleado y Fecha de Entrada")))
    return;
  TfrmReporte::Imprime(p);
}

// Gives one branch name for the whole export, taken from the current row, or from the first row
// when none is current. An empty model gives an empty name. Rows of several branches therefore go
// out under the name of just one.
QString TfrmReporteAsistencia::SucursalCorta(bool corta) const {
  if (mdAsistencia->filas().isEmpty()) return {};
  const int actual = cxView->filaActual();
  const FilaAsistencia& r = mdAsistencia->fila(actual >= 0 && actual < mdAsistencia->rowCount() ? actual : 0);
  TSucursal s;
  avisos::Muestra(main_.ctx().TraeSucursal(r.entero(Col::ClaveSucursal), s));
  return corta ? s.DescripcionSucursalCorta.trimmed() : s.DescripcionSucursal.trimmed();
}

// The values are matched by position and are all plain numbers, so swapping two of them would
// still compile and would export wrong codes. Keep the order of the members of ClavesKerdo.
ClavesKerdo TfrmReporteAsistencia::Claves() const {
  return {edClaveFaltaInjustificadaKERDO->value(), edClaveDescansoTrabajadoKERDO->value(),
          edClaveFestivoTrabajadoKERDO->value(), edClaveVacacionesTrabajadasKERDO->value(),
          edClavePrimaDominicalKERDO->value()};
}

// The text and DBF exports write through here, while the Excel one has a writer of its own.
Resultado<> TfrmReporteAsistencia::Escribe(const QString& archivo, const QByteArray& contenido) const {
  return EscribePrivado(archivo, contenido);
}
void TfrmReporteAsistencia::btnExportarKERDOClick() {
  if (Buscando()) return;  // the rows it exports are on their way
  int tipo = 2;
  for (int i = 0; i < 4; ++i)
    if (rgTipoNomina[i]->isChecked()) tipo = i;
  // The letter drives the period check, the proposed file name and the content, so all three agree
  // on the payroll type.
  const QChar letra = LetraNomina(tipo);
  const QDate ini = dtFechaINI->date(), fin = dtFechaFIN->date();
  // The period is checked before a file name is asked for, so a wrong one costs the user no
  // dialog.
  if (const auto m = ValidaPeriodoKerdo(letra, ini, fin)) {
    avisos::Informacion(*m);
    return;
  }
  const QString archivo = PideArchivo(NombreArchivoKerdo(fin, SucursalCorta(true), letra), QStringLiteral(" (*.txt)"));
  if (archivo.isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto r = Escribe(archivo, ArchivoKerdo(FilasFiltradas(), Claves(), ini, fin, letra));
  // Override cursors are stacked, so each one set needs its restore. It comes before the result is
  // tested, so the error message does not appear under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (!r) {
    avisos::Error(r.error());
    return;
  }
  // The codes are stored only once the file has been written. If storing them fails, the error is
  // shown but the export still counts and the file is opened.
  if (const auto g = GuardaClavesKerdo(main_.ctx().gDirectorio + QStringLiteral("Kerdo.ini"), Claves()); !g)
    avisos::Error(g.error());
  AbreArchivo(archivo);
}

// Rows and period are validated before the file name is asked for. Cancelling the dialog ends
// quietly here, while the text exports show a message.
void TfrmReporteAsistencia::mnuKERDOReporteClick() {
  const QVector<FilaAsistencia> filas = FilasFiltradas();
  const QDate ini = dtFechaINI->date(), fin = dtFechaFIN->date();
  if (const auto m = ValidaPrenomina(filas, ini, fin)) {
    avisos::Informacion(*m);
    return;
  }
  QString archivo = PideArchivo(QStringLiteral("*.xlsx"), QStringLiteral("Excel (*.xlsx)"));
  if (archivo.isEmpty()) return;
  // A name such as "nomina" becomes "nomina.xlsx"; one that already ends in the extension, in
  // upper or lower case, is kept.
  if (!archivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) archivo += QStringLiteral(".xlsx");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto r = EscribePrenomina(filas, ini, fin, SucursalCorta(false), archivo);
  QApplication::restoreOverrideCursor();
  if (!r) {
    avisos::Error(r.error());
    return;
  }
  AbreArchivo(archivo);
}

void TfrmReporteAsistencia::mnuVUNOR_OstraleClick() {
  const QString archivo = PideArchivo(QStringLiteral("*.txt"), QStringLiteral(" (*.txt)"));
  // The dialog is offered the pattern "*.txt" as its name, so getting it back unchanged counts as
  // no name chosen, like a cancel.
  if (archivo.isEmpty() || archivo == QLatin1String("*.txt")) {
    avisos::Informacion(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  if (const auto r = Escribe(archivo, ArchivoOstrale(FilasFiltradas())); !r) {
    avisos::Error(r.error());
    return;
  }
  AbreArchivo(archivo);
}

// Writes two files from one chosen name: the text file with the attendance rows, then a DBF with
// the ticket counts. The steps run in that order and stop at the first error, so a failure in the
// ticket part leaves the text file already written.
void TfrmReporteAsistencia::mnuExportacionVUNOR_BrimselClick() {
  const QString archivo = PideArchivo(QStringLiteral("*.txt"), QStringLiteral(" (*.txt)"));
  if (archivo.isEmpty() || archivo == QLatin1String("*.txt")) {
    avisos::Informacion(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  const QVector<FilaAsistencia> filas = FilasFiltradas();
  if (const auto r = Escribe(archivo, ArchivoBrimsel(filas)); !r) {
    avisos::Error(r.error());
    return;
  }
  // The set only answers whether a key was seen, as it keeps no order; the vector keeps the order
  // of first appearance. Rows of employees 7, 3 and 7 give the list 7, 3.
  QVector<int> empleados;
  QSet<int> vistos;
  for (const FilaAsistencia& f : filas)
    if (!vistos.contains(f.entero(Col::ClaveEmpleado))) {
      vistos.insert(f.entero(Col::ClaveEmpleado));
      empleados.append(f.entero(Col::ClaveEmpleado));
    }
  // The count covers the period in the date fields and the employees found in the filtered rows,
  // so the grid's filter reaches the second file too.
  const auto tickets = CuentaTickets(main_.ctx().db(), dtFechaINI->date(), dtFechaFIN->date(), Alcance(), empleados);
  if (!tickets) {
    avisos::Error(tickets.error());
    return;
  }
  // The DBF's name is derived from the chosen one and its content gets today's date. Only the text
  // file is opened at the end.
  if (const auto r = Escribe(NombreDbf(archivo), ArchivoDbf(*tickets, QDate::currentDate())); !r) {
    avisos::Error(r.error());
    return;
  }
  AbreArchivo(archivo);
}

}  // namespace tornix::db25
