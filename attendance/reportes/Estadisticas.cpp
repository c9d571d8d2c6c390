/*
 * Shows attendance statistics for a year as a table and a bar chart, for the whole company or for
 * one department, position or branch. The tabs choose the scope, and the lookups leave the
 * confirmed key in a label, from which claveAlcance reads it. Running the query checks that scope,
 * empties the chart, hands the choices to CalculaEstadistica and passes the result to Llena, which
 * fills the grid through InitPeriodos and then draws the bars. The order of the tabs and of the
 * combo entries is part of the logic, since their indexes are cast straight to enums. The chart
 * itself is the store that ValoresSerie, EtiquetasSerie and Titulo read back.
 */
#include "Estadisticas.h"

#include "attendance/app/Avisos.h"
#include "attendance/catalogos/Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace tornix::db25 {

namespace {

// A scope page: its key edit, key and description labels and lookup button.
QWidget* Pagina(const QString& nombre, const QString& sufijo, const QString& titulo, QLineEdit*& ed, QLabel*& clave,
                QLabel*& descripcion, QToolButton*& boton, const QString& nombreBoton, const QString& hint) {
  // The edit, labels and button are handed back through the reference parameters, so the caller's
  // members point at them. The layout is installed on the page, which makes the page their parent;
  // the page has no parent of its own until addTab takes it.
  auto* p = new QWidget;
  p->setObjectName(nombre);
  auto* l = new QHBoxLayout(p);
  l->addWidget(new QLabel(titulo));
  ed = new QLineEdit;
  ed->setObjectName(QStringLiteral("edClave") + sufijo);
  // QLineEdit holds back returnPressed while its validator does not accept the text, so an emptied
  // edit starts no lookup when Return is pressed.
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
  // Both labels start empty, which claveAlcance reads as key 0 until a lookup fills them.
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

// Builds the whole window in code. main is kept as a reference and used by the lookups, the help
// and the query, so it must outlive this widget.
TfrmEstadisticas::TfrmEstadisticas(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmEstadisticas"));
  auto* raiz = new QVBoxLayout(this);

  sPageControl = new QTabWidget;
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("tsGeneral"));
  // The tabs must be added in the order of AlcanceEstadistica: General, Departamento, Puesto,
  // Sucursal. A page inserted between them would make alcance report the wrong scope without any
  // compile error.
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
  seAnio->setRange(1958, 2200);
  seAnio->setValue(QDate::currentDate().year());
  barra->addWidget(seAnio);
  cbTipoIncidencia = new QComboBox;
  cbTipoIncidencia->setObjectName(QStringLiteral("cbTipoIncidencia"));
  // The position of an entry is cast to Medida when the query runs, so this list and the enum must
  // keep the same order; the texts themselves are not examined.
  cbTipoIncidencia->addItems({QStringLiteral("Faltas o Ausentismo"), QStringLiteral("Número de Retardos"),
                              QStringLiteral("Horas de labor"), QStringLiteral("Tiempo acumulado en Retados"),
                              QStringLiteral("TiempoExtra")});
  barra->addWidget(cbTipoIncidencia);
  cbPeriodo = new QComboBox;
  cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
  // Cast by position to Periodo, under the same rule as the measures.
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

  auto* division = new QSplitter;
  pgIncidencias = new QTableWidget;
  pgIncidencias->setObjectName(QStringLiteral("pgIncidencias"));
  pgIncidencias->setColumnCount(4);
  pgIncidencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pgIncidencias->verticalHeader()->hide();
  // The loop header declares both the counter and the array of widths in pixels, one for each of
  // the four columns.
  for (int c = 0, anchos[] = {67, 90, 64, 88}; c < 4; ++c) pgIncidencias->setColumnWidth(c, anchos[c]);
  division->addWidget(pgIncidencias);
  auto* chart = new QChart;
  // The bar sets are labelled with the same periods as the category axis, so a legend would repeat
  // them.
  chart->legend()->hide();
  ChartIncidencias = new QChartView(chart);
  ChartIncidencias->setObjectName(QStringLiteral("ChartIncidencias"));
  ChartIncidencias->setRenderHint(QPainter::Antialiasing);
  // With this policy the view builds its context menu from the actions added to it, in the order
  // they are added below.
  ChartIncidencias->setContextMenuPolicy(Qt::ActionsContextMenu);
  division->addWidget(ChartIncidencias);
  // Extra width goes to the chart, while the table keeps its own when the window grows.
  division->setStretchFactor(1, 1);
  raiz->addWidget(division, 1);

  // Captures by reference, which is sound because it is called just within this constructor. The
  // view owns the action and lists it in its menu.
  const auto accion = [&](const QString& nombre, const QString& texto) {
    auto* a = new QAction(texto, ChartIncidencias);
    a->setObjectName(nombre);
    ChartIncidencias->addAction(a);
    return a;
  };
  mnuCopiar = accion(QStringLiteral("mnuCopiar"), QStringLiteral("Copiar"));
  mnuGuardarComo = accion(QStringLiteral("mnuGuardarComo"), QStringLiteral("Guardar como..."));
  mnuImprimir = accion(QStringLiteral("mnuImprimir"), QStringLiteral("Imprimir"));
  mnu3D = accion(QStringLiteral("mnu3D"), QStringLiteral("3D"));
  mnu3D->setCheckable(true);
  mnuEjes = accion(QStringLiteral("mnuEjes"), QStringLiteral("Ejes"));
  mnuEjes->setCheckable(true);
  mnuEjes->setChecked(true);
  // Draws the view as it stands on screen, at its current size. A new QPixmap has undefined
  // contents, so it is filled before the view is rendered over it. The lambda holds this by value
  // because the slots that copy it run long after the constructor has returned.
  const auto enBlanco = [this] {
    QPixmap p(ChartIncidencias->size());
    p.fill(Qt::white);
    QPainter pintor(&p);
    ChartIncidencias->render(&pintor);
    return p;
  };
  connect(mnuCopiar, &QAction::triggered, this, [enBlanco] { QApplication::clipboard()->setPixmap(enBlanco()); });
  connect(mnuGuardarComo, &QAction::triggered, this, [this, enBlanco] {
    QString archivo = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
    if (archivo.isEmpty()) return;
    // The image is written as BMP whatever name was typed, so the extension is added when missing:
    // "faltas" becomes "faltas.bmp", and "FALTAS.BMP" stays as it is.
    if (!archivo.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) archivo += QStringLiteral(".bmp");
    enBlanco().save(archivo, "BMP");
  });
  connect(mnuImprimir, &QAction::triggered, this, [this] {
    QPrinter impresora;
    QPrintDialog d(&impresora, this);
    // Cancelling the dialog returns before a painter is opened on the printer, so no print job is
    // begun.
    if (d.exec() != QDialog::Accepted) return;
    QPainter pintor(&impresora);
    ChartIncidencias->render(&pintor);
  });
  // Qt Charts draws flat: the 3-D view is a drop shadow.
  connect(mnu3D, &QAction::toggled, this, [this](bool si) { grafica()->setDropShadowEnabled(si); });
  // Acts on the axes the chart has at that moment. Each run replaces them, so Llena reads the same
  // check mark again for the new ones.
  connect(mnuEjes, &QAction::toggled, this, [this](bool si) {
    for (QAbstractAxis* eje : grafica()->axes()) eje->setVisible(si);
  });

  connect(btnEjecutarConsulta, &QToolButton::clicked, this, &TfrmEstadisticas::btnEjecutarConsultaClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmEstadisticas::btnAyudaClick);
  connect(sbSeleccionaDepartamento, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaDepartamentoClick);
  connect(sbSeleccionaPuestos, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaPuestosClick);
  connect(sbSeleccionaSucursales, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaSucursalesClick);
  // Return is what turns a typed key into the chosen one: the lookup copies the record found to
  // the labels. The other two edits work the same way.
  connect(edClaveDepartamento, &QLineEdit::returnPressed, this,
          [this] { TraeDepartamento(edClaveDepartamento->text().toInt()); });
  connect(edClavePuesto, &QLineEdit::returnPressed, this, [this] { TraePuesto(edClavePuesto->text().toInt()); });
  connect(edClaveSucursal, &QLineEdit::returnPressed, this, [this] { TraeSucursal(edClaveSucursal->text().toInt()); });
  AtajoDeFrame(this, QKeySequence(Qt::Key_F1), btnAyuda);
}

QChart* TfrmEstadisticas::grafica() const { return ChartIncidencias->chart(); }

AlcanceEstadistica TfrmEstadisticas::alcance() const { return AlcanceEstadistica(sPageControl->currentIndex()); }

// Reads the key from the label left by the last lookup on the current page, not from the edit. If
// 12 is typed without pressing Return on a page not looked up yet, the result is 0. The General
// page has no key and gives 0 too; ValidaAlcance receives the scope along with the key and decides
// whether the pair can run.
int TfrmEstadisticas::claveAlcance() const {
  const QLabel* l = nullptr;
  switch (alcance()) {
    case AlcanceEstadistica::Departamento: l = lblClaveDepartamento; break;
    case AlcanceEstadistica::Puesto: l = lblClavePuesto; break;
    case AlcanceEstadistica::Sucursal: l = lblClaveSucursal; break;
    case AlcanceEstadistica::General: return 0;
  }
  return l->text().trimmed().toInt();
}

// The label takes the key from the record that was filled in, not the one asked for, and that
// label is what the query will use. TraePuesto and TraeSucursal follow the same pattern.
void TfrmEstadisticas::TraeDepartamento(int clave) {
  TDepartamento r;
  main_.ctx().TraeDepartamento(clave, r);
  lblClaveDepartamento->setText(QString::number(r.ClaveDepartamento));
  lblDescripcionDepartamento->setText(r.DescripcionDepartamento);
}

void TfrmEstadisticas::TraePuesto(int clave) {
  TPuesto r;
  main_.ctx().TraePuesto(clave, r);
  lblClavePuesto->setText(QString::number(r.ClavePuesto));
  lblDescripcionPuesto->setText(r.DescripcionPuesto);
}

void TfrmEstadisticas::TraeSucursal(int clave) {
  TSucursal r;
  main_.ctx().TraeSucursal(clave, r);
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

// Prepares the grid for a result: one row per period with its label in the first column. Clearing
// first matters because Llena leaves some cells unset, and those would otherwise still show the
// previous run's values.
void TfrmEstadisticas::InitPeriodos(const TablaEstadistica& t) {
  pgIncidencias->clearContents();
  pgIncidencias->setRowCount(int(t.filas.size()));
  pgIncidencias->setHorizontalHeaderLabels(
      {t.encabezado, QStringLiteral("Valor"), QStringLiteral("Fracción"), QStringLiteral("Incidencias")});
  // Fortnight labels are aligned left; those of months and weeks are centred.
  const Qt::Alignment alineacion = t.periodo == Periodo::Quincenal ? Qt::AlignLeft : Qt::AlignHCenter;
  for (int r = 0; r < t.filas.size(); ++r) {
    auto* etiqueta = new QTableWidgetItem(t.filas[r].etiqueta);
    etiqueta->setTextAlignment(alineacion | Qt::AlignVCenter);
    pgIncidencias->setItem(r, 0, etiqueta);
  }
}

// Expects a chart without series or axes, since it adds new ones and removes none;
// btnEjecutarConsultaClick clears them beforehand.
void TfrmEstadisticas::Llena(const TablaEstadistica& t) {
  InitPeriodos(t);
  const bool cuenta = EsCuenta(t.medida);
  // Both flags are members that are set here and not cleared here, so once a measure that is not a
  // count has been shown, later counts in this window also get right-aligned values and fractions
  // with two decimals.
  if (!cuenta) valorALaDerecha_ = fraccionDecimal_ = true;
  const QLocale l;
  for (int r = 0; r < t.filas.size(); ++r) {
    const FilaPeriodo& f = t.filas[r];
    // A value that arrives as text is shown untouched; a number is written as an integer with the
    // locale's digit grouping.
    const QString valor =
        f.valor.typeId() == QMetaType::QString ? f.valor.toString() : l.toString(f.valor.toLongLong());
    auto* v = new QTableWidgetItem(valor);
    v->setTextAlignment((valorALaDerecha_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    pgIncidencias->setItem(r, 1, v);
    // Without decimals the fraction is truncated, not rounded: 12.9 shows as 12, and with decimals
    // it shows 12 and 90 hundredths.
    auto* fr = new QTableWidgetItem(fraccionDecimal_ ? l.toString(f.fraccion, 'f', 2) : l.toString(qint64(f.fraccion)));
    fr->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pgIncidencias->setItem(r, 2, fr);
    // An invalid variant means there is no figure for the period, and its cell stays blank instead
    // of showing 0.
    if (f.incidencias.isValid())
      pgIncidencias->setItem(r, 3, new QTableWidgetItem(QString::number(f.incidencias.toLongLong())));
  }
  // One stacked set per period, so each bar takes the palette colour of its row.
  auto* serie = new QStackedBarSeries;
  // Set i holds its value at position i and zeros elsewhere. A series of 4, 7, 2 becomes the sets
  // (4,0,0), (0,7,0) and (0,0,2); stacked, they look like three plain bars in three colours.
  // Labels are taken by the same index, so there must be at least as many of them as values.
  for (int i = 0; i < t.serie.size(); ++i) {
    auto* set = new QBarSet(t.etiquetas[i]);
    for (int j = 0; j < t.serie.size(); ++j) *set << (i == j ? t.serie[i] : 0.0);
    serie->append(set);
  }
  QChart* g = grafica();
  // The order is fixed by Qt Charts: the series and the axis must both belong to the chart before
  // attachAxis can join them. The chart takes ownership of both.
  g->addSeries(serie);
  auto* categorias = new QBarCategoryAxis;
  categorias->append(t.etiquetas);
  g->addAxis(categorias, Qt::AlignBottom);
  serie->attachAxis(categorias);
  auto* valores = new QValueAxis;
  g->addAxis(valores, Qt::AlignLeft);
  serie->attachAxis(valores);
  // The axes are new, so the state of the menu entry has to be applied to them by hand; toggled
  // fires just when the check mark changes.
  for (QAbstractAxis* eje : g->axes()) eje->setVisible(mnuEjes->isChecked());
}

// Runs the query with what is on screen. The scope is checked before anything is cleared, so a
// refused one leaves the previous chart and table in place.
void TfrmEstadisticas::btnEjecutarConsultaClick() {
  const AlcanceEstadistica a = alcance();
  const int clave = claveAlcance();
  if (const auto aviso = ValidaAlcance(a, clave)) {
    avisos::Advertencia(*aviso);
    return;
  }
  QChart* g = grafica();
  // This deletes the series, but removeAxis hands the axis back to the caller, hence the delete.
  // The loop can remove as it goes because axes returns a list of its own.
  g->removeAllSeries();
  for (QAbstractAxis* eje : g->axes()) {
    g->removeAxis(eje);
    delete eje;
  }
  ConsultaEstadistica c;
  // The combo positions become enum values here, which is why the entries must follow the enums'
  // order.
  c.medida = Medida(cbTipoIncidencia->currentIndex());
  c.periodo = Periodo(cbPeriodo->currentIndex());
  c.alcance = a;
  c.clave = clave;
  c.anio = seAnio->value();
  c.quitarIncidencias = cbQuitarIncidencias->isChecked();
  const auto t = CalculaEstadistica(main_.ctx().db(), c);
  if (!t) {
    // By now the chart has been emptied, while the table and the title still hold the previous
    // result; they change once there is a new one.
    avisos::Error(t.error());
    return;
  }
  Llena(*t);
  g->setTitle(t->titulo);
}

// Undoes the layout made by Llena: the value of period i sits in set i at position i, and the
// zeros around it are skipped. A chart without a series gives an empty list.
QVector<double> TfrmEstadisticas::ValoresSerie() const {
  QVector<double> v;
  for (QAbstractSeries* s : grafica()->series())
    if (auto* barras = qobject_cast<QStackedBarSeries*>(s))
      for (int i = 0; i < barras->count(); ++i) v << barras->barSets().at(i)->at(i);
  return v;
}

// Takes the labels from the bar sets, not from the axis, so they come in the same order as the
// figures of ValoresSerie.
QStringList TfrmEstadisticas::EtiquetasSerie() const {
  QStringList v;
  for (QAbstractSeries* s : grafica()->series())
    if (auto* barras = qobject_cast<QStackedBarSeries*>(s))
      for (QBarSet* set : barras->barSets()) v << set->label();
  return v;
}

QString TfrmEstadisticas::Titulo() const { return grafica()->title(); }

}  // namespace tornix::db25
