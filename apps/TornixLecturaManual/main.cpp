// TornixLecturaManual: the server's manual reading and terminal tools in one window.
#include "companions/lecturamanual/MainLecturaManual.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  // SIGTERM and SIGINT end the program like its own exit.
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixLecturaManual"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  // The end may come while the window is made (a message box of its start):
  // the box returns, and the program ends once the window is made.
  bool fin = false;
  tornix::lecturamanual::TfrmMainLecturaManual* hecha = nullptr;
  tornix::senales::AlRecibirFin(&app, [&fin, &hecha] {
    fin = true;
    if (hecha) hecha->Termina();
    QCoreApplication::exit(0);
  });
  tornix::lecturamanual::TfrmMainLecturaManual ventana;
  hecha = &ventana;
  if (fin) return 0;
  ventana.show();
  return app.exec();
}
