/*
 * Builds the statistics screen and turns its controls into one ConsultaEstadistica for the
 * embedded TfraGraficaPeriodos, which calculates and shows the result. The current tab decides the
 * scope, and the key comes from that page's label, not from its edit: a lookup by one of the Trae
 * slots has to fill the label first. A run checks scope and key, clears the former result and only
 * then calculates. Tab and combo positions are cast straight to enums, so the order in which they
 * are added is part of the logic.
 */
#include "Estadisticas.h"

#include "GraficaPeriodos.h"

#include "attendance/context/Avisos.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// A scope page: its key edit, key and description labels and lookup button.
QWidget* Pagina(const QString& nombre, const QString& sufijo, const QString& titulo, QLineEdit*& ed, QLabel*& clave,
                QLabel*& descripcion, QToolButton*& boton, const QString& nombreBoton, const QString& hint) {
  // The references are out parameters: the caller passes the screen's own members, which keep
  // pointing at the controls once the page sits in the tab widget. The page is created without a
  // parent and gets one from addTab.
  auto* p = new QWidget;
  p->setObjectName(nombre);
  auto* l = new QHBoxLayout(p);
  l->addWidget(new QLabel(titulo));
  ed = new QLineEdit;
  // The suffix completes the object names: "Departamento" gives edClaveDepartamento,
  // lblClaveDepartamento and lblDescripcionDepartamento, the same names as the members.
  ed->setObjectName(QStringLiteral("edClave") + sufijo);
  // Besides limiting the keys, the validator holds back returnPressed while the text is not
  // acceptable, so Enter on an emptied edit or on 40000 starts no lookup.
  ed->setValidator(new QIntValidator(0, 32767, ed));
  ed->setText(QStringLiteral("0"));
  QFont f = ed->font();
  f.setBold(true);
  ed->setFont(f);
  ed->setMaximumWidth(80);
  boton = new QToolButton;
  boton->setObjectName(nombreBoton);
  boton->setText(QStringLiteral("..."));
  boton->setToolTip(hint);
  clave = new QLabel;
  clave->setObjectName(QStringLiteral("lblClave") + sufijo);
  descripcion = new QLabel;
  descripcion->setObjectName(QStringLiteral("lblDescripcion") + sufijo);
  l->addWidget(ed);
  l->addWidget(boton);
  l->addWidget(clave);
  l->addWidget(descripcion, 1);
  return p;
}

}  // namespace

// Controls first, connections last: the connects at the end use pointers that Pagina and the lines
// in between fill in.
TfrmEstadisticas::TfrmEstadisticas(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmEstadisticas"));
  auto* raiz = new QVBoxLayout(this);

  sPageControl = new QTabWidget;
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("tsGeneral"));
  // The tabs must be added in the order of AlcanceEstadistica's values, because alcance() casts
  // the tab index. A tab inserted before another one shifts the scope of those after it.
  sPageControl->addTab(general, QStringLiteral("General"));
  sPageControl->addTab(
      Pagina(QStringLiteral("tsPorDepartamento"), QStringLiteral("Departamento"), QStringLiteral("Departamento"),
             edClaveDepartamento, lblClaveDepartamento, lblDescripcionDepartamento, sbSeleccionaDepartamento,
             QStringLiteral("sbSeleccionaDepartamento"), QStringLiteral("Seleccionar un Departamento (Ctrl+B)")),
      QStringLiteral("Por departamento"));
  sPageControl->addTab(Pagina(QStringLiteral("tsPuesto"), QStringLiteral("Puesto"), QStringLiteral("Puesto"),
                              edClavePuesto, lblClavePuesto, lblDescripcionPuesto, sbSeleccionaPuestos,
                              QStringLiteral("sbSeleccionaPuestos"), QString()),
                       QStringLiteral("Por Puesto"));
  sPageControl->addTab(
      Pagina(QStringLiteral("tsSucursal"), QStringLiteral("Sucursal"), QStringLiteral("Sucursal"), edClaveSucursal,
             lblClaveSucursal, lblDescripcionSucursal, sbSeleccionaSucursales, QStringLiteral("sbSeleccionaSucursales"),
             QStringLiteral("Seleccionar una Sucursal (Ctrl+B)")),
      QStringLiteral("Por Sucursal"));
  sPageControl->setMaximumHeight(90);
  raiz->addWidget(sPageControl);

  auto* barra = new QHBoxLayout;
  barra->addWidget(new QLabel(QStringLiteral("Año")));
  seAnio = new QSpinBox;
  seAnio->setObjectName(QStringLiteral("seAnio"));
  // The range has to come before the value: a new QSpinBox stops at 99 and would cut the current
  // year down to that.
  seAnio->setRange(1958, 2200);
  seAnio->setValue(QDate::currentDate().year());
  barra->addWidget(seAnio);
  cbTipoIncidencia = new QComboBox;
  cbTipoIncidencia->setObjectName(QStringLiteral("cbTipoIncidencia"));
  // The position of each text is its Medida value: "Horas de labor", third in the list, is sent as
  // Medida(2). Reordering the texts changes what is calculated, not only what is shown.
  cbTipoIncidencia->addItems({QStringLiteral("Faltas o Ausentismo"), QStringLiteral("Número de Retardos"),
                              QStringLiteral("Horas de labor"), QStringLiteral("Tiempo acumulado en Retados"),
                              QStringLiteral("TiempoExtra")});
  barra->addWidget(cbTipoIncidencia);
  cbPeriodo = new QComboBox;
  cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
  // Positions again stand for enum values: "Quincenal" is sent as Periodo(1).
  cbPeriodo->addItems({QStringLiteral("Mensual"), QStringLiteral("Quincenal"), QStringLiteral("Semanal")});
  barra->addWidget(cbPeriodo);
  btnEjecutarConsulta = new QToolButton;
  btnEjecutarConsulta->setObjectName(QStringLiteral("btnEjecutarConsulta"));
  btnEjecutarConsulta->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  barra->addWidget(btnEjecutarConsulta);
  cbQuitarIncidencias = new QCheckBox(QStringLiteral("Quitar incidencias con goce de sueldo"));
  cbQuitarIncidencias->setObjectName(QStringLiteral("cbQuitarIncidencias"));
  cbQuitarIncidencias->setToolTip(
      QStringLiteral("Activado, se descontarán de las faltas o retardos las incidencias con goce de sueldo"));
  barra->addWidget(cbQuitarIncidencias);
  barra->addStretch(1);
  btnAyuda = new QToolButton;
  btnAyuda->setObjectName(QStringLiteral("btnAyuda"));
  btnAyuda->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  btnAyuda->setToolTip(QStringLiteral("Ayuda (F1)"));
  barra->addWidget(btnAyuda);
  raiz->addLayout(barra);

  resultado = new TfraGraficaPeriodos;
  // These members are shortcuts to widgets and actions of resultado, so they can be read only
  // after it is created and are not to be deleted here.
  pgIncidencias = resultado->pgIncidencias;
  ChartIncidencias = resultado->ChartIncidencias;
  mnuCopiar = resultado->mnuCopiar;
  mnuGuardarComo = resultado->mnuGuardarComo;
  mnuImprimir = resultado->mnuImprimir;
  mnu3D = resultado->mnu3D;
  mnuEjes = resultado->mnuEjes;
  raiz->addWidget(resultado, 1);

  connect(btnEjecutarConsulta, &QToolButton::clicked, this, &TfrmEstadisticas::btnEjecutarConsultaClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmEstadisticas::btnAyudaClick);
  connect(sbSeleccionaDepartamento, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaDepartamentoClick);
  connect(sbSeleccionaPuestos, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaPuestosClick);
  connect(sbSeleccionaSucursales, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaSucursalesClick);
  // Enter looks up the typed number; until then the typed text has no effect on a run.
  connect(edClaveDepartamento, &QLineEdit::returnPressed, this,
          [this] { TraeDepartamento(edClaveDepartamento->text().toInt()); });
  connect(edClavePuesto, &QLineEdit::returnPressed, this, [this] { TraePuesto(edClavePuesto->text().toInt()); });
  connect(edClaveSucursal, &QLineEdit::returnPressed, this, [this] { TraeSucursal(edClaveSucursal->text().toInt()); });
  AtajoDeFrame(this, QKeySequence(Qt::Key_F1), btnAyuda);
}

// Index 0 is the General tab, and the four tabs of the constructor give 0 to 3.
AlcanceEstadistica TfrmEstadisticas::alcance() const { return AlcanceEstadistica(sPageControl->currentIndex()); }

// Answers the key of the record last looked up on the current page, not the text being typed: with
// 12 typed but no Enter, the label still holds the former key. A label starts out empty, and toInt
// of an empty text is 0, so a page without a lookup gives 0, the same as General. ValidaAlcance
// receives that 0 together with the scope and decides whether the run goes on.
int TfrmEstadisticas::claveAlcance() const {
  const QLabel* l = nullptr;
  switch (alcance()) {
    case AlcanceEstadistica::Departamento: l = lblClaveDepartamento; break;
    case AlcanceEstadistica::Puesto: l = lblClavePuesto; break;
    case AlcanceEstadistica::Sucursal: l = lblClaveSucursal; break;
    case AlcanceEstadistica::General:
    case AlcanceEstadistica::Empleado: return 0;  // no page of this screen
  }
  return l->text().trimmed().toInt();
}

// The labels are written from r after the result has gone to avisos::Muestra, whatever that result
// was, so they show what r holds at that point. The key label takes the record's own key rather
// than `clave`, and it is the one claveAlcance reads later.
void TfrmEstadisticas::TraeDepartamento(int clave) {
  TDepartamento r;
  avisos::Muestra(main_.ctx().TraeDepartamento(clave, r));
  lblClaveDepartamento->setText(QString::number(r.ClaveDepartamento));
  lblDescripcionDepartamento->setText(r.DescripcionDepartamento);
}

// Works as TraeDepartamento does. The edit is left alone, so a key that arrives from elsewhere
// than the edit shows up just in the labels.
void TfrmEstadisticas::TraePuesto(int clave) {
  TPuesto r;
  avisos::Muestra(main_.ctx().TraePuesto(clave, r));
  lblClavePuesto->setText(QString::number(r.ClavePuesto));
  lblDescripcionPuesto->setText(r.DescripcionPuesto);
}

// Only the labels of the branch page change; each page therefore keeps its own key while the user
// moves between tabs.
void TfrmEstadisticas::TraeSucursal(int clave) {
  TSucursal r;
  avisos::Muestra(main_.ctx().TraeSucursal(clave, r));
  lblClaveSucursal->setText(QString::number(r.ClaveSucursal));
  lblDescripcionSucursal->setText(r.DescripcionSucursal);
}

void TfrmEstadisticas::sbSeleccionaDepartamentoClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarDepartamentos"), QStringLiteral("Estadisticas"), this,
                        sbSeleccionaDepartamento);
}
void TfrmEstadisticas::sbSeleccionaPuestosClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarPuestos"), QStringLiteral("Estadisticas"), this,
                        sbSeleccionaPuestos);
}
void TfrmEstadisticas::sbSeleccionaSucursalesClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarSucursales"), QStringLiteral("Estadisticas"), this,
                        sbSeleccionaSucursales);
}

void TfrmEstadisticas::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Estadísticas")); }

// A warning from ValidaAlcance ends the run before Limpia, so the former grid and chart stay on
// the screen. Past that point the old result is gone, and the title is set only when Calcula
// answers one.
void TfrmEstadisticas::btnEjecutarConsultaClick() {
  const AlcanceEstadistica a = alcance();
  const int clave = claveAlcance();
  if (const auto aviso = ValidaAlcance(a, clave)) {
    avisos::Advertencia(*aviso);
    return;
  }
  resultado->Limpia();
  ConsultaEstadistica c;
  // The casts rely on the item order set in the constructor; the combos are not editable and start
  // on their first item, so an index exists without the user choosing one.
  c.medida = Medida(cbTipoIncidencia->currentIndex());
  c.periodo = Periodo(cbPeriodo->currentIndex());
  c.alcance = a;
  c.clave = clave;
  c.anio = seAnio->value();
  c.quitarIncidencias = cbQuitarIncidencias->isChecked();
  // The chart's title is rich text: the line break between the captions as <br>.
  if (const auto t = resultado->Calcula(main_.ctx().db(), c))
    resultado->grafica()->setTitle(t->titulo.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

QVector<double> TfrmEstadisticas::ValoresSerie() const { return resultado->ValoresSerie(); }

QStringList TfrmEstadisticas::EtiquetasSerie() const { return resultado->EtiquetasSerie(); }

// Puts newlines back where btnEjecutarConsultaClick set rich-text breaks, so a title of two
// captions comes back as two lines. The replacement works on a copy, and the chart keeps its own
// title.
QString TfrmEstadisticas::Titulo() const {
  return resultado->grafica()->title().replace(QStringLiteral("<br>"), QStringLiteral("\n"));
}

}  // namespace tornix::db25
