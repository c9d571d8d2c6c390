#pragma once
#include "terminales/TrabajoTerminales.h"

#include <QWidget>

#include <atomic>
#include <memory>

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
struct CorridaReproceso;
struct ResumenReproceso;
class TfraListaConsulta;

// "Reprocesos": the engine's reprocessing of a listed group of employees over a
// period. Only the database administrator chooses the reprocess; anybody else
// regenerates calendars with punches replayed. A run goes on the window's
// worker over a context of its own of the window's login; it shows its progress
// and stops between employees at "Cancelar".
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

  // A run is on the worker (until its outcome is shown).
  bool Corriendo() const { return trabajo_.Corriendo(); }

 signals:
  // The outcome of a run was shown (its checks refused it, "No" was answered,
  // or it ended).
  void Terminado();

 public slots:
  void Nuevo();
  void bbBuscarClick();
  void btnGuardarClick();
  void btnAyudaClick();

 private:
  void ActualizaOpcion();
  int Opcion() const;
  // The employees' steps on the worker, after the question.
  void CorreEmpleados(const CorridaReproceso& c, ResumenReproceso r);
  // The run's one message, the bar's buttons back.
  void Muestra(const ResumenReproceso& r);
  void Ocupado(bool ocupado);
  TMainForm& main_;
  // The latest progress of the run, written by the worker.
  struct Progreso {
    std::atomic<int> hechos{0}, total{0};
  };
  std::shared_ptr<Progreso> progreso_ = std::make_shared<Progreso>();
  TrabajoTerminales trabajo_{QStringLiteral("GenerarCalendarios")};
};

}  // namespace tornix::db25
