// TornixDB25: company databases, employees, attendance, reports and payroll.
#include "attendance/catalogues/widgets/FramesCatalogos.h"
#include "attendance/processing/widgets/VentanasProceso.h"
#include "attendance/admin/RegistroAdmin.h"
#include "attendance/reports/screens/widgets/RegistroReportes.h"
#include "attendance/payroll/widgets/FramesNomina.h"
#include "attendance/setup/widgets/NuevaEmpresa.h"
#include "attendance/shell/Main.h"
#include "attendance/shell/Password.h"
#include "attendance/shell/RegistroShell.h"
#include "shared/Conexion.h"
#include "shared/FinPorSenal.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/VigiaConexiones.h"
#include "shared/ZonaHoraria.h"

#include <QApplication>

int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  tornix::FijaZonaHoraria();
  QApplication app(argc, argv);
  tornix::senales::AlTerminar();
  QApplication::setApplicationName(QStringLiteral("TornixDB 2.5"));
  // The run ends when the main window closes, not when the wizard does.
  QApplication::setQuitOnLastWindowClosed(false);
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix"));
  tornix::db25::InstalaAvisos();
  // A connection the database server lost is opened again at the user's next action.
  tornix::VigiaConexiones vigia;
  tornix::PreparaMotorEmbebido();

  tornix::db25::registraShell();
  tornix::db25::registraLogin();
  tornix::db25::registraAsistente();
  tornix::db25::registraCatalogos();
  tornix::db25::registraAdmin();
  tornix::db25::registraReportes();
  tornix::db25::registraProceso();
  tornix::nomina::registraNomina();

  tornix::db25::TMainForm ventana;
  QObject::connect(&ventana, &tornix::db25::TMainForm::terminada, &app, &QApplication::quit, Qt::QueuedConnection);
  // SIGTERM and SIGINT close it as its menu's "Salir" does.
  tornix::senales::AlTerminar([&ventana] { ventana.close(); });
  ventana.Inicia();
  return tornix::senales::Ejecuta();
}
