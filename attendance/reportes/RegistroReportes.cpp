/*
 * Ties tab names to the report forms that fill them. registraReportes gives TMainForm one factory
 * per tab: the fixed reports go through the modulo template with their own form class, while the
 * catalogue listings share TfrmReporteCatalogo and differ only in the DefListado passed to it. No
 * form is built here; a form comes into being when its factory is called with the main window.
 */
#include "RegistroReportes.h"

#include "attendance/reportes/Estadisticas.h"
#include "attendance/reportes/ReporteAsistencia.h"
#include "attendance/reportes/ReporteBitacora.h"
#include "attendance/reportes/ReporteCatalogo.h"
#include "attendance/reportes/ReporteChecadas.h"
#include "attendance/reportes/ReporteDiasIncompletos.h"
#include "attendance/reportes/ReporteEmpleados.h"
#include "attendance/reportes/ReporteEmpleadosAbreviado.h"
#include "attendance/reportes/ReporteIncidencias.h"
#include "attendance/reportes/ReportePuntualidad.h"
#include "attendance/reportes/ReporteResumenIncidencias.h"
#include "attendance/reportes/ReporteResumenPuntualidad.h"
#include "attendance/reportes/ReporteResumenTiempoExtra.h"
#include "attendance/reportes/ReporteResumenTiempoLaborado.h"
#include "attendance/reportes/ReporteTickets.h"
#include "attendance/reportes/ReporteTiempoExtra.h"
#include "attendance/reportes/ReporteTiempoLaborado.h"
#include "attendance/shell/Main.h"

namespace tornix::db25 {

namespace {
// T needs a constructor callable with just a TMainForm& and must derive from QWidget. No parent is
// passed, so whoever calls the factory has to take ownership of the widget.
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
  // The lambda keeps a reference to d, not a copy, so the elements of Listados() must stay alive
  // and in place for as long as the factory can be called.
  for (const DefListado& d : Listados())
    TMainForm::RegistraModulo(d.tab, [&d](TMainForm& m) -> QWidget* { return new TfrmReporteCatalogo(m, d); });
}

}  // namespace tornix::db25
