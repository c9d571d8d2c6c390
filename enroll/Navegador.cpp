/*
 * Keeps a "3 de 12" label in step with a grid and puts the focus on its first record.
 */
#include "Navegador.h"

#include "shared/widgets/GridKit.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

namespace tornix::enroll {

QLabel* NavegadorRegistros(GridKit* grid, QWidget* padre) {
  auto* l = new QLabel(padre);
  l->setObjectName(grid->objectName() + QStringLiteral("Navegador"));
  auto actualiza = [grid, l] {
    const int total = grid->proxy()->rowCount();
    // Rows count from 1 for the user; 0 means that none is focused.
    const int actual = grid->tabla()->currentIndex().isValid() ? grid->tabla()->currentIndex().row() + 1 : 0;
    l->setText(QStringLiteral("%1 de %2").arg(actual).arg(total));
  };
  // The grid needs its model beforehand, since setting another replaces the selection model. The
  // label as context ends the connections with it.
  QObject::connect(grid->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, l, actualiza);
  for (auto s : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    QObject::connect(grid->proxy(), s, l, actualiza);
  QObject::connect(grid->proxy(), &QAbstractItemModel::modelReset, l, actualiza);
  actualiza();
  return l;
}

void EnfocaPrimeraFila(GridKit* grid) {
  QAbstractItemModel* m = grid->modelo();
  if (!m || m->rowCount() == 0) return;
  // The model's first row may appear lower in a sorted view, hence the mapping.
  grid->tabla()->setCurrentIndex(grid->proxy()->mapFromSource(m->index(0, m->columnCount() > 1 ? 1 : 0)));
}

}  // namespace tornix::enroll
