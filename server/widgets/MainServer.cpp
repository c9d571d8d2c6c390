/*
 * Hosts the server's main window and the minute tick that drives its work. Other code registers
 * factories for tabs, dialogs and starters by key before the window is built. `FormCreate` starts
 * the service and `TimerTimer` passes each tick to `nucleo_`. `Servicio` switches between running,
 * with menus and options locked, and stopped, with them usable; only in the stopped state does the
 * user's close end the program. `FormClose` takes everything down in a fixed order and runs once.
 * `InstanciaUnica` lets a second start wake the running server instead of starting another.
 */
#include "MainServer.h"

#include "shared/widgets/AnfitrionFrames.h"
#include "shared/widgets/ChecaPassword.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Ayuda.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/PanelEnlaces.h"
#include "shared/widgets/Apariencia.h"
#include "shared/widgets/Pestanas.h"
#include "shared/widgets/Password.h"
#include "server/CorridasAbiertas.h"
#include "server/ThreadRegistros.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::server {

namespace {

const QString kTitulo = QStringLiteral("Tornix Server");
const QString kRegistro = QStringLiteral("TornixServer");

auto& fabricasFrame() { return Registro<TfrmMainServer, TfrmMainServer::FabricaFrame>(); }
auto& fabricasDialogo() { return Registro<TfrmMainServer, TfrmMainServer::FabricaDialogo>(); }

// The table is built on first use, so a starter can be registered from another file's static
// initialiser, whatever order the files are initialised in.
QHash<int, NucleoServidor::Arrancador>& arrancadores() {
  static QHash<int, NucleoServidor::Arrancador> a;
  return a;
}

// The option links, top to bottom.
const EnlacePanel kOpciones[] = {
    {"Terminales", "wlblTerminales", "tsTerminales"},
    {"Sincronizar", "wlblSincronizar", "tsSincronizar"},
    {"Test de conectividad", "wlblTest", "tsTest"},
    {"Lectura de registros", "wlblRegistros", "tsRegistros"},
    {"Respaldos", "wlblRespaldos", "tsRespaldos"},
    {"Programación General", "wlblProgramacionGeneral", "tsConsultarProgramas"},
    {"Consultar Registros", "wlblConsultarRegistros", "tsConsultarRegistros"},
    {"Ejecución", "wlblEjecucion", "tsEjecucion"},
    {"Bitácora del Sistema", "wlblBitacoraDelSistema", "tsConsultarBitacora"},
    {"Web Server", "wlblWebServer", "tsWebServer"},
    {"Registros con Foto", "wlblConsultarRegistrosConFoto", "tsConsultarRegistrosConFoto"},
    {"KERDO", "wlblKERDO", "tsKerdo"},
};

// The caption of each option's tab where it differs from the link.
const QHash<QString, const char*> kCaptionTab = {
    {QStringLiteral("tsTerminales"), "Terminales"},
    {QStringLiteral("tsSincronizar"), "Sincronizar"},
    {QStringLiteral("tsTest"), "Test de conectividad"},
    {QStringLiteral("tsRegistros"), "Lectura de Registros"},
    {QStringLiteral("tsRespaldos"), "Respaldos"},
    {QStringLiteral("tsConsultarProgramas"), "Programación General"},
    {QStringLiteral("tsConsultarRegistros"), "Consultar Registros"},
    {QStringLiteral("tsEjecucion"), "Ejecución"},
    {QStringLiteral("tsConsultarBitacora"), "Bitácora del Sistema"},
    {QStringLiteral("tsWebServer"), "Web Server"},
    {QStringLiteral("tsConsultarRegistrosConFoto"), "Consultar Registros con Foto"},
    {QStringLiteral("tsKerdo"), "Altas y Bajas (KERDO)"},
};

// `hover` selects the icon's active look; without it the normal one is drawn.
QPixmap imagen(QStyle::StandardPixmap p, bool hover) {
  return QApplication::style()->standardIcon(p).pixmap(24, 24, hover ? QIcon::Active : QIcon::Normal);
}

}  // namespace

// The name must be one of the tab names in `kOpciones`, such as "tsTerminales". Register before
// the window is constructed, since the option panel is built there and asks which tabs have a
// factory.
void TfrmMainServer::RegistraFrame(const QString& tabName, FabricaFrame fabrica) {
  fabricasFrame().insert(tabName, std::move(fabrica));
}

// The name is that of a menu entry, such as "mnuMantenimiento". `CreaMenus` looks it up once, so
// an entry whose dialog is registered later stays disabled.
void TfrmMainServer::RegistraDialogo(const QString& menuName, FabricaDialogo fabrica) {
  fabricasDialogo().insert(menuName, std::move(fabrica));
}

// The constructor hands the registered starters to its core, so one added afterwards does not
// reach a window that already exists.
void TfrmMainServer::RegistraArrancador(int tipo, NucleoServidor::Arrancador arrancador) {
  arrancadores().insert(tipo, std::move(arrancador));
}

TfrmMainServer::TfrmMainServer(Programador::Reloj reloj, QWidget* parent)
    : QMainWindow(parent), nucleo_(std::move(reloj)) {
  setObjectName(QStringLiteral("frmMainServer"));
  // The window hides in the tray while the service runs, so closing the other
  // windows never ends the program: it ends when this window's close is confirmed.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  resize(900, 600);

  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  Splitter = new QSplitter(Qt::Horizontal, central);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  pnlOpciones = new QWidget(Splitter);
  pnlOpciones->setObjectName(QStringLiteral("pnlOpciones"));
  pnlOpciones->setFixedWidth(160);
  PageControl = new QTabWidget(Splitter);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setTabsClosable(true);
  // However many tabs are open, the bar scrolls and the window keeps its size.
  PageControl->setUsesScrollButtons(true);
  Splitter->addWidget(pnlOpciones);
  Splitter->addWidget(PageControl);
  Splitter->setStretchFactor(1, 1);
  v->addWidget(Splitter, 1);
  anfitrion_ = std::make_unique<AnfitrionFrames>(PageControl);

  auto* barra = new QWidget(central);
  auto* h = new QHBoxLayout(barra);
  h->setContentsMargins(4, 2, 4, 2);
  imgBotonServicio = new BotonServicio(barra);
  imgBotonServicio->setObjectName(QStringLiteral("imgBotonServicio"));
  imgBotonServicio->setPixmap(imagen(QStyle::SP_MediaStop, false));
  pnlMensaje = new QLabel(QStringLiteral("Servidor Activado"), barra);
  pnlMensaje->setObjectName(QStringLiteral("pnlMensaje"));
  h->addWidget(imgBotonServicio);
  h->addWidget(pnlMensaje, 1);
  v->addWidget(barra);
  setCentralWidget(central);

  CreaOpciones();
  CreaMenus();

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setTimerType(Qt::PreciseTimer);

  // On a desktop without a tray no icon is created, which is why the code that uses `TrayIcon`
  // tests it first.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    TrayIcon = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(kTitulo);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Abrir"), this, &TfrmMainServer::TrayIconDblClick);
    TrayIcon->setContextMenu(menu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::DoubleClick) TrayIconDblClick();
    });
    TrayIcon->show();
  }

  connect(Timer, &QTimer::timeout, this, &TfrmMainServer::TimerTimer);
  connect(imgBotonServicio, &BotonServicio::dobleClick, this, &TfrmMainServer::imgBotonServicioDblClick);
  connect(imgBotonServicio, &BotonServicio::entra, this, &TfrmMainServer::imgBotonServicioMouseEnter);
  connect(imgBotonServicio, &BotonServicio::sale, this, &TfrmMainServer::imgBotonServicioMouseLeave);
  connect(PageControl, &QTabWidget::tabCloseRequested, this, &TfrmMainServer::PageControlCloseBtnClick);
  connect(&nucleo_, &NucleoServidor::Globo, this, &TfrmMainServer::Globo);
  // Queued so that the core finishes what it was doing when it emitted the signal: `Termina`
  // closes the core's connection and stops its work.
  connect(&nucleo_, &NucleoServidor::FinPedido, this, &TfrmMainServer::Termina, Qt::QueuedConnection);
  connect(&nucleo_, &NucleoServidor::SinConfiguracion, this,
          [this](const QString& texto) { mensajes::Error(this, kTitulo, texto); });
  // The server being available triggers a tick at once instead of waiting for the next minute.
  connect(&nucleo_, &NucleoServidor::ServidorDisponible, this, &TfrmMainServer::TimerTimer);
  for (auto a = arrancadores().cbegin(); a != arrancadores().cend(); ++a)
    nucleo_.RegistraArrancador(a.key(), a.value());

  // Must come last: it runs the first tick right away, and by then the signals have to be
  // connected and the starters handed over.
  FormCreate();
}

TfrmMainServer::~TfrmMainServer() {
  // Covers a window destroyed without going through a confirmed close; after one, `cerrado_` is
  // set and there is nothing left to do.
  if (!cerrado_) FormClose();
}

void TfrmMainServer::CreaOpciones() {
  CreaPanelEnlaces(
      pnlOpciones, kOpciones, [](const EnlacePanel& e) { return fabricasFrame().contains(QString::fromUtf8(e.tab)); },
      [this](const EnlacePanel& e) {
        // The link's own text is not used for the tab: the caption comes from `kCaptionTab`. A tab
        // absent from that table would open with an empty caption, so an option added to
        // `kOpciones` needs an entry there too.
        AbreFrame(QString::fromUtf8(e.tab), QString::fromUtf8(kCaptionTab.value(QString::fromUtf8(e.tab))));
      });
}

void TfrmMainServer::CreaMenus() {
  auto item = [this](QMenu* m, const QString& caption, const QString& nombre) {
    QAction* a = m->addAction(caption);
    a->setObjectName(nombre);
    return a;
  };
  // Adds an entry that opens a registered dialog. One name serves as object name and as key of the
  // factory, and without a factory the entry is shown disabled.
  auto registrado = [this, &item](QMenu* m, const QString& caption, const QString& nombre) {
    QAction* a = item(m, caption, nombre);
    a->setEnabled(fabricasDialogo().contains(nombre));
    // `nombre` is captured by value because this lambda lives as long as the menu, long after the
    // caller's string is gone.
    connect(a, &QAction::triggered, this, [this, nombre] { AbreDialogo(nombre); });
  };
  mnuArchivo = menuBar()->addMenu(QStringLiteral("Archivo"));
  mnuArchivo->setObjectName(QStringLiteral("mnuArchivo"));
  registrado(mnuArchivo, QStringLiteral("Estaciones"), QStringLiteral("mnuEstaciones"));
  connect(item(mnuArchivo, QStringLiteral("Password"), QStringLiteral("mnuPassword")), &QAction::triggered, this,
          &TfrmMainServer::mnuPasswordClick);
  connect(item(mnuArchivo, QStringLiteral("Salir"), QStringLiteral("mnuSalir")), &QAction::triggered, this,
          &TfrmMainServer::mnuSalirClick);

  mnuApariencia = menuBar()->addMenu(QStringLiteral("Apariencia"));
  mnuApariencia->setObjectName(QStringLiteral("mnuApariencia"));
  connect(item(mnuApariencia, QStringLiteral("Skin"), QStringLiteral("mnuSkin")), &QAction::triggered, this,
          &TfrmMainServer::mnuSkinClick);
  MenuPestanas(mnuApariencia, PageControl, kRegistro);

  mnuTerminales = menuBar()->addMenu(QStringLiteral("Terminales"));
  mnuTerminales->setObjectName(QStringLiteral("mnuTerminales"));
  registrado(mnuTerminales, QStringLiteral("Mantenimiento"), QStringLiteral("mnuMantenimiento"));
  registrado(mnuTerminales, QStringLiteral("Establecer claves"), QStringLiteral("mnuEstablecerClaves"));
  registrado(mnuTerminales, QStringLiteral("Información básica"), QStringLiteral("mnuInformacionBasica"));
  registrado(mnuTerminales, QStringLiteral("Bitácora"), QStringLiteral("mnuBitacora"));
  registrado(mnuTerminales, QStringLiteral("Lectura de Archivo ZK"), QStringLiteral("mnuLecturaDeArchivoZK"));

  mnuAyuda = menuBar()->addMenu(QStringLiteral("Ayuda"));
  mnuAyuda->setObjectName(QStringLiteral("mnuAyuda"));
  connect(item(mnuAyuda, QStringLiteral("Contenido"), QStringLiteral("mnuContenido")), &QAction::triggered, this,
          &TfrmMainServer::mnuContenidoClick);
  connect(item(mnuAyuda, QStringLiteral("Acerda de..."), QStringLiteral("mnuAcercaDe")), &QAction::triggered, this,
          &TfrmMainServer::mnuAcercaDeClick);
}

void TfrmMainServer::FormCreate() {
  setWindowTitle(kTitulo + TraeVersion());
  CandadoChecadas();
  CandadoProcesos();
  nucleo_.programador.CambioDeHora = -13;
  nucleo_.Procesos = 0;
  bStatusServer = true;
  // The service starts active, so the window opens with its menus and options locked until someone
  // stops it.
  Menus(false);
  CargaApariencia(skins_, PageControl, QStringLiteral("Office2010 Blue"), kRegistro);
  aseguraCarpeta(QStringLiteral("EnProceso"));
  aseguraCarpeta(QStringLiteral("Procesados"));
  nucleo_.programador.bConnectedDB = false;
  Bitacora(kTitulo, QStringLiteral("Inicio de TornixServer"));
  // Runs an earlier instance left open are closed at the first connection.
  CorridasAbiertas::Instancia().Activa(rutaInstalacion(QStringLiteral("TornixServer.corridas")));
  // The first tick happens at once. `Timer` is not running yet, so `TimerTimer` does not arm it,
  // and the next line has to.
  TimerTimer();
  Timer->start(nucleo_.programador.MsAlSiguienteMinuto());
}

void TfrmMainServer::TimerTimer() {
  // Ticks also arrive through `ServidorDisponible`, so stopping `Timer` is not enough to hold the
  // work back while the service is stopped or the window is closing.
  if (cerrando_ || !bStatusServer) return;
  nucleo_.TimerTimer();
  // The next tick at the start of the next minute, whatever this one took.
  if (Timer->isActive()) Timer->start(nucleo_.programador.MsAlSiguienteMinuto());
}

void TfrmMainServer::Menus(bool enabled) {
  for (QMenu* m : {mnuArchivo, mnuApariencia, mnuTerminales, mnuAyuda}) m->menuAction()->setEnabled(enabled);
  pnlOpciones->setEnabled(enabled);
  // Handle 1 is the one between the options and the tabs; QSplitter keeps handle 0 hidden.
  Splitter->handle(1)->setEnabled(enabled);
  PageControl->setEnabled(enabled);
}

void TfrmMainServer::Globo(const QString& texto, bool error) {
  // The balloon needs a visible tray icon. The status bar gets the text in either case, for ten
  // seconds, so the message is not lost without a tray.
  if (TrayIcon && TrayIcon->isVisible())
    TrayIcon->showMessage(kTitulo, texto, error ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
  statusBar()->showMessage(texto, 10000);
}

void TfrmMainServer::Servicio() {
  // Stopping asks for the password if one is stored; starting does not.
  if (bStatusServer) {
    const QString guardado = servicio::PasswordGuardado();
    if (!guardado.isEmpty()) {
      TfrmChecaPassword dlg(this);
      // Checked before anything changes, so a cancelled dialog or a wrong password leaves the
      // service running as it was.
      if (dlg.exec() != QDialog::Accepted || !servicio::VerificaPassword(dlg.edPassword->text(), guardado)) return;
    }
    // The highlighted look is used because the mouse is still over the button after the double
    // click.
    imgBotonServicio->setPixmap(imagen(QStyle::SP_MediaPlay, true));
    bStatusServer = false;
    Timer->stop();
    pnlMensaje->setText(QStringLiteral("Servidor Detenido"));
    Bitacora(kTitulo, QStringLiteral("Servidor Detenido"));
    Menus(true);
  } else {
    imgBotonServicio->setPixmap(imagen(QStyle::SP_MediaStop, true));
    bStatusServer = true;
    pnlMensaje->setText(QStringLiteral("Servidor Activado"));
    Bitacora(kTitulo, QStringLiteral("Servidor Activado"));
    // The scheduler is reset before the timer starts again. Unlike at program start there is no
    // immediate tick: the first one comes with the next minute.
    nucleo_.programador.Reinicia();
    Menus(false);
    Timer->start(nucleo_.programador.MsAlSiguienteMinuto());
  }
}

void TfrmMainServer::imgBotonServicioDblClick() { Servicio(); }

void TfrmMainServer::imgBotonServicioMouseEnter() {
  // The icon shows what a double click will do, not the current state: stop while the service
  // runs, play while it is stopped.
  imgBotonServicio->setPixmap(imagen(bStatusServer ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay, true));
  imgBotonServicio->setToolTip(bStatusServer ? QStringLiteral("De doble click para detener el servicio")
                                             : QStringLiteral("De doble click para activar el servicio"));
}

void TfrmMainServer::imgBotonServicioMouseLeave() {
  imgBotonServicio->setPixmap(imagen(bStatusServer ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay, false));
}

// Takes ownership of `frame`: it is deleted if the window is already closed or a tab of that name
// exists. The caller must not use the pointer afterwards.
void TfrmMainServer::AbreTab(QWidget* frame, const QString& name, const QString& caption) {
  if (!anfitrion_) {  // closed
    delete frame;
    return;
  }
  QWidget* abierto = anfitrion_->Abre(name, caption, [frame] { return frame; });
  if (abierto != frame) delete frame;  // the tab of that name was open already
}

// Returns null once the window has been closed, and its factory lambda gives null for a name
// without a factory.
QWidget* TfrmMainServer::AbreFrame(const QString& tabName, const QString& caption) {
  if (!anfitrion_) return nullptr;
  return anfitrion_->Abre(tabName, caption, [this, tabName]() -> QWidget* {
    const auto it = fabricasFrame().constFind(tabName);
    return it == fabricasFrame().constEnd() ? nullptr : (*it)(this);
  });
}

QWidget* TfrmMainServer::Frame(const QString& tabName) const {
  return anfitrion_ ? anfitrion_->Frame(tabName) : nullptr;
}

void TfrmMainServer::PageControlCloseBtnClick(int index) {
  if (anfitrion_) anfitrion_->Cierra(index);
}

void TfrmMainServer::TrayIconDblClick() {
  // Works as a toggle: a hidden or minimised window is restored and brought to the front, and a
  // visible one is put away.
  if (isMinimized() || isHidden()) {
    showNormal();
    raise();
    activateWindow();
  } else {
    showMinimized();
    // Hidden only when there is a tray icon, since without one nothing would be left to bring the
    // window back.
    if (TrayIcon) hide();
  }
}

void TfrmMainServer::AbreDialogo(const QString& menuName) {
  const auto it = fabricasDialogo().constFind(menuName);
  if (it == fabricasDialogo().constEnd() || !anfitrion_) return;
  // The lambda keeps an iterator into the registry, so no dialog may be registered between the
  // lookup and the factory's call.
  anfitrion_->Ejecuta([this, it] { return (*it)(this); });
}

void TfrmMainServer::mnuPasswordClick() {
  if (anfitrion_) anfitrion_->Ejecuta([this] { return new TfrmPassword(this); });
}

void TfrmMainServer::mnuSkinClick() {
  // Created on first use and reused after that. It is shown without blocking, and as a child of
  // the window it is destroyed with it.
  if (!selectSkins_) selectSkins_ = new TfrmSelectSkins(&skins_, kRegistro, this);
  selectSkins_->show();
  selectSkins_->raise();
}

// Goes through `closeEvent`, so leaving by the menu asks the same question as the window's close
// button.
void TfrmMainServer::mnuSalirClick() { close(); }

void TfrmMainServer::mnuContenidoClick() { ayuda::Abre(this, QStringLiteral("TornixServer"), QString()); }

void TfrmMainServer::mnuAcercaDeClick() {
  mensajes::Informacion(this, QStringLiteral("Acerca de Tornix Server"), kTitulo + TraeVersion());
}

void TfrmMainServer::closeEvent(QCloseEvent* e) {
  // The close that `Termina` makes after `FormClose` arrives here and must be accepted without
  // asking again.
  if (cerrado_) {
    e->accept();
    return;
  }
  // While the service is active a close only puts the window away. It goes to the tray if the icon
  // is visible; otherwise it stays minimised, where the user can still reach it.
  if (bStatusServer) {
    e->ignore();
    if (TrayIcon && TrayIcon->isVisible()) {
      showMinimized();
      hide();
    } else {
      showMinimized();
    }
    Globo(QStringLiteral("Servicio Activo"), false);
    return;
  }
  // Running processes do not prevent leaving, but the question gives their number, as in "Hay 3
  // procesos ejecutandose".
  const QString pregunta =
      nucleo_.Procesos > 0
          ? QStringLiteral("Hay %1 procesos ejecutandose\n\r¿Desea salir de todas formas?").arg(nucleo_.Procesos)
          : QStringLiteral("¿Desea salir de la aplicación?");
  if (mensajes::Pregunta(this, kTitulo, pregunta) != mensajes::Si) {
    e->ignore();
    return;
  }
  // Everything is taken down before the close is accepted, while the window and its widgets still
  // exist.
  FormClose();
  e->accept();
  // Once the close is done the event loop ends (nothing happens outside it).
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmMainServer::FormClose() {
  if (cerrado_) return;
  // Set first, so a tick that arrives during the shutdown does nothing.
  cerrando_ = true;
  Timer->stop();
  if (TrayIcon) TrayIcon->hide();
  nucleo_.conexion().cierra();
  // The frames go first (their workers end with them), then their sheets.
  anfitrion_.reset();
  // `removeTab` takes the page out but does not delete it, so that is done by hand. The remaining
  // pages move down by one each time, which is why the index is always 0.
  while (PageControl->count() > 0) {
    QWidget* t = PageControl->widget(0);
    PageControl->removeTab(0);
    delete t;
  }
  // One bounded wait for the workers; rows of those still running stay recorded
  // and are closed at the next start.
  if (!nucleo_.Detiene(esperaCierreMs))
    Bitacora(kTitulo, QStringLiteral("Procesos sin terminar al salir: %1").arg(nucleo_.Procesos));
  Bitacora(kTitulo, QStringLiteral("Fin de TornixServer"));
  // Set last; from here on another call returns at once and `closeEvent` accepts.
  cerrado_ = true;
}

// Ends the program at the core's request, without a question and even with the service active.
// `quit()` is needed because closing the last window does not end the program.
void TfrmMainServer::Termina() {
  FormClose();
  close();
  QCoreApplication::quit();
}

struct InstanciaUnica::Impl {
  // The lock file is in the installation folder, so the limit is one server per installation.
  // Being declared before `servidor`, it is destroyed after it: the lock is released only when the
  // socket no longer listens.
  QLockFile candado{QDir(carpetaInstalacion()).filePath(QStringLiteral("TornixServer.lock"))};
  QLocalServer servidor;
  std::function<void()> activar;
  QString nombre;
};

// The socket's name comes from the installation path, so servers in different folders do not wake
// each other. Sixteen hex digits of the hash give a name of 29 characters, short and without path
// separators.
InstanciaUnica::InstanciaUnica() : d(new Impl) {
  const QByteArray h =
      QCryptographicHash::hash(QDir(carpetaInstalacion()).absolutePath().toUtf8(), QCryptographicHash::Sha1);
  d->nombre = QStringLiteral("TornixServer-") + QString::fromLatin1(h.toHex().left(16));
}

InstanciaUnica::~InstanciaUnica() { delete d; }

// Returns true when this process becomes the only instance. False means another one holds the lock
// and has been called if it answered, so the caller should not go on starting.
bool InstanciaUnica::Adquiere() {
  // With 0 the lock never counts as stale because of its age, which matters for a server that
  // holds it for as long as it runs.
  d->candado.setStaleLockTime(0);
  if (!d->candado.tryLock(200)) {
    QLocalSocket s;
    s.connectToServer(d->nombre);
    // The waits are bounded at two seconds each, so a first instance that does not answer cannot
    // hang this one.
    if (s.waitForConnected(2000)) {
      s.write("activa\n");
      s.waitForBytesWritten(2000);
      s.disconnectFromServer();
    }
    return false;
  }
  // Removes a socket left by a process that crashed, which on Unix would make `listen` fail. It
  // must come after the lock is taken: before that, the name could belong to a running server.
  QLocalServer::removeServer(d->nombre);
  d->servidor.listen(d->nombre);
  QObject::connect(&d->servidor, &QLocalServer::newConnection, &d->servidor, [this] {
    // One signal may stand for several waiting connections, so all are taken. The connection
    // itself is the request and its text is not read. Each socket is deleted when it disconnects;
    // otherwise it would stay until the server object is destroyed.
    while (QLocalSocket* c = d->servidor.nextPendingConnection()) {
      QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
      if (d->activar) d->activar();
    }
  });
  return true;
}

// Can be called before or after `Adquiere`, because the function is looked up at each connection.
// A later call replaces the earlier function.
void InstanciaUnica::AlActivar(std::function<void()> f) { d->activar = std::move(f); }

}  // namespace tornix::server
