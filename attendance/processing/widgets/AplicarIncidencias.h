#pragma once
#include "shared/widgets/Orden.h"
#include "terminales/TrabajoTerminales.h"

#include <QWidget>

#include <atomic>
#include <memory>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tornix::db25 {

class CabeceraEmpleado;
class TMainForm;
class TfraAvance;
class TfraListaConsulta;
struct ParametrosIncidencia;
struct ResultadoIncidencias;

// "Aplicar Incidencias": an incidence type applied to, or removed from, one
// employee or a listed group over a period through the engine, one result
// line per call; the employee's incidences of a year with their observations.
// A run and an observations save go to the window's worker, each on a context
// of its own of the window's login; their outcome comes back queued. Runs show
// progress and stop between calls at "Cancelar".
class TfrmAplicarIncidencias : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAplicarIncidencias(TMainForm& main, QWidget* parent = nullptr);

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QSpinBox* edClaveIncidencia;
  QToolButton* sbSeleccionaIncidencias;
  QLabel* lblClaveIncidencia;
  QLabel* lblDescripcionIncidencia;
  QDateEdit* dtFechaINI;
  QDateEdit* dtFechaFIN;
  QCheckBox* cbSegundaIncidencia;
  QLineEdit* edFolio;
  QTabWidget* sPageControl;
  QWidget* tsIncidencia;
  QWidget* tsIndividual;
  QWidget* tsPorGrupoDeEmpleados;
  QWidget* tsResultados;
  QWidget* tsObservaciones;
  QCheckBox* cbAfectarDia;
  QCheckBox* cbConGoceDeSueldo;
  QCheckBox* cbSancion;
  QGroupBox* gbAplicar;
  QCheckBox* cbEntrarTarde;
  QCheckBox* cbSalirTemprano;
  QGroupBox* gbHoras;
  QSpinBox* seHorasEntrarTarde;
  QSpinBox* seMinutosEntrarTarde;
  QSpinBox* seHorasSalirTemprano;
  QSpinBox* seMinutosSalirTemprano;
  QGroupBox* gbNOI;
  QDoubleSpinBox* edPorCienFalta;
  QDoubleSpinBox* edPorCienEmpresa;
  QDoubleSpinBox* edPorCienIMSS;
  QLineEdit* edCertificadoIMSS;
  QCheckBox* cbPagaEmpresa;
  CabeceraEmpleado* cabecera;  // the employee's key, lookup and labels below
  QSpinBox* edClaveEmpleado;
  QToolButton* sbSeleccionaEmpleado;
  QLabel* lblClaveEmpleado;
  QLabel* lblNombre;
  QSpinBox* seAnioIncidencias;
  QCheckBox* cbDescendente;
  QPushButton* btnBuscarIncidencias;
  TfraListaConsulta* listaIncidencias;
  QPlainTextEdit* mmObservacionesIndividuales;
  QPushButton* btnLimpiarComentarios;
  QPushButton* btnGuardarComentarios;
  QLabel* lblComentario;
  QLineEdit* edNombre;
  QSpinBox* edClaveEmpleadoINI;
  QSpinBox* edClaveEmpleadoFIN;
  QToolButton* bbBuscar;
  TfraListaConsulta* listaEmpleados;
  QPlainTextEdit* mmResultados;
  QPlainTextEdit* mmObservaciones;
  QPushButton* btnLimpiarObservaciones;
  TfraAvance* avance;

  int ClaveIncidencia() const;
  int ClaveEmpleado() const;
  // A run or an observations save is on the worker (until its outcome is shown).
  bool Corriendo() const { return trabajo_.Corriendo(); }

 signals:
  // The outcome of a run or an observations save was shown.
  void Terminado();

 public slots:
  void Nuevo();
  void TraeIncidencia(int clave);
  void TraeEmpleado(int clave, const QString& texto, int tipo);
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnBuscarIncidenciasClick();
  void bbBuscarClick();
  void btnGuardarComentariosClick();
  void sbSeleccionaIncidenciasClick();
  void sbSeleccionaEmpleadoClick();
  void btnAyudaClick();

 private:
  ParametrosIncidencia Parametros() const;
  void Corre(bool aplicar);
  void MuestraCorrida(const ResultadoIncidencias& r, bool individual);
  // The bar's buttons while a run is on the worker.
  void Ocupado(bool ocupado);
  void MuestraAplicar();
  TMainForm& main_;
  // The latest progress of the run, written by the worker.
  struct Progreso {
    std::atomic<int> hechas{0}, total{0};
  };
  std::shared_ptr<Progreso> progreso_ = std::make_shared<Progreso>();
  bool habilitados_[2] = {true, true};
  TrabajoTerminales trabajo_{QStringLiteral("AplicarIncidencias")};
};

}  // namespace tornix::db25
