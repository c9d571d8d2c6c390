/*
 * Lists a grid's columns as ticked entries and hides or shows them as the ticks change. Muestra
 * hands the dialog its view and runs it; showing it refills the list, and each tick then goes
 * through the slot to the view.
 */
#include "SeleccionarColumnas.h"

#include "shared/widgets/GridKit.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {
// Turns null once the dialog is deleted on close, so the next Muestra builds a new one.
QPointer<TfrmSeleccionarColumnas>& abierto() {
  static QPointer<TfrmSeleccionarColumnas> d;
  return d;
}
}  // namespace

TfrmSeleccionarColumnas::TfrmSeleccionarColumnas(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSeleccionarColumnas"));
  setWindowTitle(QStringLiteral("Seleccionar Columnas"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(240, 344);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  cbColumnas = new QListWidget(this);
  cbColumnas->setObjectName(QStringLiteral("cbColumnas"));
  v->addWidget(cbColumnas);
  connect(cbColumnas, &QListWidget::itemChanged, this, &TfrmSeleccionarColumnas::cbColumnasClickCheck);
}

void TfrmSeleccionarColumnas::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TfrmSeleccionarColumnas::FormShow() {
  // Unblocked, setFlags would report a new entry while it still counts as unchecked, and the slot
  // would hide its column before columnaOculta is read.
  const QSignalBlocker b(cbColumnas);
  cbColumnas->clear();
  if (!Vista || !Vista->modelo()) return;
  const QAbstractItemModel* m = Vista->modelo();
  for (int c = 0; c < m->columnCount(); ++c) {
    auto* it = new QListWidgetItem(m->headerData(c, Qt::Horizontal).toString(), cbColumnas);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Vista->columnaOculta(c) ? Qt::Unchecked : Qt::Checked);
  }
}

// Reapplies all entries, relying on row i being column i, as FormShow adds them.
void TfrmSeleccionarColumnas::cbColumnasClickCheck(QListWidgetItem*) {
  if (!Vista) return;
  for (int i = 0; i < cbColumnas->count(); ++i)
    Vista->ocultaColumna(i, cbColumnas->item(i)->checkState() != Qt::Checked);
}

void TfrmSeleccionarColumnas::Muestra(QWidget* pantalla, GridKit* vista) {
  if (!abierto()) abierto() = new TfrmSeleccionarColumnas(pantalla);
  abierto()->Vista = vista;
  abierto()->exec();
}

}  // namespace tornix::db25
