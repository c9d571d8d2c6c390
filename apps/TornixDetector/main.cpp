// TornixDetector: finds terminals on the network and registers them as stations.
#include "companions/detector/MainTornixDetector.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixDetector"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Detector"));
  tornix::detector::TfrmMainTornixDetector ventana;
  if (!ventana.iniciado()) return 1;
  ventana.show();
  return app.exec();
}
