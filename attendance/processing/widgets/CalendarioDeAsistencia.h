#pragma once
#include "attendance/processing/CalendarioAsistencia.h"
#include "terminales/TrabajoTerminales.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// The attendance calendar editor: the pattern's days in a grid of 19 columns,
// the defaults of new days, the key, the description and the day count. A save
// runs on the window's worker over a context of its own of the window's login,
// its progress over the calendar's employees and its outcome queued back.
class TfrmCalendarioDeAsistencia : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmCalendarioDeAsistencia(TMainForm& main, QWidget* parent = nullptr);

  EditorCalendario& editor() { return editor_; }
  // The grid's column of a column name ("Tipo", "HorasEfectivas", ...); -1 none.
  static int Columna(const QString& nombre);

  // Whether a save runs, until its outcome is shown (the bar's buttons disabled meanwhile).
  bool Guardando() const { return trabajo_.Corriendo(); }

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QSpinBox* edClaveCalendario;
  QToolButton* sbSeleccionaCalendario;
  QLabel* lblClaveCalendario;
  QLineEdit* edDescripcionCalendario;
  QSpinBox* seNumDias;
  QCheckBox* cbAplicarCambiosAEmpleados;
  QTimeEdit* dtEntradaGeneral;
  QTimeEdit* dtEntradaComida;
  QSpinBox* seHorasLabor;
  QSpinBox* seMinutosLabor;
  QSpinBox* seHorasComida;
  QSpinBox* seMinutosComida;
  QProgressBar* ProgressBar;
  QTableWidget* sgCalendario;

 public slots:
  void Nuevo();
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnAyudaClick();
  void sbSeleccionaCalendarioClick();
  void TraeCalendario(int clave);
  // A value typed or pasted into a day's cell.
  void PonCelda(int fila, int columna, const QString& texto, bool pegado = false);

 private:
  void MuestraEditor();
  void MuestraDias();
  void LeeControles();
  void DefaultCambiado(QWidget* control);
  TMainForm& main_;
  EditorCalendario editor_;
  bool mostrando_ = false;
  bool habilitados_[3] = {};  // the bar's buttons before a save
  TrabajoTerminales trabajo_{QStringLiteral("CalendarioAsistencia")};
};

}  // namespace tornix::db25
