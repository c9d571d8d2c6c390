/*
 * Builds the incidence report, whose "Bitácora" check box changes two things at different moments.
 * A click changes the sort order at once, while the query reads the box when Construye runs. The
 * payroll type comes from the main form's context, not from a filter.
 */
#include "ReporteIncidencias.h"

#include "attendance/shell/Main.h"

#include <QCheckBox>

namespace tornix::db25 {

TfrmReporteIncidencias::TfrmReporteIncidencias(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-13, QStringLiteral("incidencias"), QStringLiteral("Reporte de incidencias"),
                   QStringLiteral("Reporte de Incidencias"), QStringLiteral("4,1,6"), QStringLiteral("pnlTop"),
                   QStringLiteral("cxViewIncidencias")},
                  parent) {
  setObjectName(QStringLiteral("frmReporteIncidencias"));
  CreaFiltrosEmpleados(true);
  cbBitacora = new QCheckBox(QStringLiteral("Bitácora"), pnlMenosTop);
  cbBitacora->setObjectName(QStringLiteral("cbBitacora"));
  AgregaFiltro({}, cbBitacora);
  connect(cbBitacora, &QCheckBox::clicked, this, &TfrmReporteIncidencias::cbBitacoraClick);
}

void TfrmReporteIncidencias::cbBitacoraClick() {
  // The unticked order repeats the one given to the base in the constructor; change both together.
  // QCheckBox::clicked fires for the user's clicks, so a setChecked from code leaves the order as
  // it was.
  OrdenarPor = cbBitacora->isChecked() ? QStringLiteral("3,8") : QStringLiteral("4,1,6");
}

Resultado<Sentencia> TfrmReporteIncidencias::Construye() {
  return SentenciaIncidencias(Filtro(), cbBitacora->isChecked(), main_.ctx().gTipoNomina);
}

}  // namespace tornix::db25
