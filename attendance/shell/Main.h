#pragma once
#include "attendance/context/Accesos.h"
#include "attendance/context/Contexto.h"
#include "shared/widgets/SelectSkins.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tornix {
class GridKit;
}

namespace tornix::db25 {

// TornixDB25's main window: the shell over the application context. It hosts the
// program's modules as closable tabs, one instance each, guarded by the logged-in
// user's rights, and offers them through the options menu, the options tree, the
// tool bar and the keyboard.
class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // A module's frame, created for its tab (the window parents it there); the
  // tab's close frees it.
  using FabricaModulo = std::function<QWidget*(TMainForm& main)>;
  // Run after the module is shown from one of its options (every time it is chosen).
  using AlMostrar = std::function<void(QWidget* frame, const OpcionModulo& opcion)>;
  using FabricaDialogo = std::function<QDialog*(TMainForm& main)>;
  // Dialogs: created at first use and kept (created anew when they freed
  // themselves), shown modally or without blocking; or created, shown modally
  // and freed.
  enum class ModoDialogo { Modal, NoModal, ModalLiberado };
  using FabricaVentana = std::function<QWidget*(TMainForm& main)>;

  // Registration, from the program's main before the window is built: modules by
  // tab name ("tsDepartamentos", "tsNOI35", "tsCalendario", ...), dialogs by menu
  // item or button name ("mnuConfiguracion", "mnuSkins", "HelpAbout",
  // "btnTerminales"), the login window and the set-up wizard. An option whose
  // module or dialog is not registered stays disabled.
  static void RegistraModulo(const QString& tab, FabricaModulo fabrica, AlMostrar alMostrar = {});
  static void RegistraDialogo(const QString& nombre, FabricaDialogo fabrica, ModoDialogo modo);
  static void RegistraLogin(FabricaVentana fabrica);
  static void RegistraAsistente(FabricaDialogo fabrica);
  static void QuitaRegistros();

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The program's one main window, null before it exists and after it is freed.
  static TMainForm* MainForm();
  Contexto& ctx() { return ctx_; }
  GestorSkins& sSkinManager() { return skins_; }
  // The server's clock; the computer's, after a plain box, when it cannot be read.
  QDateTime FechaServidor();

  // ---- program entry: the wizard as the run's first window; closing it shows
  // this window logged out with its login window open. Without a wizard, the
  // window shows logged out at once.
  void Inicia();
  // The logged-out state: working area hidden, every option disabled, the login
  // window open.
  void MuestraSinSesion();

  // ---- login (the login window drives these)
  // The main menu, the date panel and the stations button (SYSDBA only).
  void PoneMenuPrincipal();
  // Status panels of the login: database and user name.
  void PonSesionEnEstado(const QString& baseDeDatos, const QString& usuario);
  // Server version into the context and status panel 4.
  void ServerVersion();
  // Caption "Tornix <version>" and, after a company was read, two blanks and its name.
  void PonCaption();
  // The working area (options panel, splitter button, tabs) while connected, and
  // the options menu on the options button.
  void MuestraAreaDeTrabajo();

  // ---- rights
  void InitAccesos();
  void PoneAccesos(const QString& texto);
  void QuitaAccesos();
  TAcceso TraeAcceso(const QString& menu) const { return ctx_.TraeAcceso(menu); }
  void CreaMenus();
  // Replaces a button's click operation by the refusal message.
  void Niega(QAbstractButton* boton);

  // ---- modules
  // Opens the option of a rights position (1..55), as its menu item, tree node,
  // tool button or shortcut does; the module's frame, or null.
  QWidget* AbreOpcion(int posicion);
  // The same by the option's menu item name.
  QWidget* AbreModulo(const QString& menu);
  // The open frame of a module tab, null when it is closed.
  QWidget* Frame(const QString& tab) const;
  // The month calendar tab.
  QWidget* AbreCalendario();
  void AbreDialogo(const QString& nombre);
  QAction* Accion(const QString& menu) const;

  // ---- shared grid services
  void ExpandViewGroups(GridKit* vista, int nivel);
  // Opens the page of a help topic of TornixDB25 (its contents for none).
  void AyudaTema(const QString& tema);
  // F1: the help of the module on the current tab.
  void AyudaModulo();

  // ---- controls
  QToolBar* SpeedBar;
  QToolButton* sbActivarUsuario;
  QToolButton* sbEmpleados;
  QToolButton* sbEmpleadosReporteGeneral;
  QToolButton* sbReporteDeAsistenciasEnGeneral;
  QToolButton* sbTarjetaDeAsistencia;
  QToolButton* sbCalendario;
  QToolButton* btnTerminales;
  QLabel* pnlFecha;
  QToolButton* JvNavIconButton;
  QWidget* pnlOpciones;
  QToolButton* sbExpandir;
  QToolButton* sbColapsar;
  QTreeWidget* sTreeView;
  QPushButton* BarSpeedButton;
  QTabWidget* sPageControl;
  QStatusBar* StatusLine;
  QLabel* panel[5];
  QMenu* PopupMenuOpciones;
  QAction* mnuBarraDeHerramientas;
  QAction* mnuBarraDeEstado;
  QAction* mnuBarradeOpciones;

  // Panel widths of a status bar W pixels wide.
  static std::array<int, 5> AnchosStatusLine(int w);

 public slots:
  void SinAcceso();
  void mnuActivarUsuarioClick();
  void mnuSalirClick();
  void sbCortarClick();
  void sbCopiarClick();
  void sbPegarClick();
  void mnuSkinsClick();
  void mno0BarraDeHerramientasClick();
  void mno0BarraDeEstadoClick();
  void mnuBarradeOpcionesClick();
  void mnuContenidoClick();
  void HelpAbout();
  void mnuCalculadoraClick();
  void btnTerminalesClick();
  void BarSpeedButtonClick();
  void actMenusExecute();
  void sTreeViewDblClick();
  void sbExpandirClick();
  void sbColapsarClick();
  void sPageControlCloseBtnClick(int index);
  void showFrameBar(bool mostrar);

 signals:
  // The window closed: the run ends.
  void terminada();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormCreate();
  void FormClose();
  void CreaBarra();
  void CreaMenuPrincipal();
  void CreaMenuOpciones();
  void CreaAtajos();
  void StatusLineResize();
  void ActualizaAtajos();
  bool Disponible(const OpcionModulo& o) const;
  QWidget* AbreTab(const QString& tab, const QString& caption, const OpcionModulo* opcion);

  Contexto ctx_;
  GestorSkins skins_;
  QHash<QString, QAction*> acciones_;
  QHash<QString, QPointer<QWidget>> frames_;
  QHash<QString, QPointer<QDialog>> dialogos_;
  QList<QShortcut*> atajos_;
  QPointer<QWidget> login_;
  QPointer<QDialog> asistente_;
  QPointer<QDialog> calculadora_;
  QMetaObject::Connection foco_;
  bool cerrada_ = false;
  bool destruyendo_ = false;
};

// A frame's keyboard shortcut, active only while the focus is inside the frame,
// that clicks its button: a refused button refuses the shortcut too.
QShortcut* AtajoDeFrame(QWidget* frame, const QKeySequence& tecla, QAbstractButton* boton);

// Routes the context's messages to the program's message boxes, captioned "Tornix".
void InstalaAvisos();

}  // namespace tornix::db25
