#pragma once
// TornixDB25's station catalogue: one TSTerminales row at a time on the main
// window's connection, model and serial read from the terminal before a save.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

class TfrmEstaciones : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEstaciones(TMainForm& main, QWidget* parent = nullptr);
  ~TfrmEstaciones() override;

  // True after "Nuevo" until a save succeeds or a station is chosen in the picker.
  bool bNuevo = false;
  // True after a successful terminal read; cleared by every load and "Nuevo".
  bool bDatosLeidos = false;
  // A terminal read is running on its worker.
  bool Leyendo() const { return leyendo_; }

  void Nuevo();
  // The largest station number plus one; 0 when the table cannot be read.
  int UltimaClave();

  QSpinBox* edEstacion;
  QLabel* lblEstacion;
  QLineEdit* edDescripcion;
  QLineEdit* edIP;
  QLineEdit* edModelo;
  QLineEdit* edSerial;
  QLineEdit* edPassword;
  QCheckBox* cbMostrarPassword;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* sbSeleccionaEstaciones;
  QToolButton* btnLeerDatosTerminal;

 signals:
  // A terminal read ended (its result is already in the window).
  void lecturaTerminada();

 public slots:
  // Loads a station (the picker's mode "Estaciones" calls it too).
  void TraeEstacion(int estacion);
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnLeerDatosTerminalClick();
  void sbSeleccionaEstacionesClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int Cargada() const;  // the number in lblEstacion, 0 when none
  void ErrorDatos(const QString& texto);

  TMainForm& main_;
  bool leyendo_ = false;
  int lectura_ = 0;  // a read's result applies only while no load or "Nuevo" came after it
};

// Registers the picker of the lookup family ("TfrmSeleccionarEstaciones", mode
// "Estaciones" loads the chosen station into this window).
void registraSeleccionEstaciones();

}  // namespace tornix::db25
