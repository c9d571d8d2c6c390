/*
 * Registers tabs and menu dialogs by name; dialogs are passed as factories, so registering builds
 * none of them.
 */
#include "VentanasEnroll.h"

#include "ConsultarUsuarios.h"
#include "Enroll.h"
#include "EscribirUserInfo.h"
#include "LeerUserInfo.h"
#include "MainEnroll.h"
#include "UsuariosTerminal.h"
#include "terminales/widgets/Estaciones.h"

namespace tornix::enroll {

namespace {
// The factory does nothing after construction, so a dialog registered here must be ready for use
// when its constructor ends.
template <class Dialogo>
void registraDialogo(const char* menu) {
  TfrmMainEnroll::RegistraDialogo(QString::fromLatin1(menu),
                                  [](QWidget* owner) -> QDialog* { return new Dialogo(owner); });
}
}  // namespace

void registraVentanasEnroll() {
  RegistraFrameEnroll<TfraEnroll>(QStringLiteral("tsEnroll"));
  RegistraFrameEnroll<TfraConsultarUsuarios>(QStringLiteral("tsConsultarUsuarios"));
  registraDialogo<TfrmEstaciones>("mnuEstaciones");
  registraDialogo<TfrmUsuariosTerminal>("mnuStatusUsuarios");
  registraDialogo<TfrmEscribirUserInfo>("mnuPropagarUsuarios");
  registraDialogo<TfrmLeerUserInfo>("mnuLeerUsuarios");
}

}  // namespace tornix::enroll
