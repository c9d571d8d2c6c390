#pragma once
#include <QDialog>

class QLineEdit;

namespace tornix::db25 {

// The calculator of the main window ("Calculadora"): the four operations,
// evaluated left to right as they are keyed.
class TfrmCalculadora : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCalculadora(QWidget* parent = nullptr);
  double valor() const { return pantalla_; }
  // One key: a digit, ".", one of "+-*/", "=" or "C".
  void Tecla(QChar c);

  QLineEdit* edPantalla;

 private:
  void muestra();
  double acumulado_ = 0;
  double pantalla_ = 0;
  QString texto_;
  QChar operacion_;
  bool nuevo_ = true;
};

}  // namespace tornix::db25
