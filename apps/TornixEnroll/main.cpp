// TornixEnroll: terminal users, fingerprints, faces, cards and photos between
// the database and the terminals.
#include "enroll/MainEnroll.h"
#include "enroll/VentanasAcceso.h"
#include "enroll/VentanasEnroll.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/VigiaConexiones.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixEnroll"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::enroll::registraVentanasEnroll();
  tornix::enroll::registraAccesoEnroll();
  // A connection the database server lost is opened again at the user's next action.
  tornix::VigiaConexiones vigia;

  tornix::enroll::TfrmMainEnroll ventana;
  ventana.show();
  return app.exec();
}
