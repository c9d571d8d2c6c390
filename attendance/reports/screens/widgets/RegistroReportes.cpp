/*
 * Ties each report screen to its tab name by handing TMainForm a factory for it. The screens with
 * a class of their own go through the modulo template, while the catalogue lists share one class
 * and are told apart by their definition. No screen is built here; that happens when a factory is
 * called.
 */
#include "RegistroReportes.h"

#include "Estadisticas.h"
#include "ReporteAsistencia.h"
#include "ReporteBitacora.h"
#include "ReporteCatalogo.h"
#include "ReporteChecadas.h"
#include "ReporteDiasIncompletos.h"
#include "ReporteEmpleados.h"
#include "ReporteEmpleadosAbreviado.h"
#include "ReporteIncidencias.h"
#include "ReportePuntualidad.h"
#include "ReporteResumenIncidencias.h"
#include "ReporteResumenPuntualidad.h"
#include "ReporteResumenTiempoExtra.h"
#include "ReporteResumenTiempoLaborado.h"
#include "ReporteTickets.h"
#include "ReporteTiempoExtra.h"
#include "ReporteTiempoLaborado.h"
#include "attendance/shell/Main.h"

namespace tornix::db25 {

namespace {
// T needs a constructor that can be called with just the main form. The tab name is read as
// Latin-1, so keep it to plain ASCII.
template <class T>
void modulo(const char* tab) {
  TMainForm::RegistraModulo(QString::fromLatin1(tab), [](TMainForm& m) -> QWidget* { return new T(m); });
}
}  // namespace

void registraReportes() {
  modulo<TfrmReportePuntualidad>("tsReportePuntualidad");
  modulo<TfrmReporteTiempoExtra>("tsReporteTiempoExtra");
  modulo<TfrmReporteTiempoLaborado>("tsReporteTiempoLaborado");
  modulo<TfrmReporteResumenPuntualidad>("tsReporteResumenPuntualidad");
  modulo<TfrmReporteResumenTiempoExtra>("tsReporteResumenTiempoExtra");
  modulo<TfrmReporteResumenTiempoLaborado>("tsReporteResumenTiempoLaborado");
  modulo<TfrmReporteIncidencias>("tsReporteIncidencias");
  modulo<TfrmReporteResumenIncidencias>("tsReporteResumenIncidencias");
  modulo<TfrmReporteChecadas>("tsReporteChecadas");
  modulo<TfrmReporteEmpleados>("tsReporteEmpleados");
  modulo<TfrmReporteEmpleadosAbreviado>("tsReporteEmpleadosAbreviado");
  modulo<TfrmReporteBitacora>("tsReporteBitacora");
  modulo<TfrmReporteDiasIncompletos>("tsReporteDiasIncompletos");
  modulo<TfrmReporteTickets>("tsReporteTickets");
  modulo<TfrmReporteAsistencia>("tsReporteAsistencia");
  modulo<TfrmEstadisticas>("tsEstadisticas");
  // The factory holds a reference to d, not a copy, so the definitions returned by Listados() must
  // live as long as the factory can be called.
  for (const DefListado& d : Listados())
    TMainForm::RegistraModulo(d.tab, [&d](TMainForm& m) -> QWidget* { return new TfrmReporteCatalogo(m, d); });
}

}  // namespace tornix::db25
