#pragma once
#include "attendance/reports/screens/MedidasEstadisticas.h"

#include <QSplitter>

class QAction;
class QChart;
class QChartView;
class QTableWidget;

namespace tornix::db25 {

// The result of a period measure: the four-column grid beside its bar chart
// (one bar per period in the palette colour of its row), with the chart's menu
// "Copiar", "Guardar como...", "Imprimir", "3D" and "Ejes".
class TfraGraficaPeriodos : public QSplitter {
  Q_OBJECT
 public:
  explicit TfraGraficaPeriodos(QWidget* parent = nullptr);

  QTableWidget* pgIncidencias;
  QChartView* ChartIncidencias;
  QAction *mnuCopiar, *mnuGuardarComo, *mnuImprimir, *mnu3D, *mnuEjes;

  // Frees every series of the chart and its axes.
  void Limpia();
  // Lays out and fills the grid and attaches one new series; the chart's title
  // is left as it is.
  void Muestra(const TablaEstadistica& t);
  // Runs the measure and shows it; none after its error was shown.
  std::optional<TablaEstadistica> Calcula(const QSqlDatabase& db, const ConsultaEstadistica& c);

  // The bars of the last run, in period order (empty before a run).
  QVector<double> ValoresSerie() const;
  QStringList EtiquetasSerie() const;
  QChart* grafica() const;

 private:
  void InitPeriodos(const TablaEstadistica& t);
  bool valorALaDerecha_ = false;  // kept once a time measure ran
  bool fraccionDecimal_ = false;
};

}  // namespace tornix::db25
