/*
 * Builds the incidence summary, report -12: the constructor hands the frame its description and
 * adds the employee filters, and Construye turns the frame's current filter into the statement,
 * with no option of its own.
 */
#include "ReporteResumenIncidencias.h"

namespace tornix::db25 {

TfrmReporteResumenIncidencias::TfrmReporteResumenIncidencias(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-12, QStringLiteral("resumenincidencias"), QStringLiteral("Resumen de incidencias"),
                   QStringLiteral("Resumen de Incidencias"), QStringLiteral("1"), QStringLiteral("pnlTop"),
                   QStringLiteral("cxViewIncidencias"), true, true},
                  parent) {
  setObjectName(QStringLiteral("frmReporteResumenIncidencias"));
  CreaFiltrosEmpleados(true);
}

Resultado<Sentencia> TfrmReporteResumenIncidencias::Construye() { return SentenciaResumenIncidencias(Filtro()); }

}  // namespace tornix::db25
