/*
 * Feeds a table view's model and horizontal header to the column lists of DialogoOrden and runs
 * the dialog; a null grid leaves just the blank items.
 */
#include "Ordenar.h"

#include <QHeaderView>
#include <QTableView>

namespace tornix {

TfrmOrdenar::TfrmOrdenar(QWidget* parent) : DialogoOrden(parent) { setObjectName(QStringLiteral("frmOrdenar")); }

void TfrmOrdenar::PonGrid(QTableView* grid) {
  if (!grid) {
    PonColumnas({});
    return;
  }
  PonColumnas(ColumnasOrdenables(grid->model(), grid->horizontalHeader()));
}

std::optional<Orden> TfrmOrdenar::Ejecuta(QWidget* padre, QTableView* grid) {
  TfrmOrdenar d(padre);
  d.PonGrid(grid);
  d.exec();
  return d.Respuesta();
}

}  // namespace tornix
