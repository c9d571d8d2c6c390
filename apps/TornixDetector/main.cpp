// TornixDetector: finds terminals on the network and registers them as stations.
#include "companions/detector/MainTornixDetector.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("TornixDetector"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Detector"));
  tornix::detector::TfrmMainTornixDetector ventana;
  // A window that did not start ends the program with code 1 before it is shown. The test comes
  // before the closing handler is set, so no handler is left holding a reference to a destroyed
  // window.
  if (!ventana.iniciado()) return 1;
  tornix::senales::AlTerminar([&ventana] { ventana.close(); });
  ventana.show();
  return tornix::senales::Ejecuta();
}
