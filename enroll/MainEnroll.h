#pragma once
// TornixEnroll's main window: the working frames on closable tabs opened from a
// navigation panel, the transfer dialogs, the station catalogue and the skin
// chooser from the menus, and the status line lent to the frames.
//
// Frames and dialogs are registered before the window is built (the program's
// main and the tests call the registering functions of each area):
//   TfrmMainEnroll::RegistraFrame("tsZH", [](TfrmMainEnroll* w) -> QWidget* {...});
//   RegistraFrameEnroll<TfraZonasHorarias>("tsZH");   // gives it the status line
//   TfrmMainEnroll::RegistraDialogo("mnuLeerZonasHorarias", [](QWidget* w) -> QDialog* {...});
// A navigation label or menu item without a registration is disabled.
//
// Tab names: tsEnroll, tsDepartamentos, tsZH, tsGrupos, tsMensajes,
// tsConsultarUsuarios. Menu item names: mnuEstaciones, mnuStatusUsuarios,
// mnuPropagarUsuarios, mnuLeerUsuarios, mnuPropagarZonasHorarias,
// mnuLeerZonasHorarias, mnuPropagarGrupos, mnuLeerGrupos,
// mnuPropagarAccesoPersonal, mnuPropagarAccesoGrupo.

#include "shared/widgets/SelectSkins.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

namespace tornix {
class AnfitrionFrames;
}

namespace tornix::enroll {

class TfrmMainEnroll : public QMainWindow {
  Q_OBJECT
 public:
  // A frame, created with the window as owner; the window frees it with its tab.
  using FabricaFrame = std::function<QWidget*(TfrmMainEnroll* owner)>;
  // A menu dialog (any preparation such as InitDatos done by the factory),
  // shown modally and freed by the window.
  using FabricaDialogo = std::function<QDialog*(QWidget* owner)>;
  static void RegistraFrame(const QString& tabName, FabricaFrame fabrica);
  static void RegistraDialogo(const QString& menuName, FabricaDialogo fabrica);

  explicit TfrmMainEnroll(QWidget* parent = nullptr);
  ~TfrmMainEnroll() override;

  // Opens the frame of a tab name, or shows its tab when it is open; the frame or null.
  QWidget* AbreFrame(const QString& tabName);
  QWidget* Frame(const QString& tabName) const;
  // Runs the dialog of a menu item name modally and frees it.
  void AbreDialogo(const QString& menuName);

  GestorSkins& sSkinManager() { return skins_; }

  QLabel* pnlMensaje;
  QWidget* pnlNavegacion;
  QToolButton* imgPin;
  QTabWidget* PageControl;

 public slots:
  void PageControlCloseBtnClick(int index);
  void mnuSkinClick();
  void mnuSalirClick();

 private:
  void FormCreate();
  void CreaNavegacion();
  void CreaMenus();

  GestorSkins skins_;
  std::unique_ptr<AnfitrionFrames> anfitrion_;  // frames go before the window's own children
  QPointer<TfrmSelectSkins> selectSkins_;
};

// Registers a frame class for a tab; a frame with a status-line field
// `pnlMensaje` is given the window's status line when it is created.
template <class Frame>
void RegistraFrameEnroll(const QString& tabName) {
  TfrmMainEnroll::RegistraFrame(tabName, [](TfrmMainEnroll* owner) -> QWidget* {
    auto* f = new Frame(owner);
    if constexpr (requires { f->pnlMensaje = owner->pnlMensaje; }) f->pnlMensaje = owner->pnlMensaje;
    return f;
  });
}

}  // namespace tornix::enroll
