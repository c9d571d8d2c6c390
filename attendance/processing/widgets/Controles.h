#pragma once
#include <QObject>
#include <QStyle>
#include <QWidget>

class QCheckBox;
class QProgressBar;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QSqlRecord;
class QToolButton;
class QWidget;

namespace tornix::db25 {

class Contexto;

// Named controls of the attendance windows.
QLabel* Etiqueta(QWidget* padre, const char* nombre, int ancho = 80);
QToolButton* BotonIcono(QWidget* padre, const char* nombre, const QString& hint, QStyle::StandardPixmap icono);
QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto);
QSpinBox* Spin(QWidget* padre, const char* nombre, int minimo, int maximo, int valor = 0);
QCheckBox* Caja(QWidget* padre, const char* nombre, const char* texto);
// The employee's name as the screens show it: name and both surnames.
QString NombreCompleto(const QSqlRecord& empleado);

// The progress of a long run with its "Cancelar" button, enabled while it runs.
class TfraAvance : public QWidget {
  Q_OBJECT
 public:
  TfraAvance(const char* nombreBarra, QWidget* padre);
  QProgressBar* ProgressBar;
  QPushButton* btnCancelar;
  void Inicia(int total);
  // The bar at `hechas`, pending events handled; false once "Cancelar" was pressed.
  bool Avanza(int hechas, int total);
  void Termina();

 private:
  bool cancelado_ = false;
};

// The search of an employee by RFC, CURP or reference: three grouped toggles
// ("RFC", "CURP", "Ref") that fill the value list `cbClaves` when pressed;
// choosing a value (or Enter in it) with a toggle down asks for that employee.
class BusquedaPorClave : public QObject {
  Q_OBJECT
 public:
  // The toggles go into row `fila` of `g`, columns 0-2, the list into column 3.
  // `conservaSinValores`: a toggle that finds no values leaves the list as it was.
  BusquedaPorClave(Contexto& ctx, QWidget* padre, QGridLayout* g, int fila, const char* const nombres[3],
                   bool conservaSinValores);

  QToolButton* botones[3];
  QComboBox* cbClaves;

 signals:
  // tipo 1 RFC, 2 CURP, 3 reference.
  void elegido(const QString& texto, int tipo);

 private:
  void Pulsado(int i);
  Contexto& ctx_;
  bool conserva_;
};

}  // namespace tornix::db25
