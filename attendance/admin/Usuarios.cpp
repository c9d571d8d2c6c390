/*
 * Edits one user at a time and keeps two places in step: the login on the database server and the
 * row in the user table. The edit boxes hold what is typed, while the labels hold what was really
 * loaded or looked up, and saving and deleting rely on those labels. A save checks the input and
 * the rights on the main connection, asks the server on a worker whether the login exists, may put
 * a question to the user, and then writes on the worker again. Between those steps guardando_ bars
 * a second save or delete.
 */
#include "Usuarios.h"

#include "DatosUsuarios.h"
#include "Selectores.h"
#include "attendance/context/Accesos.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/context/Roles.h"
#include "attendance/catalogues/Catalogo.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// The rights entry behind adding, changing and deleting alike.
const QString kMenu = QStringLiteral("mnuUsuarios");
const QString kError = QStringLiteral("Error al actualizar los datos.\n\n");

// Empty or non-numeric text gives 0, the value this window uses for no department or project: " 12
// " gives 12, "12a" gives 0.
int numero(const QString& texto) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

TfrmUsuarios::TfrmUsuarios(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmUsuarios"));
  auto* v = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnNuevo = BotonTexto(this, "btnNuevo", QStringLiteral("Nuevo"), QStringLiteral("Nuevo (Ctrl+U)"));
  btnGuardar = BotonTexto(this, "btnGuardar", QStringLiteral("Guardar"), QStringLiteral("Guardar (Ctrl+G)"));
  btnSuprimir = BotonTexto(this, "btnSuprimir", QStringLiteral("Suprimir"), QStringLiteral("Suprimir (Ctrl+Supr)"));
  btnAyuda = BotonTexto(this, "btnAyuda", QStringLiteral("Ayuda"), QStringLiteral("Ayuda (F1)"));
  for (QToolButton* b : {btnNuevo, btnGuardar, btnSuprimir, btnAyuda}) barra->addWidget(b);
  barra->addStretch();
  v->addLayout(barra);

  auto* datos = new QFormLayout;
  auto* fila = new QHBoxLayout;
  edLogin = Edicion(this, "edLogin", 20);
  sbSeleccionaUsuarios = BotonTexto(this, "sbSeleccionaUsuarios", QStringLiteral("..."),
                                    QStringLiteral("Seleccionar un Usuario del sistema (Ctrl+B)"));
  lblLogin = Etiqueta(this, "lblLogin", 0);
  fila->addWidget(edLogin);
  fila->addWidget(sbSeleccionaUsuarios);
  fila->addWidget(lblLogin);
  fila->addStretch();
  datos->addRow(QStringLiteral("Login"), fila);
  edPassword = Edicion(this, "edPassword", 32);
  edPasswordA = Edicion(this, "edPasswordA", 32);
  for (QLineEdit* e : {edPassword, edPasswordA}) e->setEchoMode(QLineEdit::Password);
  datos->addRow(QStringLiteral("Password"), edPassword);
  datos->addRow(QStringLiteral("Confirmar Password"), edPasswordA);
  edNombre = Edicion(this, "edNombre", 30);
  edApellidoPaterno = Edicion(this, "edApellidoPaterno", 20);
  edApellidoMaterno = Edicion(this, "edApellidoMaterno", 20);
  datos->addRow(QStringLiteral("Nombre"), edNombre);
  datos->addRow(QStringLiteral("Apellido Paterno"), edApellidoPaterno);
  datos->addRow(QStringLiteral("Apellido Materno"), edApellidoMaterno);
  cbNivel = new QComboBox(this);
  cbNivel->setObjectName(QStringLiteral("cbNivel"));
  cbNivel->addItems({QStringLiteral("Normal"), QStringLiteral("Administrador")});
  datos->addRow(QStringLiteral("Nivel"), cbNivel);
  v->addLayout(datos);

  // Builds one key box with its picker button and two labels. The widget pointers come in by
  // reference because they are the members being filled. Object names are put together from the
  // suffix: "Departamento" gives edClaveDepartamento, lblClaveDepartamento and
  // lblDescripcionDepartamento.
  const auto grupo = [this, v](const QString& titulo, QLineEdit*& clave, QLabel*& lblClave, QLabel*& lblDescripcion,
                               QToolButton*& selector, const char* nombre, const char* nombreBoton,
                               const QString& hint) {
    auto* g = new QGroupBox(titulo, this);
    auto* h = new QHBoxLayout(g);
    clave = Edicion(g, (QByteArray("edClave") + nombre).constData(), 9);
    clave->setMaximumWidth(80);
    selector = BotonTexto(g, nombreBoton, QStringLiteral("..."), hint);
    lblClave = Etiqueta(g, (QByteArray("lblClave") + nombre).constData(), 0);
    lblClave->setMinimumWidth(40);
    lblDescripcion = Etiqueta(g, (QByteArray("lblDescripcion") + nombre).constData(), 0);
    h->addWidget(clave);
    h->addWidget(selector);
    h->addWidget(lblClave);
    h->addWidget(lblDescripcion, 1);
    v->addWidget(g);
  };
  grupo(QStringLiteral("Acceso solo al Departamento:"), edClaveDepartamento, lblClaveDepartamento,
        lblDescripcionDepartamento, sbSeleccionaDepartamentos, "Departamento", "sbSeleccionaDepartamentos",
        QStringLiteral("Seleccionar un Departamento (Ctrl+B)"));
  grupo(QStringLiteral("Acceso solo al Proyecto:"), edClaveProyecto, lblClaveProyecto, lblDescripcionProyecto,
        btnSeleccionaProyectos, "Proyecto", "btnSeleccionaProyectos",
        QStringLiteral("Seleccionar un Proyecto del catálogo (Ctrl+B)"));
  v->addStretch();

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmUsuarios::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmUsuarios::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmUsuarios::btnSuprimirClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmUsuarios::btnAyudaClick);
  connect(sbSeleccionaUsuarios, &QToolButton::clicked, this, &TfrmUsuarios::sbSeleccionaUsuariosClick);
  connect(sbSeleccionaDepartamentos, &QToolButton::clicked, this, &TfrmUsuarios::sbSeleccionaDepartamentosClick);
  connect(btnSeleccionaProyectos, &QToolButton::clicked, this, &TfrmUsuarios::btnSeleccionaProyectosClick);
  // Enter in any of these six boxes loads the login in edLogin, so names typed but not yet saved
  // give way to the stored ones. The two password boxes keep their text.
  for (QLineEdit* e : {edLogin, edPassword, edPasswordA, edNombre, edApellidoPaterno, edApellidoMaterno})
    connect(e, &QLineEdit::returnPressed, this, [this] { TraeUsuario(edLogin->text()); });
  // Enter is what turns a typed key into a looked-up one; until then the labels, and so the value
  // to be saved, stay as they were.
  connect(edClaveDepartamento, &QLineEdit::returnPressed, this,
          [this] { TraeDepartamento(numero(edClaveDepartamento->text())); });
  connect(edClaveProyecto, &QLineEdit::returnPressed, this, [this] { TraeProyecto(numero(edClaveProyecto->text())); });
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+U")), btnNuevo);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+G")), btnGuardar);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+Del")), btnSuprimir);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+B")), sbSeleccionaUsuarios);
  AtajoDeFrame(this, QKeySequence(Qt::Key_F1), btnAyuda);
  auto* modificar = new QShortcut(QKeySequence(QStringLiteral("Ctrl+A")), this);
  // Limits Ctrl+A to the time when the focus is inside this screen, so it does not fire from other
  // parts of the main window.
  modificar->setContext(Qt::WidgetWithChildrenShortcut);
  connect(modificar, &QShortcut::activated, this, &TfrmUsuarios::mnuModificarClick);
  // Has to come last, since it writes to widgets created throughout the constructor.
  Nuevo();
}

// An empty lblLogin is the mark of no user loaded: deletion refuses to run then. Emptying accesos_
// matters as much, because otherwise the next new user would be saved with the rights of the one
// shown before. The level in cbNivel stays as it was.
void TfrmUsuarios::Nuevo() {
  for (QLineEdit* e : {edLogin, edPassword, edPasswordA, edNombre, edApellidoPaterno, edApellidoMaterno}) e->clear();
  lblLogin->clear();
  edClaveDepartamento->setText(QStringLiteral("0"));
  edClaveProyecto->setText(QStringLiteral("0"));
  for (QLabel* l : {lblClaveDepartamento, lblDescripcionDepartamento, lblClaveProyecto, lblDescripcionProyecto})
    l->clear();
  accesos_.clear();
}

// There are three outcomes. A failed read leaves the window untouched; a login without a row
// empties the names, the labels and the rights but leaves the typed login, so it can be completed
// as a new user; a row found fills the window. The passwords are not loaded in any case.
void TfrmUsuarios::TraeUsuario(const QString& login) {
  const auto r = LeeUsuario(main_.ctx().db(), login);
  if (!r) {
    avisos::Error(QStringLiteral("Error al leer el usuario.\n\nDetalle del motor: ") + r.error());
    return;
  }
  if (!*r) {
    for (QLineEdit* e : {edNombre, edApellidoPaterno, edApellidoMaterno}) e->clear();
    for (QLabel* l :
         {lblLogin, lblClaveDepartamento, lblDescripcionDepartamento, lblClaveProyecto, lblDescripcionProyecto})
      l->clear();
    edClaveDepartamento->setText(QStringLiteral("0"));
    edClaveProyecto->setText(QStringLiteral("0"));
    accesos_.clear();
    avisos::Simple(QStringLiteral("Este login no ha sido registrado"));
    return;
  }
  const DatosUsuario& u = **r;
  lblLogin->setText(u.login);
  edLogin->setText(u.login);
  edNombre->setText(u.nombre);
  edApellidoPaterno->setText(u.apellidoPaterno);
  edApellidoMaterno->setText(u.apellidoMaterno);
  // The list has just two entries, so a stored level of 2 shows as Administrador and would be
  // saved back as 1.
  cbNivel->setCurrentIndex(u.nivel != 0 ? 1 : 0);
  // The rights are not shown in this window; they are held here so that a save writes them back
  // unchanged.
  accesos_ = u.accesos;
  edClaveDepartamento->setText(QString::number(u.claveDepartamento));
  edClaveProyecto->setText(QString::number(u.claveProyecto));
  // The previous user's labels must go before the lookups: with a key of 0 no lookup follows, and
  // an old key left in the label would be saved for this user.
  for (QLabel* l : {lblClaveDepartamento, lblDescripcionDepartamento, lblClaveProyecto, lblDescripcionProyecto})
    l->clear();
  // A key of 0 means no restriction, and looking it up would only bring up the message about zero.
  if (u.claveDepartamento > 0) TraeDepartamento(u.claveDepartamento);
  if (u.claveProyecto > 0) TraeProyecto(u.claveProyecto);
}

namespace {
// The description of a catalogue's key, trimmed; nothing when the key has no row or cannot be read.
std::optional<QString> descripcion(const QSqlDatabase& db, const tornix::DefCatalogo& def, int clave) {
  // Two levels are checked: the read itself may fail, or it may succeed without finding a row. The
  // text is taken from the first column the catalogue definition lists.
  const auto r = CatalogoDB(db, def).Lee(clave);
  if (!r || !*r) return std::nullopt;
  return (*r)->value(def.columnas.first()).toString().trimmed();
}
}  // namespace

// Confirms a department key by finding its description. Only a key that is found reaches
// lblClaveDepartamento, from which the save takes it. Zero is refused before any read and leaves
// the labels alone; an unknown key empties them, so the next save stores 0.
void TfrmUsuarios::TraeDepartamento(int clave) {
  if (clave == 0) {
    avisos::Informacion(QStringLiteral("La clave no puede ser cero"));
    return;
  }
  if (const auto d = descripcion(main_.ctx().db(), DefDepartamentos(), clave)) {
    lblClaveDepartamento->setText(QString::number(clave));
    lblDescripcionDepartamento->setText(*d);
    return;
  }
  lblClaveDepartamento->clear();
  lblDescripcionDepartamento->clear();
  avisos::Simple(QStringLiteral("Esta clave no ha sido registrada"));
}

// Works as the department lookup does, with lblClaveProyecto as the label the save reads.
void TfrmUsuarios::TraeProyecto(int clave) {
  if (clave == 0) {
    avisos::Informacion(QStringLiteral("La clave no puede ser cero"));
    return;
  }
  if (const auto d = descripcion(main_.ctx().db(), DefProyectos(), clave)) {
    lblClaveProyecto->setText(QString::number(clave));
    lblDescripcionProyecto->setText(*d);
    return;
  }
  lblClaveProyecto->clear();
  lblDescripcionProyecto->clear();
  avisos::Simple(QStringLiteral("La clave del proyecto %1 no ha sido registrada").arg(clave));
}

// Everything that can refuse the save without the server comes first: the input, then the right.
// Whether the table already has the login decides which right is needed, so that read must precede
// the check. RevisaUsuario also hands back the login to use, and the code after it works with that
// one, not with the text of the box.
void TfrmUsuarios::btnGuardarClick() {
  QString login;
  if (const auto refusal =
          RevisaUsuario(edLogin->text(), lblLogin->text(), edPassword->text(), edPasswordA->text(), &login)) {
    avisos::Informacion(*refusal);
    return;
  }
  const QSqlDatabase db = main_.ctx().db();
  const Resultado<bool> fila = ExisteLoginEnTabla(db, login);
  if (!fila) {
    avisos::Error(kError + fila.error());
    return;
  }
  const TAcceso derechos = main_.TraeAcceso(kMenu);
  // An existing row needs Modificar, a new one Anadir.
  if (!(*fila ? derechos.Modificar : derechos.Anadir)) {
    main_.SinAcceso();
    return;
  }
  // The window is copied into a plain value here, since the worker must not read widgets and the
  // user may go on typing while it runs.
  DatosUsuario u;
  u.login = login;
  u.password = edPassword->text();
  u.nombre = edNombre->text();
  u.apellidoPaterno = edApellidoPaterno->text();
  u.apellidoMaterno = edApellidoMaterno->text();
  u.nivel = cbNivel->currentIndex();
  // Taken from the label, not the edit box: a key typed without Enter, say 25 over a looked-up 10,
  // is saved as 10.
  u.claveDepartamento = numero(lblClaveDepartamento->text());
  u.claveProyecto = numero(lblClaveProyecto->text());
  // Rights already loaded win, even if the level was changed in the window. The defaults for the
  // chosen level are used only when there are none, as with a new user.
  u.accesos = !accesos_.isEmpty() ? accesos_ : u.nivel == 1 ? AccesosAdministrador() : AccesosNormal();
  if (guardando_) return;
  ponGuardando(true);
  // Logins, their passwords and their roles are the server's, on the embedded
  // engine too: the login checks the password against them. Both steps run on
  // the worker on a context of its own; the question comes between them.
  const LoginAparte aparte = LoginAparte::De(main_.ctx());
  // A QSqlDatabase connection may only be used from the thread that created it, so the worker gets
  // the login details by value and opens its own instead of using db from above.
  trabajo_.Tarea(
      [aparte, login](PasoTerminal&) -> Resultado<bool> {
        const auto r = aparte.Con([&](Contexto& c) -> Resultado<bool> {
          const auto sesion = SesionLogins::Abre(aparte.parametros, c.db());
          if (!sesion) return Error{kError + sesion.error()};
          const Resultado<bool> existe = ExisteLoginEnServidor((*sesion)->db(), login);
          if (!existe)
            return Error{kError +
                         TextoFalla(QStringLiteral("No se pudo consultar el login en el servidor."), existe.error())};
          return *existe;
        });
        // The outer result tells whether the context could be opened, the inner one whether the
        // query worked; each carries its own text for the message.
        if (!r) return Error{TextoSinConexion(r.error())};
        return *r;
      },
      this, [this, aparte, u, fila = *fila](const Resultado<bool>& existe) {
        // From here on each path either continues in escribeUsuario or calls ponGuardando(false);
        // a path that did neither would block saving and deleting from then on.
        if (!existe) {
          ponGuardando(false);
          return avisos::Error(existe.error());
        }
        // A server login that is not one of ours is only taken over on request.
        if (*existe && !fila &&
            !avisos::Pregunta(QStringLiteral("El login %1 ya existe en el servidor y no es un usuario de Tornix.\n\n"
                                             "¿Desea asignarle estos datos y este password?")
                                  .arg(u.login)))
          return ponGuardando(false);
        escribeUsuario(aparte, u, fila, *existe);
      });
}

namespace {
// What a save or a delete of a user on the worker gave.
struct SalidaUsuario {
  QString error;            // the first step refused, as shown
  // Stays true when a later step fails, so the window can tell that the server login was already
  // written.
  bool loginGuardado = false;
  QString bitacora;         // the audit row's failure
};
// What a run on a context of its own refused: the context, or its first step refused; empty when neither.
QString fallaDe(const Resultado<Resultado<>>& r) { return !r ? TextoSinConexion(r.error()) : r->error(); }
}  // namespace

// Second half of a save, entered with guardando_ still set. On the worker the steps run in a fixed
// order and the first failure ends them: roles, login, role of the login, table row, audit line.
// fila chooses between changing and adding the row, enServidor between changing and creating the
// login.
void TfrmUsuarios::escribeUsuario(const LoginAparte& aparte, const DatosUsuario& u, bool fila, bool enServidor) {
  trabajo_.Tarea(
      [aparte, u, fila, enServidor](PasoTerminal&) {
        SalidaUsuario s;
        const auto r = aparte.Con([&](Contexto& c) -> Resultado<> {
          const auto sesion = SesionLogins::Abre(aparte.parametros, c.db());
          if (!sesion) return Error{kError + sesion.error()};
          const QSqlDatabase logins = (*sesion)->db();
          // The roles must exist before AsignaRol can give one to the login.
          if (const Resultado<> r = PreparaRoles(logins); !r)
            return Error{kError + TextoFalla(QStringLiteral("No se pudieron preparar los roles de la base de datos."),
                                             r.error())};
          if (const Resultado<> r = GuardaLogin(logins, u, enServidor); !r)
            return Error{kError + TextoFalla(enServidor ? QStringLiteral("El servidor no aceptó el cambio del login.")
                                                        : QStringLiteral("El servidor no aceptó el login nuevo."),
                                             r.error())};
          // Set right after the login is accepted and before the steps that may still fail.
          s.loginGuardado = true;
          if (const Resultado<> r = AsignaRol(logins, u.login, u.nivel); !r)
            return Error{kError + TextoFalla(QStringLiteral("No se pudo asignar el rol al login."), r.error())};
          // The row goes through the context's own connection, while the login and its role went
          // through the separate session for logins.
          if (const Resultado<> r = GuardaFila(c.db(), u, fila); !r)
            return Error{kError + TextoFalla(QStringLiteral("No se pudo guardar el usuario."), r.error())};
          // An audit failure is kept apart from error: the user is already saved by then, so the
          // window reports success first and the audit problem after it.
          s.bitacora = c.RegistraBitacora((fila ? QStringLiteral("Usuarios: Modificó: ")
                                                : QStringLiteral("Usuarios: Añadió: ")) +
                                          u.login)
                           .error();
          return {};
        });
        s.error = fallaDe(r);
        return s;
      },
      this, [this, u, enServidor](const SalidaUsuario& s) {
        ponGuardando(false);
        // Comes before the error check because it also applies when the login was changed but a
        // later step failed: the box goes back to the login that was loaded.
        if (s.loginGuardado && enServidor && !lblLogin->text().isEmpty()) edLogin->setText(lblLogin->text());
        if (!s.error.isEmpty()) return avisos::Error(s.error);
        avisos::Informacion(QStringLiteral("La transacción ha sido completada"));
        if (!s.bitacora.isEmpty()) avisos::Error(s.bitacora);
        // The saved user now counts as the loaded one, so a deletion straight after a first save
        // finds it, and another save keeps the rights just written.
        lblLogin->setText(u.login);
        accesos_ = u.accesos;
      });
}

void TfrmUsuarios::btnSuprimirClick() {
  if (!main_.TraeAcceso(kMenu).Suprimir) {
    main_.SinAcceso();
    return;
  }
  // The target is the loaded user, not the text in edLogin; typing another login without loading
  // it does not redirect the deletion.
  const QString login = lblLogin->text();
  if (login.isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un Usuario"));
    return;
  }
  // The flag is tested first, so no question appears while a save or another deletion is running.
  if (guardando_ || !avisos::Pregunta(QStringLiteral("¿Esta seguro de suprimir este registro?"))) return;
  ponGuardando(true);
  trabajo_.Tarea(
      [aparte = LoginAparte::De(main_.ctx()), login](PasoTerminal&) {
        SalidaUsuario s;
        const auto r = aparte.Con([&](Contexto& c) -> Resultado<> {
          const auto sesion = SesionLogins::Abre(aparte.parametros, c.db());
          if (!sesion) return Error{kError + sesion.error()};
          const QSqlDatabase logins = (*sesion)->db();
          // Privileges go with the login.
          if (const Resultado<> r = RevocaLogin(logins, login); !r)
            return Error{kError + TextoFalla(QStringLiteral("No se pudieron retirar los privilegios del login."),
                                             r.error())};
          const Resultado<bool> existe = ExisteLoginEnServidor(logins, login);
          if (!existe)
            return Error{kError +
                         TextoFalla(QStringLiteral("No se pudo consultar el login en el servidor."), existe.error())};
          // A login already missing from the server is no error; the run goes on to the table row.
          if (*existe) {
            if (const Resultado<> r = BorraLogin(logins, login); !r)
              return Error{kError + TextoFalla(QStringLiteral("El servidor no aceptó suprimir el login."), r.error())};
          }
          // The row goes last: if the server refuses an earlier step, the user is still listed and
          // the deletion can be tried again.
          const Resultado<bool> fila = ExisteLoginEnTabla(c.db(), login);
          if (fila && *fila) {
            if (const Resultado<> r = BorraFila(c.db(), login); !r) return Error{kError + r.error()};
          }
          return {};
        });
        s.error = fallaDe(r);
        return s;
      },
      this, [this](const SalidaUsuario& s) {
        ponGuardando(false);
        if (!s.error.isEmpty()) return avisos::Error(s.error);
        avisos::Informacion(QStringLiteral("El registro ha sido Suprimido"));
        // Empties the window so that lblLogin no longer names the deleted user.
        Nuevo();
      });
}

// The signal goes out each time the flag drops, which includes failed runs, a declined question
// and deletions, not just finished saves.
void TfrmUsuarios::ponGuardando(bool si) {
  guardando_ = si;
  if (!si) emit GuardadoMostrado();
}

void TfrmUsuarios::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Usuarios")); }

void TfrmUsuarios::sbSeleccionaUsuariosClick() {
  // The name must match the one registered for this picker. In the mode "Usuarios" the chosen
  // Login comes back through TraeUsuario, just as if it had been typed and confirmed with Enter.
  Selecciona(QStringLiteral("TfrmSeleccionarUsuarios"), this, sbSeleccionaUsuarios, QStringLiteral("Usuarios"));
}

void TfrmUsuarios::sbSeleccionaDepartamentosClick() {
  // This picker is opened directly through the lookup family, without the selector registry that
  // the user picker goes through.
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarDepartamentos"), QStringLiteral("Usuarios"), this,
                        sbSeleccionaDepartamentos);
}

void TfrmUsuarios::btnSeleccionaProyectosClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarProyectos"), QStringLiteral("Usuarios"), this,
                        btnSeleccionaProyectos);
}

// edLogin, its picker and the help button are left out on purpose of both lists, so users can
// still be looked up while editing is off.
void TfrmUsuarios::ModoEdicion(bool activo) {
  for (QWidget* w : std::initializer_list<QWidget*>{edPassword, edPasswordA, edNombre, edApellidoPaterno,
                                                    edApellidoMaterno, cbNivel, edClaveDepartamento, edClaveProyecto})
    w->setEnabled(activo);
  for (QToolButton* b : {sbSeleccionaDepartamentos, btnSeleccionaProyectos, btnNuevo, btnGuardar, btnSuprimir}) {
    b->setVisible(activo);
    b->setEnabled(activo);
  }
}

void TfrmUsuarios::mnuModificarClick() {
  edicion_ = !edicion_;
  ModoEdicion(edicion_);
}

}  // namespace tornix::db25
