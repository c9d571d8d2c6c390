/*
 * Ties the server's main window to its frames and dialogs by registering a factory under each tab
 * or menu name. Registration creates no widget; each one is built when its factory is called, with
 * the owner passed in.
 */
#include "FramesServidor.h"

#include "ConsultarRegistros.h"
#include "ConsultarRegistrosConFoto.h"
#include "Kerdo.h"
#include "LecturaArchivoZK.h"
#include "Registros.h"
#include "Respaldos.h"
#include "Sincronizar.h"
#include "Test.h"
#include "WebServer.h"
#include "server/MainServer.h"
#include "shared/Estaciones.h"

namespace tornix {
namespace {

template <class Frame>
void registra(const char* tab) {
  // The lambda captures nothing, and its declared return type turns each Frame* into a QWidget*,
  // so all tabs share one factory signature.
  server::TfrmMainServer::RegistraFrame(QString::fromLatin1(tab),
                                        [](server::TfrmMainServer* owner) -> QWidget* { return new Frame(owner); });
}

}  // namespace

void registraFramesServidor() {
  registra<TfraRegistros>("tsRegistros");
  registra<TfraSincronizar>("tsSincronizar");
  registra<TfraTest>("tsTest");
  registra<TfraRespaldos>("tsRespaldos");
  registra<TfraKerdo>("tsKerdo");
  registra<TfraWebServer>("tsWebServer");
  registra<TfraConsultarRegistros>("tsConsultarRegistros");
  registra<TfraConsultarRegistrosConFoto>("tsConsultarRegistrosConFoto");
  // Dialogs are keyed by menu item name rather than tab name, and their factories accept any
  // QWidget as owner.
  server::TfrmMainServer::RegistraDialogo(QStringLiteral("mnuEstaciones"),
                                          [](QWidget* owner) -> QDialog* { return new TfrmEstaciones(owner); });
  server::TfrmMainServer::RegistraDialogo(QStringLiteral("mnuLecturaDeArchivoZK"),
                                          [](QWidget* owner) -> QDialog* { return new TfrmLecturaArchivoZK(owner); });
}

}  // namespace tornix
