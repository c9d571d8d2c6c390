// TornixLecturaManual: the server's manual reading and terminal tools in one window.
#include "companions/lecturamanual/MainLecturaManual.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixLecturaManual"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::lecturamanual::TfrmMainLecturaManual ventana;
  ventana.show();
  return app.exec();
}
