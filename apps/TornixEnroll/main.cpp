// TornixEnroll: terminal users, fingerprints, faces, cards and photos between
// the database and the terminals.
#include "enroll/MainEnroll.h"
#include "enroll/VentanasAcceso.h"
#include "enroll/VentanasEnroll.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixEnroll"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::enroll::registraVentanasEnroll();
  tornix::enroll::registraAccesoEnroll();

  tornix::enroll::TfrmMainEnroll ventana;
  ventana.show();
  return app.exec();
}
