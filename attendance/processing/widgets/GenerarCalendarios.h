#pragma once
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace tornix::db25 {

class TMainForm;
class TfraAvance;
class TfraListaConsulta;

// "Reprocesos": the engine's reprocessing of a listed group of employees over a
// period. Only the database administrator chooses the reprocess; anybody else
// regenerates calendars with punches replayed. A run shows its progress and
// stops between employees at "Cancelar".
class TfrmGenerarCalendarios : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmGenerarCalendarios(TMainForm& main, QWidget* parent = nullptr);

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QLineEdit* edNombre;
  QSpinBox* edClaveEmpleadoINI;
  QSpinBox* edClaveEmpleadoFIN;
  QCheckBox* cbDesplazados;
  QToolButton* bbBuscar;
  TfraListaConsulta* lista;
  QGroupBox* gbPeriodo;
  QDateEdit* dtFechaINI;
  QDateEdit* dtFechaFIN;
  QGroupBox* gbInicioCalendario;
  QSpinBox* edNumDia;
  QSpinBox* edSemana;
  QGroupBox* rgReprocesos;
  QButtonGroup* opciones;
  QProgressBar* ProgressBarEmpleados;
  TfraAvance* avance;

 public slots:
  void Nuevo();
  void bbBuscarClick();
  void btnGuardarClick();
  void btnAyudaClick();

 private:
  void ActualizaOpcion();
  int Opcion() const;
  TMainForm& main_;
};

}  // namespace tornix::db25
