#pragma once
#include "Derechos.h"
#include "terminales/TrabajoTerminales.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// The rights module: every option of the program with its four rights for one
// application user, saved as the user's 80-character rights text.
class TfrmAccesos : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAccesos(TMainForm& main, QWidget* parent = nullptr);

  void Nuevo();
  Q_INVOKABLE void TraeUsuario(const QString& login);
  // The kept rights text into the grid (a text shorter than 80 characters leaves it).
  void PoneAccesos();
  QString CreaStrAcceso() const { return derechos_.CreaStrAcceso(); }
  const TablaDerechos& Derechos() const { return derechos_; }
  // A save was sent to the worker and its outcome has not been shown yet.
  bool Guardando() const { return trabajo_.Corriendo(); }

  QLineEdit* edLogin;
  QLabel* lblLogin;
  QLabel* lblNombre;
  QLabel* lblNivel;
  QTableWidget* sgAccesos;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnAyuda;
  QToolButton* sbSeleccionaUsuarios;

 public slots:
  void btnNuevoClick() { Nuevo(); }
  void btnGuardarClick();
  void btnAyudaClick();
  void sbSeleccionaUsuariosClick();
  void sgAccesosDblClick();
  void mnuModificarClick();

 signals:
  // The outcome of a save was shown.
  void GuardadoMostrado();

 private:
  void PintaGrid();
  TMainForm& main_;
  TablaDerechos derechos_;
  QString accesos_;
  bool edicion_ = false;
  TrabajoTerminales trabajo_{QStringLiteral("Accesos")};
};

}  // namespace tornix::db25
