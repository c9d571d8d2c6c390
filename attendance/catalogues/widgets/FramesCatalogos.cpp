/*
 * Registers with the main form one factory per employee, catalogue and calendar screen, keyed by
 * the name of its tab.
 */
#include "FramesCatalogos.h"

#include "CatalogoDeIncidencias.h"
#include "CentrosDeCosto.h"
#include "Departamentos.h"
#include "Empleados.h"
#include "Festivos.h"
#include "Proyectos.h"
#include "Puestos.h"
#include "Sucursales.h"
#include "Supervisores.h"
#include "TipoTicket.h"
#include "Vacaciones.h"
#include "attendance/shell/Main.h"

namespace tornix::db25 {

namespace {
// The lambda captures nothing and passes only the main form, so a screen F must be constructible
// from that alone; its parent is left to its default argument.
template <class F>
void modulo(const char* tab) {
  TMainForm::RegistraModulo(QString::fromLatin1(tab), [](TMainForm& m) -> QWidget* { return new F(m); });
}
}  // namespace

void registraCatalogos() {
  modulo<TfrmEmpleados>("tsEmpleados");
  modulo<TfrmPuestos>("tsPuestos");
  modulo<TfrmDepartamentos>("tsDepartamentos");
  modulo<TfrmSucursales>("tsSucursales");
  modulo<TfrmCentrosDeCosto>("tsCentrosDeCosto");
  modulo<TfrmSupervisores>("tsSupervisores");
  modulo<TfrmProyectos>("tsProyectos");
  modulo<TfrmTipoTicket>("tsTipoTicket");
  modulo<TfrmCatalogoDeIncidencias>("tsCatalogoDeIncidencias");
  modulo<TfrmVacaciones>("tsVacaciones");
  modulo<TfrmFestivos>("tsFestivos");
}

}  // namespace tornix::db25
