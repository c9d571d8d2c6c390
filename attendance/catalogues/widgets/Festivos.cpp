/*
 * Registers and deletes holidays from three tabs: one holiday by date, a year's official ones, and
 * a year's non-official ones picked between two grids. GeneraFestivos computes the year lists;
 * their date cells hold a QDate, and a row without one counts as empty. The saves collect their
 * rows on the window's thread and pass through corre, whose worker task writes them on a separate
 * context and then, if the checkbox is ticked, runs the regeneration. Deletion is a task of its
 * own on the same trabajo_, which takes one job at a time. Both hand a SalidaFestivos back for the
 * window to show.
 */
#include "Festivos.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/GeneradorFestivos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/catalogues/CalendarioFestivos.h"
#include "attendance/catalogues/Catalogo.h"
#include "FrameCatalogo.h"
#include "attendance/catalogues/Regeneracion.h"
#include "Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {

// The date column holds the date itself: it shows it in the long form and
// edits it with a date editor, so that the date saved is the one shown.
class DelegadoFecha : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Header cells hold plain strings, so they fall through to the base class; a QDate alone gets
  // the long form.
  QString displayText(const QVariant& v, const QLocale& l) const override {
    return v.typeId() == QMetaType::QDate ? FechaLarga(v.toDate()) : QStyledItemDelegate::displayText(v, l);
  }
  // The base class moves data through the editor's user property, which for QDateEdit is its date,
  // so an edited cell still holds a QDate and fechaDe can read it back.
  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    if (i.data(Qt::EditRole).typeId() != QMetaType::QDate) return QStyledItemDelegate::createEditor(padre, o, i);
    auto* e = new QDateEdit(padre);
    e->setObjectName(QStringLiteral("edFechaFestivo"));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
  }
};

// Columns are row number, date and description. The Qt headers are hidden because row 0 serves as
// the heading, so data starts at row 1 in all loops over these grids.
QTableWidget* rejilla(QWidget* p, const char* nombre, bool editable) {
  auto* g = new QTableWidget(1, 3, p);
  // A view does not take ownership of its delegate; making the grid its parent is what frees it.
  g->setItemDelegateForColumn(1, new DelegadoFecha(g));
  g->setObjectName(QString::fromLatin1(nombre));
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setColumnWidth(0, 32);
  g->setColumnWidth(1, 250);
  g->setColumnWidth(2, 300);
  if (!editable) g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

// filas counts the heading row: ten holidays need 11 rows, numbered 1 to 10. The old items are
// dropped first, so rows not refilled afterwards stay without a date.
void cabecera(QTableWidget* g, int filas) {
  g->clearContents();
  g->setRowCount(filas);
  g->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Fecha")));
  g->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Descripción")));
  for (int r = 1; r < filas; ++r) g->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
}

void ponDia(QTableWidget* g, int fila, const QDate& fecha, const QString& descripcion) {
  auto* f = new QTableWidgetItem;
  // Stored as a QDate and not as text, since both the delegate and fechaDe decide by the variant's
  // type.
  f->setData(Qt::EditRole, fecha);
  g->setItem(fila, 1, f);
  g->setItem(fila, 2, new QTableWidgetItem(descripcion));
}

// Gives an invalid date for a missing item, an emptied one or the heading text; callers use that
// as the test for an empty row.
QDate fechaDe(const QTableWidget* g, int fila) {
  const QTableWidgetItem* it = g->item(fila, 1);
  const QVariant v = it ? it->data(Qt::EditRole) : QVariant();
  return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

}  // namespace

TfrmFestivos::TfrmFestivos(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmFestivos"));
  auto* v = new QVBoxLayout(this);
  // Must come first: spnlTop just below and the toolbar buttons connected further down are not
  // created anywhere else in this constructor.
  PonBarra(this, CreaBarraFrame(this));
  v->addWidget(spnlTop);
  cbAplicarCambiosAEmpleados = new QCheckBox(QStringLiteral("Aplicar los cambios a todos los empleados"), this);
  cbAplicarCambiosAEmpleados->setObjectName(QStringLiteral("cbAplicarCambiosAEmpleados"));
  cbAplicarCambiosAEmpleados->setToolTip(QStringLiteral("Aplica los cambios a todos los empleados"));
  cbAplicarCambiosAEmpleados->setChecked(true);
  v->addWidget(cbAplicarCambiosAEmpleados);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  v->addWidget(ProgressBar);
  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  v->addWidget(sPageControl, 1);

  auto* esp = new QWidget;
  esp->setObjectName(QStringLiteral("tsEspeciales"));
  auto* fe = new QFormLayout(esp);
  dtFecha = new QDateEdit(QDate::currentDate(), esp);
  dtFecha->setObjectName(QStringLiteral("dtFecha"));
  dtFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  sbSeleccionaFestivos = new QToolButton(esp);
  sbSeleccionaFestivos->setObjectName(QStringLiteral("sbSeleccionaFestivos"));
  sbSeleccionaFestivos->setText(QStringLiteral("..."));
  sbSeleccionaFestivos->setToolTip(QStringLiteral("Seleccionar un Día Festivo del Cátalogo (Ctrl+B)"));
  lblFecha = new QLabel(esp);
  lblFecha->setObjectName(QStringLiteral("lblFecha"));
  auto* filaFecha = new QHBoxLayout;
  filaFecha->addWidget(dtFecha);
  filaFecha->addWidget(sbSeleccionaFestivos);
  filaFecha->addWidget(lblFecha, 1);
  edDescripcionFestivo = new QLineEdit(esp);
  edDescripcionFestivo->setObjectName(QStringLiteral("edDescripcionFestivo"));
  cbOficial = new QComboBox(esp);
  cbOficial->setObjectName(QStringLiteral("cbOficial"));
  // The order matters: index 0 is "Si" and 1 is "No" in Nuevo and TraeFestivo, and the text itself
  // is what a save passes on.
  cbOficial->addItems({QStringLiteral("Si"), QStringLiteral("No")});
  fe->addRow(QStringLiteral("Fecha *"), filaFecha);
  fe->addRow(QStringLiteral("Descripción *"), edDescripcionFestivo);
  fe->addRow(QStringLiteral("¿Oficial?"), cbOficial);
  sPageControl->addTab(esp, QStringLiteral("Especiales"));

  const auto anio = [](QWidget* p, const char* nombre) {
    auto* s = new QSpinBox(p);
    s->setObjectName(QString::fromLatin1(nombre));
    // The range goes before the value, because a spin box clamps to the range it has at that
    // moment and its default maximum is 99.
    s->setRange(1958, 2200);
    s->setValue(QDate::currentDate().year());
    return s;
  };
  auto* ofi = new QWidget;
  ofi->setObjectName(QStringLiteral("tsOficiales"));
  auto* vo = new QVBoxLayout(ofi);
  seAnioOficial = anio(ofi, "seAnioOficial");
  auto* ho = new QHBoxLayout;
  ho->addWidget(new QLabel(QStringLiteral("Año"), ofi));
  ho->addWidget(seAnioOficial);
  ho->addStretch();
  vo->addLayout(ho);
  pgOficiales = rejilla(ofi, "pgOficiales", true);
  vo->addWidget(pgOficiales, 1);
  sPageControl->addTab(ofi, QStringLiteral("Oficiales"));

  auto* no = new QWidget;
  no->setObjectName(QStringLiteral("tsNoOficiales"));
  auto* vn = new QVBoxLayout(no);
  seAnioNoOficial = anio(no, "seAnioNoOficial");
  auto* hn = new QHBoxLayout;
  hn->addWidget(new QLabel(QStringLiteral("Año"), no));
  hn->addWidget(seAnioNoOficial);
  hn->addStretch();
  vn->addLayout(hn);
  auto* listas = new QHBoxLayout;
  pgNoOficiales = rejilla(no, "pgNoOficiales", false);
  pgListaNoOficiales = rejilla(no, "pgListaNoOficiales", false);
  auto* botones = new QVBoxLayout;
  // Each call appends to the same column layout, so the order of the calls is the order on screen.
  const auto boton = [no, botones](const char* nombre, const char* texto) {
    auto* b = new QToolButton(no);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(texto));
    b->setMinimumWidth(120);
    botones->addWidget(b);
    return b;
  };
  btnSeleccionaTodo = boton("btnSeleccionaTodo", "Seleccionar todo");
  btnSeleccionaUno = boton("btnSeleccionaUno", "Seleccionar uno");
  btnQuitaUno = boton("btnQuitaUno", "Quitar uno");
  btnQuitaTodo = boton("btnQuitaTodo", "Quitar todos");
  botones->addStretch();
  listas->addWidget(pgNoOficiales, 1);
  listas->addLayout(botones);
  listas->addWidget(pgListaNoOficiales, 1);
  vn->addLayout(listas, 1);
  sPageControl->addTab(no, QStringLiteral("No Oficiales"));

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmFestivos::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmFestivos::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmFestivos::btnSuprimirClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmFestivos::btnAyudaClick);
  connect(btnSeleccionaTodo, &QToolButton::clicked, this, &TfrmFestivos::btnSeleccionaTodoClick);
  connect(btnSeleccionaUno, &QToolButton::clicked, this, &TfrmFestivos::btnSeleccionaUnoClick);
  connect(btnQuitaUno, &QToolButton::clicked, this, &TfrmFestivos::btnQuitaUnoClick);
  connect(btnQuitaTodo, &QToolButton::clicked, this, &TfrmFestivos::btnQuitaTodoClick);
  connect(seAnioOficial, &QSpinBox::valueChanged, this, &TfrmFestivos::seAnioOficialChange);
  connect(seAnioNoOficial, &QSpinBox::valueChanged, this, &TfrmFestivos::seAnioNoOficialChange);
  connect(sbSeleccionaFestivos, &QToolButton::clicked, this, [this] {
    TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarFestivos"), QStringLiteral("ModificarFestivos"), this,
                          sbSeleccionaFestivos);
  });
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_B), sbSeleccionaFestivos);
  auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), dtFecha);
  // Limits Return to the date editor and its children, so the key does not trigger a lookup from
  // other fields.
  enter->setContext(Qt::WidgetWithChildrenShortcut);
  connect(enter, &QShortcut::activated, this, [this] { TraeFestivo(dtFecha->date()); });
  // The year boxes got their values before their signals were connected, so the grids have to be
  // filled by hand this first time.
  seAnioOficialChange();
  seAnioNoOficialChange();
  // The regeneration's progress: the employees done of the total.
  connect(&trabajo_, &TrabajoTerminales::Dato, this, [this](int, int hecho, const QVariant& total) {
    // The range is set before the value because QProgressBar ignores a value outside its range:
    // 150 of 300 would be lost under the default 0 to 100. A total of 0 gives the range 1 to 1.
    ProgressBar->setRange(1, qMax(1, total.toInt()));
    ProgressBar->setValue(hecho);
  });
  Nuevo();
  // Tab 1 is Oficiales, so the window opens on the generated official list.
  sPageControl->setCurrentIndex(1);
}

// Resets the Especiales tab and leaves the year grids alone. The emptied lblFecha also means that
// no holiday is loaded, which btnSuprimirClick checks.
void TfrmFestivos::Nuevo() {
  dtFecha->setDate(QDate::currentDate());
  lblFecha->clear();
  edDescripcionFestivo->clear();
  cbOficial->setCurrentIndex(0);
  ProgressBar->setValue(0);
}

void TfrmFestivos::btnNuevoClick() {
  Nuevo();
  EsNuevo = true;
  sPageControl->setCurrentIndex(0);
  edDescripcionFestivo->setFocus();
}

// Fills lblFecha when the holiday is found, and that is what lets btnSuprimirClick go on.
// Otherwise the date asked for stays in dtFecha, ready for a new holiday, while label and
// description are cleared.
void TfrmFestivos::TraeFestivo(const QDate& fecha) {
  dtFecha->setDate(fecha);
  const auto f = LeeFestivo(main_.ctx().db(), fecha);
  // Two tests: the read itself succeeded, and it found a row.
  if (f && *f) {
    lblFecha->setText(FechaLarga((*f)->fecha));
    edDescripcionFestivo->setText((*f)->descripcion);
    cbOficial->setCurrentIndex((*f)->oficial ? 0 : 1);
    return;
  }
  avisos::Informacion(QStringLiteral("Esta Fecha no ha sido registrada"));
  lblFecha->clear();
  edDescripcionFestivo->clear();
}

// The same year is passed as start and end, so one year is generated. Changing the year rebuilds
// the grid and discards edits made in it.
void TfrmFestivos::seAnioOficialChange() {
  const QVector<DiaFestivo> dias = GeneraFestivos(TipoFestivo::Oficial, seAnioOficial->value(), seAnioOficial->value());
  cabecera(pgOficiales, int(dias.size()) + 1);
  for (int i = 0; i < dias.size(); ++i) ponDia(pgOficiales, i + 1, dias[i].fecha, dias[i].descripcion);
}

void TfrmFestivos::seAnioNoOficialChange() {
  const QVector<DiaFestivo> dias =
      GeneraFestivos(TipoFestivo::NoOficial, seAnioNoOficial->value(), seAnioNoOficial->value());
  cabecera(pgNoOficiales, int(dias.size()) + 1);
  // Both grids get the same number of rows, so a holiday keeps its row number whichever side it is
  // on; MueveSelect depends on this. All holidays start in pgListaNoOficiales, and none is saved
  // until moved to pgNoOficiales.
  cabecera(pgListaNoOficiales, int(dias.size()) + 1);
  for (int i = 0; i < dias.size(); ++i) ponDia(pgListaNoOficiales, i + 1, dias[i].fecha, dias[i].descripcion);
}

// Moves whole rows to the same row number in the other grid, even if a single cell was selected:
// row 3 here becomes row 3 there and is left blank here. Both grids must therefore have equal row
// counts.
void TfrmFestivos::MueveSelect(QTableWidget* de, QTableWidget* a) {
  const auto rangos = de->selectedRanges();
  for (const QTableWidgetSelectionRange& r : rangos)
    for (int f = qMax(1, r.topRow()); f <= r.bottomRow(); ++f) {
      // Skips blank rows, which would otherwise overwrite a holiday already moved to the other
      // side. It also makes a row covered by two selected ranges harmless, since the second visit
      // finds no date.
      if (!fechaDe(de, f).isValid()) continue;
      for (int c = 0; c < 3; ++c) {
        // An item belongs to one table at a time, so a clone is inserted; it must be taken before
        // the next line replaces, and so deletes, the source item.
        a->setItem(f, c, de->item(f, c) ? de->item(f, c)->clone() : new QTableWidgetItem);
        de->setItem(f, c, new QTableWidgetItem);
      }
    }
}

void TfrmFestivos::btnSeleccionaUnoClick() { MueveSelect(pgListaNoOficiales, pgNoOficiales); }
void TfrmFestivos::btnQuitaUnoClick() { MueveSelect(pgNoOficiales, pgListaNoOficiales); }

void TfrmFestivos::btnSeleccionaTodoClick() {
  // Starts at row 1 to leave the heading out. Columns 1 and 2 are enough, as MueveSelect carries
  // the number column along.
  pgListaNoOficiales->setRangeSelected(QTableWidgetSelectionRange(1, 1, pgListaNoOficiales->rowCount() - 1, 2), true);
  MueveSelect(pgListaNoOficiales, pgNoOficiales);
  pgListaNoOficiales->clearSelection();
  pgListaNoOficiales->setCurrentCell(1, 1);
}

// Rows return to their own numbers, so the list regains its original order however the holidays
// were picked.
void TfrmFestivos::btnQuitaTodoClick() {
  pgNoOficiales->setRangeSelected(QTableWidgetSelectionRange(1, 1, pgNoOficiales->rowCount() - 1, 2), true);
  MueveSelect(pgNoOficiales, pgListaNoOficiales);
  pgNoOficiales->clearSelection();
  pgNoOficiales->setCurrentCell(1, 1);
}

// Dates come in row order, without the blank rows that MueveSelect leaves behind.
QVector<QDate> TfrmFestivos::FechasDe(const QTableWidget* g) {
  QVector<QDate> v;
  for (int f = 1; f < g->rowCount(); ++f)
    if (fechaDe(g, f).isValid()) v << fechaDe(g, f);
  return v;
}

// The check without arguments applies to any save; the one that queries the database is made just
// when the changes are to be applied to employees. If that query yields no value, false stands in
// and the save may proceed. The right to modify is tested last.
bool TfrmFestivos::puedeGuardar() {
  // A regeneration of this frame or of another workstation holds the database.
  if (Regeneracion::EnCurso() ||
      (cbAplicarCambiosAEmpleados->isChecked() && Regeneracion::EnCurso(main_.ctx().db()).valorO(false))) {
    avisos::Informacion(Regeneracion::kEnCurso);
    return false;
  }
  if (main_.ctx().TraeAcceso(kMenuFestivos).Modificar) return true;
  avisos::Informacion(kSinDerechos);
  return false;
}

void TfrmFestivos::btnGuardarClick() {
  if (!puedeGuardar()) return;
  // The indexes follow the order of the addTab calls in the constructor; moving or inserting a tab
  // means changing this switch too.
  switch (sPageControl->currentIndex()) {
    case 0: GuardaEspecial(); break;
    case 1: GuardaOficiales(); break;
    default: GuardaNoOficiales();
  }
}

void TfrmFestivos::GuardaEspecial() {
  if (edDescripcionFestivo->text().isEmpty()) {
    avisos::Advertencia(QStringLiteral("Falta la descripción del Día Festivo"));
    return;
  }
  EsNuevo = !ExisteDiaFestivo(main_.ctx().db(), dtFecha->date());
  // A list of one. The nullopt makes corre show the write's own message in place of a count.
  corre({{dtFecha->date(), edDescripcionFestivo->text(), cbOficial->currentText()}}, std::nullopt);
}

// Takes the rows as they stand, including dates and descriptions edited in the grid. With no dated
// row corre still runs: nothing is written, but a ticked checkbox still starts the regeneration
// and the message reports zero and zero.
void TfrmFestivos::guardaLista(const QTableWidget* g, bool oficiales) {
  QVector<DiaAGuardar> dias;
  for (int f = 1; f < g->rowCount(); ++f) {
    const QDate fecha = fechaDe(g, f);
    if (!fecha.isValid()) continue;
    dias.push_back({fecha, g->item(f, 2) ? g->item(f, 2)->text() : QString(),
                    oficiales ? QStringLiteral("Si") : QStringLiteral("No")});
  }
  corre(dias, oficiales);
}

void TfrmFestivos::GuardaOficiales() { guardaLista(pgOficiales, true); }
void TfrmFestivos::GuardaNoOficiales() { guardaLista(pgNoOficiales, false); }

namespace {

// What a run of the worker gave, in the order the window tells it.
struct SalidaFestivos {
  QString conexion;     // the context did not open
  QStringList errores;  // each write's refusal or audit failure, in order
  QString aviso;        // the write's own message (one holiday)
  // Counts of accepted and refused writes; an audit failure adds an error text without making a
  // write count as failed.
  int registrados = 0, fallidos = 0;
  bool suprimido = false;
};

}  // namespace

// Returns silently if a task is already running. oficiales says how to report: a value gives the
// count message for that kind of list, nullopt the single holiday's message.
void TfrmFestivos::corre(QVector<DiaAGuardar> dias, std::optional<bool> oficiales) {
  if (trabajo_.Corriendo()) return;
  btnGuardar->setEnabled(false);
  btnSuprimir->setEnabled(false);
  // Read here because the task runs on the worker, where widgets must not be touched; the login
  // and the days are captured for the same reason.
  const bool aplica = cbAplicarCambiosAEmpleados->isChecked();
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), dias = std::move(dias), aplica](PasoTerminal& p) {
        SalidaFestivos s;
        // Starts as a success, so no error is added when the regeneration is not asked for or the
        // context does not open.
        Resultado<int> regenerado = 0;
        const auto hecho = login.Con([&](Contexto& c) {
          // A refused holiday does not stop the others: with ten days and one refusal, registrados
          // ends at 9 and fallidos at 1.
          for (const DiaAGuardar& d : dias) {
            QString bitacora;
            const auto r = GuardaFestivo(c, d.descripcion, d.oficial, d.fecha, &bitacora);
            if (!r) s.errores << TextoErrorActualizar(r.error());
            if (!bitacora.isEmpty()) s.errores << bitacora;
            r ? ++s.registrados : ++s.fallidos;
            // Each success overwrites the previous message, which does no harm because it is shown
            // just for a single holiday.
            if (r) s.aviso = *r;
          }
          // Runs once, after the whole list is written, so that it works from the new holidays;
          // refused writes do not prevent it.
          if (aplica)
            regenerado = Regeneracion::Regenera(c.db(), std::nullopt,
                                                [&p](int hecho, int total) { p.Dato(hecho, total); });
          // Write errors are already in s, so a failed hecho is left to mean that the context did
          // not open.
          return true;
        });
        if (!hecho) s.conexion = hecho.error();
        if (!regenerado) s.errores << TextoErrorActualizar(regenerado.error());
        return s;
      },
      this, [this, oficiales](const SalidaFestivos& s) {
        // The minimum and not 0: after a progress report the range starts at 1, and the bar would
        // ignore 0.
        ProgressBar->setValue(ProgressBar->minimum());
        btnGuardar->setEnabled(true);
        btnSuprimir->setEnabled(true);
        if (!s.conexion.isEmpty()) return avisos::Error(TextoSinConexion(s.conexion));
        for (const QString& e : s.errores) avisos::Error(e);
        // Tests whether a value is present, not whether it is true, so a non-official list, which
        // passes false, gets the count message too.
        if (oficiales)
          avisos::Informacion(MensajeRegistrados(*oficiales, s.registrados, s.fallidos));
        else if (!s.aviso.trimmed().isEmpty())
          avisos::Informacion(s.aviso);
      });
}

// The cheap checks come before the database query, and the question is asked last, once the
// deletion can really start.
void TfrmFestivos::btnSuprimirClick() {
  if (!main_.ctx().TraeAcceso(kMenuFestivos).Suprimir) return avisos::Informacion(kSinDerechos);
  // An empty label means that TraeFestivo has not loaded a holiday since the form was cleared.
  if (lblFecha->text().isEmpty())
    return avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir"));
  // Copied now, so the worker deletes the date confirmed here even if the editor changes
  // meanwhile.
  const QDate fecha = dtFecha->date();
  if (!ExisteDiaFestivo(main_.ctx().db(), fecha))
    return avisos::Informacion(QStringLiteral("El Día Festivo ha sido suprimido por otro medio"));
  if (trabajo_.Corriendo() || !avisos::Pregunta(QStringLiteral("¿Esta seguro de suprimir este registro?"))) return;
  btnGuardar->setEnabled(false);
  btnSuprimir->setEnabled(false);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), fecha](PasoTerminal&) {
        SalidaFestivos s;
        QString bitacora;
        // The result is nested: the outer level tells whether the context opened, the inner one
        // whether the deletion was accepted.
        const auto hecho = login.Con([&](Contexto& c) { return SuprimeFestivo(c, fecha, &bitacora); });
        if (!hecho)
          s.conexion = hecho.error();
        else if (!*hecho)
          s.errores << TextoErrorActualizar(hecho->error());
        s.suprimido = hecho && hecho->ok();
        // Added after any refusal, so the refusal stays first in errores, where the window looks
        // for it.
        if (!bitacora.isEmpty()) s.errores << bitacora;
        return s;
      },
      this, [this](const SalidaFestivos& s) {
        btnGuardar->setEnabled(true);
        btnSuprimir->setEnabled(true);
        if (!s.conexion.isEmpty()) return avisos::Error(TextoSinConexion(s.conexion));
        if (!s.suprimido) return avisos::Error(s.errores.value(0));
        avisos::Informacion(QStringLiteral("El registro ha sido Suprimido"));
        // After a successful deletion errores can hold just the audit message, shown after the
        // confirmation.
        for (const QString& e : s.errores) avisos::Error(e);
        // Clears lblFecha, so another click on delete asks for a holiday to be selected first.
        Nuevo();
      });
}

void TfrmFestivos::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Calendario de Días Festivos")); }

}  // namespace tornix::db25
