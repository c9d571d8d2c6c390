#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tornix {

// The service password prompt ("Desactivar el Servicio"): Enter or "Aceptar"
// closes it with OK; the opener reads edPassword.
class TfrmChecaPassword : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmChecaPassword(QWidget* parent = nullptr);

  QLineEdit* edPassword;
  QPushButton* btnAceptar;
};

}  // namespace tornix
