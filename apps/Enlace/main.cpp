// Enlace: the database connection settings shared by the programs.
#include "companions/enlace/MainEnlace.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Enlace"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(tornix::enlace::kTituloMensajes);
  tornix::enlace::TfrmMainEnlace ventana;
  ventana.show();
  return app.exec();
}
