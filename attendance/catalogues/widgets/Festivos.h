#pragma once
#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// The company's holidays: one at a time, the official ones of a year, and the
// customary days of a year to pick from; a save regenerates the future days of
// the employees so that the new holidays reach them.
class TfrmFestivos : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmFestivos(TMainForm& main, QWidget* parent = nullptr);

  bool EsNuevo = false;
  QWidget* spnlTop;
  QToolButton *btnNuevo, *btnGuardar, *btnSuprimir, *btnAyuda;
  QCheckBox* cbAplicarCambiosAEmpleados;
  QProgressBar* ProgressBar;
  QTabWidget* sPageControl;
  QDateEdit* dtFecha;
  QToolButton* sbSeleccionaFestivos;
  QLabel* lblFecha;
  QLineEdit* edDescripcionFestivo;
  QComboBox* cbOficial;
  QSpinBox *seAnioOficial, *seAnioNoOficial;
  QTableWidget *pgOficiales, *pgNoOficiales, *pgListaNoOficiales;
  QToolButton *btnSeleccionaTodo, *btnSeleccionaUno, *btnQuitaUno, *btnQuitaTodo;

  // The dates of a grid's rows that hold one, in row order.
  static QVector<QDate> FechasDe(const QTableWidget* grid);

 public slots:
  void Nuevo();
  void btnNuevoClick();
  void TraeFestivo(const QDate& fecha);
  void seAnioOficialChange();
  void seAnioNoOficialChange();
  void MueveSelect(QTableWidget* de, QTableWidget* a);
  void btnSeleccionaTodoClick();
  void btnSeleccionaUnoClick();
  void btnQuitaUnoClick();
  void btnQuitaTodoClick();
  void btnGuardarClick();
  void GuardaEspecial();
  void GuardaOficiales();
  void GuardaNoOficiales();
  void btnSuprimirClick();
  void ActualizaAsistencia();
  void btnAyudaClick();

 private:
  void guardaLista(const QTableWidget* grid, bool oficiales);
  bool puedeGuardar();
  TMainForm& main_;
};

}  // namespace tornix::db25
