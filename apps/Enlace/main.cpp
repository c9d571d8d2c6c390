// Enlace: the database connection settings shared by the programs.
#include "companions/enlace/MainEnlace.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

// Blocks SIGTERM and SIGINT before Qt starts, so threads created later inherit the mask, then
// shows one settings window; either signal closes that window and Ejecuta's result becomes the
// exit code.
int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("Enlace"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(tornix::enlace::kTituloMensajes);
  tornix::enlace::TfrmMainEnlace ventana;
  tornix::senales::AlTerminar([&ventana] { ventana.close(); });
  ventana.show();
  return tornix::senales::Ejecuta();
}
