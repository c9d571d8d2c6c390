// TornixMonitor: live identifications of the watched terminals.
#include "MainTornixMonitor.h"
#include "shared/Idioma.h"
#include "shared/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixMonitor"));
  tornix::InstalaTraduccionesQt();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Monitor"));
  // Declared after app, so the window is destroyed first when main returns: widgets need a live
  // QApplication from construction to destruction.
  tornix::monitor::TfrmMainTornixMonitor ventana;
  ventana.show();
  return app.exec();
}
