/*
 * Edits a project together with a grid of its supervisors, on top of the common catalogue frame.
 * Nuevo fills the grid with fresh cells, and the other methods read those cells without checking
 * them, so it has to run first; the constructor ends with it. A supervisor key typed in a cell
 * goes through edClaveSupervisorKeyDown to TraeSupervisor, which writes key and name into the row.
 * Estado adds the grid's rows to the state that the base frame gathers.
 */
#include "Proyectos.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/Herramientas.h"
#include "Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tornix::db25 {

TfrmProyectos::TfrmProyectos(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefProyectos(),
                    {QStringLiteral("Proyecto"),
                     QStringLiteral("Clave Proyecto *"),
                     {{QStringLiteral("edDescripcionProyecto"), QStringLiteral("Descripción Proyecto *"),
                       QStringLiteral("DescripcionProyecto")},
                      {QStringLiteral("edDescripcionCorta"), QStringLiteral("Descripción Corta"),
                       QStringLiteral("DescripcionProyectoCorta")}},
                     QStringLiteral("edDescripcionProyecto"),
                     QStringLiteral("sbSeleccionaProyectos"),
                     QStringLiteral("Seleccionar un Proyecto del catálogo (Ctrl+B)"),
                     QStringLiteral("TfrmSeleccionarProyectos"),
                     QStringLiteral("ModificarProyectos"),
                     QKeySequence(),
                     QStringLiteral("Catálogo de Proyectos")},
                    GanchosProyectos(), parent) {
  setObjectName(QStringLiteral("frmProyectos"));
  pnlSupervisores =
      new QLabel(QStringLiteral("Supervisores  (F4 = Seleccionar Supervisor  F6 = Suprimir renglón)"), this);
  pnlSupervisores->setObjectName(QStringLiteral("pnlSupervisores"));
  // One row more than the data, because row 0 plays the header while the real headers are hidden.
  pgSupervisores = new QTableWidget(kRenglones + 1, 3, this);
  pgSupervisores->setObjectName(QStringLiteral("pgSupervisores"));
  pgSupervisores->setToolTip(QStringLiteral("Activar con Ctrl+I"));
  pgSupervisores->horizontalHeader()->hide();
  pgSupervisores->verticalHeader()->hide();
  pgSupervisores->setColumnWidth(0, 36);
  pgSupervisores->setColumnWidth(1, 120);
  pgSupervisores->setColumnWidth(2, 280);
  pgSupervisores->setContextMenuPolicy(Qt::CustomContextMenu);
  pgSupervisores->installEventFilter(this);
  // The cast relies on FrameCatalogo's constructor having set a QVBoxLayout.
  auto* v = static_cast<QVBoxLayout*>(layout());
  // The last item is the stretch, and both widgets go in before it. With bar, body and stretch the
  // count is 3, so the label lands at 2; the count is then 4 and the grid lands at 3.
  v->insertWidget(v->count() - 1, pnlSupervisores);
  v->insertWidget(v->count() - 1, pgSupervisores, 1);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenuRenglones"));
  QAction* suprimir = menu->addAction(QStringLiteral("Suprimir renglón"));
  suprimir->setObjectName(QStringLiteral("mnuSuprimirRenglon"));
  connect(suprimir, &QAction::triggered, this, &TfrmProyectos::actSuprimirRenglonExecute);
  connect(pgSupervisores, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& p) { menu->popup(pgSupervisores->viewport()->mapToGlobal(p)); });
  auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
  f4->setObjectName(QStringLiteral("actSupervisores"));
  // The key works only while the focus is within this frame, so other screens can use F4 for
  // themselves.
  f4->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f4, &QShortcut::activated, this, &TfrmProyectos::actSupervisoresExecute);
  auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
  f6->setObjectName(QStringLiteral("actSuprimirRenglon"));
  f6->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f6, &QShortcut::activated, this, &TfrmProyectos::actSuprimirRenglonExecute);
  // Leaving the cell editor looks the key up, unless the edit was cancelled with Esc
  // (RevertModelCache). The delegate commits its text before closing, so the cell already holds
  // what was typed.
  connect(pgSupervisores->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint h) {
            if (h != QAbstractItemDelegate::RevertModelCache && pgSupervisores->currentColumn() == colClave())
              edClaveSupervisorKeyDown();
          });
  Nuevo();
}

// The column is asked for by name, the same text that Nuevo sets as the hint of the header cell;
// the two must stay equal.
int TfrmProyectos::colClave() const {
  return TColumnName(pgSupervisores->model()).IndexOf(QStringLiteral("ClaveSupervisor"));
}
int TfrmProyectos::colNombre() const { return TColumnName(pgSupervisores->model()).IndexOf(QStringLiteral("Nombre")); }

// Clears the base frame, then replaces each cell of the grid. setItem deletes the item it
// replaces, so item pointers must not be kept across this call.
void TfrmProyectos::Nuevo() {
  FrameCatalogo::Nuevo();
  const auto cabecera = [](const QString& t, const QString& hint) {
    auto* it = new QTableWidgetItem(t);
    it->setToolTip(hint);
    it->setTextAlignment(Qt::AlignCenter);
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(QColor(0xD4, 0xD0, 0xC8));
    return it;
  };
  // Keeps the grid from announcing each of these cells as a change.
  pgSupervisores->blockSignals(true);
  pgSupervisores->setItem(0, 0, cabecera(QStringLiteral("Rn"), QString()));
  pgSupervisores->setItem(0, 1, cabecera(QStringLiteral("Clave Supervisor"), QStringLiteral("ClaveSupervisor")));
  pgSupervisores->setItem(0, 2, cabecera(QStringLiteral("Nombre"), QStringLiteral("Nombre")));
  for (int r = 1; r <= kRenglones; ++r) {
    auto* n = new QTableWidgetItem(QString::number(r));
    n->setFlags(Qt::ItemIsEnabled);
    n->setTextAlignment(Qt::AlignCenter);
    pgSupervisores->setItem(r, 0, n);
    auto* c = new QTableWidgetItem;
    c->setTextAlignment(Qt::AlignCenter);
    pgSupervisores->setItem(r, 1, c);
    auto* nombre = new QTableWidgetItem;
    // No editable flag: the name comes from the lookup and cannot be typed.
    nombre->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    pgSupervisores->setItem(r, 2, nombre);
  }
  pgSupervisores->blockSignals(false);
}

EstadoCatalogo TfrmProyectos::Estado() const {
  EstadoCatalogo e = FrameCatalogo::Estado();
  e.extra = QVariant::fromValue(Renglones());
  return e;
}

// Returns 39 entries however many are filled: blank rows are not skipped, and entry i is grid row
// i + 1.
QVector<SupervisorDeProyecto> TfrmProyectos::Renglones() const {
  QVector<SupervisorDeProyecto> v;
  const int c = colClave(), n = colNombre();
  for (int r = 1; r <= kRenglones; ++r)
    v.push_back({ClaveDeTexto(pgSupervisores->item(r, c)->text()), pgSupervisores->item(r, n)->text()});
  return v;
}

// The form is cleared first, so an unknown key leaves it blank. If only the supervisors cannot be
// read, the project's own fields stay loaded.
void TfrmProyectos::TraeProyecto(int clave) {
  Nuevo();
  const auto r = Lee(clave);
  if (!r) {
    avisos::Simple(QStringLiteral("El proyecto %1 no ha sido registrado").arg(clave));
    return;
  }
  edClave->setText(QString::number(clave));
  lblClave->setText(QString::number(clave));
  Edit(QStringLiteral("edDescripcionProyecto"))->setText(r->value(QStringLiteral("DescripcionProyecto")).toString());
  Edit(QStringLiteral("edDescripcionCorta"))->setText(r->value(QStringLiteral("DescripcionProyectoCorta")).toString());
  const auto filas = LeeSupervisoresProyecto(main().ctx().db(), clave);
  if (!filas) {
    avisos::Error(filas.error());
    return;
  }
  if (filas->isEmpty()) {
    avisos::Simple(QStringLiteral("El proyecto %1 no tiene Supervisores").arg(clave));
    return;
  }
  const int c = colClave(), n = colNombre();
  // Row 0 is the header, so the first supervisor goes to row 1; the loop stops when the 39 rows
  // are full.
  for (int i = 0; i < filas->size() && i < kRenglones; ++i) {
    pgSupervisores->item(i + 1, c)->setText(QString::number(filas->at(i).clave));
    pgSupervisores->item(i + 1, n)->setText(filas->at(i).nombre);
  }
}

// A database error leaves the row as it was, while an unknown key clears it; both give false. The
// range check also turns away the header row.
bool TfrmProyectos::TraeSupervisor(int clave, int renglon) {
  if (renglon < 1 || renglon > kRenglones) return false;
  const auto nombre = NombreSupervisor(main().ctx().db(), clave);
  if (!nombre) {
    avisos::Error(nombre.error());
    return false;
  }
  // The outer result tells whether the query worked, the inner optional whether the supervisor
  // exists.
  if (!*nombre) {
    avisos::Informacion(QStringLiteral("La clave %1 no ha sido registrada").arg(clave));
    LimpiaRenglon(renglon);
    return false;
  }
  pgSupervisores->blockSignals(true);
  pgSupervisores->item(renglon, colClave())->setText(QString::number(clave));
  pgSupervisores->item(renglon, colNombre())->setText(**nombre);
  pgSupervisores->blockSignals(false);
  return true;
}

// Ignores the header and the case of no current row (-1). A key of 0 clears the row and keeps the
// cursor there; a key that is found moves it down, from row 5 to row 6.
void TfrmProyectos::edClaveSupervisorKeyDown() {
  const int r = pgSupervisores->currentRow();
  if (r < 1) return;
  const int c = colClave();
  const int clave = ClaveDeTexto(pgSupervisores->item(r, c)->text());
  if (clave == 0) {
    LimpiaRenglon(r);
    pgSupervisores->setCurrentCell(r, c);
    return;
  }
  // On the last row the cursor stays where it is.
  if (TraeSupervisor(clave, r)) pgSupervisores->setCurrentCell(qMin(r + 1, int(kRenglones)), c);
}

// Without a button to hang from, the dialog is centred on this window. Its "Proyectos" mode
// decides what the choice does to this screen.
void TfrmProyectos::actSupervisoresExecute() {
  TfrmSeleccionar::Abre(main(), QStringLiteral("TfrmSeleccionarSupervisores"), QStringLiteral("Proyectos"), this,
                        nullptr);
}

void TfrmProyectos::actSuprimirRenglonExecute() { SuprimeRenglon(pgSupervisores->currentRow()); }

void TfrmProyectos::SuprimeRenglon(int renglon) {
  if (renglon < 1 || renglon > kRenglones) return;
  // Moves the rows below up by one, from top to bottom so that each is copied before it is
  // overwritten. Deleting row 3 copies 4 to 3 and so on to 39 to 38, then blanks 39. Column 0 is
  // left alone because it holds the row numbers.
  for (int r = renglon; r < kRenglones; ++r)
    for (int c : {1, 2}) pgSupervisores->item(r, c)->setText(pgSupervisores->item(r + 1, c)->text());
  LimpiaRenglon(kRenglones);
}

void TfrmProyectos::LimpiaRenglon(int renglon) {
  if (renglon < 1 || renglon > kRenglones) return;
  pgSupervisores->item(renglon, 1)->setText(QString());
  pgSupervisores->item(renglon, 2)->setText(QString());
  pgSupervisores->viewport()->update();
}

bool TfrmProyectos::eventFilter(QObject* o, QEvent* e) {
  // Keys reach the grid itself only while no cell is being edited.
  if (o == pgSupervisores && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && pgSupervisores->currentColumn() == colClave()) {
      edClaveSupervisorKeyDown();
      // The key is consumed here, so the grid does not handle the same Enter again.
      return true;
    }
  }
  return FrameCatalogo::eventFilter(o, e);
}

}  // namespace tornix::db25
