/*
 * Registers a factory with the main window for each attendance processing window, keyed by tab
 * name.
 */
#include "VentanasProceso.h"

#include "AplicarIncidencias.h"
#include "AsistenciaDelDia.h"
#include "CalendarioDeAsistencia.h"
#include "ChecadaManual.h"
#include "GenerarCalendarios.h"
#include "TarjetaDeAsistencia.h"
#include "attendance/shell/Main.h"

namespace tornix::db25 {

namespace {
// `F` must be constructible from a `TMainForm&` alone; the factory returns a raw pointer and keeps
// no owner.
template <class F>
void modulo(const char* tab) {
  TMainForm::RegistraModulo(QString::fromLatin1(tab), [](TMainForm& m) -> QWidget* { return new F(m); });
}
}  // namespace

void registraProceso() {
  // Tab names are plain strings, so a misspelt one still compiles.
  modulo<TfrmCalendarioDeAsistencia>("tsCalendarioDeAsistencia");
  modulo<TfrmGenerarCalendarios>("tsGenerarCalendarios");
  modulo<TfrmChecadaManual>("tsChecadaManual");
  modulo<TfrmTarjetaDeAsistencia>("tsTarjetaDeAsistencia");
  modulo<TfrmAplicarIncidencias>("tsAplicarIncidencias");
  modulo<TfrmAsistenciaDelDia>("tsAsistenciaDelDia");
}

}  // namespace tornix::db25
