/*
 * Edits the data dictionary in a grid. TraeDiccionario reads the rows into filas_ and fills the
 * grid in the same order; btnGuardarClick takes the editable columns back by row number and writes
 * the whole list. Grid row r must therefore stay the row r of filas_: sorting or inserting rows in
 * the grid alone would save texts under the wrong field.
 */
#include "Diccionario.h"

#include "Main.h"
#include "attendance/context/Avisos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

// Keeps a reference to the main window, which must outlive this widget. The rows are read last,
// once the grid exists to receive them.
TfrmDiccionario::TfrmDiccionario(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmDiccionario"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  spnlTop = new QWidget(this);
  spnlTop->setObjectName(QStringLiteral("spnlTop"));
  auto* h = new QHBoxLayout(spnlTop);
  btnGuardar = new QToolButton(spnlTop);
  btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
  btnGuardar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  btnGuardar->setToolTip(QStringLiteral("Guardar (Ctrl+G)"));
  btnAyuda = new QToolButton(spnlTop);
  btnAyuda->setObjectName(QStringLiteral("btnAyuda"));
  btnAyuda->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  btnAyuda->setToolTip(QStringLiteral("Ayuda (F1)"));
  h->addWidget(btnGuardar);
  h->addWidget(btnAyuda);
  h->addStretch();
  v->addWidget(spnlTop);
  sgDiccionario = new QTableWidget(0, Columnas, this);
  sgDiccionario->setObjectName(QStringLiteral("sgDiccionario"));
  sgDiccionario->setHorizontalHeaderLabels({QString(), QStringLiteral("Campo"), QStringLiteral("Tabla"),
                                            QStringLiteral("Título"), QStringLiteral("Descripción"),
                                            QStringLiteral("Alineación")});
  sgDiccionario->verticalHeader()->hide();
  sgDiccionario->verticalHeader()->setDefaultSectionSize(22);
  sgDiccionario->horizontalHeader()->setStretchLastSection(true);
  // A single click only selects; double click, the edit key or typing opens a cell.
  sgDiccionario->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  v->addWidget(sgDiccionario, 1);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmDiccionario::btnGuardarClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmDiccionario::btnAyudaClick);
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_G), btnGuardar);
  AtajoDeFrame(this, QKeySequence(Qt::Key_F1), btnAyuda);
  TraeDiccionario();
}

void TfrmDiccionario::TraeDiccionario() {
  const auto leidas = LeeFilasDiccionario(main_.ctx().db());
  // On a failed read, as on an empty one below, the grid and filas_ keep what they held.
  if (!leidas) {
    avisos::Error(leidas.error());
    return;
  }
  const QVector<TDic>& filas = *leidas;
  if (filas.isEmpty()) {
    avisos::Error(QStringLiteral("Error: ¡El diccionario ha sido suprimiro!"));
    return;
  }
  filas_ = filas;
  sgDiccionario->setRowCount(int(filas.size()));
  const auto celda = [](const QString& t, bool editable) {
    auto* it = new QTableWidgetItem(t);
    // Clears just the editable flag, so the cell can still be selected.
    if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
  };
  for (int r = 0; r < filas.size(); ++r) {
    const TDic& f = filas[r];
    // Counts from 1 for display and is not read back when saving.
    sgDiccionario->setItem(r, Numero, celda(QString::number(r + 1), false));
    sgDiccionario->setItem(r, Campo, celda(f.Campo, false));
    sgDiccionario->setItem(r, Tabla, celda(f.Tabla, false));
    sgDiccionario->setItem(r, Titulo, celda(f.Titulo, true));
    sgDiccionario->setItem(r, Descripcion, celda(f.Descripcion, true));
    sgDiccionario->setItem(r, Alineacion, celda(f.Alineacion, true));
  }
  sgDiccionario->resizeColumnsToContents();
}

void TfrmDiccionario::btnGuardarClick() {
  // Comes before the write, and a failure here is shown without stopping the save.
  avisos::MuestraError(main_.ctx().RegistraBitacora(QStringLiteral("Diccionario. Modificó")));
  // Works on a copy, so a failed write leaves filas_ as last read or saved while the grid keeps
  // the user's edits for another try. Columns other than the three copied below go back as they
  // were read.
  QVector<TDic> filas = filas_;
  for (int r = 0; r < filas.size() && r < sgDiccionario->rowCount(); ++r) {
    // item() is not null here because TraeDiccionario puts an item in each cell of the rows it
    // creates.
    filas[r].Titulo = sgDiccionario->item(r, Titulo)->text();
    filas[r].Descripcion = sgDiccionario->item(r, Descripcion)->text();
    filas[r].Alineacion = sgDiccionario->item(r, Alineacion)->text();
  }
  if (const auto r = GuardaFilasDiccionario(main_.ctx().db(), filas); !r) {
    avisos::Error(QStringLiteral("Error al actualizar los datos \n\n") + r.error());
    return;
  }
  filas_ = filas;
  avisos::Informacion(QStringLiteral("Los datos del Diccionario han sido actualizados"));
  // This is the context's method, not this class's namesake: the grid is not read again, as it
  // already shows what was saved.
  avisos::MuestraError(main_.ctx().TraeDiccionario());
}

void TfrmDiccionario::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Diccionario")); }

}  // namespace tornix::db25
