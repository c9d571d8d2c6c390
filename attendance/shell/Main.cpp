/*
 * Builds and runs the main window, where tool bar, menus, option tree and shortcuts lead to the
 * same numbered options. They call AbreOpcion, which uses the state of the option's menu action as
 * the user's right and then opens a dialog or a tab. Frames and dialogs come from factories in one
 * registry, to be filled before the window is constructed, because some menu items are enabled
 * from it at that moment. Construction ends logged out; PoneMenuPrincipal, PoneAccesos and
 * MuestraAreaDeTrabajo bring up the rest for a session.
 */
#include "Main.h"

#include "Calculadora.h"
#include "DerechoModificar.h"
#include "attendance/context/Avisos.h"
#include "shared/widgets/Ayuda.h"
#include "shared/widgets/EtiquetaRecortada.h"
#include "shared/widgets/GridKit.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/Apariencia.h"
#include "shared/widgets/Pestanas.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {

const QString kRegistro = QStringLiteral("Tornix");
const QString kProgramaAyuda = QStringLiteral("TornixDB25");

// alMostrar may be empty. AbreTab runs it each time an option opens the tab, not just when the
// frame is created.
struct Modulo {
  TMainForm::FabricaModulo fabrica;
  TMainForm::AlMostrar alMostrar;
};
struct Dialogo {
  TMainForm::FabricaDialogo fabrica;
  TMainForm::ModoDialogo modo;
};
// Modules are keyed by tab name and dialogs by the name given to AbreDialogo; registering a key
// again replaces its factory. There is a single login and a single asistente.
struct Registros {
  QHash<QString, Modulo> modulos;
  QHash<QString, Dialogo> dialogos;
  TMainForm::FabricaVentana login;
  TMainForm::FabricaDialogo asistente;
};
// Created at the first call, so registrations made by static objects work whatever their order of
// initialisation.
Registros& registros() {
  static Registros r;
  return r;
}

TMainForm*& instancia() {
  static TMainForm* m = nullptr;
  return m;
}

// The keys of the window's shortcuts and the options they open.
struct Atajo {
  const char* nombre;
  QKeyCombination tecla;
  int posicion;  // 0: not an option
};
// Positions are those AbreOpcion takes: Ctrl+E opens 1, like the sbEmpleados button. Entries with
// 0 are told apart by name in CreaAtajos, where a name without a branch of its own ends in
// mnuActivarUsuarioClick.
const Atajo kAtajos[] = {
    {"actEmpleados", Qt::CTRL | Qt::Key_E, 1},
    {"actTarjetaDeAsistencia", Qt::CTRL | Qt::Key_T, 4},
    {"actCalendarioDeAsistencia", Qt::CTRL | Qt::Key_S, 17},
    {"actCalendarioDeVacaciones", Qt::CTRL | Qt::Key_N, 18},
    {"actCalendarioDeDiasFestivos", Qt::CTRL | Qt::Key_F, 19},
    {"actCatalogoDeDepartamentos", Qt::CTRL | Qt::Key_D, 23},
    {"actCatalogoDePuestos", Qt::CTRL | Qt::Key_U, 24},
    {"actCatalogoDeIncidencias", Qt::CTRL | Qt::Key_I, 26},
    {"actMenus", Qt::CTRL | Qt::Key_F10, 0},
    {"actBarraDeOpciones", Qt::CTRL | Qt::Key_F12, 0},
    {"actActivarUsuario", Qt::ALT | Qt::Key_U, 0},
};

// Each call appends to the bar, so the order of the calls is the order of the buttons on screen.
QToolButton* botonBarra(QToolBar* barra, const char* nombre, QStyle::StandardPixmap icono, const QString& hint) {
  auto* b = new QToolButton(barra);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setIcon(QApplication::style()->standardIcon(icono));
  b->setIconSize(QSize(32, 32));
  b->setAutoRaise(true);
  b->setToolTip(hint);
  b->setStatusTip(hint);
  // A widget on a tool bar is shown and hidden through its action.
  b->setProperty("accionBarra", QVariant::fromValue(barra->addWidget(b)));
  return b;
}

// A widget without the property yields a null action and is left as it is.
void muestraEnBarra(QWidget* w, bool si) {
  if (auto* a = w->property("accionBarra").value<QAction*>()) a->setVisible(si);
}

QAction* item(QMenu* menu, const char* nombre, const QString& texto) {
  QAction* a = menu->addAction(texto);
  a->setObjectName(QString::fromLatin1(nombre));
  return a;
}

// A widget counts as its own descendant; a null w gives false.
bool esDescendiente(const QWidget* w, const QWidget* de) {
  for (; w; w = w->parentWidget())
    if (w == de) return true;
  return false;
}

}  // namespace

// ------------------------------------------------------------ registration

void TMainForm::RegistraModulo(const QString& tab, FabricaModulo fabrica, AlMostrar alMostrar) {
  registros().modulos.insert(tab, {std::move(fabrica), std::move(alMostrar)});
}

void TMainForm::RegistraDialogo(const QString& nombre, FabricaDialogo fabrica, ModoDialogo modo) {
  registros().dialogos.insert(nombre, {std::move(fabrica), modo});
}

void TMainForm::RegistraLogin(FabricaVentana fabrica) { registros().login = std::move(fabrica); }

void TMainForm::RegistraAsistente(FabricaDialogo fabrica) { registros().asistente = std::move(fabrica); }

void TMainForm::QuitaRegistros() { registros() = Registros(); }

TMainForm* TMainForm::MainForm() { return instancia(); }

// Routes the notices to message boxes over the active window. The returned value is the answer:
// for a question true means Yes, while the plain notices return true once shown.
void InstalaAvisos() {
  avisos::EstableceReceptor([](avisos::Tipo t, const QString& texto) {
    QWidget* padre = QApplication::activeWindow();
    const QString titulo = avisos::Titulo();
    switch (t) {
      case avisos::Tipo::Informacion:
      case avisos::Tipo::Simple: mensajes::Informacion(padre, titulo, texto); return true;
      case avisos::Tipo::Advertencia: mensajes::Advertencia(padre, titulo, texto); return true;
      case avisos::Tipo::Error: mensajes::Error(padre, titulo, texto); return true;
      case avisos::Tipo::Pregunta: return mensajes::Pregunta(padre, titulo, texto) == mensajes::Si;
    }
    return false;
  });
}

// The shortcut works while the focus is in the frame or its children. It goes through click(), so
// a disabled button ignores the key, and a button treated by Niega shows the refusal for the key
// as well.
QShortcut* AtajoDeFrame(QWidget* frame, const QKeySequence& tecla, QAbstractButton* boton) {
  auto* s = new QShortcut(tecla, frame);
  s->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(s, &QShortcut::activated, boton, [boton] { boton->click(); });
  return s;
}

// ------------------------------------------------------------------ window

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  instancia() = this;
  setObjectName(QStringLiteral("MainForm"));
  resize(1024, 700);
  CreaBarra();

  pnlOpciones = new QWidget(this);
  pnlOpciones->setObjectName(QStringLiteral("pnlOpciones"));
  pnlOpciones->setFixedWidth(212);
  auto* vOpciones = new QVBoxLayout(pnlOpciones);
  vOpciones->setContentsMargins(2, 2, 2, 2);
  auto* hBotones = new QHBoxLayout;
  sbExpandir = new QToolButton(pnlOpciones);
  sbExpandir->setObjectName(QStringLiteral("sbExpandir"));
  sbExpandir->setText(QStringLiteral("+"));
  sbExpandir->setToolTip(QStringLiteral("Expandir"));
  sbColapsar = new QToolButton(pnlOpciones);
  sbColapsar->setObjectName(QStringLiteral("sbColapsar"));
  sbColapsar->setText(QStringLiteral("-"));
  sbColapsar->setToolTip(QStringLiteral("Colapsar"));
  hBotones->addWidget(sbExpandir);
  hBotones->addWidget(sbColapsar);
  hBotones->addStretch();
  vOpciones->addLayout(hBotones);
  sTreeView = new QTreeWidget(pnlOpciones);
  sTreeView->setObjectName(QStringLiteral("sTreeView"));
  sTreeView->setHeaderHidden(true);
  // A long option ("Resumen de Tiempo Laborado" three levels down) scrolls into sight instead of being cut.
  sTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  sTreeView->header()->setStretchLastSection(false);
  vOpciones->addWidget(sTreeView, 1);
  connect(sbExpandir, &QToolButton::clicked, this, &TMainForm::sbExpandirClick);
  connect(sbColapsar, &QToolButton::clicked, this, &TMainForm::sbColapsarClick);
  connect(sTreeView, &QTreeWidget::itemDoubleClicked, this, &TMainForm::sTreeViewDblClick);

  BarSpeedButton = new QPushButton(this);
  BarSpeedButton->setObjectName(QStringLiteral("BarSpeedButton"));
  BarSpeedButton->setFixedWidth(10);
  BarSpeedButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  BarSpeedButton->setFlat(true);
  BarSpeedButton->setFocusPolicy(Qt::NoFocus);
  connect(BarSpeedButton, &QPushButton::clicked, this, &TMainForm::BarSpeedButtonClick);

  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  sPageControl->setTabsClosable(true);
  connect(sPageControl, &QTabWidget::tabCloseRequested, this, &TMainForm::sPageControlCloseBtnClick);
  connect(sPageControl, &QTabWidget::currentChanged, this, [this] { ActualizaAtajos(); });

  auto* central = new QWidget(this);
  auto* h = new QHBoxLayout(central);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(pnlOpciones);
  h->addWidget(BarSpeedButton);
  h->addWidget(sPageControl, 1);
  setCentralWidget(central);

  StatusLine = new QStatusBar(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setSizeGripEnabled(false);
  // Panel 0 shows status tips, 1 and 2 the database and the user, 3 the program's version and 4
  // the server's.
  for (int i = 0; i < 5; ++i) {
    panel[i] = new EtiquetaRecortada(StatusLine);  // the engine's version and a long path end in "…"
    panel[i]->setObjectName(QStringLiteral("StatusLinePanel%1").arg(i));
    StatusLine->addWidget(panel[i]);
  }
  // The panels have fixed widths, so they must be recalculated whenever the line itself changes
  // size; eventFilter does that.
  StatusLine->installEventFilter(this);
  setStatusBar(StatusLine);

  // The page control and status line must exist by now, as the menus refer to them. The options
  // menu must come before InitAccesos and QuitaAccesos below: they look its actions up, and
  // QuitaAccesos shows an error notice for each named entry without one.
  CreaMenuPrincipal();
  CreaMenuOpciones();
  CreaAtajos();
  foco_ = connect(qApp, &QApplication::focusChanged, this, [this] { ActualizaAtajos(); });

  // Logged out until a login fills the context.
  sPageControl->hide();
  BarSpeedButton->hide();
  pnlOpciones->hide();
  muestraEnBarra(btnTerminales, false);
  menuBar()->hide();
  InitAccesos();
  QuitaAccesos();
  // Last, because it may run the asistente modally, and that dialog is handed this window already
  // built.
  FormCreate();
}

TMainForm::~TMainForm() {
  // Deleting frames moves the focus and can change tabs. With the connection cut and the flag
  // raised, ActualizaAtajos does not search pages that are being destroyed.
  disconnect(foco_);
  destruyendo_ = true;
  // Frames are built with a reference to this window, so they go while its members still exist;
  // the base class would delete them after those members were gone. A frame that was already
  // deleted reads as null here.
  for (const QPointer<QWidget>& f : frames_) delete f.data();
  if (asistente_) delete asistente_.data();
  // A window made later may have taken the place, which then stays its own.
  if (instancia() == this) instancia() = nullptr;
}

void TMainForm::CreaBarra() {
  SpeedBar = new QToolBar(this);
  SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
  SpeedBar->setMovable(false);
  SpeedBar->setFixedHeight(44);
  addToolBar(Qt::TopToolBarArea, SpeedBar);
  sbActivarUsuario =
      botonBarra(SpeedBar, "sbActivarUsuario", QStyle::SP_DialogOpenButton, QStringLiteral("Activar Usuario"));
  sbEmpleados =
      botonBarra(SpeedBar, "sbEmpleados", QStyle::SP_FileDialogContentsView, QStringLiteral("Registro de empleados"));
  sbEmpleadosReporteGeneral = botonBarra(SpeedBar, "sbEmpleadosReporteGeneral", QStyle::SP_FileDialogDetailedView,
                                         QStringLiteral("Reporte de Empleados Registrados"));
  sbReporteDeAsistenciasEnGeneral = botonBarra(SpeedBar, "sbReporteDeAsistenciasEnGeneral", QStyle::SP_FileIcon,
                                               QStringLiteral("Reporte General de Asistencia"));
  sbTarjetaDeAsistencia = botonBarra(SpeedBar, "sbTarjetaDeAsistencia", QStyle::SP_FileDialogInfoView,
                                     QStringLiteral("Tarjeta de Asistencia"));
  sbCalendario =
      botonBarra(SpeedBar, "sbCalendario", QStyle::SP_FileDialogListView, QStringLiteral("Calendario de Asistencia"));
  btnTerminales = botonBarra(SpeedBar, "btnTerminales", QStyle::SP_ComputerIcon, QStringLiteral("Terminales"));
  pnlFecha = new QLabel(SpeedBar);
  pnlFecha->setObjectName(QStringLiteral("pnlFecha"));
  pnlFecha->setContentsMargins(12, 0, 12, 0);
  SpeedBar->addWidget(pnlFecha);
  // An empty expanding widget takes the free width and pushes JvNavIconButton to the right edge.
  auto* relleno = new QWidget(SpeedBar);
  relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  SpeedBar->addWidget(relleno);
  JvNavIconButton =
      botonBarra(SpeedBar, "JvNavIconButton", QStyle::SP_TitleBarUnshadeButton, QStringLiteral("Opciones Ctrl-F10"));
  JvNavIconButton->setPopupMode(QToolButton::InstantPopup);
  connect(sbActivarUsuario, &QToolButton::clicked, this, &TMainForm::mnuActivarUsuarioClick);
  // The numbers are option positions; going through AbreOpcion gives the buttons the same check of
  // rights as the menu.
  connect(sbEmpleados, &QToolButton::clicked, this, [this] { AbreOpcion(1); });
  connect(sbEmpleadosReporteGeneral, &QToolButton::clicked, this, [this] { AbreOpcion(2); });
  connect(sbReporteDeAsistenciasEnGeneral, &QToolButton::clicked, this, [this] { AbreOpcion(8); });
  connect(sbTarjetaDeAsistencia, &QToolButton::clicked, this, [this] { AbreOpcion(4); });
  connect(sbCalendario, &QToolButton::clicked, this, [this] { AbreOpcion(17); });
  connect(btnTerminales, &QToolButton::clicked, this, &TMainForm::btnTerminalesClick);
}

void TMainForm::CreaMenuPrincipal() {
  QMenuBar* mnuMain = menuBar();
  mnuMain->setObjectName(QStringLiteral("mnuMain"));
  QMenu* archivo = mnuMain->addMenu(QStringLiteral("A&rchivo"));
  archivo->setObjectName(QStringLiteral("mnuArchivo"));
  // The text after the tab is only drawn beside the item. The key itself works through the
  // shortcut created in CreaAtajos.
  connect(item(archivo, "mnuActivarUsuario", QStringLiteral("Activar &Usuario\tAlt+U")), &QAction::triggered, this,
          &TMainForm::mnuActivarUsuarioClick);
  connect(item(archivo, "mnuSalir", QStringLiteral("&Salir")), &QAction::triggered, this, &TMainForm::mnuSalirClick);
  QMenu* editar = mnuMain->addMenu(QStringLiteral("&Editar"));
  editar->setObjectName(QStringLiteral("mnuEditar"));
  connect(item(editar, "mnuCortar", QStringLiteral("C&ortar")), &QAction::triggered, this, &TMainForm::sbCortarClick);
  connect(item(editar, "mnuCopiar", QStringLiteral("&Copiar")), &QAction::triggered, this, &TMainForm::sbCopiarClick);
  connect(item(editar, "mnuPegar", QStringLiteral("&Pegar")), &QAction::triggered, this, &TMainForm::sbPegarClick);
  QMenu* apariencia = mnuMain->addMenu(QStringLiteral("Apariencia"));
  apariencia->setObjectName(QStringLiteral("mnuApariencia"));
  QAction* skins = item(apariencia, "mnuSkins", QStringLiteral("Skins..."));
  // Decided once, here: a dialog registered after the window was constructed leaves its item
  // disabled.
  skins->setEnabled(registros().dialogos.contains(QStringLiteral("mnuSkins")));
  connect(skins, &QAction::triggered, this, &TMainForm::mnuSkinsClick);
  MenuPestanas(apariencia, sPageControl, kRegistro);
  QMenu* ver = mnuMain->addMenu(QStringLiteral("Ver"));
  ver->setObjectName(QStringLiteral("mnuVer"));
  mnuBarraDeHerramientas = item(ver, "mno0BarraDeHerramientas", QStringLiteral("Barra de Herramientas"));
  mnuBarraDeEstado = item(ver, "mno0BarraDeEstado", QStringLiteral("Barra de Estado"));
  mnuBarradeOpciones = item(ver, "mnuBarradeOpciones", QStringLiteral("Barra de Opciones\tCtrl+F12"));
  for (QAction* a : {mnuBarraDeHerramientas, mnuBarraDeEstado, mnuBarradeOpciones}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  // The items toggle their own marks; the handlers show what the marks say.
  connect(mnuBarraDeHerramientas, &QAction::triggered, this,
          [this] { SpeedBar->setVisible(mnuBarraDeHerramientas->isChecked()); });
  connect(mnuBarraDeEstado, &QAction::triggered, this,
          [this] { StatusLine->setVisible(mnuBarraDeEstado->isChecked()); });
  connect(mnuBarradeOpciones, &QAction::triggered, this,
          [this] { pnlOpciones->setVisible(mnuBarradeOpciones->isChecked()); });
  QMenu* ayuda = mnuMain->addMenu(QStringLiteral("A&yuda"));
  ayuda->setObjectName(QStringLiteral("mnuAyuda"));
  connect(item(ayuda, "mnuContenido", QStringLiteral("&Contenido")), &QAction::triggered, this,
          &TMainForm::mnuContenidoClick);
  QAction* acerca = item(ayuda, "mnuAcercaDe", QStringLiteral("&Acerca de..."));
  acerca->setEnabled(registros().dialogos.contains(QStringLiteral("HelpAbout")));
  connect(acerca, &QAction::triggered, this, &TMainForm::HelpAbout);
}

void TMainForm::CreaMenuOpciones() {
  PopupMenuOpciones = new QMenu(this);
  PopupMenuOpciones->setObjectName(QStringLiteral("PopupMenuOpciones"));
  QVector<QMenu*> grupos;
  for (const QString& g : Grupos()) {
    QMenu* m = PopupMenuOpciones->addMenu(g);
    m->setObjectName(QStringLiteral("mnuGrupo") + QString::number(grupos.size()));
    grupos << m;
  }
  bool separado[4] = {};
  for (const OpcionModulo& o : Opciones()) {
    if (acciones_.contains(o.menu)) continue;  // position 7 shares the item of 6
    // The option's group is an index into Grupos(), so the order of that list must agree with the
    // numbers in Opciones().
    QMenu* m = grupos[o.grupo];
    // Groups 0 to 3 get one separator, before their first report. Options A and B followed by
    // reports C and D are split between B and C, and separado prevents another line before D.
    if (o.grupo < 4 && o.esReporte && !separado[o.grupo]) {
      m->addSeparator();
      separado[o.grupo] = true;
    }
    if (o.posicion == 52) m->addSeparator();
    QAction* a = m->addAction(o.caption);
    a->setObjectName(o.menu);
    a->setStatusTip(o.caption);
    const int posicion = o.posicion;
    connect(a, &QAction::triggered, this, [this, posicion] { AbreOpcion(posicion); });
    acciones_.insert(o.menu, a);
  }
  PopupMenuOpciones->addSeparator();
  QAction* calendario = PopupMenuOpciones->addAction(QStringLiteral("Calendario"));
  calendario->setObjectName(QStringLiteral("mnuCalendario"));
  calendario->setEnabled(registros().modulos.contains(QStringLiteral("tsCalendario")));
  connect(calendario, &QAction::triggered, this, [this] { AbreCalendario(); });
  QAction* calculadora = PopupMenuOpciones->addAction(QStringLiteral("Calculadora"));
  calculadora->setObjectName(QStringLiteral("mnuCalculadora"));
  connect(calculadora, &QAction::triggered, this, &TMainForm::mnuCalculadoraClick);
}

void TMainForm::CreaAtajos() {
  for (const Atajo& a : kAtajos) {
    auto* s = new QShortcut(QKeySequence(a.tecla), this);
    s->setObjectName(QString::fromLatin1(a.nombre));
    const int posicion = a.posicion;
    const QString nombre = s->objectName();
    connect(s, &QShortcut::activated, this, [this, posicion, nombre] {
      if (posicion > 0) {
        AbreOpcion(posicion);
      } else if (nombre == QLatin1String("actMenus")) {
        actMenusExecute();
      } else if (nombre == QLatin1String("actBarraDeOpciones")) {
        mnuBarradeOpcionesClick();
      } else {
        mnuActivarUsuarioClick();
      }
    });
    atajos_ << s;
  }
  // F1: the help of the module on the current tab (a frame's own F1 goes first inside it).
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setObjectName(QStringLiteral("actAyuda"));
  connect(f1, &QShortcut::activated, this, &TMainForm::AyudaModulo);
  atajos_ << f1;
}

// A window shortcut whose key a shortcut of the focused frame also uses gives
// way to it while the focus is inside that frame.
void TMainForm::ActualizaAtajos() {
  if (destruyendo_) return;
  QList<QKeySequence> delFrame;
  QWidget* foco = QApplication::focusWidget();
  QWidget* pagina = sPageControl->currentWidget();
  // Qt treats a key claimed by two active shortcuts as ambiguous and activates neither. The keys
  // of the page are therefore gathered from its shortcuts, actions and buttons, but only while the
  // focus is inside it.
  if (foco && pagina && esDescendiente(foco, pagina)) {
    for (const QShortcut* s : pagina->findChildren<QShortcut*>()) delFrame << s->key();
    for (const QAction* a : pagina->findChildren<QAction*>()) delFrame << a->shortcuts();
    for (const QAbstractButton* b : pagina->findChildren<QAbstractButton*>())
      if (!b->shortcut().isEmpty()) delFrame << b->shortcut();
  }
  // Also what turns shortcuts back on: once the focus leaves the page the list is empty and all
  // are enabled. A page using Ctrl+E disables actEmpleados and leaves Ctrl+T working.
  for (QShortcut* s : atajos_) s->setEnabled(!delFrame.contains(s->key()));
}

void TMainForm::FormCreate() {
  // Number and date conventions of the program: "," thousands, "." decimals,
  // Spanish names; dates are written "dd/MM/yyyy" and times "HH:mm".
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  setLocale(QLocale());  // the window was made before: its frames inherit this
  PonCaption();
  ctx_.gVersionServidor = TVersionServidor();
  ctx_.gNivel = 0;
  ctx_.gClaveDepartamento = 0;
  ctx_.gClaveProyecto = 0;
  // Matches none of the cases 0 to 2 in InitAccesos and CreaMenus, so none of the options tied to
  // those values is shown.
  ctx_.gTipoNomina = 3;
  panel[3]->setText(QStringLiteral("Versión ") + kVersionPrograma);
  // From here on, relative paths are resolved against gDirectorio.
  QDir::setCurrent(ctx_.gDirectorio);
  auto reg = registro(kRegistro);
  const QString init = reg->value(QStringLiteral("Init")).toString();
  CargaApariencia(skins_, sPageControl, QStringLiteral("Snow Leopard"), kRegistro);
  // The comparison is exact, and without a registered asistente the setting has no effect. exec()
  // holds up the constructor until the dialog closes.
  if (init == QLatin1String("Si") && registros().asistente) {
    if (!asistente_) asistente_ = registros().asistente(*this);
    if (asistente_) asistente_->exec();
  }
}

void TMainForm::Inicia() {
  if (!registros().asistente) {
    MuestraSinSesion();
    return;
  }
  // The wizard is the run's first window; it frees itself when it closes.
  asistente_ = registros().asistente(*this);
  asistente_->setAttribute(Qt::WA_DeleteOnClose);
  // Queued, so the window appears from the event loop once the asistente's destruction is
  // complete, not in the middle of it.
  connect(asistente_, &QObject::destroyed, this, &TMainForm::MuestraSinSesion, Qt::QueuedConnection);
  asistente_->show();
}

void TMainForm::MuestraSinSesion() {
  show();
  mnuActivarUsuarioClick();
}

void TMainForm::mnuActivarUsuarioClick() {
  // Any open tab stops the change before the session's rights or panels are touched.
  if (sPageControl->count() > 0) {
    avisos::Informacion(QStringLiteral("Cierre las ventanas abiertas antes de cambiar de empresa"));
    return;
  }
  // The way to the options is closed before the login appears: panels hidden, popup menu detached
  // and actions disabled. MuestraAreaDeTrabajo undoes the hiding and PoneAccesos the disabling.
  sPageControl->hide();
  BarSpeedButton->hide();
  pnlOpciones->hide();
  JvNavIconButton->setMenu(nullptr);
  QuitaAccesos();
  // A login that is still open is brought to the front instead of creating a second one.
  if (!login_ && registros().login) {
    login_ = registros().login(*this);
    if (login_) login_->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (login_) {
    login_->show();
    login_->raise();
    login_->activateWindow();
  }
}

void TMainForm::PoneMenuPrincipal() {
  menuBar()->show();
  pnlFecha->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
  // The name is trimmed and lowered first, so " SYSDBA " also shows the button; for other users it
  // stays hidden.
  muestraEnBarra(btnTerminales, ctx_.gUserName.trimmed().toLower() == QLatin1String("sysdba"));
}

void TMainForm::PonSesionEnEstado(const QString& baseDeDatos, const QString& usuario) {
  panel[1]->setText(baseDeDatos);
  panel[2]->setText(usuario);
}

void TMainForm::ServerVersion() {
  ctx_.ServerVersion();
  panel[4]->setText(ctx_.gVersionServidor.texto);
}

void TMainForm::PonCaption() {
  QString c = QStringLiteral("Tornix ") + kVersionPrograma;
  if (!ctx_.gEmpresa.RazonSocial.isEmpty()) c += QStringLiteral("  ") + ctx_.gEmpresa.RazonSocial;
  setWindowTitle(c);
}

void TMainForm::MuestraAreaDeTrabajo() {
  if (!ctx_.Conectado()) return;
  showFrameBar(true);
  sPageControl->show();
  JvNavIconButton->setMenu(PopupMenuOpciones);
}

// ------------------------------------------------------------------ rights

QAction* TMainForm::Accion(const QString& menu) const {
  // Walks the whole hash because its own lookup is case-sensitive, and names are to match here
  // whatever their case. Null means that no action has the name.
  for (auto it = acciones_.cbegin(); it != acciones_.cend(); ++it)
    if (it.key().compare(menu, Qt::CaseInsensitive) == 0) return it.value();
  return nullptr;
}

bool TMainForm::Disponible(const OpcionModulo& o) const {
  // Several options can share one menu item, as positions 6 and 7 do; the item is available if at
  // least one of them has its factory. Dialogs are looked up by menu name, modules by tab.
  for (const OpcionModulo* p : OpcionesDeMenu(o.menu)) {
    if (p->dialogo ? registros().dialogos.contains(p->menu) : registros().modulos.contains(p->tab)) return true;
  }
  return false;
}

void TMainForm::InitAccesos() {
  ctx_.gAccesos.InitAccesos();
  // All five are hidden first, so a repeated call after gTipoNomina changes leaves nothing from
  // the earlier value. With 1, mnuNOI35 and mnuNOI4 come back; with 3 all five stay hidden.
  for (const char* n : {"mnuNOI5", "mnuContpaqINominas", "mnuNomiPAQ", "mnuNOI4", "mnuNOI35"})
    if (QAction* a = Accion(QString::fromLatin1(n))) a->setVisible(false);
  QStringList visibles;
  switch (ctx_.gTipoNomina) {
    case 0: visibles = {QStringLiteral("mnuNOI5")}; break;
    case 1: visibles = {QStringLiteral("mnuNOI35"), QStringLiteral("mnuNOI4")}; break;
    case 2: visibles = {QStringLiteral("mnuContpaqINominas"), QStringLiteral("mnuNomiPAQ")}; break;
    default: break;
  }
  for (const QString& n : visibles)
    if (QAction* a = Accion(n)) a->setVisible(true);
  if (QAction* a = Accion(QStringLiteral("mnuImportarNerva"))) a->setVisible(true);
}

void TMainForm::PoneAccesos(const QString& texto) {
  // A text that is not accepted leaves the actions as they were.
  if (!ctx_.gAccesos.PoneAccesos(texto)) return;
  for (int p = 1; p <= TablaAccesos::kEntradas; ++p) {
    const TAcceso& e = ctx_.gAccesos.entrada(p);
    if (e.menu.trimmed().isEmpty()) continue;
    QAction* a = Accion(e.menu);
    if (!a) {
      avisos::Simple(QStringLiteral("Error: ") + e.menu);
      continue;
    }
    // Needs both the user's right and a registered factory: Acceso true with no factory still
    // gives a disabled item. Where entries name the same item, the last one applied decides.
    a->setEnabled(e.Acceso && Disponible(Opcion(p)));
  }
}

void TMainForm::QuitaAccesos() {
  ctx_.gAccesos.QuitaAccesos();
  for (int p = 1; p <= TablaAccesos::kEntradas; ++p) {
    const TAcceso& e = ctx_.gAccesos.entrada(p);
    if (e.menu.trimmed().isEmpty()) continue;
    if (QAction* a = Accion(e.menu)) {
      // Items are disabled, not hidden; visibility belongs to InitAccesos.
      a->setEnabled(false);
    } else {
      avisos::Simple(QStringLiteral("Error: ") + e.menu);
    }
  }
}

QDateTime TMainForm::FechaServidor() {
  // On failure the error is shown and this machine's clock is used, so the caller gets a date
  // either way.
  const Resultado<QDateTime> f = ctx_.FechaServidor();
  if (!f) avisos::Simple(f.error());
  return f.valorO(QDateTime::currentDateTime());
}

void TMainForm::SinAcceso() { avisos::Informacion(QStringLiteral("Usted no tiene derechos para esta opción")); }

// Shows the refusal itself, so a caller only has to stop when it gets false.
bool PuedeModificar(TMainForm& main, const QString& menu) {
  if (main.TraeAcceso(menu).Modificar) return true;
  main.SinAcceso();
  return false;
}

// The button stays enabled, but its click now explains the refusal instead of acting. All
// receivers of clicked are cut, so this must run after the frame has connected its own; a handler
// connected later would run as well.
void TMainForm::Niega(QAbstractButton* boton) {
  if (!boton) return;
  QObject::disconnect(boton, &QAbstractButton::clicked, nullptr, nullptr);
  connect(boton, &QAbstractButton::clicked, this, &TMainForm::SinAcceso);
}

void TMainForm::CreaMenus() {
  sTreeView->clear();
  QVector<QTreeWidgetItem*> grupos;
  for (const QString& g : Grupos()) {
    auto* n = new QTreeWidgetItem(sTreeView, {g});
    // -1 marks a heading, which sTreeViewDblClick ignores.
    n->setData(0, Qt::UserRole, -1);
    grupos << n;
  }
  QTreeWidgetItem* reportes[4] = {};
  const QStringList nomina = [this]() -> QStringList {
    switch (ctx_.gTipoNomina) {
      case 0: return {QStringLiteral("mnuNOI5")};
      case 1: return {QStringLiteral("mnuNOI4"), QStringLiteral("mnuNOI35")};
      case 2: return {QStringLiteral("mnuContpaqINominas"), QStringLiteral("mnuNomiPAQ")};
      default: return {};
    }
  }();
  for (const OpcionModulo& o : Opciones()) {
    if (o.arbol.isEmpty()) continue;
    // Group 4 shows position 43 and the options of the current gTipoNomina: with 0, that is 43 and
    // mnuNOI5.
    if (o.grupo == 4 && o.posicion != 43 && !nomina.contains(o.menu)) continue;
    QTreeWidgetItem* padre = grupos[o.grupo];
    if (o.grupo < 4 && o.esReporte) {
      // Created at the first report, so a group without reports gets no empty branch.
      if (!reportes[o.grupo]) {
        reportes[o.grupo] = new QTreeWidgetItem(padre, {QStringLiteral("Reportes")});
        reportes[o.grupo]->setData(0, Qt::UserRole, -1);
      }
      padre = reportes[o.grupo];
    }
    auto* n = new QTreeWidgetItem(padre, {o.arbol});
    n->setData(0, Qt::UserRole, o.posicion);
    n->setToolTip(0, o.caption);
  }
}

void TMainForm::sTreeViewDblClick() {
  QTreeWidgetItem* n = sTreeView->currentItem();
  if (!n) return;
  const int p = n->data(0, Qt::UserRole).toInt();
  // Leaves out headings, which carry -1, and position 7, which shares its menu item with 6.
  if ((p >= 1 && p <= 6) || (p >= 8 && p <= 55)) AbreOpcion(p);
}

void TMainForm::sbExpandirClick() { sTreeView->expandAll(); }
void TMainForm::sbColapsarClick() { sTreeView->collapseAll(); }

// ----------------------------------------------------------------- modules

QWidget* TMainForm::AbreOpcion(int posicion) {
  const OpcionModulo& o = Opcion(posicion);
  // An option needs a menu name and something to open: a tab or a dialog.
  if (o.menu.isEmpty() || (o.tab.isEmpty() && !o.dialogo)) return nullptr;
  QAction* a = Accion(o.menu);
  if (!a) return nullptr;
  // Tested before the right, so a hidden option ends silently while a visible but disabled one
  // shows the refusal.
  if (o.pruebaVisible && !a->isVisible()) return nullptr;
  if (!a->isEnabled()) {
    SinAcceso();
    return nullptr;
  }
  if (o.dialogo) {
    AbreDialogo(o.menu);
    // Null does not mean failure here: dialogs have no frame to return.
    return nullptr;
  }
  return AbreTab(o.tab, o.tabCaption, &o);
}

QWidget* TMainForm::AbreModulo(const QString& menu) {
  const auto opciones = OpcionesDeMenu(menu);
  return opciones.isEmpty() ? nullptr : AbreOpcion(opciones.first()->posicion);
}

QWidget* TMainForm::Frame(const QString& tab) const { return frames_.value(tab).data(); }

QWidget* TMainForm::AbreCalendario() {
  // With no option given, AbreTab reads no rights and does not call alMostrar.
  return AbreTab(QStringLiteral("tsCalendario"), QStringLiteral("Calendario"), nullptr);
}

QWidget* TMainForm::AbreTab(const QString& tab, const QString& caption, const OpcionModulo* opcion) {
  // This iterator is used again after the factory has run, so a factory must not register or
  // remove modules.
  const auto registro = registros().modulos.constFind(tab);
  if (registro == registros().modulos.constEnd()) return nullptr;
  QWidget* frame = frames_.value(tab).data();
  // One frame exists per tab name. Opening it again selects its page and renews the caption, as
  // options that share a tab can have different ones.
  if (frame) {
    for (int i = 0; i < sPageControl->count(); ++i) {
      if (sPageControl->widget(i)->objectName() != tab) continue;
      sPageControl->setTabVisible(i, true);
      sPageControl->setTabText(i, caption);
      sPageControl->setCurrentIndex(i);
    }
  } else {
    frame = registro->fabrica(*this);
    if (!frame) return nullptr;
    auto* pagina = new QWidget;
    // The page's name is the key into frames_; closing a tab and AyudaModulo find the frame
    // through it.
    pagina->setObjectName(tab);
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    frame->setParent(pagina);
    l->addWidget(frame);
    frames_.insert(tab, frame);
    sPageControl->setCurrentIndex(sPageControl->addTab(pagina, caption));
    if (opcion && opcion->leeAcceso) {
      // Rights are applied once, when the frame is created: without Anadir, btnNuevo only shows
      // the refusal. Niega accepts null, so a frame may lack any of these buttons.
      const TAcceso a = TraeAcceso(opcion->menu);
      const auto boton = [frame](const char* n) { return frame->findChild<QAbstractButton*>(QString::fromLatin1(n)); };
      if (opcion->botonNuevo && !a.Anadir) Niega(boton("btnNuevo"));
      if (opcion->botonGuardar && !a.Modificar) Niega(boton("btnGuardar"));
      if (opcion->botonSuprimir && !a.Suprimir) Niega(boton("btnSuprimir"));
    }
  }
  // Runs for new and reopened frames alike, so a shared frame learns which option asked for it.
  if (opcion && registro->alMostrar) registro->alMostrar(frame, *opcion);
  frame->show();
  ActualizaAtajos();
  return frame;
}

void TMainForm::sPageControlCloseBtnClick(int index) {
  QWidget* pagina = sPageControl->widget(index);
  if (!pagina) return;
  // removeTab takes the page out without deleting it. The frame is deleted at once and its entry
  // removed, so opening the module again builds a new one; the emptied page follows from the event
  // loop.
  sPageControl->removeTab(index);
  if (QPointer<QWidget> f = frames_.take(pagina->objectName())) delete f.data();
  pagina->deleteLater();
  ActualizaAtajos();
}

void TMainForm::AbreDialogo(const QString& nombre) {
  const auto it = registros().dialogos.constFind(nombre);
  if (it == registros().dialogos.constEnd()) return;
  if (it->modo == ModoDialogo::ModalLiberado) {
    // Held by a QPointer because the dialog may delete itself during exec(); the delete below then
    // gets null.
    QPointer<QDialog> d = it->fabrica(*this);
    if (d) d->exec();
    delete d.data();
    return;
  }
  // Kept dialogs: one that freed itself after use is created anew.
  QPointer<QDialog>& d = dialogos_[nombre];
  if (!d) d = it->fabrica(*this);
  if (!d) return;
  // Modal waits for the dialog to close; the remaining mode shows it, brings it to the front and
  // returns at once.
  if (it->modo == ModoDialogo::Modal) {
    d->exec();
  } else {
    d->show();
    d->raise();
    d->activateWindow();
  }
}

void TMainForm::mnuSkinsClick() { AbreDialogo(QStringLiteral("mnuSkins")); }
void TMainForm::HelpAbout() { AbreDialogo(QStringLiteral("HelpAbout")); }
void TMainForm::btnTerminalesClick() { AbreDialogo(QStringLiteral("btnTerminales")); }

void TMainForm::mnuCalculadoraClick() {
  if (!calculadora_) calculadora_ = new TfrmCalculadora(this);
  calculadora_->exec();
}

// ------------------------------------------------------------ window tools

void TMainForm::ExpandViewGroups(GridKit* vista, int nivel) {
  if (vista) vista->expandeHastaNivel(nivel);
}

void TMainForm::AyudaTema(const QString& tema) { ayuda::Abre(this, kProgramaAyuda, tema); }

void TMainForm::AyudaModulo() {
  QWidget* pagina = sPageControl->currentWidget();
  QWidget* frame = pagina ? frames_.value(pagina->objectName()).data() : nullptr;
  // Every module's help button runs its btnAyudaClick, whether or not its bar is enabled.
  if (frame && frame->metaObject()->indexOfSlot("btnAyudaClick()") >= 0) {
    QMetaObject::invokeMethod(frame, "btnAyudaClick");
    return;
  }
  // For a frame without that slot the tab's caption is the topic; with no tab open the topic is
  // empty, as in mnuContenidoClick.
  AyudaTema(pagina ? sPageControl->tabText(sPageControl->currentIndex()) : QString());
}

void TMainForm::mnuContenidoClick() { AyudaTema(QString()); }

std::array<int, 5> TMainForm::AnchosStatusLine(int w) {
  // Nine tenths of the width are shared out, plus 12 pixels. For 1024, d is 102 and the panels get
  // 306, 310, 106, 106 and 102, 930 in all.
  const int d = w / 10;
  return {3 * d, 3 * d + 4, d + 4, d + 4, d};
}

void TMainForm::StatusLineResize() {
  const auto anchos = AnchosStatusLine(StatusLine->width());
  for (int i = 0; i < 5; ++i) panel[i]->setFixedWidth(anchos[size_t(i)]);
}

void TMainForm::showFrameBar(bool mostrar) {
  // Painting is held back so that the panel and the strip change in a single redraw. The strip
  // stays visible when the panel is hidden, so a click can bring it back.
  setUpdatesEnabled(false);
  pnlOpciones->setVisible(mostrar);
  BarSpeedButton->setVisible(true);
  BarSpeedButton->setText(QString(mostrar ? QStringLiteral("<\r\n") : QStringLiteral(">\r\n")).repeated(5));
  setUpdatesEnabled(true);
  update();
}

void TMainForm::BarSpeedButtonClick() { showFrameBar(!pnlOpciones->isVisible()); }

void TMainForm::actMenusExecute() {
  if (!JvNavIconButton->menu()) return;
  // Opens near the right edge, just under the bar, whose fixed height is 44. A window 1024 wide
  // with a button 40 wide gives x = 976.
  JvNavIconButton->menu()->popup(mapToGlobal(QPoint(width() - JvNavIconButton->width() - 8, 44)));
}

// For calls that do not come from the menu item, so the mark is flipped here. setChecked does not
// emit triggered, and the item's own handler does not run on top of this.
void TMainForm::mno0BarraDeHerramientasClick() {
  mnuBarraDeHerramientas->setChecked(!mnuBarraDeHerramientas->isChecked());
  SpeedBar->setVisible(mnuBarraDeHerramientas->isChecked());
}

void TMainForm::mno0BarraDeEstadoClick() {
  mnuBarraDeEstado->setChecked(!mnuBarraDeEstado->isChecked());
  StatusLine->setVisible(mnuBarraDeEstado->isChecked());
}

void TMainForm::mnuBarradeOpcionesClick() {
  mnuBarradeOpciones->setChecked(!mnuBarradeOpciones->isChecked());
  pnlOpciones->setVisible(mnuBarradeOpciones->isChecked());
}

namespace {
QLineEdit* edicionConFoco() {
  QWidget* w = QApplication::focusWidget();
  auto* e = qobject_cast<QLineEdit*>(w);
  // Null unless a QLineEdit has the focus, so cut, copy and paste do nothing in other widgets.
  return e && e->hasFocus() ? e : nullptr;
}
}  // namespace

void TMainForm::sbCortarClick() {
  if (QLineEdit* e = edicionConFoco()) e->cut();
}
void TMainForm::sbCopiarClick() {
  if (QLineEdit* e = edicionConFoco()) e->copy();
}
void TMainForm::sbPegarClick() {
  if (QLineEdit* e = edicionConFoco()) e->paste();
}

void TMainForm::mnuSalirClick() { close(); }

void TMainForm::FormClose() {
  // The exit is logged and terminada emitted once, however many close events arrive. A failed log
  // entry is shown but does not stop the closing.
  if (cerrada_) return;
  cerrada_ = true;
  avisos::MuestraError(ctx_.RegistraBitacora(QStringLiteral("Salió del sistema")));
  if (login_) login_->close();
  emit terminada();
}

void TMainForm::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    // Handled here because QMainWindow would show the tip as a temporary message, which covers the
    // panels. An empty tip clears the panel.
    panel[0]->setText(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

bool TMainForm::eventFilter(QObject* o, QEvent* e) {
  if (o == StatusLine && e->type() == QEvent::Resize) StatusLineResize();
  // The filter only watches; the status line still receives its resize event.
  return QMainWindow::eventFilter(o, e);
}

}  // namespace tornix::db25
