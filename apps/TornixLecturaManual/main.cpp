// TornixLecturaManual: the server's manual reading and terminal tools in one window.
#include "companions/lecturamanual/MainLecturaManual.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("TornixLecturaManual"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::lecturamanual::TfrmMainLecturaManual ventana;
  // The handler calls the window's Termina instead of close(). It holds the window by reference,
  // so the window has to be declared in main and stay alive for as long as Ejecuta runs.
  tornix::senales::AlTerminar([&ventana] { ventana.Termina(); });
  ventana.show();
  return tornix::senales::Ejecuta();
}
