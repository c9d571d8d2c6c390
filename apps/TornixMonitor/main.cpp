// TornixMonitor: live identifications of the watched terminals.
#include "companions/monitor/MainTornixMonitor.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  // The signals are blocked before QApplication exists because a thread inherits the mask of the
  // thread that creates it; one started earlier could still take SIGTERM and end the process by
  // default.
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("TornixMonitor"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Monitor"));
  tornix::monitor::TfrmMainTornixMonitor ventana;
  tornix::senales::AlTerminar([&ventana] { ventana.close(); });
  ventana.show();
  return tornix::senales::Ejecuta();
}
