/*
 * Connects the main window with the frames and dialogs it can open, by registering a factory under
 * the name of each tab or menu entry. No frame or dialog is built during registration; a factory
 * creates one when it is called. The same function also fills the hooks through which three frames
 * open their manual dialogs.
 */
#include "FramesServidor.h"

#include "ClavesTerminales.h"
#include "ConsultarBitacora.h"
#include "ConsultarProgramas.h"
#include "ConsultarRegistros.h"
#include "ConsultarRegistrosConFoto.h"
#include "Ejecucion.h"
#include "Informacion.h"
#include "Kerdo.h"
#include "LecturaArchivoZK.h"
#include "Logs.h"
#include "Mantenimiento.h"
#include "Registros.h"
#include "RespaldoManual.h"
#include "Respaldos.h"
#include "Sincronizar.h"
#include "SincronizarManual.h"
#include "Terminales.h"
#include "Test.h"
#include "TestManual.h"
#include "WebServer.h"
#include "MainServer.h"
#include "server/ProgramaDia.h"
#include "server/ThreadKerdo.h"
#include "terminales/widgets/Estaciones.h"

namespace tornix {
namespace {

// The lambda captures nothing; the type to build is fixed by the template argument, so each Frame
// gets its own factory. The new frame has the main window as its parent, and Qt deletes it along
// with that parent.
template <class Frame>
void registra(const char* tab) {
  server::TfrmMainServer::RegistraFrame(QString::fromLatin1(tab),
                                        [](server::TfrmMainServer* owner) -> QWidget* { return new Frame(owner); });
}

template <class Dialogo>
void dialogo(const char* menu) {
  server::TfrmMainServer::RegistraDialogo(QString::fromLatin1(menu),
                                          [](QWidget* owner) -> QDialog* { return new Dialogo(owner); });
}

// One manual dialog at a time, shown modally and freed when it closes.
template <class Dialogo>
void abreManual(QWidget* padre) {
  // exec runs its own event loop, so a second request can arrive while a dialog is open; it is
  // ignored.
  if (Dialogo::Instancia) return;
  Dialogo d(padre);
  d.exec();
}

}  // namespace

void registraFramesServidor() {
  // The terminal list reports through the main window's message panel.
  server::TfrmMainServer::RegistraFrame(QStringLiteral("tsTerminales"), [](server::TfrmMainServer* owner) -> QWidget* {
    auto* f = new TfraTerminales(owner);
    // The panel is assigned after construction, so the constructor of TfraTerminales cannot use it
    // yet.
    f->pnlMensaje = owner->pnlMensaje;
    return f;
  });
  registra<TfraRegistros>("tsRegistros");
  registra<TfraSincronizar>("tsSincronizar");
  registra<TfraTest>("tsTest");
  registra<TfraRespaldos>("tsRespaldos");
  registra<TfraKerdo>("tsKerdo");
  registra<TfraWebServer>("tsWebServer");
  registra<TfraConsultarRegistros>("tsConsultarRegistros");
  registra<TfraConsultarRegistrosConFoto>("tsConsultarRegistrosConFoto");
  registra<TfraConsultarProgramas>("tsConsultarProgramas");
  registra<TfraEjecucion>("tsEjecucion");
  registra<TfraConsultarBitacora>("tsConsultarBitacora");
  dialogo<TfrmLecturaArchivoZK>("mnuLecturaDeArchivoZK");
  dialogo<TfrmEstaciones>("mnuEstaciones");
  dialogo<TfrmMantenimiento>("mnuMantenimiento");
  dialogo<TfrmClavesTerminales>("mnuEstablecerClaves");
  dialogo<TfrmInformacion>("mnuInformacionBasica");
  dialogo<TfrmLogs>("mnuBitacora");
  // The frame holds only a function pointer, and the concrete dialog type is chosen here.
  TfraSincronizar::AbreManual = abreManual<TfrmSincronizarManual>;
  TfraTest::AbreManual = abreManual<TfrmTestManual>;
  // Only the address of Arrancador is passed on; this line does not call it.
  server::TfrmMainServer::RegistraArrancador(server::kKerdo, &server::TKerdoThread::Arrancador);
  TfraRespaldos::AbreManual = abreManual<TfrmRespaldoManual>;
}

}  // namespace tornix
