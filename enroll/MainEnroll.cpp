/*
 * Builds the main window and opens its working frames and dialogs by name. Factories are kept in
 * two registries, one for tabs and one for menu items, and the constructor reads them to decide
 * which links and items are usable. A click on a navigation link goes to AbreFrame, which hands
 * the matching factory to the tab host; a registered menu item goes to AbreDialogo, which has the
 * host run the dialog. The skin manager is shared by start-up loading and the skin chooser.
 * Registrations must therefore be complete before a window is constructed.
 */
#include "MainEnroll.h"

#include "shared/widgets/AnfitrionFrames.h"
#include "shared/widgets/Ayuda.h"
#include "shared/widgets/Controles.h"
#include "shared/Instalacion.h"
#include "shared/widgets/PanelEnlaces.h"
#include "shared/widgets/Apariencia.h"
#include "shared/widgets/Pestanas.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {

// Settings name handed to the skin loading, the tab style menu and the skin chooser alike; change
// it in one place so the three keep agreeing.
const QString kRegistro = QStringLiteral("TornixServer");

// Frame factories by tab name. The dialogs have their own registry because their factories take a
// plain QWidget owner and return a QDialog.
auto& fabricasFrame() { return Registro<TfrmMainEnroll, TfrmMainEnroll::FabricaFrame>(); }
auto& fabricasDialogo() { return Registro<TfrmMainEnroll, TfrmMainEnroll::FabricaDialogo>(); }

// The navigation labels, top to bottom; the tab caption is the label's text.
const EnlacePanel kEnlaces[] = {
    {"Enroll", "wlblEnroll", "tsEnroll"},
    {"Departamentos", "wlblDepartamentos", "tsDepartamentos"},
    {"Zonas Horarias", "wlblZonasHorarias", "tsZH"},
    {"Grupos", "wlblGrupos", "tsGrupos"},
    {"Mensajes (SMS)", "wlblMensajes", "tsMensajes"},
    {"Consultar Usuarios", "wlblConsultarUsuarios", "tsConsultarUsuarios"},
};

// The caption comes from the navigation table, so "tsZH" gives "Zonas Horarias". A tab registered
// under a name outside the table is still given a caption: the name itself.
QString captionDe(const QString& tab) {
  for (const EnlacePanel& e : kEnlaces)
    if (tab == QLatin1String(e.tab)) return QString::fromUtf8(e.caption);
  return tab;
}

}  // namespace

void TfrmMainEnroll::RegistraFrame(const QString& tabName, FabricaFrame fabrica) {
  fabricasFrame().insert(tabName, std::move(fabrica));
}

void TfrmMainEnroll::RegistraDialogo(const QString& menuName, FabricaDialogo fabrica) {
  fabricasDialogo().insert(menuName, std::move(fabrica));
}

// The order of the steps matters. The panel and PageControl must exist before the navigation, the
// menus and the host receive them, and FormCreate comes last because it measures the menu bar,
// whose height depends on the menus already being there.
TfrmMainEnroll::TfrmMainEnroll(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMainEnroll"));
  setWindowTitle(QStringLiteral("Tornix Enroll"));
  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* h = new QHBoxLayout;
  h->setContentsMargins(0, 0, 0, 0);
  pnlNavegacion = new QWidget(central);
  pnlNavegacion->setObjectName(QStringLiteral("pnlNavegacion"));
  pnlNavegacion->setFixedWidth(160);
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setTabsClosable(true);
  PageControl->setUsesScrollButtons(false);
  h->addWidget(pnlNavegacion);
  h->addWidget(PageControl, 1);
  v->addLayout(h, 1);
  pnlMensaje = new QLabel(central);
  pnlMensaje->setObjectName(QStringLiteral("pnlMensaje"));
  pnlMensaje->setFixedHeight(41);
  pnlMensaje->setFrameShape(QFrame::Panel);
  pnlMensaje->setFrameShadow(QFrame::Sunken);
  pnlMensaje->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pnlMensaje->setContentsMargins(8, 0, 8, 0);
  QFont fuente(QStringLiteral("Arial"));
  fuente.setPixelSize(13);
  fuente.setBold(true);
  pnlMensaje->setFont(fuente);
  v->addWidget(pnlMensaje);
  setCentralWidget(central);

  CreaNavegacion();
  CreaMenus();
  // The link and menu handlers made above use this host, but they run only on a user's click, so
  // creating it after them is enough.
  anfitrion_ = std::make_unique<AnfitrionFrames>(PageControl);
  connect(PageControl, &QTabWidget::tabCloseRequested, this, &TfrmMainEnroll::PageControlCloseBtnClick);

  FormCreate();
}

// Defined here and not in the header because the unique_ptr needs the complete AnfitrionFrames
// type to delete it, and the header only declares that class.
TfrmMainEnroll::~TfrmMainEnroll() = default;

// Runs once, from the constructor; a second call would append the version to the title again.
void TfrmMainEnroll::FormCreate() {
  setWindowTitle(windowTitle() + TraeVersion());
  CargaApariencia(skins_, PageControl, QStringLiteral("Office2010 Blue"), kRegistro);
  // A client area of 764 x 522, centred on the screen.
  resize(764, 522 + menuBar()->sizeHint().height());
  // move() sets the top left corner, so half the window's size is taken off the screen's centre.
  // With a 22 pixel menu bar the window is 764 x 544 and its centre is (381, 271); on a 1920 x
  // 1080 area centred at (959, 539) it goes to (578, 268). Without a screen it stays where it is.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmMainEnroll::CreaNavegacion() {
  // The first callback tells whether a link's tab has a factory, the second opens that tab.
  CreaPanelEnlaces(
      pnlNavegacion, kEnlaces, [](const EnlacePanel& e) { return fabricasFrame().contains(QString::fromUtf8(e.tab)); },
      [this](const EnlacePanel& e) { AbreFrame(QString::fromUtf8(e.tab)); });
  // Looked up by object name, so it has to follow CreaPanelEnlaces; it is null if the panel has no
  // tool button of that name.
  imgPin = pnlNavegacion->findChild<QToolButton*>(QStringLiteral("imgPin"));
}

void TfrmMainEnroll::CreaMenus() {
  // The item's object name is also its key in the dialog registry, so renaming one without the
  // other disables the item. The enabled state is set here once and does not follow later
  // registrations. Note that caption and name are in the opposite order to Accion's.
  auto registrado = [this](QMenu* m, const QString& caption, const QString& nombre) {
    QAction* a = Accion(m, nombre, caption);
    a->setEnabled(fabricasDialogo().contains(nombre));
    // The name is captured by value because the parameter is a reference that ends with this call,
    // long before the item is triggered.
    connect(a, &QAction::triggered, this, [this, nombre] { AbreDialogo(nombre); });
  };
  auto submenu = [](QMenu* m, const QString& caption, const QString& nombre) {
    QMenu* s = m->addMenu(caption);
    s->setObjectName(nombre);
    return s;
  };

  QMenu* archivo = menuBar()->addMenu(QStringLiteral("Archivo"));
  archivo->setObjectName(QStringLiteral("mnuArchivo"));
  registrado(archivo, QStringLiteral("Estaciones"), QStringLiteral("mnuEstaciones"));
  connect(Accion(archivo, QStringLiteral("mnuSalir"), QStringLiteral("Salir")), &QAction::triggered, this,
          &TfrmMainEnroll::mnuSalirClick);

  QMenu* apariencia = menuBar()->addMenu(QStringLiteral("Apariencia"));
  apariencia->setObjectName(QStringLiteral("mnuApariencia"));
  connect(Accion(apariencia, QStringLiteral("mnuSkin"), QStringLiteral("Skin")), &QAction::triggered, this,
          &TfrmMainEnroll::mnuSkinClick);
  MenuPestanas(apariencia, PageControl, kRegistro);

  QMenu* terminales = menuBar()->addMenu(QStringLiteral("Terminales"));
  terminales->setObjectName(QStringLiteral("mnuTerminales"));
  QMenu* usuarios = submenu(terminales, QStringLiteral("Usuarios"), QStringLiteral("mnuUsuarios"));
  registrado(usuarios, QStringLiteral("Status"), QStringLiteral("mnuStatusUsuarios"));
  registrado(usuarios, QStringLiteral("Propagar"), QStringLiteral("mnuPropagarUsuarios"));
  registrado(usuarios, QStringLiteral("Leer"), QStringLiteral("mnuLeerUsuarios"));
  QMenu* zonas = submenu(terminales, QStringLiteral("Zonas Horarias"), QStringLiteral("mnuZonasHorarias"));
  registrado(zonas, QStringLiteral("Propagar"), QStringLiteral("mnuPropagarZonasHorarias"));
  registrado(zonas, QStringLiteral("Leer"), QStringLiteral("mnuLeerZonasHorarias"));
  QMenu* grupos = submenu(terminales, QStringLiteral("Grupos"), QStringLiteral("mnuGrupos"));
  registrado(grupos, QStringLiteral("Propagar"), QStringLiteral("mnuPropagarGrupos"));
  registrado(grupos, QStringLiteral("Leer"), QStringLiteral("mnuLeerGrupos"));
  QMenu* perfiles =
      submenu(terminales, QStringLiteral("Propagar Perfiles de Acceso"), QStringLiteral("mnuPropagarPerfiles"));
  registrado(perfiles, QStringLiteral("Personal"), QStringLiteral("mnuPropagarAccesoPersonal"));
  registrado(perfiles, QStringLiteral("Por Grupo"), QStringLiteral("mnuPropagarAccesoGrupo"));

  QMenu* ayuda = menuBar()->addMenu(QStringLiteral("Ayuda"));
  ayuda->setObjectName(QStringLiteral("mnuAyuda"));
  connect(Accion(ayuda, QStringLiteral("mnuContenido"), QStringLiteral("Contenido")), &QAction::triggered, this,
          [this] { tornix::ayuda::Abre(this, QStringLiteral("TornixEnroll"), {}); });
  Accion(ayuda, QStringLiteral("mnuAcercaDe"), QStringLiteral("Acerda de..."));
}

// The factory is wrapped in a callback so that the host decides whether a new frame is needed. A
// tab name without a factory makes the callback return null.
QWidget* TfrmMainEnroll::AbreFrame(const QString& tabName) {
  const auto it = fabricasFrame().constFind(tabName);
  return anfitrion_->Abre(tabName, captionDe(tabName), [this, it]() -> QWidget* {
    return it == fabricasFrame().constEnd() ? nullptr : (*it)(this);
  });
}

QWidget* TfrmMainEnroll::Frame(const QString& tabName) const { return anfitrion_->Frame(tabName); }

void TfrmMainEnroll::PageControlCloseBtnClick(int index) { anfitrion_->Cierra(index); }

// A menu name without a registered dialog does nothing, with no message to the user.
void TfrmMainEnroll::AbreDialogo(const QString& menuName) {
  const auto it = fabricasDialogo().constFind(menuName);
  if (it == fabricasDialogo().constEnd()) return;
  anfitrion_->Ejecuta([this, it] { return (*it)(this); });
}

void TfrmMainEnroll::mnuSkinClick() {
  // The chooser is created on first use and then kept as a child of the window. The QPointer turns
  // null if the chooser is ever deleted, so the next click builds a new one. It works directly on
  // skins_, the object the start-up loaded.
  if (!selectSkins_) selectSkins_ = new TfrmSelectSkins(&skins_, kRegistro, this);
  selectSkins_->exec();
}

void TfrmMainEnroll::mnuSalirClick() { close(); }

}  // namespace tornix::enroll
