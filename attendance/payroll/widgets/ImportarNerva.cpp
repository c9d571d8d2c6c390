/*
 * Builds one page per kind of record, where rows are pasted into a grid, sized, given keys and
 * imported, plus a page that copies employees to the terminals. Grid contents travel as a
 * RejillaTexto: Texto reads the widget, the pegado functions work on the text and PonTexto writes
 * it back. Imports and the copy run on the frame's single worker over a context of their own, so
 * they get copies of the text and never touch the widgets. Progress comes back through the Dato
 * signal and is formatted with avance_, which each run sets before it starts.
 */
#include "ImportarNerva.h"

#include "attendance/context/Avisos.h"
#include "FrameNomina.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tornix::nomina {

namespace {

// Its imports and the copy to the terminal users are writes of this option.
const QString kMenu = QStringLiteral("mnuImportarNerva");

// Here titulo is the text shown on the tab; the other strings become objectNames. They are read as
// Latin-1, so accented letters in UTF-8 would come out wrong.
struct DefTab {
  const char *tab, *titulo, *grid, *registros, *importar, *generar, *noRepetir;
};
// The position in this table is the tab index used by grids, registros, noRepetir, titulos and
// importa, so a row cannot be moved or added without changing those too.
const DefTab kTabs[5] = {
    {"tsImportaEmpleados", "Empleados", "sgEmpleados", "seNumRegEmpleados", "btnImportaEmpleados",
     "btnGenerarClavesEmpleados", "rgNoRepetirEmpleado"},
    {"tsImportaDepartamentos", "Departamentos", "sgDepartamentos", "seNumRegDepartamentos", "btnImportaDepartamentos",
     "btnGenerarClaves", "rgNoRepetirDepartamento"},
    {"tsImportaPuestos", "Puestos", "sgPuestos", "seNumRegPuestos", "btnImportaPuestos", "btnGenerarClavesPuestos",
     "rgNoRepetirPuestos"},
    {"tsProyectos", "Proyectos", "sgProyectos", "seNumRegProyectos", "btnImportarProyectos",
     "btnGenerarClavesProyectos", "rgNoRepetirProyectos"},
    {"tsSupervisores", "Supervisores", "sgSupervisores", "seNumRegSupervisores", "btnImportarSupervisores",
     "btnGenerarClavesSupervisores", "rgNoRepetirSupervisores"},
};

QStringList titulos(int tab) {
  switch (tab) {
    case 0: return pegado::TitulosEmpleados();
    case 1: return pegado::TitulosCatalogo(pegado::Catalogo::Departamentos);
    case 2: return pegado::TitulosCatalogo(pegado::Catalogo::Puestos);
    case 3: return pegado::TitulosCatalogo(pegado::Catalogo::Proyectos);
    default: return pegado::TitulosCatalogo(pegado::Catalogo::Supervisores);
  }
}

}  // namespace

TfrmImportarNerva::TfrmImportarNerva(db25::TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TfrmImportarNerva"));
  auto* raiz = new QVBoxLayout(this);
  auto* top = Nombrado(new QWidget, "spnlTop");
  auto* ht = new QHBoxLayout(top);
  auto* ayuda = Nombrado(new QPushButton(QStringLiteral("Ayuda")), "btnAyuda");
  ayuda->setToolTip(QStringLiteral("Ayuda (F1)"));
  ht->addWidget(ayuda);
  lblStatus = Nombrado(new QLabel, "lblStatus");
  ht->addWidget(lblStatus, 1);
  raiz->addWidget(top);
  connect(ayuda, &QPushButton::clicked, this, &TfrmImportarNerva::btnAyudaClick);
  sPageControl = Nombrado(new QTabWidget, "sPageControl");
  raiz->addWidget(sPageControl, 1);
  // The widgets of page t are stored at index t of the three member arrays, which is how importa
  // finds them later.
  for (int t = 0; t < 5; ++t) {
    const DefTab& d = kTabs[t];
    auto* pagina = Nombrado(new QWidget, d.tab);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    auto* importar = Nombrado(new QPushButton(QStringLiteral("Importar")), d.importar);
    registros[t] = Nombrado(new QSpinBox, d.registros);
    // A spin box stops at 99 by default, too few for a pasted list; 0 is allowed and asks for no
    // records.
    registros[t]->setRange(0, 99999999);
    auto* generar = Nombrado(new QPushButton(QStringLiteral("Generar Claves")), d.generar);
    auto* caja = Nombrado(new QGroupBox(QStringLiteral("No Repetir")), d.noRepetir);
    auto* hc = new QHBoxLayout(caja);
    noRepetir[t] = new QButtonGroup(caja);
    auto* alfa = new QRadioButton(QStringLiteral("Clave Alfanumérica"));
    auto* desc = new QRadioButton(QStringLiteral("Descripción"));
    alfa->setChecked(true);
    // The ids are cast to pegado::NoRepetir when importing, so they must match its values. One
    // button starts checked in an exclusive group, so checkedId does not give -1.
    noRepetir[t]->addButton(alfa, 0);
    noRepetir[t]->addButton(desc, 1);
    hc->addWidget(alfa);
    hc->addWidget(desc);
    h->addWidget(importar);
    h->addWidget(new QLabel(QStringLiteral("Número de Registros")));
    h->addWidget(registros[t]);
    h->addWidget(generar);
    h->addWidget(caja);
    h->addStretch();
    v->addLayout(h);
    grids[t] = Nombrado(new QTableWidget, d.grid);
    grids[t]->verticalHeader()->setDefaultSectionSize(grids[t]->fontMetrics().height() + 8);
    if (t > 2) grids[t]->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grids[t]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->addWidget(grids[t], 1);
    sPageControl->addTab(pagina, QLatin1String(d.titulo));
    QTableWidget* g = grids[t];
    // Resizing goes through text: the grid is read, fitted to the record count and the titles of
    // its tab, and written back whole.
    auto dimensiona = [this, g, t] {
      pegado::RejillaTexto r = Texto(g);
      pegado::Dimensiona(r, registros[t]->value(), titulos(t));
      PonTexto(g, r);
    };
    connect(registros[t], &QSpinBox::valueChanged, this, dimensiona);
    // The grid is fitted to the record count first, so keys are generated for the number of rows
    // asked for even if the grid had drifted from it.
    connect(generar, &QPushButton::clicked, this, [this, g, dimensiona] {
      dimensiona();
      pegado::RejillaTexto r = Texto(g);
      pegado::GeneraClaves(r);
      PonTexto(g, r);
    });
    connect(importar, &QPushButton::clicked, this, [this, t] { importa(t); });
    // WidgetShortcut limits the key to the grid that has the focus. While a cell is being edited
    // its editor has the focus, so pasting there goes into the cell's text.
    auto* pegar = new QShortcut(QKeySequence::Paste, g, nullptr, nullptr, Qt::WidgetShortcut);
    connect(pegar, &QShortcut::activated, this, [g] { Pega(g, QApplication::clipboard()->text()); });
    // The spin box starts at 0, so this change fires valueChanged and gives the grid its titles
    // and first row. It has to follow the connect above.
    registros[t]->setValue(1);
  }
  auto* enroll = Nombrado(new QWidget, "tsTornixEnrroll");
  auto* ve = new QVBoxLayout(enroll);
  auto* actualizar =
      Nombrado(new QPushButton(QStringLiteral("Actualizar empleados de Tornix Enroll")), "btnActualizarTornixEnroll");
  ve->addWidget(actualizar);
  ve->addStretch();
  sPageControl->addTab(enroll, QStringLiteral("Tornix Enrroll"));
  connect(actualizar, &QPushButton::clicked, this, &TfrmImportarNerva::btnActualizarTornixEnrollClick);
  sPageControl->setCurrentIndex(0);
  // With the frame as context object the lambda runs on the window's thread, where the label may
  // be changed. With "%1/%2", row 3 of 40 shows as "3/40".
  connect(&trabajo_, &TrabajoTerminales::Dato, this,
          [this](int, int n, const QVariant& total) { lblStatus->setText(avance_.arg(n).arg(total.toInt())); });
}

// Row 0 of the text (the titles) stands in the fixed header, column 0 (the
// row numbers) in the fixed row header.
pegado::RejillaTexto TfrmImportarNerva::Texto(const QTableWidget* t) {
  // One extra row and column hold the headers: a grid of 3 rows and 2 columns gives 4 lists of 3
  // strings. Missing items become empty strings, so cells keep their positions.
  pegado::RejillaTexto r(t->rowCount() + 1);
  r[0] << QString();
  for (int c = 0; c < t->columnCount(); ++c)
    r[0] << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
  for (int i = 0; i < t->rowCount(); ++i) {
    QStringList& fila = r[i + 1];
    fila << (t->verticalHeaderItem(i) ? t->verticalHeaderItem(i)->text() : QString());
    for (int c = 0; c < t->columnCount(); ++c) fila << (t->item(i, c) ? t->item(i, c)->text() : QString());
  }
  return r;
}

void TfrmImportarNerva::PonTexto(QTableWidget* t, const pegado::RejillaTexto& r) {
  // The widest row decides the width, and value() pads shorter ones with empty text. Rows of 3, 5
  // and 4 strings make a grid of 2 rows and 4 columns; an empty text makes an empty grid.
  int columnas = 0;
  for (const auto& f : r) columnas = qMax(columnas, int(f.size()));
  t->setRowCount(qMax(0, int(r.size()) - 1));
  t->setColumnCount(qMax(0, columnas - 1));
  for (int c = 1; c < columnas; ++c) t->setHorizontalHeaderItem(c - 1, new QTableWidgetItem(r.value(0).value(c)));
  for (int i = 1; i < r.size(); ++i) {
    t->setVerticalHeaderItem(i - 1, new QTableWidgetItem(r[i].value(0)));
    for (int c = 1; c < columnas; ++c) t->setItem(i - 1, c - 1, new QTableWidgetItem(r[i].value(c)));
  }
  t->resizeColumnsToContents();
}

void TfrmImportarNerva::Pega(QTableWidget* t, const QString& texto) {
  const auto celdas = pegado::Celdas(texto);
  // With no current cell Qt gives -1, and the paste starts at the first cell. The grid does not
  // grow: 4 lines pasted at row index 3 of a 5-row grid fill rows 3 and 4, and the rest is
  // dropped.
  const int fila0 = qMax(0, t->currentRow()), col0 = qMax(0, t->currentColumn());
  for (int i = 0; i < celdas.size() && fila0 + i < t->rowCount(); ++i)
    for (int c = 0; c < celdas[i].size() && col0 + c < t->columnCount(); ++c)
      t->setItem(fila0 + i, col0 + c, new QTableWidgetItem(celdas[i][c]));
}

void TfrmImportarNerva::importa(int t) {
  // Both kinds of run share one worker and avance_, so a second one is turned away before it can
  // change the progress text of the first.
  if (Corriendo() || !PuedeModificar(main_, kMenu)) return;
  // A cell still being edited is stored first.
  QTableWidget* g = grids[t];
  const QModelIndex actual = g->currentIndex();
  // An open editor's text is not in the grid's items yet, and Texto(g) below would copy the old
  // value for the import.
  if (QWidget* editor = g->indexWidget(actual))
    g->itemDelegateForIndex(actual)->setModelData(editor, g->model(), actual);
  noRepetir[t]->buttons().first()->setFocus();
  const auto modo = pegado::NoRepetir(noRepetir[t]->checkedId());
  avance_ = QStringLiteral("%1/%2");
  struct Corrida {
    pegado::Informe informe;
    pegado::RejillaTexto rejilla;
  };
  // Texto(g) is evaluated here, on the window's thread, and the worker owns that copy. The lambda
  // is mutable so that the rows can be moved into the result.
  EnContextoAparte(
      trabajo_, main_.ctx(), this,
      [t, modo, r = Texto(g)](db25::Contexto& ctx, PasoTerminal& paso) mutable -> Resultado<Corrida> {
        auto avance = [&paso](int n, int total) { paso.Dato(n, total); };
        Corrida c;
        // Catalogues start at tab 1, hence t - 1: tab 3 becomes Catalogo(2), which has to be
        // Proyectos as in titulos. The enum must therefore keep the order of the tabs.
        c.informe = t == 0 ? pegado::ImportaEmpleados(ctx.db(), r, modo, avance)
                           : pegado::ImportaCatalogo(ctx.db(), pegado::Catalogo(t - 1), r, modo, avance);
        // The rows return with the report, so the grid shows them as the import left them.
        c.rejilla = std::move(r);
        return c;
      },
      [this, g](const Resultado<Corrida>& c) {
        // Without a result the grid is left as it is, so the pasted rows are still there for
        // another try.
        if (!c.ok()) {
          db25::avisos::Error(db25::TextoSinConexion(c.error()));
          return;
        }
        for (const QString& e : c->informe.errores) db25::avisos::Error(e);
        PonTexto(g, c->rejilla);
      });
}

void TfrmImportarNerva::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Importar de Otros Sistemas")); }

void TfrmImportarNerva::btnActualizarTornixEnrollClick() {
  if (Corriendo() || !PuedeModificar(main_, kMenu)) return;
  avance_ = QStringLiteral("Actualizando registro %1 de %2");
  EnContextoAparte(
      trabajo_, main_.ctx(), this,
      [](db25::Contexto& ctx, PasoTerminal& paso) -> Resultado<int> {
        // The count returned here is the number of incompatible photos shown in the status line at
        // the end, replacing the last progress text.
        return pegado::CopiaATerminales(ctx, [&paso](int n, int total) { paso.Dato(n, total); });
      },
      [this](const Resultado<int>& incompatibles) {
        if (!incompatibles.ok()) {
          db25::avisos::Error(db25::TextoSinConexion(incompatibles.error()));
          return;
        }
        lblStatus->setText(QStringLiteral("Fin del proceso, fotos incompatibles: %1").arg(*incompatibles));
      });
}

}  // namespace tornix::nomina
