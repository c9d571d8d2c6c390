// TornixDetector: finds terminals on the network and registers them as stations.
#include "MainTornixDetector.h"
#include "shared/Idioma.h"
#include "shared/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixDetector"));
  tornix::InstalaTraduccionesQt();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Detector"));
  tornix::detector::TfrmMainTornixDetector ventana;
  if (!ventana.iniciado()) return 1;
  ventana.show();
  return app.exec();
}
