#pragma once
#include "shared/widgets/SelectSkins.h"
#include "server/Servidor.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLocalServer;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QDialog;
class QToolButton;

namespace tornix {
class AnfitrionFrames;
}

namespace tornix::server {

// The service switch picture: double click toggles the service.
class BotonServicio : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void dobleClick();
  void entra();
  void sale();

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { emit dobleClick(); }
  void enterEvent(QEnterEvent*) override { emit entra(); }
  void leaveEvent(QEvent*) override { emit sale(); }
};

// TornixServer's main window: the scheduler's host, the service switch, the
// options panel opening the server's frames as closable tabs, the menus of the
// terminal dialogs and the tray icon.
class TfrmMainServer : public QMainWindow {
  Q_OBJECT
 public:
  // A hosted frame, created with the main window as owner.
  using FabricaFrame = std::function<QWidget*(TfrmMainServer* owner)>;
  // A menu dialog, shown modally and freed by the window.
  using FabricaDialogo = std::function<QDialog*(QWidget* owner)>;
  // Areas register their frames by tab name ("tsTerminales", "tsRegistros", ...)
  // and their menu dialogs by menu item name ("mnuEstaciones", "mnuMantenimiento", ...)
  // from the program's main, before the window is built. An option link or menu
  // item without a registration is disabled.
  static void RegistraFrame(const QString& tabName, FabricaFrame fabrica);
  static void RegistraDialogo(const QString& menuName, FabricaDialogo fabrica);
  // Starters of scheduled workers from the program's areas (the hires-and-
  // terminations import, kind 100), handed to every window's core before its
  // first tick.
  static void RegistraArrancador(int tipo, NucleoServidor::Arrancador arrancador);

  explicit TfrmMainServer(Programador::Reloj reloj = {}, QWidget* parent = nullptr);
  ~TfrmMainServer() override;

  // Puts a frame alone on a new closable tab (name and caption), filling it, and
  // selects it; the window frees the frame when the tab is closed or the window closes.
  void AbreTab(QWidget* frame, const QString& name, const QString& caption);
  // Opens (or selects) the registered frame of a tab name; the frame, or null.
  QWidget* AbreFrame(const QString& tabName, const QString& caption);
  QWidget* Frame(const QString& tabName) const;

  NucleoServidor& nucleo() { return nucleo_; }
  GestorSkins& sSkinManager() { return skins_; }

  // Service state and switch.
  bool bStatusServer = true;
  void Servicio();
  void Menus(bool enabled);
  // Balloon of the tray icon (information or error), also shown in pnlMensaje's tooltip.
  void Globo(const QString& texto, bool error);
  // Ends the program: no new work, bounded wait for the workers, last log line.
  void Termina();
  // The help page, written into the installation's Ayuda folder from the program's
  // own copy; its path, or empty when it cannot be written.

  QLabel* pnlMensaje;
  BotonServicio* imgBotonServicio;
  QTabWidget* PageControl;
  QWidget* pnlOpciones;
  QSplitter* Splitter;
  QTimer* Timer;
  QSystemTrayIcon* TrayIcon = nullptr;
  QMenu* mnuArchivo;
  QMenu* mnuApariencia;
  QMenu* mnuTerminales;
  QMenu* mnuAyuda;

  // Waiting time of a close for running workers.
  int esperaCierreMs = 30000;

 public slots:
  void TimerTimer();
  void imgBotonServicioDblClick();
  void imgBotonServicioMouseEnter();
  void imgBotonServicioMouseLeave();
  void PageControlCloseBtnClick(int index);
  void TrayIconDblClick();
  void mnuPasswordClick();
  void mnuSkinClick();
  void mnuSalirClick();
  void mnuContenidoClick();
  void mnuAcercaDeClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  void FormClose();
  void CreaMenus();
  void CreaOpciones();
  void AbreDialogo(const QString& menuName);

  NucleoServidor nucleo_;
  GestorSkins skins_;
  std::unique_ptr<AnfitrionFrames> anfitrion_;  // frames go before the window's own children
  QPointer<TfrmSelectSkins> selectSkins_;
  bool cerrando_ = false;
  bool cerrado_ = false;
};

// Single instance per installation folder: the lock file and the local server
// through which a second start brings the running window to the front.
class InstanciaUnica {
 public:
  InstanciaUnica();
  ~InstanciaUnica();
  // True for the first instance; a later one asks the first to come forward and gets false.
  bool Adquiere();
  // The first instance: called when a later start asks it to come forward.
  void AlActivar(std::function<void()> f);

 private:
  struct Impl;
  Impl* d;
};

}  // namespace tornix::server
