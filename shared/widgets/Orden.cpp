/*
 * Offers a list's columns as sort keys and turns the user's choice into an Orden.
 * ColumnasOrdenables pairs captions with query positions, PonColumnas loads them into the combos,
 * and btnAceptarClick maps the chosen items back through columnas_, keeps the answer and tells the
 * listener its text. PonColumnas must run before the dialog is shown, since the combos hold no
 * columns until then.
 */
#include "Orden.h"

#include "shared/RolesCampo.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace tornix {

namespace {
// A static inside a function is built at its first use, so a listener can be set whatever the
// order in which other statics start.
std::function<void(const QString&)>& avisoOrden() {
  static std::function<void(const QString&)> aviso;
  return aviso;
}
}  // namespace

void PonAvisoOrden(std::function<void(const QString&)> aviso) { avisoOrden() = std::move(aviso); }

QString TextoOrden(const Orden& orden) {
  QStringList partes;
  for (const CriterioOrden& c : orden)
    partes << (c.descendente ? QStringLiteral("%1 Desc").arg(c.columna) : QString::number(c.columna));
  return partes.join(QStringLiteral(", "));
}

QVector<ColumnaOrden> ColumnasOrdenables(const QAbstractItemModel* modelo, const QHeaderView* cabecera) {
  QVector<ColumnaOrden> r;
  if (!modelo) return r;
  const QAbstractItemModel* base = modelo;
  // Captions come from the outer model and hidden sections from the header, but positions must
  // count the query's fields, so the proxies are walked down to the innermost source.
  while (auto* p = qobject_cast<const QAbstractProxyModel*>(base)) {
    if (!p->sourceModel()) break;
    base = p->sourceModel();
  }
  // A query model, or a model over rows read from one that names each column's
  // field: a column's position is that of its field.
  const auto* consulta = qobject_cast<const QSqlQueryModel*>(base);
  const bool campos = consulta || (base->columnCount() > 0 &&
                                   base->headerData(0, Qt::Horizontal, RolNombreCampo).isValid());
  // Counts from 1, with 0 for not found: a record's second field has index 1 and gives 2, a
  // missing one has -1 and gives 0, which the loop below skips.
  const auto posicion = [&](const QString& campo) {
    if (consulta) return consulta->record().indexOf(campo) + 1;
    for (int c = 0; c < base->columnCount(); ++c)
      if (base->headerData(c, Qt::Horizontal, RolNombreCampo).toString().compare(campo, Qt::CaseInsensitive) == 0)
        return c + 1;
    return 0;
  };
  const int n = modelo->columnCount();
  for (int visual = 0; visual < n; ++visual) {
    // Walking the visual positions keeps the order the user sees after dragging columns;
    // logicalIndex turns each one back into a model column.
    const int col = cabecera ? cabecera->logicalIndex(visual) : visual;
    if (col < 0 || (cabecera && cabecera->isSectionHidden(col))) continue;
    ColumnaOrden c;
    c.titulo = modelo->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    if (campos) {
      c.campo = modelo->headerData(col, Qt::Horizontal, RolNombreCampo).toString();
      if (c.campo.isEmpty()) continue;
      c.columna = posicion(c.campo);
      if (c.columna == 0) continue;
    } else {
      c.campo = c.titulo;
      c.columna = col + 1;
    }
    r << c;
  }
  return r;
}

DialogoOrden::DialogoOrden(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ordenar"));
  setModal(true);
  auto* v = new QVBoxLayout(this);
  lblOrdenar = new QLabel(QStringLiteral("Ordenar por..."), this);
  lblOrdenar->setObjectName(QStringLiteral("lblOrdenar"));
  v->addWidget(lblOrdenar);
  auto* g = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    cbCampo[i] = new QComboBox(this);
    cbCampo[i]->setObjectName(QStringLiteral("cbCampo%1").arg(i + 1));
    cbCampo[i]->setMinimumWidth(220);
    cbCampo[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbDireccion[i] = new QComboBox(this);
    cbDireccion[i]->setObjectName(QStringLiteral("cbDireccion%1").arg(i + 1));
    cbDireccion[i]->addItems({QString(), QStringLiteral("Ascendente"), QStringLiteral("Descendente")});
    cbDireccion[i]->setCurrentIndex(1);
    g->addWidget(cbCampo[i], i, 0);
    g->addWidget(cbDireccion[i], i, 1);
  }
  v->addLayout(g);
  btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
  btnAceptar->setDefault(true);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(btnAceptar);
  v->addLayout(pie);
  connect(btnAceptar, &QPushButton::clicked, this, &DialogoOrden::btnAceptarClick);
}

void DialogoOrden::PonColumnas(const QVector<ColumnaOrden>& columnas) {
  // Kept in the same order as the combo items, which start with a blank: item k + 1 stands for
  // columnas_[k].
  columnas_ = columnas;
  for (QComboBox* cb : cbCampo) {
    cb->clear();
    cb->addItem(QString());
    for (const ColumnaOrden& c : columnas) cb->addItem(c.titulo);
    cb->setCurrentIndex(0);
  }
  respuesta_.reset();
}

void DialogoOrden::btnAceptarClick() {
  Orden o;
  for (int i = 0; i < 3; ++i) {
    // The blank item gives 0 - 1 = -1 and its row is skipped; item 3 gives 2, the third column.
    const int k = cbCampo[i]->currentIndex() - 1;
    if (k < 0 || k >= columnas_.size()) continue;
    const ColumnaOrden& c = columnas_[k];
    if (c.titulo.trimmed().isEmpty()) continue;
    // Only item 2, "Descendente", sorts downwards; a blank direction counts as ascending.
    o << CriterioOrden{c.campo, c.columna, cbDireccion[i]->currentIndex() == 2};
  }
  // With no column chosen this is still an answer, an empty Orden, unlike the nothing left by
  // closing the dialog.
  respuesta_ = o;
  if (avisoOrden()) avisoOrden()(TextoOrden(o));
  accept();
}

}  // namespace tornix
