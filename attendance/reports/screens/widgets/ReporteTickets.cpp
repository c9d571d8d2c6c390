/*
 * Builds the ticket report, report -17, initially ordered by NumTicket; the frame's filter is all
 * that its statement depends on.
 */
#include "ReporteTickets.h"

namespace tornix::db25 {

TfrmReporteTickets::TfrmReporteTickets(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-17, QStringLiteral("tickets"), QStringLiteral("Reporte de checadas"),
                   QStringLiteral("Reporte de Checadas"), QStringLiteral("NumTicket")},
                  parent) {
  setObjectName(QStringLiteral("frmReporteTickets"));
  CreaFiltrosEmpleados(true);
}

Resultado<Sentencia> TfrmReporteTickets::Construye() { return SentenciaTickets(Filtro()); }

}  // namespace tornix::db25
