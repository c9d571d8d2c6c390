// TornixServer: scheduled collection of the terminals' attendance logs.
#include "server/widgets/MainServer.h"
#include "server/widgets/FramesServidor.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/VigiaConexiones.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("TornixServer"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::registraFramesServidor();
  // A connection the database server lost is opened again at the user's next action.
  tornix::VigiaConexiones vigia;

  tornix::server::InstanciaUnica instancia;
  if (!instancia.Adquiere()) return 0;

  tornix::server::TfrmMainServer ventana;
  instancia.AlActivar([&ventana] {
    ventana.showNormal();
    ventana.raise();
    ventana.activateWindow();
  });
  // SIGTERM and SIGINT end it like its own exit.
  tornix::senales::AlTerminar([&ventana] { ventana.Termina(); });

  ventana.show();
  const int codigo = tornix::senales::Ejecuta();
  // Workers the close gave up on (a terminal or a database that keeps them) are
  // not waited for again: the process ends here, and the rows they held open are
  // closed at the next start.
  if (ventana.nucleo().HilosActivos()) ::_exit(codigo);
  return codigo;
}
