/*
 * Makes column 0 selectable but not editable, and lets a click under a "Sel" heading change a
 * tick.
 */
#include "ColumnaSelClic.h"

namespace tornix {

Qt::ItemFlags ColumnaSelClic::flags(const QModelIndex& i) const {
  if (i.isValid() && i.column() == 0) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return ColumnaSel::flags(i);
}

void ColumnaSelClic::Clic(const GridKit* grid, const QModelIndex& celda) {
  if (!celda.isValid() || celda.model()->headerData(celda.column(), Qt::Horizontal).toString() != QLatin1String("Sel"))
    return;
  // celda serves for the heading test alone; the row comes from the grid's focus.
  int fila = grid->filaActual();
  if (fila < 0 && rowCount() > 0) fila = 0;
  if (fila >= 0) marca(fila, !marcado(fila));
}

}  // namespace tornix
