#pragma once
#include "attendance/admin/Orden.h"

#include <QWidget>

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

// "Aplicar Incidencias": an incidence type applied to, or removed from, one
// employee or a listed group over a period through the engine, one result
// line per call; the employee's incidences of a year with their observations.
// Group runs show progress and stop between calls at "Cancelar".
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
  void MuestraAplicar();
  TMainForm& main_;
};

}  // namespace tornix::db25
