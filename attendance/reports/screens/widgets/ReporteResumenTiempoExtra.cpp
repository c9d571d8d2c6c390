/*
 * Builds the overtime summary, report -11: the constructor hands the frame its description and
 * adds the employee filters, and Construye turns the frame's current filter into the statement,
 * with no option of its own.
 */
#include "ReporteResumenTiempoExtra.h"

namespace tornix::db25 {

TfrmReporteResumenTiempoExtra::TfrmReporteResumenTiempoExtra(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-11, QStringLiteral("resumentiempoextra"), QStringLiteral("Resumen de tiempo extra"),
                   QStringLiteral("Resumen de Tiempo Extra"), QStringLiteral("1"), QStringLiteral("pnlTop"),
                   QStringLiteral("cxViewEmpleados"), true, true},
                  parent) {
  setObjectName(QStringLiteral("frmReporteResumenTiempoExtra"));
  CreaFiltrosEmpleados(true);
}

Resultado<Sentencia> TfrmReporteResumenTiempoExtra::Construye() { return SentenciaResumenTiempoExtra(Filtro()); }

}  // namespace tornix::db25
