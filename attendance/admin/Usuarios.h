#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// The users module: the people who may log in, each a server login and a row of
// Usuarios kept in step, working through the role of their level.
class TfrmUsuarios : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmUsuarios(TMainForm& main, QWidget* parent = nullptr);

  void Nuevo();
  Q_INVOKABLE void TraeUsuario(const QString& login);
  Q_INVOKABLE void TraeDepartamento(int clave);
  Q_INVOKABLE void TraeProyecto(int clave);

  QLineEdit* edLogin;
  QLabel* lblLogin;
  QLineEdit* edPassword;
  QLineEdit* edPasswordA;
  QLineEdit* edNombre;
  QLineEdit* edApellidoPaterno;
  QLineEdit* edApellidoMaterno;
  QComboBox* cbNivel;
  QLineEdit* edClaveDepartamento;
  QLabel* lblClaveDepartamento;
  QLabel* lblDescripcionDepartamento;
  QLineEdit* edClaveProyecto;
  QLabel* lblClaveProyecto;
  QLabel* lblDescripcionProyecto;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QToolButton* sbSeleccionaUsuarios;
  QToolButton* sbSeleccionaDepartamentos;
  QToolButton* btnSeleccionaProyectos;

 public slots:
  void btnNuevoClick() { Nuevo(); }
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnAyudaClick();
  void sbSeleccionaUsuariosClick();
  void sbSeleccionaDepartamentosClick();
  void btnSeleccionaProyectosClick();
  void mnuModificarClick();

 private:
  void ModoEdicion(bool activo);
  TMainForm& main_;
  QString accesos_;
  bool edicion_ = false;
};

}  // namespace tornix::db25
