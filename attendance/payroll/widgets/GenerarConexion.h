#pragma once
#include "attendance/payroll/ConexionContpaq.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

namespace tornix::nomina {

// The editor of the connection to CONTPAQ i's database: the ODBC driver and the
// four values, with the connection text they make shown, its password hidden.
class TfrmGenerarConexion : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGenerarConexion(const contpaq::DatosConexion& d, QWidget* parent = nullptr);

  contpaq::DatosConexion Datos() const;
  // The edited values when the user confirms; nothing when cancelled.
  static std::optional<contpaq::DatosConexion> Edita(QWidget* padre, const contpaq::DatosConexion& d);

  QLineEdit *edControlador, *edServidor, *edDataBase, *edUsuario, *edClave;
  QPlainTextEdit* mmConexion;
  QDialogButtonBox* botones;

 private:
  void muestraTexto();
};

}  // namespace tornix::nomina
