/*
 * Turns a right click on a grid into a menu whose entries switch the footer, the group summaries
 * and the open groups of one GridKit. The constructor creates the actions, connects them to the
 * slots and hooks the menu to both the table and the tree; the slots then read their action's
 * state and pass it to the view.
 */
#include "MenuResumen.h"

#include "GridKit.h"

#include <QTableView>
#include <QTreeView>

namespace tornix {

MenuResumen::MenuResumen(GridKit* vista) : QMenu(vista), vista_(vista) {
  setObjectName(QStringLiteral("PopupMenu"));
  const auto item = [this](const char* nombre, const QString& texto) {
    QAction* a = addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
  };
  mnuSumario = item("mnuSumario", QStringLiteral("Sumario"));
  mnuSumario->setCheckable(true);
  mnuSumarioGrupo = item("mnuSumarioGrupo", QStringLiteral("Sumario por grupo"));
  mnuSumarioGrupo->setCheckable(true);
  // The tick starts from the view's current setting, so the first click reverses that setting
  // instead of repeating it.
  mnuSumarioGrupo->setChecked(vista->resumenGrupos());
  addSeparator();
  mnuOculltarMostrarElementos = item("mnuOculltarMostrarElementos", QStringLiteral("Mostrar elementos del grupo"));
  mnuOculltarMostrarElementos->setData(0);
  connect(mnuSumario, &QAction::triggered, this, &MenuResumen::mnuSumarioClick);
  connect(mnuSumarioGrupo, &QAction::triggered, this, &MenuResumen::mnuSumarioGrupoClick);
  connect(mnuOculltarMostrarElementos, &QAction::triggered, this, &MenuResumen::mnuOculltarMostrarElementosClick);
  for (QAbstractItemView* w : {static_cast<QAbstractItemView*>(vista->tabla()),
                                static_cast<QAbstractItemView*>(vista->arbol())}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt gives this point in the viewport's coordinates, so it is mapped
    // through the viewport.
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { popup(w->viewport()->mapToGlobal(p)); });
  }
}

void MenuResumen::mnuSumarioClick() { vista_->muestraPie(mnuSumario->isChecked()); }

void MenuResumen::mnuSumarioGrupoClick() { vista_->muestraResumenGrupos(mnuSumarioGrupo->isChecked()); }

void MenuResumen::mnuOculltarMostrarElementosClick() {
  // The action's data, not the view, remembers the state: 0 opens to level 10 and stores 1; the
  // next click finds 1 and passes -1.
  const bool abre = mnuOculltarMostrarElementos->data().toInt() == 0;
  mnuOculltarMostrarElementos->setData(abre ? 1 : 0);
  mnuOculltarMostrarElementos->setText(abre ? QStringLiteral("Ocultar elementos del grupo")
                                            : QStringLiteral("Mostrar elementos del grupo"));
  vista_->expandeHastaNivel(abre ? 10 : -1);
}

}  // namespace tornix
