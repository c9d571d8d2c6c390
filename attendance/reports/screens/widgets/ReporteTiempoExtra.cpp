/*
 * Builds the overtime report, report -8, giving the base no sort order of its own; the frame's
 * filter alone shapes the statement.
 */
#include "ReporteTiempoExtra.h"

namespace tornix::db25 {

TfrmReporteTiempoExtra::TfrmReporteTiempoExtra(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-8, QStringLiteral("tiempoextra"), QStringLiteral("Reporte de tiempo extra"),
                   QStringLiteral("Reporte de Tiempo Extra")},
                  parent) {
  setObjectName(QStringLiteral("frmReporteTiempoExtra"));
  CreaFiltrosEmpleados(true);
}

Resultado<Sentencia> TfrmReporteTiempoExtra::Construye() { return SentenciaTiempoExtra(Filtro()); }

}  // namespace tornix::db25
