/*
 * Builds the worked-time summary, report -15, from the frame's filter plus one check box that says
 * whether lateness is deducted. The box is read each time Construye runs, so a change shows in the
 * next statement built.
 */
#include "ReporteResumenTiempoLaborado.h"

#include <QCheckBox>

namespace tornix::db25 {

TfrmReporteResumenTiempoLaborado::TfrmReporteResumenTiempoLaborado(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-15, QStringLiteral("resumentiempolaborado"), QStringLiteral("Resumen de tiempo laborado"),
                   QStringLiteral("Resumen de Tiempo Laborado"), QStringLiteral("1"), QStringLiteral("pnlTop"),
                   QStringLiteral("cxViewEmpleados"), true, true},
                  parent) {
  setObjectName(QStringLiteral("frmReporteResumenTiempoLaborado"));
  CreaFiltrosEmpleados(true);
  cbDescontarRetardos = new QCheckBox(QStringLiteral("Descontar Retardos"), pnlMenosTop);
  cbDescontarRetardos->setObjectName(QStringLiteral("cbDescontarRetardos"));
  // Deduction is the default: a search made without touching the box passes true.
  cbDescontarRetardos->setChecked(true);
  AgregaFiltro({}, cbDescontarRetardos);
}

Resultado<Sentencia> TfrmReporteResumenTiempoLaborado::Construye() {
  return SentenciaResumenTiempoLaborado(Filtro(), cbDescontarRetardos->isChecked());
}

}  // namespace tornix::db25
