#pragma once
// The "Sel" column of the transfer windows: its ticks are not edited in place;
// a click on any "Sel" cell inverts the tick of the grid's focused row (the first
// row when none is focused and the grid has rows).

#include "GridKit.h"

namespace tornix {

class ColumnaSelClic : public ColumnaSel {
  Q_OBJECT
 public:
  using ColumnaSel::ColumnaSel;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The click on a cell of `grid` (a grid over this model).
  void Clic(const GridKit* grid, const QModelIndex& celda);
};

}  // namespace tornix
