#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tornix {

// The service password of Tornix.ini [Servicio] Password, kept as a salted hash.
namespace servicio {
// The stored value (hash, or a legacy protected or clear value); empty = none.
QString PasswordGuardado();
// Stores the hash of the trimmed password (empty removes it); only when Tornix.ini
// exists. False when nothing was written.
bool GuardaPassword(const QString& claro);
// Whether a typed password matches the stored value (trimmed on both sides).
bool VerificaPassword(const QString& escrito, const QString& guardado);
}  // namespace servicio

// The service password editor ("Password"). The stored password is never read
// back into it.
class TfrmPassword : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPassword(QWidget* parent = nullptr);

  QLineEdit* edPasswordA;
  QLineEdit* edPasswordB;
  QCheckBox* cbMostrarPassword;
  QPushButton* btnGuardarPassword;

 public slots:
  void btnGuardarPasswordClick();
  void cbMostrarPasswordClick();
};

}  // namespace tornix
