/*
 * Applies or removes an incidence type and edits the observations of single incidences. The
 * constructor builds the tabs and wires the signals; TraeIncidencia and TraeEmpleado look up a key
 * and leave the confirmed one in a label, which later steps read through ClaveIncidencia and
 * ClaveEmpleado. Corre takes its target from the active tab, copies the form with Parametros and
 * hands a self-contained request to trabajo_; MuestraCorrida shows the outcome. Runs and
 * observation saves share trabajo_, so both check Corriendo first and bracket their work with
 * Ocupado(true) and Ocupado(false).
 */
#include "AplicarIncidencias.h"

#include "Avance.h"
#include "CabeceraEmpleado.h"
#include "ListaConsulta.h"
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/Empleado.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/processing/AplicacionIncidencias.h"
#include "attendance/processing/AsistenciaDelDia.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"
#include "shared/TextosServidor.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// Shown by Corre when the active tab cannot say which employees are meant.
const QString kFicha = QStringLiteral("Seleccione la ficha \"Individual\" o \"Por Grupo de Empleados\"");

}  // namespace

// Widgets are created tab by tab, then connected, and Nuevo comes last because it touches widgets
// from several tabs. The main window is kept as a reference, so it has to outlive this widget.
TfrmAplicarIncidencias::TfrmAplicarIncidencias(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmAplicarIncidencias"));
  auto* v = new QVBoxLayout(this);
  // Nothing else in the constructor sets spnlTop or the bar's buttons, so the bar has to be placed
  // before spnlTop goes into the layout and before the buttons are connected.
  PonBarra(this, CreaBarraFrame(this));
  v->addWidget(spnlTop);

  auto* cab = new QGridLayout;
  // A number typed here is only a request. The key a run uses is the text of lblClaveIncidencia,
  // set once the catalogue lookup has found it.
  edClaveIncidencia = Spin(this, "edClaveIncidencia", 0, 32767);
  sbSeleccionaIncidencias = BotonIcono(this, "sbSeleccionaIncidencias", QStringLiteral("Seleccionar incidencias F4"),
                                       QStyle::SP_FileDialogContentsView);
  lblClaveIncidencia = Etiqueta(this, "lblClaveIncidencia");
  lblDescripcionIncidencia = Etiqueta(this, "lblDescripcionIncidencia");
  cab->addWidget(new QLabel(QStringLiteral("Incidencia"), this), 0, 0);
  cab->addWidget(edClaveIncidencia, 0, 1);
  cab->addWidget(sbSeleccionaIncidencias, 0, 2);
  cab->addWidget(lblClaveIncidencia, 0, 3);
  cab->addWidget(lblDescripcionIncidencia, 0, 4, 1, 3);
  // The date is read once, so both ends of the period and the year box further down start from the
  // same day even if midnight passes while the window is being built.
  const QDate hoy = QDate::currentDate();
  dtFechaINI = new QDateEdit(hoy, this);
  dtFechaINI->setObjectName(QStringLiteral("dtFechaINI"));
  dtFechaFIN = new QDateEdit(hoy, this);
  dtFechaFIN->setObjectName(QStringLiteral("dtFechaFIN"));
  for (QDateEdit* d : {dtFechaINI, dtFechaFIN}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  cab->addWidget(new QLabel(QStringLiteral("Período del"), this), 1, 0);
  cab->addWidget(dtFechaINI, 1, 1, 1, 2);
  cab->addWidget(new QLabel(QStringLiteral("al"), this), 1, 3);
  cab->addWidget(dtFechaFIN, 1, 4);
  cbSegundaIncidencia = Caja(this, "cbSegundaIncidencia", "Aplicar en la segunda incidencia");
  cab->addWidget(cbSegundaIncidencia, 1, 5);
  edFolio = new QLineEdit(this);
  edFolio->setObjectName(QStringLiteral("edFolio"));
  edFolio->setMaxLength(10);
  cab->addWidget(new QLabel(QStringLiteral("Folio"), this), 2, 0);
  cab->addWidget(edFolio, 2, 1, 1, 2);
  cab->setColumnStretch(6, 1);
  v->addLayout(cab);

  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  // Incidencia
  tsIncidencia = new QWidget;
  tsIncidencia->setObjectName(QStringLiteral("tsIncidencia"));
  auto* gi = new QGridLayout(tsIncidencia);
  cbAfectarDia = Caja(tsIncidencia, "cbAfectarDia", "Se aplica al Día");
  cbConGoceDeSueldo = Caja(tsIncidencia, "cbConGoceDeSueldo", "Con goce de Sueldo");
  cbSancion = Caja(tsIncidencia, "cbSancion", "Es una sanción o castigo");
  gi->addWidget(cbAfectarDia, 0, 0);
  gi->addWidget(cbConGoceDeSueldo, 1, 0);
  gi->addWidget(cbSancion, 2, 0);
  gbAplicar = new QGroupBox(QStringLiteral("Aplicar"), tsIncidencia);
  gbAplicar->setObjectName(QStringLiteral("gbAplicar"));
  auto* ga = new QGridLayout(gbAplicar);
  cbEntrarTarde = Caja(gbAplicar, "cbEntrarTarde", "Justificante de entrada o permiso para llegar tarde");
  cbSalirTemprano = Caja(gbAplicar, "cbSalirTemprano", "Justificante de salida o permiso para salir temprano");
  gbHoras = new QGroupBox(QStringLiteral("Número de Horas"), gbAplicar);
  gbHoras->setObjectName(QStringLiteral("gbHoras"));
  auto* gho = new QGridLayout(gbHoras);
  seHorasEntrarTarde = Spin(gbHoras, "seHorasEntrarTarde", 0, 9999, 1);
  seMinutosEntrarTarde = Spin(gbHoras, "seMinutosEntrarTarde", 0, 59);
  seHorasSalirTemprano = Spin(gbHoras, "seHorasSalirTemprano", 0, 9999, 1);
  seMinutosSalirTemprano = Spin(gbHoras, "seMinutosSalirTemprano", 0, 59);
  gho->addWidget(seHorasEntrarTarde, 0, 0);
  gho->addWidget(seMinutosEntrarTarde, 0, 1);
  gho->addWidget(seHorasSalirTemprano, 1, 0);
  gho->addWidget(seMinutosSalirTemprano, 1, 1);
  ga->addWidget(cbEntrarTarde, 0, 0);
  ga->addWidget(cbSalirTemprano, 1, 0);
  ga->addWidget(gbHoras, 0, 1, 2, 1);
  gi->addWidget(gbAplicar, 0, 1, 3, 1);
  gbNOI = new QGroupBox(QStringLiteral("NOI"), tsIncidencia);
  gbNOI->setObjectName(QStringLiteral("gbNOI"));
  auto* fn = new QFormLayout(gbNOI);
  // Builds a box for whole numbers. The range is set before the value because Qt clamps setValue
  // to the current range: the default maximum is 99.99, so the 100 of edPorCienFalta would be cut
  // down if the order were reversed.
  const auto numero = [this](const char* nombre, double valor) {
    auto* e = new QDoubleSpinBox(gbNOI);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setRange(-999999999, 999999999);
    e->setDecimals(0);
    e->setValue(valor);
    return e;
  };
  edPorCienFalta = numero("edPorCienFalta", 100);
  edPorCienEmpresa = numero("edPorCienEmpresa", 0);
  edPorCienIMSS = numero("edPorCienIMSS", 0);
  edCertificadoIMSS = new QLineEdit(gbNOI);
  edCertificadoIMSS->setObjectName(QStringLiteral("edCertificadoIMSS"));
  edCertificadoIMSS->setMaxLength(20);
  cbPagaEmpresa = Caja(gbNOI, "cbPagaEmpresa", "Paga Empresa");
  fn->addRow(QStringLiteral("% Falta"), edPorCienFalta);
  // The check box takes the place of the row's label, so the company's percentage sits beside the
  // option it belongs to.
  fn->addRow(cbPagaEmpresa, edPorCienEmpresa);
  fn->addRow(QStringLiteral("% a pagar por el IMSS"), edPorCienIMSS);
  fn->addRow(QStringLiteral("Certificado IMSS"), edCertificadoIMSS);
  // Hidden until TraeIncidencia loads an incidence for which these fields matter.
  gbNOI->hide();
  gi->addWidget(gbNOI, 3, 0, 1, 2);
  gi->setRowStretch(4, 1);
  sPageControl->addTab(tsIncidencia, QStringLiteral("Incidencia"));
  // Individual
  tsIndividual = new QWidget;
  tsIndividual->setObjectName(QStringLiteral("tsIndividual"));
  auto* vi = new QVBoxLayout(tsIndividual);
  // The header receives the address of trabajo_, the same worker that runs and saves use. The
  // member is already constructed when the constructor body starts, so the pointer is valid here.
  cabecera = new CabeceraEmpleado(
      main_.ctx(), QStringLiteral("Seleccionar Empleados (Ctrl+B)"),
      CabeceraEmpleado::Busqueda{{"tbBusquedaPorRFC", "tbBusquedaPorCURP", "tbBusquedaPorReferencia"}, false, &trabajo_},
      tsIndividual);
  // These four members are shortcuts to widgets created by the header. They must be taken after it
  // exists and go away with it.
  edClaveEmpleado = cabecera->edClaveEmpleado;
  sbSeleccionaEmpleado = cabecera->sbSeleccionaEmpleado;
  lblClaveEmpleado = cabecera->lblClaveEmpleado;
  lblNombre = cabecera->lblNombre;
  connect(cabecera, &CabeceraEmpleado::pedido, this, &TfrmAplicarIncidencias::TraeEmpleado);
  // The year, order and search controls go into row 2 of the header's own grid, so that they line
  // up with its columns.
  QGridLayout* ge = cabecera->rejilla;
  seAnioIncidencias = Spin(tsIndividual, "seAnioIncidencias", 1958, 2200, hoy.year());
  cbDescendente = Caja(tsIndividual, "cbDescendente", "Descendente");
  btnBuscarIncidencias = new QPushButton(QStringLiteral("Buscar"), tsIndividual);
  btnBuscarIncidencias->setObjectName(QStringLiteral("btnBuscarIncidencias"));
  ge->addWidget(new QLabel(QStringLiteral("Año"), tsIndividual), 2, 0);
  ge->addWidget(seAnioIncidencias, 2, 1);
  ge->addWidget(cbDescendente, 2, 2, 1, 2);
  ge->addWidget(btnBuscarIncidencias, 2, 4);
  vi->addWidget(cabecera);
  // The title is passed as a function, not as text, so it carries the employee key that is in the
  // label when the list asks for it.
  listaIncidencias = new TfraListaConsulta(
      main_, QStringLiteral("Incidencias"),
      [this] { return QStringLiteral("Incidencias del Empleado: %1").arg(ClaveEmpleado()); }, false, tsIndividual);
  listaIncidencias->spnlBarraIzquierda->setObjectName(QStringLiteral("pnlGridIncidencias"));
  listaIncidencias->cxView->setObjectName(QStringLiteral("cxViewIncidencias"));
  // A new sort order means a new query, because the order is part of the query text that
  // btnBuscarIncidenciasClick builds from listaIncidencias->orden.
  listaIncidencias->alOrdenar = [this] { btnBuscarIncidenciasClick(); };
  vi->addWidget(listaIncidencias, 1);
  auto* ho = new QHBoxLayout;
  mmObservacionesIndividuales = new QPlainTextEdit(tsIndividual);
  mmObservacionesIndividuales->setObjectName(QStringLiteral("mmObservacionesIndividuales"));
  mmObservacionesIndividuales->setMaximumHeight(60);
  btnLimpiarComentarios = new QPushButton(QStringLiteral("Limpiar"), tsIndividual);
  btnLimpiarComentarios->setObjectName(QStringLiteral("btnLimpiarComentarios"));
  btnGuardarComentarios = new QPushButton(QStringLiteral("Guardar (Ctrl+G)"), tsIndividual);
  btnGuardarComentarios->setObjectName(QStringLiteral("btnGuardarComentarios"));
  lblComentario = Etiqueta(tsIndividual, "lblComentario");
  ho->addWidget(mmObservacionesIndividuales, 1);
  auto* bo = new QVBoxLayout;
  bo->addWidget(btnLimpiarComentarios);
  bo->addWidget(btnGuardarComentarios);
  bo->addWidget(lblComentario);
  ho->addLayout(bo);
  vi->addLayout(ho);
  sPageControl->addTab(tsIndividual, QStringLiteral("Individual"));
  // Por Grupo de Empleados
  tsPorGrupoDeEmpleados = new QWidget;
  tsPorGrupoDeEmpleados->setObjectName(QStringLiteral("tsPorGrupoDeEmpleados"));
  auto* vg = new QVBoxLayout(tsPorGrupoDeEmpleados);
  auto* hf = new QHBoxLayout;
  edNombre = new QLineEdit(tsPorGrupoDeEmpleados);
  edNombre->setObjectName(QStringLiteral("edNombre"));
  edNombre->setMaxLength(72);
  edClaveEmpleadoINI = Spin(tsPorGrupoDeEmpleados, "edClaveEmpleadoINI", 0, 999999999);
  edClaveEmpleadoFIN = Spin(tsPorGrupoDeEmpleados, "edClaveEmpleadoFIN", 0, 999999999);
  bbBuscar =
      BotonIcono(tsPorGrupoDeEmpleados, "bbBuscar", QStringLiteral("Ejecutar Consulta"), QStyle::SP_BrowserReload);
  hf->addWidget(new QLabel(QStringLiteral("Nombre"), tsPorGrupoDeEmpleados));
  hf->addWidget(edNombre, 1);
  hf->addWidget(new QLabel(QStringLiteral("Clave de"), tsPorGrupoDeEmpleados));
  hf->addWidget(edClaveEmpleadoINI);
  hf->addWidget(new QLabel(QStringLiteral("a"), tsPorGrupoDeEmpleados));
  hf->addWidget(edClaveEmpleadoFIN);
  hf->addWidget(bbBuscar);
  vg->addLayout(hf);
  listaEmpleados = new TfraListaConsulta(
      main_, QString(), [] { return QStringLiteral("Empleados (Aplicar Incidencias)"); }, false, tsPorGrupoDeEmpleados);
  listaEmpleados->spnlBarraIzquierda->setObjectName(QStringLiteral("pnlGridEmpleados"));
  listaEmpleados->cxView->setObjectName(QStringLiteral("cxViewEmpleados"));
  // Sorting repeats the search as well, so changes made to the name or key filters since the last
  // search also take effect.
  listaEmpleados->alOrdenar = [this] { bbBuscarClick(); };
  vg->addWidget(listaEmpleados, 1);
  sPageControl->addTab(tsPorGrupoDeEmpleados, QStringLiteral("Por Grupo de Empleados"));
  // Resultados
  tsResultados = new QWidget;
  tsResultados->setObjectName(QStringLiteral("tsResultados"));
  auto* vr = new QVBoxLayout(tsResultados);
  mmResultados = new QPlainTextEdit(tsResultados);
  mmResultados->setObjectName(QStringLiteral("mmResultados"));
  mmResultados->setReadOnly(true);
  vr->addWidget(mmResultados);
  sPageControl->addTab(tsResultados, QStringLiteral("Resultados"));
  // Observaciones
  tsObservaciones = new QWidget;
  tsObservaciones->setObjectName(QStringLiteral("tsObservaciones"));
  auto* vo = new QVBoxLayout(tsObservaciones);
  mmObservaciones = new QPlainTextEdit(tsObservaciones);
  mmObservaciones->setObjectName(QStringLiteral("mmObservaciones"));
  btnLimpiarObservaciones = new QPushButton(QStringLiteral("Limpiar"), tsObservaciones);
  btnLimpiarObservaciones->setObjectName(QStringLiteral("btnLimpiarObservaciones"));
  vo->addWidget(mmObservaciones);
  vo->addWidget(btnLimpiarObservaciones, 0, Qt::AlignLeft);
  sPageControl->addTab(tsObservaciones, QStringLiteral("Observaciones"));
  v->addWidget(sPageControl, 1);

  avance = new TfraAvance("ProgressBar", this);
  v->addWidget(avance);
  // Cancelling only leaves a request. The run notices it through Cancelado after its next progress
  // report, so the call under way is completed first.
  connect(avance->btnCancelar, &QPushButton::clicked, this, [this] { trabajo_.Cancela(); });
  // The signal serves as a wake-up; the figures come from the counters in progreso_. The Corriendo
  // test drops a report that is delivered after the outcome, which would otherwise move the bar
  // again.
  connect(&trabajo_, &TrabajoTerminales::Avance, this, [this] {
    if (Corriendo()) avance->Muestra(progreso_->hechas, progreso_->total);
  });

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmAplicarIncidencias::Nuevo);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmAplicarIncidencias::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmAplicarIncidencias::btnSuprimirClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmAplicarIncidencias::btnAyudaClick);
  connect(btnBuscarIncidencias, &QPushButton::clicked, this, &TfrmAplicarIncidencias::btnBuscarIncidenciasClick);
  connect(bbBuscar, &QToolButton::clicked, this, &TfrmAplicarIncidencias::bbBuscarClick);
  connect(btnGuardarComentarios, &QPushButton::clicked, this, &TfrmAplicarIncidencias::btnGuardarComentariosClick);
  connect(btnLimpiarComentarios, &QPushButton::clicked, mmObservacionesIndividuales, &QPlainTextEdit::clear);
  connect(btnLimpiarObservaciones, &QPushButton::clicked, mmObservaciones, &QPlainTextEdit::clear);
  connect(sbSeleccionaIncidencias, &QToolButton::clicked, this, &TfrmAplicarIncidencias::sbSeleccionaIncidenciasClick);
  connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, &TfrmAplicarIncidencias::sbSeleccionaEmpleadoClick);
  // The end date follows the start date, so a one-day period needs a single entry. For a longer
  // one the start has to be set first and the end afterwards, since each change of the start
  // overwrites the end.
  connect(dtFechaINI, &QDateEdit::dateChanged, dtFechaFIN, &QDateEdit::setDate);
  // The signal is clicked, which Qt emits for the user's action and not for setChecked. Code that
  // sets these boxes therefore has to call MuestraAplicar itself, as Nuevo and TraeIncidencia do.
  for (QCheckBox* c : {cbAfectarDia, cbEntrarTarde, cbSalirTemprano})
    connect(c, &QCheckBox::clicked, this, [this] { MuestraAplicar(); });
  // Marking a sanction forces a whole day without pay. Unmarking it leaves the other two boxes as
  // they are, because their former state is not kept.
  connect(cbSancion, &QCheckBox::clicked, this, [this](bool marcado) {
    if (!marcado) return;
    cbAfectarDia->setChecked(true);
    cbConGoceDeSueldo->setChecked(false);
    MuestraAplicar();
  });
  // Qt emits editingFinished on Enter and also when the box loses focus. In the second case
  // hasFocus is already false, so leaving the box, for instance because a notice opens, does not
  // start a lookup.
  connect(edClaveIncidencia, &QSpinBox::editingFinished, this, [this] {
    if (edClaveIncidencia->hasFocus()) TraeIncidencia(edClaveIncidencia->value());
  });
  // The editor mirrors the current row and is emptied when there is none. Text that has not been
  // saved is replaced as soon as the row changes.
  connect(listaIncidencias, &TfraListaConsulta::filaCambiada, this, [this] {
    const auto r = listaIncidencias->Actual();
    mmObservacionesIndividuales->setPlainText(r ? r->value(QStringLiteral("Observaciones")).toString() : QString());
  });
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_B), sbSeleccionaIncidencias);
  // The active tab decides whom a run affects, so the window opens on the one for a single
  // employee.
  sPageControl->setCurrentWidget(tsIndividual);
  Nuevo();
}

// An empty label converts to 0, which the callers read as "nothing selected". The same holds for
// ClaveEmpleado.
int TfrmAplicarIncidencias::ClaveIncidencia() const { return lblClaveIncidencia->text().toInt(); }
int TfrmAplicarIncidencias::ClaveEmpleado() const { return lblClaveEmpleado->text().toInt(); }

// Changes visibility only; the values of hidden boxes stay. Parametros goes by the check boxes and
// not by what is visible. Hours and minutes appear in pairs, each pair with its own check box.
void TfrmAplicarIncidencias::MuestraAplicar() {
  gbAplicar->setVisible(!cbAfectarDia->isChecked());
  seHorasEntrarTarde->setVisible(cbEntrarTarde->isChecked());
  seMinutosEntrarTarde->setVisible(cbEntrarTarde->isChecked());
  seHorasSalirTemprano->setVisible(cbSalirTemprano->isChecked());
  seMinutosSalirTemprano->setVisible(cbSalirTemprano->isChecked());
}

// Returns the form to a whole-day incidence without pay, dated today, with no incidence chosen. It
// also serves TraeEmpleado when no employee is found. The folio, the second-incidence box and the
// NOI figures are not touched here.
void TfrmAplicarIncidencias::Nuevo() {
  cabecera->Limpia();
  for (QLabel* l : {lblClaveIncidencia, lblDescripcionIncidencia}) l->clear();
  // Setting the value in code does not emit editingFinished, so this reset starts no lookup.
  edClaveIncidencia->setValue(0);
  cbAfectarDia->setChecked(true);
  cbConGoceDeSueldo->setChecked(false);
  MuestraAplicar();
  // The start goes first because changing it also moves the end.
  dtFechaINI->setDate(QDate::currentDate());
  dtFechaFIN->setDate(QDate::currentDate());
  mmObservaciones->clear();
  listaEmpleados->Cierra();
}

// The lookup has three outcomes. A database error leaves the incidence on screen as it was, an
// unknown key clears it, and a known key fills the labels and the options from the catalogue.
void TfrmAplicarIncidencias::TraeIncidencia(int clave) {
  const auto i = LeeIncidencia(main_.ctx().db(), clave);
  if (!i) {
    avisos::Error(i.error());
    return;
  }
  // The outer result was good, so the query worked; the inner one is empty when the key does not
  // exist. Clearing the label brings ClaveIncidencia back to 0, which makes Corre refuse to run
  // with the previous incidence.
  if (!*i) {
    avisos::Informacion(TextoIncidenciaNoRegistrada(clave));
    lblClaveIncidencia->clear();
    lblDescripcionIncidencia->clear();
    cbAfectarDia->setChecked(true);
    cbConGoceDeSueldo->setChecked(false);
    MuestraAplicar();
    avisos::Simple(QStringLiteral("Esta clave no ha sido registrada"));
    return;
  }
  const IncidenciaCatalogo& c = **i;
  lblClaveIncidencia->setText(QString::number(c.clave));
  lblDescripcionIncidencia->setText(c.descripcion);
  cbAfectarDia->setChecked(c.afectarDia);
  cbEntrarTarde->setChecked(c.entrarTarde);
  cbSalirTemprano->setChecked(c.salirTemprano);
  cbConGoceDeSueldo->setChecked(c.conGoceDeSueldo);
  cbSancion->setChecked(c.sancion);
  // Needed after the setChecked calls, which do not trigger the clicked handlers.
  MuestraAplicar();
  // Both conditions must hold: payroll type 0 and an incidence that counts as an absence. Hiding
  // the group does not reset its fields, and Parametros reads them either way.
  gbNOI->setVisible(main_.ctx().gTipoNomina == 0 && c.esFalta);
}

// The search type is clamped before the cast so that it stays within the four kinds: 7 becomes 3
// and -1 becomes 0. The notice is shown before the result is tested, so it appears whether or not
// an employee was found. Without an employee the whole form is reset, the chosen incidence
// included.
void TfrmAplicarIncidencias::TraeEmpleado(int clave, const QString& texto, int tipo) {
  const auto fila = LeeEmpleado(main_.ctx(), clave, texto, BusquedaEmpleado(std::clamp(tipo, 0, 3)));
  MuestraAviso(fila.aviso);
  if (!fila) {
    Nuevo();
    return;
  }
  cabecera->Muestra(*fila);
  // Has to follow Muestra, because the search takes the employee from the header's label.
  btnBuscarIncidenciasClick();
}

// Copies the form into plain values on the window's thread. The worker then needs no widget, and
// edits made during a run do not affect it.
ParametrosIncidencia TfrmAplicarIncidencias::Parametros() const {
  ParametrosIncidencia p;
  p.incidencia = ClaveIncidencia();
  p.desde = dtFechaINI->date();
  p.hasta = dtFechaFIN->date();
  // The time is sent in minutes: 2 hours and 30 minutes give 2 * 60 + 30 = 150. With the box
  // unmarked the result is 0, whatever the hidden spin boxes hold.
  p.minutosEntrarTarde =
      cbEntrarTarde->isChecked() ? seHorasEntrarTarde->value() * 60 + seMinutosEntrarTarde->value() : 0;
  p.minutosSalirTemprano =
      cbSalirTemprano->isChecked() ? seHorasSalirTemprano->value() * 60 + seMinutosSalirTemprano->value() : 0;
  p.folio = edFolio->text();
  p.observaciones = mmObservaciones->toPlainText();
  // Selects the day's first or second incidence; the box unmarked means 1.
  p.num = cbSegundaIncidencia->isChecked() ? 2 : 1;
  p.porCienFalta = edPorCienFalta->value();
  p.pagaEmpresa = cbPagaEmpresa->isChecked() ? 1 : 0;
  p.porCienEmpresa = edPorCienEmpresa->value();
  p.certificadoIMSS = edCertificadoIMSS->text();
  p.porCienIMSS = edPorCienIMSS->value();
  return p;
}

// Shared path for applying (true) and removing (false). Everything the worker needs is checked and
// gathered first; the window is marked busy only when the request is complete, so the early
// returns have nothing to undo.
void TfrmAplicarIncidencias::Corre(bool aplicar) {
  QWidget* pagina = sPageControl->currentWidget();
  // A group run needs the list's rows. When EsperaFilas returns true this call ends, and the
  // lambda it was given repeats Corre with the same aplicar. The repeat reads the active tab and
  // the form afresh. The individual tab does not use this list and skips the wait.
  if (pagina != tsIndividual && listaEmpleados->EsperaFilas([this, aplicar] { Corre(aplicar); })) return;
  // Comes before mmResultados is cleared, so a request refused here leaves the previous results
  // readable.
  if (pagina == tsIncidencia || (aplicar && pagina == tsResultados)) {
    avisos::Informacion(kFicha);
    return;
  }
  mmResultados->clear();
  if (aplicar) {
    mmResultados->appendPlainText(QStringLiteral("Restultados del proceso:"));
    mmResultados->appendPlainText(QStringLiteral("Fecha y Hora: ") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    mmResultados->appendPlainText(QString());
  }
  // Only these two tabs name employees; from here on, the target is either the single employee or
  // the listed group.
  if (pagina != tsIndividual && pagina != tsPorGrupoDeEmpleados) return;
  const bool individual = pagina == tsIndividual;
  const ParametrosIncidencia p = Parametros();
  if (p.incidencia == 0) {
    avisos::Informacion(QStringLiteral("Seleccione una incidencia del cátalogo"));
    return;
  }
  // The worker gets a list in both cases: one key for the individual tab, or the keys of the
  // listed group.
  QVector<int> empleados;
  if (individual) {
    if (ClaveEmpleado() == 0) {
      avisos::Informacion(QStringLiteral("Seleccione un Empleado"));
      return;
    }
    empleados << ClaveEmpleado();
  } else {
    if (listaEmpleados->Filas() == 0) {
      avisos::Informacion(QStringLiteral("No se ha seleccionado a quien se va a aplicar la incidencia"));
      return;
    }
    empleados = listaEmpleados->Claves();
  }
  // One job at a time: progreso_ and the saved button states belong to a single run and would be
  // overwritten by a second.
  if (Corriendo()) return;
  PedidoIncidencias pedido;
  pedido.parametros = p;
  pedido.empleados = empleados;
  pedido.aplicar = aplicar;
  // Set for a single employee only; a group run goes without it.
  pedido.reglas = individual;
  // The first arg call fills %1 and %2 together and the second fills %3. Removing incidence 7 from
  // employee 120 gives "Aplicar Incidencias. Empleado:120 Suprimió Incidencia: 7"; applying it to
  // a group gives "Aplicar Incidencias. Empleado:Varios Incidencia: 7".
  pedido.referencia = QStringLiteral("Aplicar Incidencias. Empleado:%1 %2Incidencia: %3")
                          .arg(individual ? QString::number(ClaveEmpleado()) : QStringLiteral("Varios"),
                               aplicar ? QString() : QStringLiteral("Suprimió "))
                          .arg(p.incidencia);
  // Reset before the task starts, while no worker is writing; otherwise the first progress report
  // could show the last run's figures.
  progreso_->hechas = progreso_->total = 0;
  avance->Inicia(0);
  Ocupado(true);
  // The task holds copies: the login is taken here, on the window's thread, and the shared pointer
  // keeps the counters alive for as long as the worker uses them. The window itself is captured
  // only by the outcome handler, which gets this as its context object.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), pedido, progreso = progreso_](PasoTerminal& paso) {
        // The callback stores both counters before it signals, so the window finds the new figures
        // when it reads them. Its return value decides whether to go on: false, after a cancel
        // request, ends the run.
        return CorreIncidencias(login, pedido, [&](int hechas, int total) {
          progreso->hechas = hechas;
          progreso->total = total;
          paso.Avance(QString());
          return !paso.Cancelado();
        });
      },
      this, [this, individual](const ResultadoIncidencias& r) { MuestraCorrida(r, individual); });
}

// Going busy remembers which bar buttons were enabled, and going idle restores just those, so a
// button disabled for another reason is not switched on by a run. Calls must alternate: a second
// true in a row would record the disabled state as the one to restore.
void TfrmAplicarIncidencias::Ocupado(bool ocupado) {
  QAbstractButton* botones[] = {btnGuardar, btnSuprimir};
  for (int i = 0; i < 2; ++i) {
    if (ocupado) habilitados_[i] = botones[i]->isEnabled();
    botones[i]->setEnabled(!ocupado && habilitados_[i]);
  }
  btnGuardarComentarios->setEnabled(!ocupado);
  if (!ocupado) avance->Termina();
}

// Frees the window first, so the buttons work again whichever way the run ended. Terminado is
// emitted last on both paths, after the outcome has been shown.
void TfrmAplicarIncidencias::MuestraCorrida(const ResultadoIncidencias& r, bool individual) {
  Ocupado(false);
  // Without a connection nothing was applied, so there are no result lines to show and no list to
  // refresh.
  if (!r.conexion.isEmpty()) {
    avisos::Error(ConDetalle(kMsgConexionDB + QStringLiteral(": no se aplicó ningún cambio. Revise la conexión con "
                                                             "el servidor y vuelva a intentarlo."),
                             r.conexion));
    emit Terminado();
    return;
  }
  avisos::Muestra(r.mensajesReglas);
  for (const QString& l : r.resultados) mmResultados->appendPlainText(l);
  // A single employee's incidences are on screen and may have changed, so they are queried again.
  // A group run leaves that list alone.
  if (individual) btnBuscarIncidenciasClick();
  avisos::MuestraError(r.bitacora);
  // The results tab is brought forward only when something was rejected; otherwise the user stays
  // on the tab in use.
  if (r.hayRechazos) sPageControl->setCurrentWidget(tsResultados);
  if (!r.errores.isEmpty()) avisos::Error(r.errores);
  emit Terminado();
}

void TfrmAplicarIncidencias::btnGuardarClick() { Corre(true); }
void TfrmAplicarIncidencias::btnSuprimirClick() { Corre(false); }

// Serves the button, a change of sort order, a newly loaded employee and the refresh after a run
// or a save, so the employee check is repeated here for all of them.
void TfrmAplicarIncidencias::btnBuscarIncidenciasClick() {
  if (ClaveEmpleado() == 0) {
    avisos::Informacion(QStringLiteral("Seleccione un empleado"));
    return;
  }
  // Until the user picks a column, the list is ordered by "1".
  const QString orden = listaIncidencias->orden ? TextoOrden(*listaIncidencias->orden) : QStringLiteral("1");
  listaIncidencias->Carga(ConsultaIncidenciasEmpleado(ClaveEmpleado(), seAnioIncidencias->value(),
                                                      main_.ctx().gTipoNomina, orden, cbDescendente->isChecked()));
}

// Reads the filters anew on each call. Until the user picks a column, the order is "2".
void TfrmAplicarIncidencias::bbBuscarClick() {
  FiltroEmpleados f;
  f.nombre = edNombre->text();
  f.claveIni = edClaveEmpleadoINI->value();
  f.claveFin = edClaveEmpleadoFIN->value();
  f.ordenarPor = listaEmpleados->orden ? TextoOrden(*listaEmpleados->orden) : QStringLiteral("2");
  listaEmpleados->Carga(ConsultaGrupoEmpleados(f, main_.ctx(), QStringLiteral("E.ClaveProyecto")));
}

// Saves the editor's text to the incidence in the current row. It first waits for the list if
// necessary, by the same scheme as Corre, and asks for the right to modify only once there is a
// row to change.
void TfrmAplicarIncidencias::btnGuardarComentariosClick() {
  if (listaIncidencias->EsperaFilas([this] { btnGuardarComentariosClick(); })) return;
  const auto r = listaIncidencias->Actual();
  if (!r) {
    avisos::Simple(QStringLiteral("Seleccione un empleado con con incidencias"));
    return;
  }
  if (!PuedeModificar(main_, QStringLiteral("mnuAplicarIncidencias"))) return;
  if (Corriendo()) return;
  // The position is noted now because the refresh after saving replaces the rows.
  const int fila = listaIncidencias->filaActual();
  Ocupado(true);
  // The row's key fields and the text are copied when the lambda is created, on the window's
  // thread, so selecting another row meanwhile does not redirect the save. The key comes from the
  // row itself and not from the header's label.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), empleado = r->value(QStringLiteral("ClaveEmpleado")).toInt(),
       fecha = r->value(QStringLiteral("FechaIncidencia")).toDate(),
       incidencia = r->value(QStringLiteral("ClaveIncidencia")).toInt(), num = r->value(QStringLiteral("Num")).toInt(),
       texto = mmObservacionesIndividuales->toPlainText()](PasoTerminal&) -> Resultado<> {
        // The worker opens its own context because a Qt SQL connection may be used only in the
        // thread that created it.
        const auto ctx = login.Abre();
        if (!ctx) return Error{ConDetalle(kMsgConexionDB, ctx.error())};
        return AplicacionIncidencias(**ctx).GuardaObservaciones(empleado, fecha, incidencia, num, texto);
      },
      this, [this, fila](const Resultado<>& g) {
        Ocupado(false);
        if (!g) {
          // On failure the list is not reloaded, so the text stays in the editor and can be saved
          // again.
          avisos::Simple(QStringLiteral("Error al actualizar los datos.\r\r") + g.error());
        } else {
          lblComentario->setText(QStringLiteral("Guardando..."));
          // The label is the timer's context object, so if the window is closed within the 200 ms
          // the call is dropped.
          QTimer::singleShot(200, lblComentario, &QLabel::clear);
          btnBuscarIncidenciasClick();
          // The selection waits for the reloaded rows. It restores a position, not a key, so it
          // finds the same incidence as long as the reload returns the rows in the same order.
          listaIncidencias->AlCargar([this, fila] { listaIncidencias->seleccionaFila(fila); });
        }
        emit Terminado();
      });
}

void TfrmAplicarIncidencias::sbSeleccionaIncidenciasClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarIncidencias"), QStringLiteral("AplicarIncidencias"), this,
                        sbSeleccionaIncidencias);
}

void TfrmAplicarIncidencias::sbSeleccionaEmpleadoClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("AplicarIncidencias"), this,
                        sbSeleccionaEmpleado);
}

void TfrmAplicarIncidencias::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Aplicar Incidencias")); }

}  // namespace tornix::db25
