/*
 * Shows the result of a period measure as a grid beside a bar chart, and lets the user copy, save
 * or print the chart. Calcula runs the measure and passes the table to Muestra, which lays out the
 * grid through InitPeriodos and then adds a series with two new axes. Muestra removes nothing from
 * the chart, so Limpia has to run before another result is shown or the earlier bars and axes
 * stay. ValoresSerie and EtiquetasSerie read the bars back from the chart itself, so no copy of
 * the data is kept.
 */
#include "GraficaPeriodos.h"

#include "attendance/context/Avisos.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QValueAxis>

namespace tornix::db25 {

TfraGraficaPeriodos::TfraGraficaPeriodos(QWidget* parent) : QSplitter(parent) {
  setObjectName(QStringLiteral("fraGraficaPeriodos"));
  pgIncidencias = new QTableWidget;
  pgIncidencias->setObjectName(QStringLiteral("pgIncidencias"));
  pgIncidencias->setColumnCount(4);
  pgIncidencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pgIncidencias->verticalHeader()->hide();
  // The four widths add up to 309, so the minimum is 329 pixels plus both frame edges, and the
  // columns fit without a horizontal scroll bar.
  int ancho = 2 * pgIncidencias->frameWidth() + 20;  // the vertical scroll bar
  for (int c = 0, anchos[] = {67, 90, 64, 88}; c < 4; ++c) {
    pgIncidencias->setColumnWidth(c, anchos[c]);
    ancho += anchos[c];
  }
  pgIncidencias->setMinimumWidth(ancho);
  addWidget(pgIncidencias);
  auto* chart = new QChart;
  chart->legend()->hide();
  ChartIncidencias = new QChartView(chart);
  ChartIncidencias->setObjectName(QStringLiteral("ChartIncidencias"));
  ChartIncidencias->setRenderHint(QPainter::Antialiasing);
  // With this policy the view's own actions are its context menu, so the order of the accion calls
  // below is the order of the entries.
  ChartIncidencias->setContextMenuPolicy(Qt::ActionsContextMenu);
  addWidget(ChartIncidencias);
  setStretchFactor(1, 1);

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
  // A new pixmap has undefined content, so it is filled with white before the view is drawn on it.
  // The lambda captures only this and is copied into the slots, which run long after the
  // constructor has returned.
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
    // The dialog returns an empty name when it is cancelled.
    if (archivo.isEmpty()) return;
    // The extension is added only when it is missing: "grafica" becomes "grafica.bmp", while
    // "grafica.BMP" stays as typed.
    if (!archivo.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) archivo += QStringLiteral(".bmp");
    enBlanco().save(archivo, "BMP");
  });
  connect(mnuImprimir, &QAction::triggered, this, [this] {
    QPrinter impresora;
    QPrintDialog d(&impresora, this);
    if (d.exec() != QDialog::Accepted) return;
    QPainter pintor(&impresora);
    ChartIncidencias->render(&pintor);
  });
  // Qt Charts draws flat: the 3-D view is a drop shadow.
  connect(mnu3D, &QAction::toggled, this, [this](bool si) { grafica()->setDropShadowEnabled(si); });
  // This reaches only the axes on the chart at that moment. Muestra reads the check mark again for
  // the axes it creates, so the choice carries over to the next result.
  connect(mnuEjes, &QAction::toggled, this, [this](bool si) {
    for (QAbstractAxis* eje : grafica()->axes()) eje->setVisible(si);
  });
}

QChart* TfraGraficaPeriodos::grafica() const { return ChartIncidencias->chart(); }

// Removing the series already deletes them, but removeAxis hands the axis back to the caller,
// hence the explicit delete. The loop walks the list returned by axes(), not the chart's own, so
// removing inside it is allowed.
void TfraGraficaPeriodos::Limpia() {
  QChart* g = grafica();
  g->removeAllSeries();
  for (QAbstractAxis* eje : g->axes()) {
    g->removeAxis(eje);
    delete eje;
  }
}

// Fills only the header and the label column; Muestra writes the other three. Clearing first
// matters because Muestra leaves some cells without an item, and they would otherwise show the
// previous run's value.
void TfraGraficaPeriodos::InitPeriodos(const TablaEstadistica& t) {
  pgIncidencias->clearContents();
  pgIncidencias->setRowCount(int(t.filas.size()));
  pgIncidencias->setHorizontalHeaderLabels(
      {t.encabezado, QStringLiteral("Valor"), QStringLiteral("Fracción"), QStringLiteral("Incidencias")});
  const Qt::Alignment alineacion = t.periodo == Periodo::Quincenal ? Qt::AlignLeft : Qt::AlignHCenter;
  for (int r = 0; r < t.filas.size(); ++r) {
    auto* etiqueta = new QTableWidgetItem(t.filas[r].etiqueta);
    etiqueta->setTextAlignment(alineacion | Qt::AlignVCenter);
    pgIncidencias->setItem(r, 0, etiqueta);
  }
  // "1a de Ene" needs more than the month column's width.
  pgIncidencias->resizeColumnToContents(0);
  // 67 is the floor: a content width of 50 gives 67, one of 95 stays 95.
  pgIncidencias->setColumnWidth(0, std::max(67, pgIncidencias->columnWidth(0)));
}

void TfraGraficaPeriodos::Muestra(const TablaEstadistica& t) {
  InitPeriodos(t);
  const bool cuenta = EsCuenta(t.medida);
  // Nothing sets these flags back to false, so count measures shown after a time measure also get
  // right-aligned values and two decimals. A fraction of 12.9 shows as 12 before that, because the
  // cast cuts the decimals, and with two decimals afterwards.
  if (!cuenta) valorALaDerecha_ = fraccionDecimal_ = true;
  const QLocale l;
  for (int r = 0; r < t.filas.size(); ++r) {
    const FilaPeriodo& f = t.filas[r];
    // A value that is already text is shown unchanged; anything else is read as an integer and
    // written with the locale's digit grouping.
    const QString valor =
        f.valor.typeId() == QMetaType::QString ? f.valor.toString() : l.toString(f.valor.toLongLong());
    auto* v = new QTableWidgetItem(valor);
    v->setTextAlignment((valorALaDerecha_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    pgIncidencias->setItem(r, 1, v);
    auto* fr = new QTableWidgetItem(fraccionDecimal_ ? l.toString(f.fraccion, 'f', 2) : l.toString(qint64(f.fraccion)));
    fr->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pgIncidencias->setItem(r, 2, fr);
    if (f.incidencias.isValid())
      pgIncidencias->setItem(r, 3, new QTableWidgetItem(QString::number(f.incidencias.toLongLong())));
  }
  // One stacked set per period, so each bar takes the palette colour of its row.
  auto* serie = new QStackedBarSeries;
  // Each set holds zeros except at its own position. For the values 5 and 3 the sets are (5, 0)
  // and (0, 3), which stack into one full-width bar per category. The labels need at least as many
  // entries as the series.
  for (int i = 0; i < t.serie.size(); ++i) {
    auto* set = new QBarSet(t.etiquetas[i]);
    for (int j = 0; j < t.serie.size(); ++j) *set << (i == j ? t.serie[i] : 0.0);
    serie->append(set);
  }
  QChart* g = grafica();
  // The series and each axis must belong to the chart before attachAxis can join them, so every
  // add comes before its attach.
  g->addSeries(serie);
  auto* categorias = new QBarCategoryAxis;
  categorias->append(t.etiquetas);
  // Half-months and weeks only fit upright.
  if (t.etiquetas.size() > 12) {
    categorias->setLabelsAngle(-90);
    categorias->setTruncateLabels(false);
  }
  g->addAxis(categorias, Qt::AlignBottom);
  serie->attachAxis(categorias);
  auto* valores = new QValueAxis;
  g->addAxis(valores, Qt::AlignLeft);
  serie->attachAxis(valores);
  for (QAbstractAxis* eje : g->axes()) eje->setVisible(mnuEjes->isChecked());
}

// The table is moved out to the caller only after Muestra has read it.
std::optional<TablaEstadistica> TfraGraficaPeriodos::Calcula(const QSqlDatabase& db, const ConsultaEstadistica& c) {
  auto t = CalculaEstadistica(db, c);
  if (!t) {
    avisos::Error(t.error());
    return std::nullopt;
  }
  Muestra(*t);
  return std::move(t.valor());
}

// Undoes the layout built in Muestra by taking value i of set i: (5, 0) and (0, 3) give back 5 and
// 3.
QVector<double> TfraGraficaPeriodos::ValoresSerie() const {
  QVector<double> v;
  for (QAbstractSeries* s : grafica()->series())
    if (auto* barras = qobject_cast<QStackedBarSeries*>(s))
      for (int i = 0; i < barras->count(); ++i) v << barras->barSets().at(i)->at(i);
  return v;
}

// Walks the sets in the same order as ValoresSerie, so entry i of both lists describes the same
// bar.
QStringList TfraGraficaPeriodos::EtiquetasSerie() const {
  QStringList v;
  for (QAbstractSeries* s : grafica()->series())
    if (auto* barras = qobject_cast<QStackedBarSeries*>(s))
      for (QBarSet* set : barras->barSets()) v << set->label();
  return v;
}

}  // namespace tornix::db25
