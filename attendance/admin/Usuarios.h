#pragma once
#include "terminales/TrabajoTerminales.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tornix::db25 {

class TMainForm;
struct DatosUsuario;
struct LoginAparte;

// The users module: the people who may log in, each a server login and a row of
// Usuarios kept in step, working through the role of their level. The server's
// logins are looked up and written, and the rows with them, on the window's
// worker on a context of its own of the window's login.
class TfrmUsuarios : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmUsuarios(TMainForm& main, QWidget* parent = nullptr);

  void Nuevo();
  // A save or a delete is on the worker (until its outcome is shown).
  bool Guardando() const { return guardando_; }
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

 signals:
  // The outcome of a save or a delete was shown (or the save was given up at the question).
  void GuardadoMostrado();

 private:
  void ModoEdicion(bool activo);
  // The save's writes on the worker, after the question.
  void escribeUsuario(const LoginAparte& aparte, const DatosUsuario& u, bool fila, bool enServidor);
  void ponGuardando(bool si);
  TMainForm& main_;
  QString accesos_;
  bool edicion_ = false;
  bool guardando_ = false;
  TrabajoTerminales trabajo_{QStringLiteral("Usuarios")};
};

}  // namespace tornix::db25
