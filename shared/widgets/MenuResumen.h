#pragma once
#include <QMenu>

namespace tornix {

class GridKit;

// The pop-up menu of a list's grid, shown on a right click on its table or its
// group tree: "Sumario" shows the footer while checked; "Sumario por grupo"
// (checked at start) gives the group rows their summaries while checked;
// "Mostrar elementos del grupo" opens the groups down to level 10 and becomes
// "Ocultar elementos del grupo", which closes them all. Screens may add items.
class MenuResumen : public QMenu {
  Q_OBJECT
 public:
  explicit MenuResumen(GridKit* vista);

  QAction* mnuSumario;
  QAction* mnuSumarioGrupo;
  QAction* mnuOculltarMostrarElementos;  // data: 1 while the groups are open

 public slots:
  void mnuSumarioClick();
  void mnuSumarioGrupoClick();
  void mnuOculltarMostrarElementosClick();

 private:
  GridKit* vista_;
};

}  // namespace tornix
