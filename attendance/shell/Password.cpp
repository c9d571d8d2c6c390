/*
 * Builds the login dialog and passes what the user enters to the login sequence in ingreso_, which
 * calls back into the main window through the functions given at construction. The fields are
 * filled from the stored settings on activation, from the system user on show, or from a row of
 * the saved companies. Accepting gathers them, runs the sequence, shows its messages, reloads the
 * list and then acts on the outcome: stay open, close, or close and end the program. Two flags tie
 * the events together, one for returning from a box of this window, one for a close that ends the
 * run.
 */
#include "Password.h"

#include "Main.h"
#include "Publicidad.h"
#include "attendance/context/Avisos.h"
#include "shared/widgets/GridKit.h"
#include "shared/Instalacion.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {

const QString kRegistro = QStringLiteral("Tornix");

// Every form of the program, visible or hidden.
int FormasAbiertas() {
  // Hidden windows count because topLevelWidgets lists them too, and so does the login dialog
  // itself: with just it and the main window alive the result is 2. Menus and other top-level
  // widgets are left out by the casts.
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)) ++n;
  return n;
}

// The desktop user's logon name.
QString UsuarioDelSistema() {
  // USER wins and LOGNAME is read only when USER is unset or empty; with neither, the result is
  // empty and the user field starts blank.
  QString u = qEnvironmentVariable("USER");
  if (u.isEmpty()) u = qEnvironmentVariable("LOGNAME");
  return u;
}

}  // namespace

// The callbacks hold the main window by reference, so it must outlive this dialog. The saved
// companies are loaded last, once the model and grid that show them exist.
TfrmPassword::TfrmPassword(TMainForm& main)
    : QDialog(&main, Qt::Dialog),
      main_(main),
      ingreso_(main.ctx(),
               IngresoSistema::Ventana{
                   [&main] { main.PoneMenuPrincipal(); },
                   [&main](const QString& base, const QString& usuario) { main.PonSesionEnEstado(base, usuario); },
                   [&main] { main.ServerVersion(); },
                   [&main] { main.PonCaption(); },
                   [&main] { main.InitAccesos(); },
                   [&main] { main.CreaMenus(); },
                   [&main](const QString& accesos) { main.PoneAccesos(accesos); },
                   [&main] { main.MuestraAreaDeTrabajo(); },
               }) {
  setObjectName(QStringLiteral("frmPassword"));
  // Closing schedules the deletion through the event loop instead of deleting at once, which is
  // why bbAceptarClick can still emit a signal after close().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Tornix"));
  resize(600, 420);

  pnlSuperior = new QWidget;
  pnlSuperior->setObjectName(QStringLiteral("pnlSuperior"));
  auto* forma = new QFormLayout(pnlSuperior);
  const auto campo = [](const char* nombre) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nombre));
    return e;
  };
  edNombreDeUsuario = campo("edNombreDeUsuario");
  edClaveDeAcceso = campo("edClaveDeAcceso");
  edClaveDeAcceso->setEchoMode(QLineEdit::Password);
  edClaveDeAcceso->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  edServidor = campo("edServidor");
  edDataBase = campo("edDataBase");
  bbDataBase = new QToolButton;
  bbDataBase->setObjectName(QStringLiteral("bbDataBase"));
  bbDataBase->setText(QStringLiteral("..."));
  auto* filaBase = new QHBoxLayout;
  filaBase->setContentsMargins(0, 0, 0, 0);
  filaBase->addWidget(edDataBase, 1);
  filaBase->addWidget(bbDataBase);
  imgSelectEmpresa = new QToolButton;
  imgSelectEmpresa->setObjectName(QStringLiteral("imgSelectEmpresa"));
  imgSelectEmpresa->setAutoRaise(true);
  auto* filaUsuario = new QHBoxLayout;
  filaUsuario->setContentsMargins(0, 0, 0, 0);
  filaUsuario->addWidget(edNombreDeUsuario, 1);
  filaUsuario->addWidget(imgSelectEmpresa);
  cbRecordar = new QCheckBox(QStringLiteral("Recordar"));
  cbRecordar->setObjectName(QStringLiteral("cbRecordar"));
  bbAceptar = new QPushButton(QStringLiteral("Aceptar"));
  bbAceptar->setObjectName(QStringLiteral("bbAceptar"));
  bbAceptar->setDefault(true);
  auto* filaClave = new QHBoxLayout;
  filaClave->setContentsMargins(0, 0, 0, 0);
  filaClave->addWidget(edClaveDeAcceso, 1);
  filaClave->addWidget(cbRecordar);
  filaClave->addWidget(bbAceptar);
  forma->addRow(QStringLiteral("Usuario"), filaUsuario);
  forma->addRow(QStringLiteral("Password"), filaClave);
  forma->addRow(QStringLiteral("Servidor"), edServidor);
  forma->addRow(QStringLiteral("Base de Datos"), filaBase);

  modelo_ = new ModeloLista<EmpresaGuardada>(
      {
          {QString(), [](const EmpresaGuardada& e) { return e.Num; }},
          {QStringLiteral("Empresa"), [](const EmpresaGuardada& e) { return e.RazonSocial; }},
          {QStringLiteral("Servidor"), [](const EmpresaGuardada& e) { return e.Servidor; }},
          {QStringLiteral("Base de Datos"), [](const EmpresaGuardada& e) { return e.DataBase; }},
          {QString(), [](const EmpresaGuardada& e) { return e.NombreDeUsuario; }},
          {QStringLiteral("Password"), [](const EmpresaGuardada& e) { return e.ClaveDeAcceso; }},
      },
      this);
  cxViewEmpresas = new GridKit;
  cxViewEmpresas->setObjectName(QStringLiteral("cxViewEmpresas"));
  cxViewEmpresas->setModel(modelo_);
  QTableView* tabla = cxViewEmpresas->tabla();
  tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabla->setSelectionMode(QAbstractItemView::SingleSelection);
  tabla->setSortingEnabled(true);
  // The list starts ordered by Num, highest first, and the header lets the user reorder it.
  tabla->sortByColumn(0, Qt::DescendingOrder);
  tabla->horizontalHeader()->setStretchLastSection(true);
  tabla->verticalHeader()->hide();
  tabla->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  QAction* mnuSuprimir = PopupMenu->addAction(QStringLiteral("Suprimir"));
  mnuSuprimir->setObjectName(QStringLiteral("mnuSuprimir"));
  connect(mnuSuprimir, &QAction::triggered, this, &TfrmPassword::mnuSuprimirClick);
  // For a table, Qt reports this position in viewport coordinates, so the viewport does the
  // mapping; the table itself would shift the menu by the header's height.
  connect(tabla, &QWidget::customContextMenuRequested, this,
          [this, tabla](const QPoint& p) { PopupMenu->popup(tabla->viewport()->mapToGlobal(p)); });
  // Sorting can make the view's row differ from the row in the saved list, so the index goes
  // through filaFuente before it is used.
  connect(tabla, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { cxViewEmpresasCellClick(cxViewEmpresas->filaFuente(i)); });
  connect(cxViewEmpresas, &GridKit::filaDobleClic, this, &TfrmPassword::cxViewEmpresasDblClick);

  auto* l = new QVBoxLayout(this);
  l->addWidget(pnlSuperior);
  l->addWidget(cxViewEmpresas, 1);

  connect(bbAceptar, &QPushButton::clicked, this, &TfrmPassword::bbAceptarClick);
  for (QLineEdit* e : {edNombreDeUsuario, edClaveDeAcceso, edServidor, edDataBase})
    connect(e, &QLineEdit::returnPressed, this, &TfrmPassword::bbAceptarClick);
  connect(imgSelectEmpresa, &QToolButton::clicked, this, &TfrmPassword::imgSelectEmpresaClick);
  connect(bbDataBase, &QToolButton::clicked, this, &TfrmPassword::bbDataBaseClick);

  // FormCreate: the saved companies, the panel folded.
  ingreso_.LeeEmpresas();
  MuestraEmpresas();
  DespliegaPanel(false);
  // Centres the dialog on the usable screen area: at 600 by 420 its own centre is (299, 209), so
  // an area of 1920 by 1040 starting at the origin puts the corner at (660, 310).
  if (const QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());
}

TfrmPassword::~TfrmPassword() = default;

// Must follow each change to the saved list, since the grid's rows are used as positions in it.
void TfrmPassword::MuestraEmpresas() {
  modelo_->ponFilas(ingreso_.Empresas());
  cxViewEmpresas->tabla()->resizeColumnsToContents();
}

void TfrmPassword::DespliegaPanel(bool desplegado) {
  desplegado_ = desplegado;
  auto* forma = static_cast<QFormLayout*>(pnlSuperior->layout());
  // Rows 2 and 3 are the server and the database, counted from 0 in the order the constructor adds
  // them. Folding only hides them: their text is kept and still goes into the login through Datos.
  for (int fila : {2, 3}) forma->setRowVisible(fila, desplegado);
  pnlSuperior->setFixedHeight(desplegado ? kPanelDesplegado : kPanelPlegado);
  imgSelectEmpresa->setArrowType(desplegado ? Qt::UpArrow : Qt::DownArrow);
}

void TfrmPassword::imgSelectEmpresaClick() { DespliegaPanel(!desplegado_); }

DatosIngreso TfrmPassword::Datos() const {
  DatosIngreso d;
  d.usuario = edNombreDeUsuario->text();
  d.password = edClaveDeAcceso->text();
  d.servidor = edServidor->text();
  d.baseDatos = edDataBase->text();
  d.recordar = cbRecordar->isChecked();
  return d;
}

void TfrmPassword::PonDatos(const DatosIngreso& d, bool conPassword) {
  edServidor->setText(d.servidor);
  edDataBase->setText(d.baseDatos);
  edNombreDeUsuario->setText(d.usuario);
  if (conPassword) edClaveDeAcceso->setText(d.password);
}

void TfrmPassword::DataBase() {
  auto reg = registro(kRegistro);
  edServidor->setText(reg->value(QStringLiteral("Servidor")).toString());
  edDataBase->setText(reg->value(QStringLiteral("DataBase")).toString());
  // A missing or blank server name falls back to this computer's name, in the field only; the
  // stored setting is not written.
  if (edServidor->text().trimmed().isEmpty()) edServidor->setText(QSysInfo::machineHostName());
}

// Called from event() at each activation. Rights are withdrawn every time, while reloading the
// fields depends on the flag.
void TfrmPassword::FormActivate() {
  main_.QuitaAccesos();
  // The last server and database fill the fields at every activation but the
  // one that comes back from a box of this window: what a saved row filled in
  // before its message stays.
  if (!deAvisoPropio_) DataBase();
  deAvisoPropio_ = false;
}

void TfrmPassword::bbAceptarClick() {
  const IngresoSistema::Desenlace r = ingreso_.Ingresa(Datos(), FormasAbiertas());
  avisos::Muestra(ingreso_.Avisos());
  // Refreshed whatever the outcome, before the switch, because two of the cases leave the window
  // open for another attempt.
  MuestraEmpresas();
  switch (r) {
    case IngresoSistema::Desenlace::Rechazada:
    case IngresoSistema::Desenlace::Falla: break;
    case IngresoSistema::Desenlace::Ingreso:
    case IngresoSistema::Desenlace::Cerrar: close(); break;
    case IngresoSistema::Desenlace::Terminar:
      // Set before close(), because closeEvent runs inside that call and reads it to skip the
      // publicity window.
      termina_ = true;
      close();
      emit terminaPrograma();
      // Queued, so the main window closes only after this click handler has returned to the event
      // loop.
      QMetaObject::invokeMethod(&main_, &QWidget::close, Qt::QueuedConnection);
      break;
  }
}

// A negative row leaves the fields untouched. When the row cannot be read, the password box keeps
// its earlier content, so callers must check the result before logging in.
bool TfrmPassword::LlenaDeFila(int fila) {
  if (fila < 0) return false;
  DatosIngreso parcial;
  const Resultado<DatosIngreso> d = ingreso_.DatosDeFila(fila, &parcial);
  if (!d) {
    // The fields before the password keep the row's values.
    PonDatos(parcial, false);
    avisos::Error(d.error());
    return false;
  }
  PonDatos(*d, true);
  return true;
}

void TfrmPassword::cxViewEmpresasCellClick(int fila) { LlenaDeFila(fila); }

void TfrmPassword::cxViewEmpresasDblClick(int fila) {
  // A row that could not be read stops here, so no login is tried with a partly filled form.
  if (LlenaDeFila(fila)) bbAceptarClick();
}

void TfrmPassword::mnuSuprimirClick() {
  const int fila = cxViewEmpresas->filaActual();
  if (fila < 0) return;
  if (const Resultado<> r = ingreso_.Suprime(fila); !r) avisos::Error(r.error());
  MuestraEmpresas();
}

void TfrmPassword::bbDataBaseClick() {
  const QString archivo = QFileDialog::getOpenFileName(this, QString(), edDataBase->text(),
                                                       QStringLiteral("Base de datos (*.fdb);;Todos (*)"));
  // Cancelling the file dialog returns an empty name, and the field then keeps its text.
  if (!archivo.isEmpty()) edDataBase->setText(archivo);
}

void TfrmPassword::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous shows come from the window system, such as restoring a minimised window; skipping
  // them preserves a user name already typed. Focus goes to the password because the name is
  // already filled in.
  if (!e->spontaneous()) {
    edNombreDeUsuario->setText(UsuarioDelSistema());
    edClaveDeAcceso->setFocus();
  }
}

bool TfrmPassword::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  if (e->type() == QEvent::WindowDeactivate) {
    // The window that takes over is already the active one: a box of this window?
    const QWidget* activa = QApplication::activeWindow();
    // The search starts at the active window's parent: a box parented to this dialog matches at
    // the first step, a nested one further up. Switching to another application gives no active
    // window, so the flag stays false and the next activation reloads the server and database.
    deAvisoPropio_ = false;
    for (const QWidget* w = activa ? activa->parentWidget() : nullptr; w && !deAvisoPropio_; w = w->parentWidget())
      deAvisoPropio_ = w == this;
  }
  return QDialog::event(e);
}

void TfrmPassword::closeEvent(QCloseEvent* e) {
  QDialog::closeEvent(e);
  // At every close but the one that ends the program.
  if (!termina_ && main_.ctx().gTipoReloj != 1 && TfrmPublicidad::Deseada()) {
    // Parented to the main window because this dialog is about to be deleted. exec() blocks within
    // the close event, so close() returns only after the publicity window is dismissed.
    auto* publicidad = new TfrmPublicidad(&main_);
    publicidad->setModal(true);
    publicidad->exec();
  }
}

void registraLogin() {
  // Builds a new dialog at each call, as the previous one deletes itself on closing.
  TMainForm::RegistraLogin([](TMainForm& main) -> QWidget* { return new TfrmPassword(main); });
}

}  // namespace tornix::db25
