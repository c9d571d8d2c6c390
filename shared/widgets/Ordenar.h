#pragma once
#include "Orden.h"

#include <optional>

class QTableView;

namespace tornix {

// The sort dialog over a plain data grid: its column lists take the grid's
// shown columns in their shown order.
class TfrmOrdenar : public DialogoOrden {
  Q_OBJECT
 public:
  explicit TfrmOrdenar(QWidget* parent = nullptr);

  void PonGrid(QTableView* grid);

  // Shows the dialog modally over a grid: the keys chosen, nothing when it
  // closed without "Aceptar".
  static std::optional<Orden> Ejecuta(QWidget* padre, QTableView* grid);
};

}  // namespace tornix
