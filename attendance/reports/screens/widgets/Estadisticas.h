#pragma once
#include "attendance/reports/screens/MedidasEstadisticas.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QAction;
class QChartView;

namespace tornix::db25 {

class TMainForm;
class TfraGraficaPeriodos;

// The statistics screen: one measure of a year per month, half-month or ISO
// week, for everyone or the employees of a department, a position or a branch,
// in a four-column grid and as one bar per period.
class TfrmEstadisticas : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmEstadisticas(TMainForm& main, QWidget* parent = nullptr);

  QTabWidget* sPageControl;
  QLineEdit *edClaveDepartamento, *edClavePuesto, *edClaveSucursal;
  QLabel *lblClaveDepartamento, *lblClavePuesto, *lblClaveSucursal;
  QLabel *lblDescripcionDepartamento, *lblDescripcionPuesto, *lblDescripcionSucursal;
  QToolButton *sbSeleccionaDepartamento, *sbSeleccionaPuestos, *sbSeleccionaSucursales;
  QSpinBox* seAnio;
  QComboBox* cbTipoIncidencia;
  QComboBox* cbPeriodo;
  QCheckBox* cbQuitarIncidencias;
  QToolButton* btnEjecutarConsulta;
  QToolButton* btnAyuda;
  TfraGraficaPeriodos* resultado;  // the grid and the chart below
  QTableWidget* pgIncidencias;
  QChartView* ChartIncidencias;
  QAction *mnuCopiar, *mnuGuardarComo, *mnuImprimir, *mnu3D, *mnuEjes;

  // The bars of the last run, in period order (empty before a run).
  QVector<double> ValoresSerie() const;
  QStringList EtiquetasSerie() const;
  QString Titulo() const;

 public slots:
  void btnEjecutarConsultaClick();
  void TraeDepartamento(int clave);
  void TraePuesto(int clave);
  void TraeSucursal(int clave);
  void sbSeleccionaDepartamentoClick();
  void sbSeleccionaPuestosClick();
  void sbSeleccionaSucursalesClick();
  void btnAyudaClick();

 private:
  AlcanceEstadistica alcance() const;
  int claveAlcance() const;

  TMainForm& main_;
};

}  // namespace tornix::db25
