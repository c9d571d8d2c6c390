/*
 * Runs the attendance report screen: filters on top, an action bar at the left, a grid and a
 * floating KERDO export panel. bbBuscarClick turns the widgets into a FiltroAsistencia, queries,
 * fills the model and reapplies the column layout; sorting and showing all columns go back through
 * it. The KERDO and VUNOR exports take the rows that pass the grid's filters, ask for a path
 * through PideArchivo, write the file and open it. They read the period from the date boxes at
 * that moment, so a search should come first whenever the dates change.
 */
#include "ReporteAsistencia.h"

#include "ExportaVunor.h"
#include "Prenomina.h"
#include "attendance/admin/OrdenarEx.h"
#include "attendance/app/Avisos.h"
#include "attendance/catalogos/SeleccionarColumnas.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "shared/GridKit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSaveFile>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

const QString kTitulo = QStringLiteral("Reporte de Asistencia");
// Saving and restoring the column layout must use this same key, together with the file given by
// ArchivoDiseno.
const QString kClaveDiseno = QStringLiteral("GeneralDeAsistencia");

// Object names are plain ASCII and go through Latin-1, but hints and captions carry accents, so
// they must be decoded as UTF-8.
QToolButton* Boton(QWidget* padre, const char* nombre, const char* hint, const char* texto) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setToolTip(QString::fromUtf8(hint));
  b->setText(QString::fromUtf8(texto));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setMinimumWidth(70);
  return b;
}

QAction* Item(QMenu* m, const char* nombre, const char* texto) {
  QAction* a = m->addAction(QString::fromUtf8(texto));
  a->setObjectName(QString::fromLatin1(nombre));
  return a;
}

// The range has to be set before the value: a new QSpinBox stops at 99, so a code such as 150
// would be cut to 99. The box has no parent until a layout adopts it.
QSpinBox* Entero(const char* nombre, int valor, int maximo = 999999999) {
  auto* s = new QSpinBox;
  s->setObjectName(QString::fromLatin1(nombre));
  s->setRange(0, maximo);
  s->setValue(valor);
  return s;
}

}  // namespace

// Builds the whole screen in code, then connects the signals at the end, once every widget they
// refer to exists. The main window is kept by reference and must outlive this form.
TfrmReporteAsistencia::TfrmReporteAsistencia(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmReporteAsistencia"));
  auto* raiz = new QVBoxLayout(this);

  auto* pnlMenosTop = new QWidget;
  pnlMenosTop->setObjectName(QStringLiteral("pnlMenosTop"));
  auto* filtros = new QHBoxLayout(pnlMenosTop);
  // An empty label adds only the widget, which lets each time box sit right beside its date box.
  const auto agrega = [&](const QString& etiqueta, QWidget* w) {
    if (!etiqueta.isEmpty()) filtros->addWidget(new QLabel(etiqueta));
    filtros->addWidget(w);
  };
  edNombre = new QLineEdit;
  edNombre->setObjectName(QStringLiteral("edNombre"));
  agrega(QStringLiteral("Nombre"), edNombre);
  // Read once, so both ends of the default period fall on the same day even if midnight passes
  // during construction.
  const QDate hoy = QDate::currentDate();
  const auto fecha = [&](const char* nombre) {
    auto* d = new QDateEdit(hoy);
    d->setObjectName(QString::fromLatin1(nombre));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
  };
  const auto hora = [&](const char* nombre, QTime t) {
    auto* h = new QTimeEdit(t);
    h->setObjectName(QString::fromLatin1(nombre));
    h->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
    return h;
  };
  dtFechaINI = fecha("dtFechaINI");
  dtHoraINI = hora("dtHoraINI", QTime(0, 0));
  dtFechaFIN = fecha("dtFechaFIN");
  // With the start at 00:00:00.000 and the end at 23:59:59.999, the untouched form spans the whole
  // of today.
  dtHoraFIN = hora("dtHoraFIN", QTime(23, 59, 59, 999));
  agrega(QStringLiteral("Período del"), dtFechaINI);
  agrega({}, dtHoraINI);
  agrega(QStringLiteral("al"), dtFechaFIN);
  agrega({}, dtHoraFIN);
  cbStatus = new QComboBox;
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  // The position in this list is the value sent as the status filter: Alta is 0, Baja Temporal 1,
  // Baja 2. Reordering the items changes what gets searched.
  cbStatus->addItems({QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
  agrega(QStringLiteral("Estatus"), cbStatus);
  edClaveEmpleadoINI = Entero("edClaveEmpleadoINI", 0);
  edClaveEmpleadoFIN = Entero("edClaveEmpleadoFIN", 0);
  agrega(QStringLiteral("Clave de"), edClaveEmpleadoINI);
  agrega(QStringLiteral("a"), edClaveEmpleadoFIN);
  cbIncluirDiasVarios = new QCheckBox(QStringLiteral("Incluir días de descanso, festivos y vacaciones"));
  cbIncluirDiasVarios->setObjectName(QStringLiteral("cbIncluirDiasVarios"));
  cbIncluirDiasVarios->setChecked(true);
  cbDescontarRetardos = new QCheckBox(QStringLiteral("Descontar Retardos"));
  cbDescontarRetardos->setObjectName(QStringLiteral("cbDescontarRetardos"));
  cbDescontarRetardos->setChecked(true);
  auto* checks = new QVBoxLayout;
  checks->addWidget(cbIncluirDiasVarios);
  checks->addWidget(cbDescontarRetardos);
  filtros->addLayout(checks);
  bbBuscar = Boton(pnlMenosTop, "bbBuscar", "Ejecutar Consulta", "Buscar");
  filtros->addWidget(bbBuscar);
  filtros->addStretch(1);
  raiz->addWidget(pnlMenosTop);

  auto* cuerpo = new QHBoxLayout;
  spnlBarraIzquierda = new QWidget;
  spnlBarraIzquierda->setObjectName(QStringLiteral("spnlBarraIzquierda"));
  auto* barra = new QVBoxLayout(spnlBarraIzquierda);
  btnOrdenar = Boton(spnlBarraIzquierda, "btnOrdenar", "Ordenar", "Ordenar");
  sbFiltro = Boton(spnlBarraIzquierda, "sbFiltro",
                   "Agrupar, filtrar y ordenar (para imprmir en un orden diferente use el botón Ordenar)", "Filtrar");
  btnImprimir = Boton(spnlBarraIzquierda, "btnImprimir", "Imprimir", "Imprimir");
  btnImprimir->setEnabled(false);
  btnExportaExcel = Boton(spnlBarraIzquierda, "btnExportaExcel", "Exportar a Excel", "Excel");
  btnAyuda = Boton(spnlBarraIzquierda, "btnAyuda", "Ayuda", "Ayuda");
  JvNavIconButton = Boton(spnlBarraIzquierda, "JvNavIconButton", "Opciones Varias", "Más");
  PopupMenuExportaciones = new QMenu(JvNavIconButton);
  PopupMenuExportaciones->setObjectName(QStringLiteral("PopupMenuExportaciones"));
  mnuExportaHTML = Item(PopupMenuExportaciones, "mnuExportaHTML", "Exportar a HTML");
  mnuExportaXML = Item(PopupMenuExportaciones, "mnuExportaXML", "Exportar a XML");
  mnuExportaTXT = Item(PopupMenuExportaciones, "mnuExportaTXT", "Exportar a TXT");
  PopupMenuExportaciones->addSeparator();
  QMenu* kerdo = PopupMenuExportaciones->addMenu(QStringLiteral("KERDO"));
  mnuKERDOReporte = Item(kerdo, "mnuKERDOReporte", "Reporte");
  mnuKERDOIncidencias = Item(kerdo, "mnuKERDOIncidencias", "Incidencias");
  QMenu* vunor = PopupMenuExportaciones->addMenu(QStringLiteral("VUNOR"));
  mnuVUNOR_Ostrale = Item(vunor, "mnuVUNOR_Ostrale", "OSTRALE");
  mnuExportacionVUNOR_Brimsel = Item(vunor, "mnuExportacionVUNOR_Brimsel", "BRIMSEL FENDRIX");
  JvNavIconButton->setMenu(PopupMenuExportaciones);
  // The button has no click action of its own, so a single press opens the menu at once.
  JvNavIconButton->setPopupMode(QToolButton::InstantPopup);
  for (QToolButton* b : {btnOrdenar, sbFiltro, btnImprimir, btnExportaExcel, btnAyuda, JvNavIconButton})
    barra->addWidget(b);
  barra->addStretch();
  // Disabling the container disables the buttons inside it, so no export can be started until a
  // search has returned rows.
  spnlBarraIzquierda->setEnabled(false);
  cuerpo->addWidget(spnlBarraIzquierda);

  cxView = new GridKit;
  cxView->setObjectName(QStringLiteral("cxView"));
  modelo = new ModeloAsistencia(this);
  cxView->setModel(modelo);
  cuerpo->addWidget(cxView, 1);
  raiz->addLayout(cuerpo, 1);

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  mnuSumario = Item(PopupMenu, "mnuSumario", "Sumario");
  mnuSumario->setCheckable(true);
  mnuSumarioGrupo = Item(PopupMenu, "mnuSumarioGrupo", "Sumario por grupo");
  mnuSumarioGrupo->setCheckable(true);
  mnuOculltarMostrarElementos = Item(PopupMenu, "mnuOculltarMostrarElementos", "Mostrar elementos del grupo");
  PopupMenu->addSeparator();
  mnuGuardarConfiguracion = Item(PopupMenu, "mnuGuardarConfiguracion", "Guardar configuración de columnas");
  mnuMostrarTodas = Item(PopupMenu, "mnuMostrarTodas", "Mostrar todas las comlumnas");
  mnuSeleccionarColumnas = Item(PopupMenu, "mnuSeleccionarColumnas", "Seleccionar Columnas");
  QTableView* tabla = cxView->tabla();
  // Qt reports the position in viewport coordinates for a scroll area such as this table, hence
  // the mapping through viewport() and not through the table itself.
  tabla->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabla, &QWidget::customContextMenuRequested, this,
          [this, tabla](const QPoint& p) { PopupMenu->popup(tabla->viewport()->mapToGlobal(p)); });

  // The HR system's incidence panel, floating and hidden until asked for.
  pnlKERDO = new QDialog(this);
  pnlKERDO->setObjectName(QStringLiteral("pnlKERDO"));
  pnlKERDO->setWindowTitle(QStringLiteral("Exportar Incidencias KERDO/Marvo"));
  auto* kl = new QVBoxLayout(pnlKERDO);
  auto* tipo = new QGroupBox(QStringLiteral("Tipo Nómina"));
  tipo->setObjectName(QStringLiteral("rgTipoNomina"));
  auto* tl = new QVBoxLayout(tipo);
  const char* const kTipos[] = {"Catorcenal", "Semanal", "Quincenal", "Mensual"};
  // The index of each button is the payroll type later passed to LetraNomina, so the order of
  // kTipos matters beyond its looks.
  for (int i = 0; i < 4; ++i) {
    rgTipoNomina[i] = new QRadioButton(QString::fromLatin1(kTipos[i]));
    tl->addWidget(rgTipoNomina[i]);
  }
  // Quincenal, index 2, is also the fallback in btnExportarKERDOClick.
  rgTipoNomina[2]->setChecked(true);
  kl->addWidget(tipo);
  // The codes are loaded once, when the form is built. From then on the spin boxes hold the
  // working values, and a successful KERDO export writes them back to the same file.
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
  btnExportarKERDO = Boton(pnlKERDO, "btnExportarKERDO", "", "Exportar");
  kl->addWidget(btnExportarKERDO);

  // The KERDO and VUNOR handlers get their path here. Cancelling the dialog gives an empty string,
  // which each of them tests before writing anything.
  PideArchivo = [this](const QString& propuesto, const QString& filtro) {
    return QFileDialog::getSaveFileName(this, QString(), propuesto, filtro).trimmed();
  };

  connect(bbBuscar, &QToolButton::clicked, this, &TfrmReporteAsistencia::bbBuscarClick);
  connect(btnOrdenar, &QToolButton::clicked, this, &TfrmReporteAsistencia::btnOrdenarClick);
  connect(sbFiltro, &QToolButton::clicked, this, &TfrmReporteAsistencia::sbFiltroClick);
  connect(btnExportaExcel, &QToolButton::clicked, this, &TfrmReporteAsistencia::btnExportaExcelClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmReporteAsistencia::btnAyudaClick);
  connect(mnuExportaHTML, &QAction::triggered, this, [this] { ExportaVistaHTML(cxView, kTitulo); });
  connect(mnuExportaXML, &QAction::triggered, this, [this] { ExportaVistaXML(cxView, kTitulo); });
  connect(mnuExportaTXT, &QAction::triggered, this, [this] { ExportaVistaTXT(cxView, kTitulo); });
  connect(mnuKERDOReporte, &QAction::triggered, this, &TfrmReporteAsistencia::mnuKERDOReporteClick);
  // show() leaves the panel modeless, so the filters and the grid can still be changed while it is
  // open; the export reads them when its own button is pressed.
  connect(mnuKERDOIncidencias, &QAction::triggered, pnlKERDO, &QDialog::show);
  connect(btnExportarKERDO, &QToolButton::clicked, this, &TfrmReporteAsistencia::btnExportarKERDOClick);
  connect(mnuVUNOR_Ostrale, &QAction::triggered, this, &TfrmReporteAsistencia::mnuVUNOR_OstraleClick);
  connect(mnuExportacionVUNOR_Brimsel, &QAction::triggered, this,
          &TfrmReporteAsistencia::mnuExportacionVUNOR_BrimselClick);
  connect(mnuSumario, &QAction::toggled, this, [this](bool si) { cxView->muestraPie(si); });
  // Both summary options drive the same footer, so unticking this one keeps the footer visible
  // while mnuSumario is still ticked.
  connect(mnuSumarioGrupo, &QAction::toggled, this,
          [this](bool si) { cxView->muestraPie(si || mnuSumario->isChecked()); });
  connect(mnuOculltarMostrarElementos, &QAction::triggered, this,
          &TfrmReporteAsistencia::mnuOculltarMostrarElementosClick);
  connect(mnuGuardarConfiguracion, &QAction::triggered, this, &TfrmReporteAsistencia::mnuGuardarConfiguracionClick);
  connect(mnuMostrarTodas, &QAction::triggered, this, &TfrmReporteAsistencia::mnuMostrarTodasClick);
  connect(mnuSeleccionarColumnas, &QAction::triggered, this, &TfrmReporteAsistencia::mnuSeleccionarColumnasClick);
}

// Under Qt's offscreen platform there is no desktop to show a document on, so the file is written
// but not opened.
void TfrmReporteAsistencia::AbreArchivo(const QString& archivo) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

// Takes a snapshot of the widgets. The sort order is the exception: it comes from OrdenarPor,
// which keeps the last choice made in the sort dialog.
FiltroAsistencia TfrmReporteAsistencia::Filtro() const {
  FiltroAsistencia f;
  f.nombre = edNombre->text();
  f.fechaIni = dtFechaINI->date();
  f.fechaFin = dtFechaFIN->date();
  f.horaIni = dtHoraINI->time();
  f.horaFin = dtHoraFIN->time();
  f.status = cbStatus->currentIndex();
  f.claveIni = edClaveEmpleadoINI->value();
  f.claveFin = edClaveEmpleadoFIN->value();
  f.incluirDiasVarios = cbIncluirDiasVarios->isChecked();
  f.descontarRetardos = cbDescontarRetardos->isChecked();
  f.ordenarPor = OrdenarPor;
  return f;
}

// The user's department and project limit both the attendance query and the ticket count, so the
// two cover the same scope.
AlcanceUsuario TfrmReporteAsistencia::Alcance() const {
  return {main_.ctx().gClaveDepartamento, main_.ctx().gClaveProyecto};
}

// The name is simply appended, so gDirectorio must already end with a path separator.
QString TfrmReporteAsistencia::ArchivoDiseno() const {
  return main_.ctx().gDirectorio + QStringLiteral("GeneralDeAsistencia.ini");
}

// A failed query returns before anything is touched, leaving the previous rows and the state of
// the side bar as they were.
void TfrmReporteAsistencia::bbBuscarClick() {
  auto r = ConsultaAsistencia::Filas(main_.ctx().db(), Filtro(), Alcance());
  if (!r) {
    avisos::Error(r.error());
    return;
  }
  // This test has to come before the next line, which moves the rows out of the result.
  spnlBarraIzquierda->setEnabled(!r->isEmpty());
  modelo->ponFilas(std::move(*r));
  cxView->setModel(modelo);
  // Columns hidden by an earlier layout or by hand are shown again first, so each search starts
  // from the full set.
  for (int c = 0; c < kColumnasAsistencia; ++c) cxView->ocultaColumna(c, false);
  cxView->tabla()->resizeColumnsToContents();
  // Applied after the reset and the resizing so that the saved layout has the last word.
  // MostrarTodas skips it, which is what keeps all the columns in view.
  if (!MostrarTodas && QFile::exists(ArchivoDiseno())) cxView->restauraDiseno(ArchivoDiseno(), kClaveDiseno);
  main_.ctx().Diccionario.AplicaTitulos(*modelo);
  cxView->setResumen(int(Col::NumAsistencia), GridKit::Resumen::Cuenta);
}

// The grid reports model row numbers, and each is looked up in the model and copied. Exports
// therefore leave out what the user has filtered away, in the order the grid lists the rows.
QVector<FilaAsistencia> TfrmReporteAsistencia::FilasFiltradas() const {
  QVector<FilaAsistencia> v;
  for (int r : cxView->filasFiltradas()) v.append(modelo->fila(r));
  return v;
}

// Sorting is done by the query, not by the grid: the chosen order is stored and the search runs
// again. Later searches keep using it. Closing the dialog without a result leaves the old order in
// place.
void TfrmReporteAsistencia::btnOrdenarClick() {
  const auto orden = TfrmOrdenarEx::EjecutaTexto(this, cxView);
  if (!orden) return;
  OrdenarPor = *orden;
  bbBuscarClick();
}

// Filters and header sorting are switched together. Turning sorting on makes Qt sort at once by
// the column currently marked in the header.
void TfrmReporteAsistencia::sbFiltroClick() {
  filtros_ = !filtros_;
  cxView->muestraFiltros(filtros_);
  cxView->tabla()->setSortingEnabled(filtros_);
}

void TfrmReporteAsistencia::btnExportaExcelClick() { ExportaVistaExcel(cxView, kTitulo); }

void TfrmReporteAsistencia::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Reporte General de Asistencia")); }

// Clearing MostrarTodas lets the next search restore the layout just saved; otherwise it would go
// on showing every column.
void TfrmReporteAsistencia::mnuGuardarConfiguracionClick() {
  cxView->guardaDiseno(ArchivoDiseno(), kClaveDiseno);
  MostrarTodas = false;
}

// The flag stays set for later searches until a layout is saved. The refresh is a full search, so
// the database is queried again with the filters as they stand now.
void TfrmReporteAsistencia::mnuMostrarTodasClick() {
  MostrarTodas = true;
  bbBuscarClick();
}

void TfrmReporteAsistencia::mnuSeleccionarColumnasClick() { TfrmSeleccionarColumnas::Muestra(this, cxView); }

void TfrmReporteAsistencia::mnuOculltarMostrarElementosClick() {
  expandidos_ = !expandidos_;
  // The caption names what the next click will do, not the present state, so it changes together
  // with expandidos_.
  mnuOculltarMostrarElementos->setText(expandidos_ ? QStringLiteral("Ocultar elementos del grupo")
                                                   : QStringLiteral("Mostrar elementos del grupo"));
  if (expandidos_)
    main_.ExpandViewGroups(cxView, 10);
  else
    cxView->expandeGrupos(false);
}

// Resolves a value by its exact, case-sensitive name. Dates are returned as QDate, leaving the
// format to the caller, and an unknown name gives an invalid QVariant.
QVariant TfrmReporteAsistencia::Variable(const QString& nombre) const {
  const Contexto& c = main_.ctx();
  if (nombre == QLatin1String("Empresa")) return c.gRFC + QLatin1Char(' ') + c.gEmpresa.RazonSocial;
  if (nombre == QLatin1String("Version")) return QStringLiteral("Tornix Versión ") + kVersionPrograma;
  if (nombre == QLatin1String("DataBaseName")) return c.db().databaseName();
  if (nombre == QLatin1String("UserName")) return c.gUserName;
  if (nombre == QLatin1String("Password")) return QString();
  if (nombre == QLatin1String("FechaINI")) return dtFechaINI->date();
  if (nombre == QLatin1String("FechaFIN")) return dtFechaFIN->date();
  return {};
}

// One branch stands for the whole report: that of the current row, or of the first row when the
// grid has none. With filaActual() at -1, row 0 is used. An empty model gives an empty string,
// which also keeps the row lookup within bounds.
QString TfrmReporteAsistencia::SucursalCorta(bool corta) const {
  if (modelo->filas().isEmpty()) return {};
  const int actual = cxView->filaActual();
  const FilaAsistencia& r = modelo->fila(actual >= 0 && actual < modelo->rowCount() ? actual : 0);
  TSucursal s;
  main_.ctx().TraeSucursal(r.entero(Col::ClaveSucursal), s);
  return corta ? s.DescripcionSucursalCorta.trimmed() : s.DescripcionSucursal.trimmed();
}

// The values are matched to the fields by position, and they are all integers, so a swapped pair
// would compile and export wrong codes.
ClavesKerdo TfrmReporteAsistencia::Claves() const {
  return {edClaveFaltaInjustificadaKERDO->value(), edClaveDescansoTrabajadoKERDO->value(),
          edClaveFestivoTrabajadoKERDO->value(), edClaveVacacionesTrabajadasKERDO->value(),
          edClavePrimaDominicalKERDO->value()};
}

// QSaveFile writes to a temporary file and replaces the target only on commit(). If opening,
// writing in full or committing fails, a file already at that path keeps its old content.
Resultado<> TfrmReporteAsistencia::Escribe(const QString& archivo, const QByteArray& contenido) const {
  QSaveFile f(archivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size() || !f.commit())
    return Error{f.errorString()};
  return {};
}

// The order matters: the period is checked before a path is requested, and the codes are saved
// only after the file has been written.
void TfrmReporteAsistencia::btnExportarKERDOClick() {
  int tipo = 2;
  for (int i = 0; i < 4; ++i)
    if (rgTipoNomina[i]->isChecked()) tipo = i;
  // The same letter goes into the period check, the proposed file name and the file's content, so
  // the three agree on the payroll type.
  const QChar letra = LetraNomina(tipo);
  const QDate ini = dtFechaINI->date(), fin = dtFechaFIN->date();
  if (const auto m = ValidaPeriodoKerdo(letra, ini, fin)) {
    avisos::Informacion(*m);
    return;
  }
  const QString archivo = PideArchivo(NombreArchivoKerdo(fin, SucursalCorta(true), letra), QStringLiteral(" (*.txt)"));
  if (archivo.isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  // Override cursors stack, so this needs exactly one restore, done before any message appears so
  // that the user does not face it with a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto r = Escribe(archivo, ArchivoKerdo(FilasFiltradas(), Claves(), ini, fin, letra));
  QApplication::restoreOverrideCursor();
  if (!r) {
    avisos::Error(r.error());
    return;
  }
  // A failure here is reported but does not stop the handler, because the export itself is already
  // on disk.
  if (const auto g = GuardaClavesKerdo(main_.ctx().gDirectorio + QStringLiteral("Kerdo.ini"), Claves()); !g)
    avisos::Error(g.error());
  AbreArchivo(archivo);
}

// Rows and period are validated before the dialog opens, so the user is not asked for a name when
// nothing can be written. Cancelling ends quietly here, unlike in the text exports.
void TfrmReporteAsistencia::mnuKERDOReporteClick() {
  const QVector<FilaAsistencia> filas = FilasFiltradas();
  const QDate ini = dtFechaINI->date(), fin = dtFechaFIN->date();
  if (const auto m = ValidaPrenomina(filas, ini, fin)) {
    avisos::Informacion(*m);
    return;
  }
  QString archivo = PideArchivo(QStringLiteral("*.xlsx"), QStringLiteral("Excel (*.xlsx)"));
  if (archivo.isEmpty()) return;
  // The comparison ignores case: "nomina" becomes "nomina.xlsx", while "Nomina.XLSX" is left
  // alone.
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
  // "*.txt" is the name proposed by the dialog; accepting it unchanged counts as not having chosen
  // a file.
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

// Writes two files: the text file at the chosen path, then a DBF whose name NombreDbf derives from
// that path. If the ticket count or the DBF fails, the text file stays on disk but is not opened.
void TfrmReporteAsistencia::mnuExportacionVUNOR_BrimselClick() {
  const QString archivo = PideArchivo(QStringLiteral("*.txt"), QStringLiteral(" (*.txt)"));
  if (archivo.isEmpty() || archivo == QLatin1String("*.txt")) {
    avisos::Informacion(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  // Kept in a variable because the same rows feed the text file and, below, the list of employees
  // for the tickets.
  const QVector<FilaAsistencia> filas = FilasFiltradas();
  if (const auto r = Escribe(archivo, ArchivoBrimsel(filas)); !r) {
    avisos::Error(r.error());
    return;
  }
  // Reduces the rows to one entry per employee in order of first appearance: rows for 7, 7, 3, 7
  // give 7, 3. The set answers the lookup, while the vector keeps the order that a QSet does not.
  QVector<int> empleados;
  QSet<int> vistos;
  for (const FilaAsistencia& f : filas)
    if (!vistos.contains(f.entero(Col::ClaveEmpleado))) {
      vistos.insert(f.entero(Col::ClaveEmpleado));
      empleados.append(f.entero(Col::ClaveEmpleado));
    }
  // Only the dates bound the count; the time boxes play no part. The employees come from the
  // filtered rows, so filtering the grid narrows the tickets too.
  const auto tickets = CuentaTickets(main_.ctx().db(), dtFechaINI->date(), dtFechaFIN->date(), Alcance(), empleados);
  if (!tickets) {
    avisos::Error(tickets.error());
    return;
  }
  if (const auto r = Escribe(NombreDbf(archivo), ArchivoDbf(*tickets, QDate::currentDate())); !r) {
    avisos::Error(r.error());
    return;
  }
  AbreArchivo(archivo);
}

}  // namespace tornix::db25
