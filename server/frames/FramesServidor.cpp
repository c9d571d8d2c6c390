#include "FramesServidor.h"

#include "Kerdo.h"
#include "Registros.h"
#include "Respaldos.h"
#include "Sincronizar.h"
#include "Test.h"
#include "server/MainServer.h"
#include "shared/Estaciones.h"

namespace tornix {
namespace {

template <class Frame>
void registra(const char* tab) {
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
  server::TfrmMainServer::RegistraDialogo(QStringLiteral("mnuEstaciones"),
                                          [](QWidget* owner) -> QDialog* { return new TfrmEstaciones(owner); });
}

}  // namespace tornix
