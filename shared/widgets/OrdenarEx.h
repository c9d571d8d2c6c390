#pragma once
#include "Orden.h"

#include <optional>

namespace tornix {
class GridKit;
}

namespace tornix {

// The sort dialog over a list's grid view: its column lists take the view's
// shown columns in their shown order.
class TfrmOrdenarEx : public DialogoOrden {
  Q_OBJECT
 public:
  explicit TfrmOrdenarEx(QWidget* parent = nullptr);

  void PonVista(GridKit* vista);

  // Shows the dialog modally over a view: the keys chosen, nothing when it
  // closed without "Aceptar".
  static std::optional<Orden> Ejecuta(QWidget* padre, GridKit* vista);
  // The same as the ORDER BY text of the answer (TextoOrden).
  static std::optional<QString> EjecutaTexto(QWidget* padre, GridKit* vista);
};

}  // namespace tornix
