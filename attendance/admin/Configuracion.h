#pragma once
#include "DatosEmpresa.h"
#include "terminales/TrabajoTerminales.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QWidget;

namespace tornix::db25 {

class TMainForm;

// "Configuración General": the company row, its data and the settings of the
// engine and the program. Its result is Accepted after a save succeeded. The
// save runs on the dialog's worker, on a context of its own of the window's
// login; its outcome comes back queued, the dialog kept open meanwhile.
class TfrmConfiguracion : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmConfiguracion(TMainForm& main, QWidget* parent = nullptr);

  // Reads the company row into the controls. A failed read says so and leaves
  // saving disabled until a read succeeds (a save could not tell an update
  // from an insert).
  void LeeDatos();
  bool Leido() const { return leido_; }
  // The controls as a company row.
  DatosEmpresa Datos() const;
  bool Guardado() const { return guardado_; }
  // A save is on the worker (until its outcome is shown).
  bool Guardando() const { return trabajo_.Corriendo(); }

  QLabel* lblClaveEmpresa;
  QLabel* lblRazonSocial;
  QTabWidget* PageControl;
  QWidget* tsEmpresa;
  QWidget* tsDireccion;
  QWidget* tsContacto;
  QWidget* tsParametros;
  QWidget* tsConfiguracionEspecial;
  QHash<QString, QLineEdit*> edits;  // company data by column ("RFC" -> edRFC)
  QDateEdit* edFechaInicioOperaciones;
  QLabel* lblEstado;
  QToolButton* sbSeleccionaEstado;
  QSpinBox* edToleranciaEntrada;
  QSpinBox* edToleranciaSalida;
  QSpinBox* edToleranciaEntradaComida;
  QSpinBox* edToleranciaSalidaComida;
  QSpinBox* edMinutosHorarioAbierto;
  QCheckBox* cbControlDeRetardos;
  QSpinBox* edRetardos;
  QComboBox* cbPeriodo;
  QCheckBox* cbBitacora;
  QDoubleSpinBox* edValorTicketComida;
  QButtonGroup* rgTipoNomina;
  QCheckBox* cbEntradaSalidaManual;
  QSpinBox* edEstanciaMinima;
  QLabel* lblEstanciaMinima;
  QSpinBox* edMinutosRetardo;
  QTimeEdit* edEntradaComida;
  QTimeEdit* edSalidaComida;
  QWidget* gbHorarioComida;
  QToolButton* btnGuardar;
  QToolButton* btnAyuda;

 signals:
  // The outcome of a save was shown.
  void GuardadoMostrado();

 public slots:
  // Closing answers Accepted when a save succeeded; not while a save runs.
  void reject() override;
  void btnGuardarClick();
  void btnAyudaClick();
  void sbSeleccionaEstadoClick();
  void ConfiguracionEspecial();

 private:
  TMainForm& main_;
  bool leido_ = false;
  bool existe_ = false;
  bool guardado_ = false;
  DatosEmpresa leidos_;
  struct Salida;
  void MuestraGuardado(const Salida& s);
  TrabajoTerminales trabajo_{QStringLiteral("Configuracion")};
};

}  // namespace tornix::db25
