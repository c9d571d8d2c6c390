/*
 * Builds the punctuality summary, report -10: the constructor hands the frame its description and
 * adds the employee filters, and Construye turns the frame's current filter into the statement,
 * with no option of its own.
 */
#include "ReporteResumenPuntualidad.h"

namespace tornix::db25 {

TfrmReporteResumenPuntualidad::TfrmReporteResumenPuntualidad(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-10, QStringLiteral("resumenpuntualidad"), QStringLiteral("Catálogo de Empleados"),
                   QStringLiteral("Resumen de Puntualidad"), QStringLiteral("1"), QStringLiteral("pnlTop"),
                   QStringLiteral("cxViewEmpleados"), true, true},
                  parent) {
  setObjectName(QStringLiteral("frmReporteResumenPuntualidad"));
  CreaFiltrosEmpleados(true);
}

Resultado<Sentencia> TfrmReporteResumenPuntualidad::Construye() { return SentenciaResumenPuntualidad(Filtro()); }

}  // namespace tornix::db25
