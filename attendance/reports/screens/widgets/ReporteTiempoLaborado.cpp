/*
 * Builds the worked-time report, report -14, from the frame's filter plus a check box for
 * deducting lateness. Construye reads the box when it runs, so ticking it alone does not alter a
 * statement already built.
 */
#include "ReporteTiempoLaborado.h"

#include <QCheckBox>

namespace tornix::db25 {

TfrmReporteTiempoLaborado::TfrmReporteTiempoLaborado(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-14, QStringLiteral("tiempolaborado"), QStringLiteral("Reporte de tiempo laborado"),
                   QStringLiteral("Reporte de Tiempo Laborado")},
                  parent) {
  setObjectName(QStringLiteral("frmReporteTiempoLaborado"));
  CreaFiltrosEmpleados(true);
  cbDescontarRetardos = new QCheckBox(QStringLiteral("Descontar Retardos"), pnlMenosTop);
  cbDescontarRetardos->setObjectName(QStringLiteral("cbDescontarRetardos"));
  // Starts ticked, so lateness is deducted unless the user clears the box.
  cbDescontarRetardos->setChecked(true);
  AgregaFiltro({}, cbDescontarRetardos);
}

Resultado<Sentencia> TfrmReporteTiempoLaborado::Construye() {
  return SentenciaTiempoLaborado(Filtro(), cbDescontarRetardos->isChecked());
}

}  // namespace tornix::db25
