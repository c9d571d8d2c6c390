// TornixEnroll: terminal users, fingerprints, faces, cards and photos between
// the database and the terminals.
#include "enroll/MainEnroll.h"
#include "enroll/VentanasAcceso.h"
#include "enroll/VentanasEnroll.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/VigiaConexiones.h"

#include <QApplication>

int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("TornixEnroll"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::enroll::registraVentanasEnroll();
  tornix::enroll::registraAccesoEnroll();
  // A connection the database server lost is opened again at the user's next action.
  tornix::VigiaConexiones vigia;

  tornix::enroll::TfrmMainEnroll ventana;
  tornix::senales::AlTerminar([&ventana] { ventana.close(); });
  ventana.show();
  return tornix::senales::Ejecuta();
}
