#pragma once
#include "attendance/processing/RegistroManual.h"

#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace tornix {
class MenuResumen;
}

namespace tornix::db25 {

class CabeceraEmpleado;
class TMainForm;
class TfraAvance;
class TfraListaConsulta;

// "Registro Manual": typed punches for one employee or a listed group, whole
// scheduled days, the schedule shift of one day, the day's comment and the
// import of a punch file. Block runs and imports show progress and stop
// between punches at "Cancelar".
class TfrmChecadaManual : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmChecadaManual(TMainForm& main, QWidget* parent = nullptr);

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QDateEdit* dtFecha;
  QTimeEdit* dtHora;
  QLabel* lblHora;
  QLabel* lblTituloFecha;  // the date's caption
  QLabel* lblFecha;
  QCheckBox* cbGenerarAsistenciaDelDia;
  QPlainTextEdit* mmComentarios;
  QPushButton* btnLimpiarComentarios;
  QPushButton* btnGuardarComentarios;
  QLabel* lblComentario;
  QTabWidget* sPageControl;
  QWidget* tsEmpleado;
  QWidget* tsBloque;
  QWidget* tsPorArchivo;
  // Por Empleado
  CabeceraEmpleado* cabecera;  // the employee's key, lookup and labels below
  QSpinBox* edClaveEmpleado;
  QToolButton* sbSeleccionaEmpleado;
  QLabel* lblClaveEmpleado;
  QLabel* lblNombre;
  QLabel* lblTipoDia;
  QLabel* lblEntrada;
  QLabel* lblEntradaComida;
  QLabel* lblSalidaComida;
  QLabel* lblSalida;
  QLabel* lblRegistroEntrada;
  QLabel* lblRegistroEntradaComida;
  QLabel* lblRegistroSalidaComida;
  QLabel* lblRegistroSalida;
  QLabel* imgFoto;
  QSpinBox* seHoras;
  QSpinBox* seMinutos;
  QPushButton* btnAplicar;
  QLabel* pnlIncidencia;
  QLabel* pnlStatus;
  // Por Bloque
  QLineEdit* edNombre;
  QSpinBox* edClaveEmpleadoINI;
  QSpinBox* edClaveEmpleadoFIN;
  QToolButton* bbBuscar;
  TfraListaConsulta* lista;
  MenuResumen* PopupMenu;  // the block list's summary menu
  // Por Archivo
  QLabel* lblArchivoChecadas;
  QLabel* lblStatusChecadas;
  QToolButton* sbSeleccionaChecadas;
  QToolButton* sbImportaChecadas;
  TfraAvance* avance;

  int ClaveActual() const;

 public slots:
  void Nuevo();
  // The employee and the shown date's day (generated when missing): the
  // lookup's choice and Enter in the key edit alike.
  void TraeEmpleado(int clave);
  bool TraeDia(int clave);
  void AcceptDate();
  void btnGuardarClick();
  void btnAplicarClick();
  void btnGuardarComentariosClick();
  void bbBuscarClick();
  void sbSeleccionaEmpleadoClick();
  void sbSeleccionaChecadasClick();
  void sbImportaChecadasClick();
  void btnAyudaClick();

 private:
  // The employee's name and photo; false (key and name emptied) when refused.
  bool CargaEmpleado(int clave);
  void ChecaAsistencia(int clave, const QDateTime& hora, bool conComentario);
  void GeneraDia(int clave, bool conComentario);
  void LimpiaDia();
  void PaginaCambiada();
  TMainForm& main_;
  RegistroManual registro_;
  QDate fechaMostrada_;
};

}  // namespace tornix::db25
