/*
 * Lists audit-log rows for a user and a date range. Enter in the user box starts a search,
 * Construye turns the filters and OrdenarPor into the statement, and DespuesDeBuscar then asks for
 * the count over NumBitacora.
 */
#include "ReporteBitacora.h"

#include <QDateEdit>
#include <QLineEdit>

namespace tornix::db25 {

TfrmReporteBitacora::TfrmReporteBitacora(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-18, QStringLiteral("bitacora"), QStringLiteral("Reporte de Bitácora"),
                   QStringLiteral("Reporte de Bitácora"), QStringLiteral("NumBitacora"), QStringLiteral("pnlTop"),
                   QStringLiteral("cxViewBitacora"), false, false, true},
                  parent) {
  setObjectName(QStringLiteral("frmReporteBitacora"));
  edUserName = new QLineEdit(pnlMenosTop);
  edUserName->setObjectName(QStringLiteral("edUserName"));
  AgregaFiltro(QStringLiteral("Usuario"), edUserName);
  BuscaConEnter(edUserName);
  CreaFiltrosEmpleados(true, false, false);
  CreaMenuGrid();
}

Resultado<Sentencia> TfrmReporteBitacora::Construye() {
  // The widgets are read at each call, so a changed filter takes effect with the next statement
  // built.
  return SentenciaBitacora(edUserName->text(), dtFechaINI->date(), dtFechaFIN->date(), OrdenarPor);
}

void TfrmReporteBitacora::DespuesDeBuscar() { Cuenta(QStringLiteral("NumBitacora")); }

}  // namespace tornix::db25
