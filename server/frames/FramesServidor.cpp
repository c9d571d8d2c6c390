// The frames and dialogs of this library on TornixServer's main window: each
// schedule editor on its tab, the station editor behind "Archivo" > "Estaciones".
#include "Estaciones.h"
#include "Kerdo.h"
#include "MainServer.h"
#include "Registros.h"
#include "Respaldos.h"
#include "Sincronizar.h"
#include "Test.h"

namespace tornix {
namespace {

template <class Frame>
bool registra(const char* tab) {
  return server::TfrmMainServer::RegistraFrame(QString::fromLatin1(tab), [](server::TfrmMainServer* owner) -> QWidget* {
    return new Frame(owner);
  });
}

const bool registrados = registra<TfraRegistros>("tsRegistros") && registra<TfraSincronizar>("tsSincronizar") &&
                         registra<TfraTest>("tsTest") && registra<TfraRespaldos>("tsRespaldos") &&
                         registra<TfraKerdo>("tsKerdo") &&
                         server::TfrmMainServer::RegistraDialogo(QStringLiteral("mnuEstaciones"), [](QWidget* owner) -> QDialog* {
                           return new TfrmEstaciones(owner);
                         });

}  // namespace
}  // namespace tornix
