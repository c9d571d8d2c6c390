/*
 * Builds the employee selection page of a payroll screen, with helpers for result grids, import
 * pages and background jobs. Keys confirmed with Enter are looked up into labels, Filtro gathers
 * those labels with the name and key range, and bbBuscarClick reads the list into
 * modeloEmpleados_, which printing and exporting then use. Calculations, file writing and imports
 * go through the one trabajo_ and so share its running state. Results travel as a Rejilla, whose
 * first row and column are headings; MuestraRejilla and LeeRejilla convert it to and from a
 * QTableWidget, while FormatoCeldas changes only what is painted.
 */
#include "FrameNomina.h"

#include "shared/widgets/Orden.h"
#include "shared/widgets/Ordenar.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/shell/LecturaLista.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "shared/ArchivoPrivado.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/TeclaEnter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QFileDialog>
#include <QStandardItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::nomina {

using db25::TMainForm;

namespace {

// Sets the range explicitly because a QSpinBox stops at 99 by default and would clamp larger keys.
// The value starts at 0, which is also what Filtro yields for a key label that is still empty.
QSpinBox* clave(const char* nombre) {
  auto* s = Nombrado(new QSpinBox, nombre);
  s->setRange(0, 99999999);
  return s;
}

}  // namespace

// Lays out the button strip, the tabs and the employee page, then wires them. Widgets are created
// without a parent and get one when their layout or tab takes them, so each must be added
// somewhere. `def` supplies what differs between screens: the selection mode, the print button's
// object name and the print title.
FrameNomina::FrameNomina(TMainForm& main, DefFrameNomina def, QWidget* parent)
    : QWidget(parent), main_(main), def_(std::move(def)) {
  auto* raiz = new QVBoxLayout(this);
  auto* top = Nombrado(new QWidget, "spnlTop");
  auto* ht = new QHBoxLayout(top);
  ht->setContentsMargins(0, 0, 0, 0);
  btnGuardar = Nombrado(new QPushButton(QStringLiteral("Guardar")), "btnGuardar");
  btnGuardar->setToolTip(QStringLiteral("Guardar (Ctrl+G)"));
  btnNuevo = Nombrado(new QPushButton(QStringLiteral("Nuevo")), "btnNuevo");
  btnNuevo->setToolTip(QStringLiteral("Nuevo (Ctrl+U)"));
  btnAyudaTop = Nombrado(new QPushButton(QStringLiteral("Ayuda")), "btnAyudaTop");
  btnAyudaTop->setToolTip(QStringLiteral("Ayuda (F1)"));
  ht->addWidget(btnGuardar);
  ht->addWidget(btnNuevo);
  ht->addWidget(btnAyudaTop);
  // Left empty here and given all the spare width; BarraDeModo fills it through its layout.
  barra_ = new QWidget;
  auto* hb = new QHBoxLayout(barra_);
  hb->setContentsMargins(0, 0, 0, 0);
  ht->addWidget(barra_, 1);
  raiz->addWidget(top);
  lblArchivo = Nombrado(new QLabel, "lblArchivo");
  raiz->addWidget(lblArchivo);
  sPageControl = Nombrado(new QTabWidget, "sPageControl");
  raiz->addWidget(sPageControl, 1);
  db25::AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+G")), btnGuardar);
  db25::AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+U")), btnNuevo);
  connect(btnNuevo, &QPushButton::clicked, this, &FrameNomina::Nuevo);
  connect(btnAyudaTop, &QPushButton::clicked, this, &FrameNomina::btnAyudaClick);

  QVBoxLayout* cuerpo = nullptr;
  tsEmpleados = pagina("tsEmpleados", QStringLiteral("Seleccionar empleados"), &cuerpo);
  auto* filtros = new QGridLayout;
  cuerpo->addLayout(filtros);
  // One row per catalogue filter. The last three fields hold addresses of the frame's members, so
  // the loop both creates the widgets and stores them where Filtro and Nuevo find them.
  struct Def {
    const char *ed, *lbl, *desc, *boton, *titulo, *clase, *hint;
    QSpinBox** edit;
    QLabel **clave, **descripcion;
  };
  const Def defs[] = {
      {"edClaveDepartamento", "lblClaveDepartamento", "lblDescripcionDepartamento", "sbSeleccionaDepartamentos",
       "Departamento", "TfrmSeleccionarDepartamentos", "Seleccionar un Departamento", &edClaveDepartamento,
       &lblClaveDepartamento, &lblDescripcionDepartamento},
      {"edClaveCalendario", "lblClaveCalendario", "lblDescripcionCalendario", "sbSeleccionaCalendario", "Calendario",
       "TfrmSeleccionarCalendarioDeAsistencia", "Seleccionar un Calendario de Asistencia del Cátalogo",
       &edClaveCalendario, &lblClaveCalendario, &lblDescripcionCalendario},
      {"edClavePuesto", "lblClavePuesto", "lblDescripcionPuesto", "sbSeleccionaPuestos", "Puesto",
       "TfrmSeleccionarPuestos", "Seleccionar un Puesto", &edClavePuesto, &lblClavePuesto, &lblDescripcionPuesto},
      {"edClaveSucursal", "lblClaveSucursal", "lblDescripcionSucursal", "sbSeleccionaSucursales", "Sucursal",
       "TfrmSeleccionarSucursales", "Seleccionar una Sucursal", &edClaveSucursal, &lblClaveSucursal,
       &lblDescripcionSucursal},
  };
  int fila = 0;
  for (const Def& d : defs) {
    *d.edit = clave(d.ed);
    *d.clave = Nombrado(new QLabel, d.lbl);
    *d.descripcion = Nombrado(new QLabel, d.desc);
    auto* boton = Nombrado(new QToolButton, d.boton);
    boton->setText(QStringLiteral("..."));
    boton->setToolTip(QString::fromUtf8(d.hint));
    filtros->addWidget(new QLabel(QString::fromUtf8(d.titulo)), fila, 0);
    filtros->addWidget(*d.edit, fila, 1);
    filtros->addWidget(boton, fila, 2);
    filtros->addWidget(*d.clave, fila, 3);
    filtros->addWidget(*d.descripcion, fila, 4);
    // `titulo` is more than a caption: claveIntro compares it to choose the catalogue, and text it
    // doesn't recognise falls through to Sucursal. Changing a title here means changing it there
    // as well.
    const QString que = QString::fromLatin1(d.titulo), clase = QString::fromLatin1(d.clase);
    // The handlers below outlive `defs`, which is local to this constructor, so they capture
    // copies of the widget pointers and strings and not `d`.
    QSpinBox* ed = *d.edit;
    QLabel *lc = *d.clave, *ld = *d.descripcion;
    AlPulsarEnter(ed, [=, this] { claveIntro(ed, lc, ld, que); });
    connect(boton, &QToolButton::clicked, this,
            [=, this] { db25::TfrmSeleccionar::Abre(main_, clase, def_.modo, this, boton); });
    ++fila;
  }
  // `fila` leaves the loop at 4, one past the four catalogue rows, so the name goes on row 4 and
  // the key range on row 5.
  edNombre = Nombrado(new QLineEdit, "edNombre");
  edClaveEmpleadoINI = clave("edClaveEmpleadoINI");
  edClaveEmpleadoFIN = clave("edClaveEmpleadoFIN");
  bbBuscar = Nombrado(new QPushButton(QStringLiteral("Buscar")), "bbBuscar");
  filtros->addWidget(new QLabel(QStringLiteral("Nombre")), fila, 0);
  filtros->addWidget(edNombre, fila, 1, 1, 4);
  ++fila;
  filtros->addWidget(new QLabel(QStringLiteral("Clave de")), fila, 0);
  filtros->addWidget(edClaveEmpleadoINI, fila, 1);
  filtros->addWidget(new QLabel(QStringLiteral("a")), fila, 2);
  filtros->addWidget(edClaveEmpleadoFIN, fila, 3);
  filtros->addWidget(bbBuscar, fila, 4, Qt::AlignLeft);
  filtros->setColumnStretch(4, 1);
  auto* lista = new QHBoxLayout;
  spnlBarraIzquierda = Nombrado(new QWidget, "spnlBarraIzquierda");
  auto* vb = new QVBoxLayout(spnlBarraIzquierda);
  vb->setContentsMargins(0, 0, 0, 0);
  // Makes one button of the left bar and appends it to `vb`, so the order of the calls below is
  // the order on screen.
  const auto boton = [this, vb](const char* nombre, const char* texto, const char* hint, QStyle::StandardPixmap icono) {
    auto* b = Nombrado(new QToolButton, nombre);
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(style()->standardIcon(icono));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    vb->addWidget(b);
    return b;
  };
  btnOrdenar = boton("btnOrdenar", "Ordenar", "Ordenar", QStyle::SP_ArrowDown);
  btnImprimir = boton(def_.imprimir, "Imprimir", "Imprimir", QStyle::SP_FileDialogDetailedView);
  btnExportaExcel = boton("btnExportaExcel", "Excel", "Exportar a Excel", QStyle::SP_DialogSaveButton);
  btnOpciones = boton("JvNavIconButton", "Más", "Opciones Varias", QStyle::SP_FileDialogListView);
  btnAyuda = boton("btnAyuda", "Ayuda", "Ayuda", QStyle::SP_DialogHelpButton);
  auto* menu = Nombrado(new QMenu(btnOpciones), "PopupMenuExportaciones");
  const auto item = [menu](const char* nombre, const char* texto) {
    QAction* a = menu->addAction(QString::fromUtf8(texto));
    a->setObjectName(QLatin1String(nombre));
    return a;
  };
  connect(item("mnuExportaHTML", "Exportar a HTML"), &QAction::triggered, this, &FrameNomina::mnuExportaHTMLClick);
  connect(item("mnuExportaXML", "Exportar a XML"), &QAction::triggered, this, &FrameNomina::mnuExportaXMLClick);
  connect(item("mnuExportaTXT", "Exportar a TXT"), &QAction::triggered, this, &FrameNomina::mnuExportaTXTClick);
  btnOpciones->setMenu(menu);
  btnOpciones->setPopupMode(QToolButton::InstantPopup);
  vb->addStretch();
  // Stays disabled until MuestraEmpleados has at least one row to sort, print or export.
  spnlBarraIzquierda->setEnabled(false);
  lista->addWidget(spnlBarraIzquierda);
  DBGEmpleados = Nombrado(new GridKit, "DBGEmpleados");
  DBGEmpleados->muestraFiltros(false);
  // Sorting in the view is off because the order belongs to the query: btnOrdenarClick stores it
  // and searches again.
  DBGEmpleados->tabla()->setSortingEnabled(false);
  DBGEmpleados->tabla()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGEmpleados->tabla()->setSelectionBehavior(QAbstractItemView::SelectRows);
  modeloEmpleados_ = new db25::ModeloFilasConsulta(this);
  DBGEmpleados->setModel(modeloEmpleados_);
  lecturaEmpleados_ = new db25::LecturaLista(QStringLiteral("NominaEmpleados"), this);
  lista->addWidget(DBGEmpleados, 1);
  cuerpo->addLayout(lista, 1);
  connect(bbBuscar, &QPushButton::clicked, this, &FrameNomina::bbBuscarClick);
  connect(btnOrdenar, &QToolButton::clicked, this, &FrameNomina::btnOrdenarClick);
  connect(btnImprimir, &QToolButton::clicked, this, &FrameNomina::btnImprimirClick);
  connect(btnExportaExcel, &QToolButton::clicked, this, &FrameNomina::btnExportaExcelClick);
  connect(btnAyuda, &QToolButton::clicked, this, &FrameNomina::btnAyudaClick);
  // An import's progress: the row written.
  connect(&trabajo_, &TrabajoTerminales::Dato, this, [this](int, int fila, const QVariant&) {
    // The bar is set only while Importa is under way; at other times the pointer is null and
    // progress from trabajo_ is dropped.
    if (barraEnCurso_) barraEnCurso_->setValue(fila);
  });
}

// Creates the mode selector and the connection label inside barra_ and returns them through the
// two pointers, both of which must be non-null.
void FrameNomina::BarraDeModo(QComboBox** modo, QLabel** conexion) {
  *modo = Nombrado(new QComboBox, "cbExportaImporta");
  (*modo)->addItems({QStringLiteral("Exportaciones"), QStringLiteral("Importaciones")});
  *conexion = Nombrado(new QLabel(QStringLiteral("Sin conexión")), "lblDBConexion");
  QFont negrita = (*conexion)->font();
  negrita.setBold(true);
  (*conexion)->setFont(negrita);
  // The cast holds because the constructor gives barra_ a QHBoxLayout; replacing that layout type
  // would break this line.
  auto* l = static_cast<QHBoxLayout*>(barra_->layout());
  l->addWidget(*modo);
  l->addWidget(*conexion);
  l->addStretch();
}

// Keeps the rule that triples implies dobles. Ticking triples with dobles off leaves both on, and
// clearing dobles clears triples, while clearing triples leaves dobles as it was. It listens to
// `clicked`, which setChecked doesn't emit, so the two handlers can't set each other off and
// values set from code pass through unadjusted.
void FrameNomina::EnlazaDoblesTriples(QCheckBox* dobles, QCheckBox* triples) {
  connect(triples, &QCheckBox::clicked, dobles, [dobles](bool on) {
    if (on) dobles->setChecked(true);
  });
  connect(dobles, &QCheckBox::clicked, triples, [triples](bool on) {
    if (!on) triples->setChecked(false);
  });
}

// Adds a tab at the end of sPageControl and hands back its empty layout in `cuerpo`, so tabs
// appear in the order of the calls.
QWidget* FrameNomina::pagina(const char* nombre, const QString& titulo, QVBoxLayout** cuerpo) {
  auto* p = Nombrado(new QWidget, nombre);
  *cuerpo = new QVBoxLayout(p);
  sPageControl->addTab(p, titulo);
  return p;
}

// Looks up the typed key in the catalogue named by `que` and writes the result to the two labels.
// The key shown is the one in the record read, not the one typed. When the lookup doesn't succeed
// the labels become 0 and blank, replacing any earlier choice, so the next Filtro carries key 0.
void FrameNomina::claveIntro(QSpinBox* ed, QLabel* clave, QLabel* descripcion, const QString& que) {
  auto& ctx = main_.ctx();
  const int k = ed->value();
  int encontrada = 0;
  QString texto;
  if (que == QLatin1String("Departamento")) {
    db25::TDepartamento r;
    if (db25::avisos::Muestra(ctx.TraeDepartamento(k, r)))
      encontrada = r.ClaveDepartamento, texto = r.DescripcionDepartamento;
  } else if (que == QLatin1String("Calendario")) {
    db25::TCalendario r;
    if (db25::avisos::Muestra(ctx.TraeCalendario(k, r)))
      encontrada = r.ClaveCalendario, texto = r.DescripcionCalendario;
  } else if (que == QLatin1String("Puesto")) {
    db25::TPuesto r;
    if (db25::avisos::Muestra(ctx.TraePuesto(k, r))) encontrada = r.ClavePuesto, texto = r.DescripcionPuesto;
  } else {
    db25::TSucursal r;
    if (db25::avisos::Muestra(ctx.TraeSucursal(k, r))) encontrada = r.ClaveSucursal, texto = r.DescripcionSucursal;
  }
  clave->setText(QString::number(encontrada));
  descripcion->setText(texto);
}

// Takes the four catalogue keys from the labels, not from the spin boxes, so a number typed
// without pressing Enter doesn't count. A label that is empty or not a number gives 0. The
// employee range, by contrast, comes straight from its spin boxes.
FiltroEmpleados FrameNomina::Filtro() const {
  auto numero = [](const QLabel* l) { return l->text().trimmed().toInt(); };
  FiltroEmpleados f;
  f.departamento = numero(lblClaveDepartamento);
  f.calendario = numero(lblClaveCalendario);
  f.puesto = numero(lblClavePuesto);
  f.sucursal = numero(lblClaveSucursal);
  f.nombre = edNombre->text();
  f.claveIni = edClaveEmpleadoINI->value();
  f.claveFin = edClaveEmpleadoFIN->value();
  return f;
}

void FrameNomina::bbBuscarClick() {
  // The selection is built here, while the lambda is being created, so the reading works on a copy
  // of the filter and order and doesn't touch the widgets. It runs on a Contexto of its own, and
  // the rows come back through MuestraEmpleados.
  lecturaEmpleados_->Lee(
      db25::LoginAparte::De(main_.ctx()),
      [s = SeleccionEmpleados(Filtro(), ordenarPor_, conReferencia_)](db25::Contexto& ctx) {
        return LeeLista(ctx.db(), s);
      },
      [this](Resultado<db25::FilasConsulta> r) { MuestraEmpleados(std::move(r)); });
}

bool FrameNomina::Buscando() const { return lecturaEmpleados_->Leyendo(); }

// Puts a finished reading on screen. After an error the earlier rows and the state of the left bar
// are kept.
void FrameNomina::MuestraEmpleados(Resultado<db25::FilasConsulta> r) {
  if (!r) {
    db25::avisos::Error(r.error());
    return;
  }
  modeloEmpleados_->ponFilas(std::move(*r));
  DBGEmpleados->setModel(modeloEmpleados_);
  // Headings are set before the columns are resized, since their text counts towards the width.
  main_.ctx().Diccionario.AplicaTitulos(*modeloEmpleados_);
  DBGEmpleados->tabla()->resizeColumnsToContents();
  spnlBarraIzquierda->setEnabled(modeloEmpleados_->rowCount() > 0);
}

void FrameNomina::btnOrdenarClick() {
  // A cancelled dialog gives no order and leaves both the stored one and the list alone. An
  // accepted order is kept in ordenarPor_ and applies to later searches too.
  if (const auto orden = tornix::TfrmOrdenar::Ejecuta(this, DBGEmpleados->tabla())) {
    ordenarPor_ = tornix::TextoOrden(*orden);
    bbBuscarClick();
  }
}

void FrameNomina::btnImprimirClick() {
  // During a search the model still holds the previous rows, so the click is handed to AlTener to
  // be repeated instead of printing them.
  if (Buscando()) {
    lecturaEmpleados_->AlTener([this] { btnImprimirClick(); });
    return;
  }
  reportes::OpcionesTabla o;
  o.titulo = def_.tituloImpresion;
  reportes::MuestraTabla(this, reportes::FuenteTabla::desdeModelo(*modeloEmpleados_), o);
}

namespace {
const QString kTituloExporta = QStringLiteral("Catálogo de Empleados");
}

// Exports the grid as shown. A job already running drops the request, while a running search
// postpones it with the same `tipo`. The running checks come before the file name is asked for, so
// nobody is asked for a name that can't be used yet.
void FrameNomina::Exporta(db25::TipoExporta tipo) {
  if (Corriendo()) return;
  if (Buscando()) {
    lecturaEmpleados_->AlTener([this, tipo] { Exporta(tipo); });
    return;
  }
  const QString archivo = db25::ArchivoExportacion(DBGEmpleados, tipo);
  // An empty name ends the export with nothing written.
  if (archivo.isEmpty()) return;
  // The grid is copied into `t` as the lambda is created, so the writing depends on that copy and
  // not on the widget, whose rows may change meanwhile.
  Guarda(
      [t = db25::TablaDeGrid(*DBGEmpleados, db25::Formato::Grid, kTituloExporta), tipo, archivo] {
        return db25::EscribeTabla(t, db25::Formato::Grid, tipo, archivo);
      },
      [archivo] { db25::MuestraExportacion({}, archivo); });
}

void FrameNomina::btnExportaExcelClick() { Exporta(db25::TipoExporta::Excel); }
void FrameNomina::mnuExportaHTMLClick() { Exporta(db25::TipoExporta::HTML); }
void FrameNomina::mnuExportaXMLClick() { Exporta(db25::TipoExporta::XML); }
void FrameNomina::mnuExportaTXTClick() { Exporta(db25::TipoExporta::TXT); }
void FrameNomina::btnAyudaClick() { main_.AyudaTema(TemaAyuda()); }

void FrameNomina::Nuevo() {
  for (QLabel* l :
       {lblClaveDepartamento, lblClaveCalendario, lblClavePuesto, lblClaveSucursal, lblDescripcionDepartamento,
        lblDescripcionCalendario, lblDescripcionPuesto, lblDescripcionSucursal, lblArchivo})
    l->clear();
  // The reading is told to forget before the rows are cleared; a result delivered afterwards would
  // fill the list again through MuestraEmpleados.
  lecturaEmpleados_->Olvida();
  modeloEmpleados_->clear();
  spnlBarraIzquierda->setEnabled(false);
}

namespace {

// Display of the result grids' cells by column (table columns, one less than
// the Rejilla's).
class FormatoCeldas : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Keyed by table column from 0, whereas FormatoColumna::columna counts from 1 because column 0
  // of a Rejilla is the row number.
  QHash<int, FormatoColumna> formatos;

 protected:
  // Changes the text drawn and leaves the item's data alone, so LeeRejilla still gets full values.
  // Dates are shown as day/month/year whether or not the column has a format. Numbers need a
  // format with `decimales` of 0 or more: 1234.5 with 2 decimals and `miles` is drawn as 1,234.50,
  // and without `miles` as 1234.50. Null values and strings keep their default text.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    const QVariant v = i.data(Qt::EditRole);
    const auto f = formatos.constFind(i.column());
    if (f != formatos.constEnd()) o->displayAlignment = f->alineacion | Qt::AlignVCenter;
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
      o->text =
          (v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date()).toString(QStringLiteral("dd/MM/yyyy"));
    } else if (f != formatos.constEnd() && f->decimales >= 0 && !v.isNull() && v.canConvert<double>() &&
               v.typeId() != QMetaType::QString) {
      QLocale l(QLocale::C);
      // The C locale omits group separators unless told otherwise, so `miles` has to clear the
      // options explicitly.
      l.setNumberOptions(f->miles ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
      o->text = l.toString(v.toDouble(), 'f', f->decimales);
    }
  }
};

// Gives null when the table has some other delegate, so callers must check. It uses dynamic_cast
// because FormatoCeldas has no Q_OBJECT, which qobject_cast would need.
FormatoCeldas* formatoDe(const QTableWidget* t) { return dynamic_cast<FormatoCeldas*>(t->itemDelegate()); }

// Fits columns to their contents, then treats `ancho` as a minimum: with an `ancho` of 80, a
// column fitted at 60 becomes 80 and one fitted at 120 stays.
void ajustaAnchos(QTableWidget* t) {
  t->resizeColumnsToContents();
  if (const FormatoCeldas* d = formatoDe(t))
    for (const FormatoColumna& f : d->formatos)
      t->setColumnWidth(f.columna - 1, qMax(f.ancho, t->columnWidth(f.columna - 1)));
}

}  // namespace

QTableWidget* NuevaRejilla(const char* nombre, QWidget* parent) {
  auto* t = Nombrado(new QTableWidget(parent), nombre);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A view doesn't own its delegate, so the table is made its parent to have it deleted along with
  // the table.
  t->setItemDelegate(new FormatoCeldas(t));
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
  return t;
}

// Replaces all the column formats of a table made by NuevaRejilla; a table with another delegate
// is left untouched. The formats live in the delegate, so they survive MuestraRejilla and this may
// be called before or after filling.
void FormateaRejilla(QTableWidget* t, const QVector<FormatoColumna>& formatos) {
  FormatoCeldas* d = formatoDe(t);
  if (!d) return;
  d->formatos.clear();
  // From column of the Rejilla to column of the table: format 6 is stored under 5.
  for (const FormatoColumna& f : formatos) d->formatos.insert(f.columna - 1, f);
  for (int c = 0; c < t->columnCount(); ++c)
    if (QTableWidgetItem* h = t->horizontalHeaderItem(c)) {
      const auto f = d->formatos.constFind(c);
      h->setTextAlignment((f != d->formatos.constEnd() ? f->alineacion : Qt::AlignLeft) | Qt::AlignVCenter);
    }
  ajustaAnchos(t);
  // Changing the delegate's formats emits no model signal, so the repaint has to be requested.
  t->viewport()->update();
}

QVector<FormatoColumna> FormatoMovimientos(int columnas) {
  const QVector<FormatoColumna> todos{{1, Qt::AlignHCenter}, {2, Qt::AlignLeft}, {3, Qt::AlignHCenter},
                                      {4, Qt::AlignHCenter}, {5, Qt::AlignLeft}, {6, Qt::AlignRight, 2, true},
                                      {7, Qt::AlignHCenter}, {8, Qt::AlignLeft}};
  // Gives the first `columnas` formats: 5 yields columns 1 to 5, without the two-decimal column 6.
  // Asking for more than 8 gives the eight there are.
  return todos.mid(0, columnas);
}

// Replaces the table's contents with a Rejilla. Row 0 becomes the horizontal headings and column 0
// the vertical ones, so 3 rows of 5 values make a table of 2 by 4. Rows may differ in length: the
// longest sets the width and the missing cells get no item. An empty Rejilla leaves an empty
// table.
void MuestraRejilla(QTableWidget* t, const Rejilla& r) {
  int columnas = 0;
  for (const auto& f : r) columnas = qMax(columnas, int(f.size()));
  t->clear();
  t->setRowCount(qMax(0, int(r.size()) - 1));
  t->setColumnCount(qMax(0, columnas - 1));
  const FormatoCeldas* d = formatoDe(t);
  for (int c = 1; c < columnas; ++c) {
    auto* h = new QTableWidgetItem(r.isEmpty() ? QString() : r[0].value(c).toString());
    // The clear above removed the heading items, so their alignment is taken again from the
    // delegate's formats.
    const Qt::Alignment a = d ? d->formatos.value(c - 1, FormatoColumna{c}).alineacion : Qt::AlignLeft;
    h->setTextAlignment(a | Qt::AlignVCenter);
    t->setHorizontalHeaderItem(c - 1, h);
  }
  for (int i = 1; i < r.size(); ++i) {
    // The row number as the grid holds it, kept for the reading back.
    const QVariant numero = r[i].value(0);
    auto* v = new QTableWidgetItem(numero.isNull() ? QString::number(i) : numero.toString());
    // The heading shows a counted number when the Rejilla has none, but the original null is what
    // is stored here, so LeeRejilla returns it unchanged.
    v->setData(Qt::UserRole, numero);
    t->setVerticalHeaderItem(i - 1, v);
    for (int c = 1; c < r[i].size(); ++c) {
      QVariant valor = r[i][c];
      // The time of day is dropped at this point, so reading the table back gives a date.
      if (valor.typeId() == QMetaType::QDateTime) valor = valor.toDateTime().date();
      auto* item = new QTableWidgetItem;
      item->setData(Qt::EditRole, valor);
      t->setItem(i - 1, c - 1, item);
    }
  }
  ajustaAnchos(t);
}

// Inverse of MuestraRejilla: a table of 2 by 4 gives 3 rows of 5 values, all of equal length.
// Cells without an item stay as invalid QVariants. Values come from EditRole, so the formatting of
// FormatoCeldas doesn't get into them.
Rejilla LeeRejilla(const QTableWidget* t) {
  Rejilla r(t->rowCount() + 1);
  r[0].resize(t->columnCount() + 1);
  r[0][0] = QString();
  for (int c = 0; c < t->columnCount(); ++c)
    if (const auto* h = t->horizontalHeaderItem(c)) r[0][c + 1] = h->text();
  for (int i = 0; i < t->rowCount(); ++i) {
    QVector<QVariant>& fila = r[i + 1];
    fila.resize(t->columnCount() + 1);
    if (const auto* v = t->verticalHeaderItem(i)) fila[0] = v->data(Qt::UserRole);
    for (int c = 0; c < t->columnCount(); ++c)
      if (const auto* item = t->item(i, c)) fila[c + 1] = item->data(Qt::EditRole);
  }
  return r;
}

// Shows up to kMaxFilasOrigen rows as text and tells the user when there are more. The limit
// affects the view alone; `t` keeps all its rows.
void MuestraOrigen(QTableView* v, const TablaOrigen& t) {
  const int filas = int(qMin<qsizetype>(t.filas.size(), kMaxFilasOrigen));
  auto* m = new QStandardItemModel(filas, int(t.columnas.size()), v);
  m->setHorizontalHeaderLabels(t.columnas);
  for (int i = 0; i < filas; ++i)
    for (int c = 0; c < t.filas[i].size(); ++c) m->setItem(i, c, new QStandardItem(t.filas[i][c].toString()));
  // setModel doesn't delete the model it replaces, so each new file would leave one behind. Only a
  // model whose parent is this view is removed, since one owned elsewhere isn't ours to delete.
  if (auto* viejo = v->model(); viejo && viejo->parent() == v) viejo->deleteLater();
  v->setModel(m);
  if (t.filas.size() > kMaxFilasOrigen) {
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    db25::avisos::Informacion(QStringLiteral("La tabla tiene más de %1 filas: se muestran las primeras %1")
                                  .arg(mx.toString(kMaxFilasOrigen)));
  }
}

// Reads the catalogue into the view, creating its ModeloConsulta the first time and reusing it
// afterwards, so an import can refresh the list by calling this again.
void MuestraDestino(QTableView* v, const QSqlDatabase& db, CatalogoDestino lista) {
  auto* m = qobject_cast<db25::ModeloConsulta*>(v->model());
  if (!m) {
    m = new db25::ModeloConsulta(v);
    v->setModel(m);
  }
  // A refusal is told by DestinoAbierto.
  (void)m->Lee(db, SentenciaCatalogo(lista));
}

// False as well for a view that MuestraDestino has not yet given a model.
bool DestinoAbierto(const QTableView* v) {
  const auto* m = qobject_cast<const db25::ModeloConsulta*>(v->model());
  return m && m->query().isActive() && !m->lastError().isValid();
}

// Asks for a file to save to and returns an empty string on cancel. The suffix is added only when
// the name typed has none: with "txt", "enero" becomes "enero.txt".
QString NombreParaGuardar(QWidget* padre, const QString& propuesto, const QString& extension, const QString& filtro) {
  QFileDialog d(padre);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setDefaultSuffix(extension);
  d.setNameFilter(filtro);
  d.selectFile(propuesto);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first().trimmed();
}

Resultado<> GuardaArchivo(const QString& archivo, const QByteArray& bytes) { return EscribePrivado(archivo, bytes); }

QDateEdit* NuevaFecha(const char* nombre) {
  auto* d = Nombrado(new QDateEdit(QDate::currentDate()), nombre);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return d;
}

// Adds the three rounding choices to `destino` with ids 0, 1 and 2 in the order listed, so the
// group's checkedId tells the choice and reordering the texts changes its meaning. The buttons
// belong to the box, the group to `padre`.
QButtonGroup* NuevoRedondeo(QWidget* padre, const QString& titulo, int porDefecto, QBoxLayout* destino) {
  auto* caja = Nombrado(new QGroupBox(titulo), "gbRedondeo");
  auto* l = new QVBoxLayout(caja);
  auto* g = new QButtonGroup(padre);
  g->setObjectName(QStringLiteral("rgRedondeo"));
  int i = 0;
  for (const char* t : {"Horas completas", "Medias horas", "Parte fraccionaria"}) {
    auto* r = new QRadioButton(QString::fromUtf8(t));
    l->addWidget(r);
    g->addButton(r, i);
    // The increment comes after addButton has used `i` as the id. With porDefecto 1 "Medias horas"
    // starts checked; a value outside 0 to 2 checks none.
    r->setChecked(i++ == porDefecto);
  }
  destino->addWidget(caja);
  return g;
}

// Runs `calcula` on a separate Contexto and handles three outcomes: an error is reported, an empty
// optional shows the `sinFilas` message, and a Rejilla fills `destino`. In the first two the table
// keeps what it had.
void FrameNomina::Calcula(QTableWidget* destino, const QString& sinFilas, Calculo calcula) {
  EnContextoAparte(
      trabajo_, main_.ctx(), this,
      [calcula = std::move(calcula)](db25::Contexto& ctx, PasoTerminal&) { return calcula(ctx); },
      [destino = QPointer<QTableWidget>(destino), sinFilas](const Resultado<std::optional<Rejilla>>& r) {
        if (!r.ok()) {
          db25::avisos::Error(r.error());
          return;
        }
        if (!*r) {
          db25::avisos::Simple(sinFilas);
          return;
        }
        if (destino) MuestraRejilla(destino, **r);
      });
}

// Hands `escribe` to trabajo_ and calls `alGuardar` only if it succeeded; a failure is shown and
// goes no further.
void FrameNomina::Guarda(std::function<Resultado<>()> escribe, std::function<void()> alGuardar) {
  trabajo_.Tarea([escribe = std::move(escribe)](PasoTerminal&) { return escribe(); }, this,
                 [alGuardar = std::move(alGuardar)](const Resultado<>& r) {
                   if (!r.ok()) {
                     db25::avisos::Error(r.error());
                     return;
                   }
                   alGuardar();
                 });
}

void FrameNomina::Importa(const PaginaImportacion& p, int filas, CatalogoDestino lista, Importacion importa) {
  // Must come before the bar is touched: trabajo_ also serves Calcula and Guarda, and their run
  // would otherwise be shown as this import's.
  if (trabajo_.Corriendo()) return;
  QProgressBar* barra = p.progreso;
  // With 120 rows, a report of row 30 fills a quarter of the bar. With 0 rows the range is 0 to 0,
  // which Qt draws as a busy indicator.
  barra->setRange(0, filas);
  barra->setVisible(true);
  barraEnCurso_ = barra;
  // Carries the list of errors together with the result, since an import may end well and still
  // have errors to tell.
  struct Corrida {
    ResultadoImportacion r;
    QStringList errores;
  };
  EnContextoAparte(
      trabajo_, main_.ctx(), this,
      [importa = std::move(importa)](db25::Contexto& ctx, PasoTerminal& paso) -> Resultado<Corrida> {
        Corrida c;
        c.r = importa(
            ctx, [&paso](int n, int total) { paso.Dato(n, total); }, c.errores);
        return c;
      },
      [this, barra, destino = p.destino, lista](const Resultado<Corrida>& c) {
        // Done before any return, so that no way out leaves the pointer set for the next job.
        barraEnCurso_ = nullptr;
        if (!c.ok()) {
          db25::avisos::Error(db25::TextoSinConexion(c.error()));
          return;
        }
        // Shown before the result is looked at, so these errors are told on success and on failure
        // alike.
        for (const QString& e : c->errores) db25::avisos::Error(e);
        if (!c->r.ok()) {
          db25::avisos::Simple(c->r.error);
          return;
        }
        barra->setVisible(false);
        // Reads through the main connection, after the import has finished on its own.
        MuestraDestino(destino, main_.ctx().db(), lista);
      });
}

// Builds an import tab and returns pointers to its parts, which belong to `control` through the
// tab. Nothing is connected here: the caller wires the two buttons, fills `origen` with
// MuestraOrigen, and passes the struct to Importa, which uses `progreso` and `destino`.
PaginaImportacion NuevaPaginaImportacion(QTabWidget* control, const char* nombre, const QString& titulo,
                                         const char* abrir, const char* etiqueta, const char* importar,
                                         const char* progreso) {
  PaginaImportacion p;
  p.pagina = Nombrado(new QWidget, nombre);
  auto* v = new QVBoxLayout(p.pagina);
  auto* h = new QHBoxLayout;
  p.abrir = Nombrado(new QPushButton(QStringLiteral("Abrir")), abrir);
  p.archivo = Nombrado(new QLabel, etiqueta);
  p.importar = Nombrado(new QPushButton(QStringLiteral("Importar")), importar);
  h->addWidget(p.abrir);
  h->addWidget(p.archivo, 1);
  h->addWidget(p.importar);
  v->addLayout(h);
  p.progreso = Nombrado(new QProgressBar, progreso);
  p.progreso->setVisible(false);
  v->addWidget(p.progreso);
  auto* grids = new QHBoxLayout;
  p.origen = new QTableView;
  p.destino = new QTableView;
  grids->addWidget(p.origen);
  grids->addWidget(p.destino);
  v->addLayout(grids, 1);
  control->addTab(p.pagina, titulo);
  return p;
}

}  // namespace tornix::nomina
