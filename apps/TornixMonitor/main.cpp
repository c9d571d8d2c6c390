// TornixMonitor: live identifications of the watched terminals.
#include "companions/monitor/MainTornixMonitor.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixMonitor"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Monitor"));
  tornix::monitor::TfrmMainTornixMonitor ventana;
  ventana.show();
  return app.exec();
}
