/*
 * Edits an attendance calendar as a grid of one row per day, under boxes for its key, description
 * and default times. The state lives in `editor_`: MuestraEditor and MuestraDias copy it to the
 * controls, LeeControles reads the boxes back, and cell edits reach its day list through PonCelda.
 * `mostrando_` keeps the signals raised while filling the controls from being taken for user
 * input. The column table drives the header, the cell editors and the reading of edits alike. A
 * save runs on a worker over a copy of the state, which replaces the window's state when it ends.
 */
#include "CalendarioDeAsistencia.h"

#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/catalogues/Catalogo.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/shell/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// How a column is edited. Ninguno makes it read-only in three places: the delegate creates no
// editor, MuestraDias greys the cell and PonCelda refuses the text.
enum Editor { Ninguno, ListaTipo, ListaDia, Hora, Numero };

// `nombre` is the key by which Columna and PonCelda find a column, so it must match the names
// listed in PonCelda. `grupo` is the upper header caption, and columns that share one must be
// adjacent. `maximo` is the upper limit of a Numero editor.
struct DefColumna {
  const char* nombre;
  const char* caption;
  const char* grupo;
  Editor editor;
  int maximo;
};

// The order here is the order of the grid's columns, and MuestraDias fills its row of texts by the
// same positions: a column added or moved here must be added or moved there too. Column 0 is the
// day's position. The captions hold accented letters and are decoded as UTF-8, while the names are
// plain ASCII and are compared as Latin-1.
const DefColumna kColumnas[] = {
    {"", "", "", Ninguno, 0},
    {"Tipo", "Tipo", "", ListaTipo, 0},
    {"Dia", "Día", "Entrada", ListaDia, 0},
    {"Entrada", "Hora", "Entrada", Hora, 0},
    {"Horas", "Horas", "Entrada", Numero, 72},
    {"Minutos", "Min", "Entrada", Numero, 59},
    {"EntradaTolerancia", "Tole- rancia", "Entrada", Numero, 120},
    {"DiaSalida", "Día", "Salida", Ninguno, 0},
    {"Salida", "Hora", "Salida", Ninguno, 0},
    {"SalidaTolerancia", "Tole- rancia", "Salida", Numero, 120},
    {"DiaEntradaComida", "Día", "Comida (Inicio)", ListaDia, 0},
    {"EntradaComida", "Hora", "Comida (Inicio)", Hora, 0},
    {"HorasComida", "Horas", "Comida (Inicio)", Numero, 4},
    {"MinutosComida", "Min", "Comida (Inicio)", Numero, 59},
    {"EntradaComidaTolerancia", "Tole- rancia", "Comida (Inicio)", Numero, 120},
    {"DiaSalidaComida", "Día", "Comida (Fin)", Ninguno, 0},
    {"SalidaComida", "Hora", "Comida (Fin)", Ninguno, 0},
    {"SalidaComidaTolerancia", "Tole- rancia", "Comida (Fin)", Numero, 120},
    {"HorasEfectivas", "Horas Efectivas", "", Ninguno, 0},
};
constexpr int kNumColumnas = int(std::size(kColumnas));

QString Hhnn(const QTime& t) { return t.toString(QStringLiteral("HH:mm")); }

// The grid's two header rows: each group caption once over its run of columns
// (22 pixels), the column captions below it (38, wrapped); a column without a
// group takes both rows.
class EncabezadoCalendario : public QHeaderView {
 public:
  explicit EncabezadoCalendario(QWidget* padre) : QHeaderView(Qt::Horizontal, padre) {
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
  }
  QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), kAltoGrupo + kAltoCaption}; }

 protected:
  // As wide as the caption's longest word, so that "Tole- rancia" wraps.
  QSize sectionSizeFromContents(int logico) const override {
    int ancho = 0;
    for (const QString& palabra : QString::fromUtf8(kColumnas[logico].caption).split(QLatin1Char(' ')))
      ancho = std::max(ancho, fontMetrics().horizontalAdvance(palabra));
    // The 12 extra pixels leave room around the word: Celda insets the text by 2 on each side, so
    // 8 remain. "Horas Efectivas" is measured by its longer word alone and wraps onto two lines.
    return {ancho + 12, kAltoGrupo + kAltoCaption};
  }

  // Qt paints a header one section at a time, so a caption that spans several columns has to be
  // worked out again from each of them.
  void paintSection(QPainter* p, const QRect& r, int logico) const override {
    const QString grupo = QString::fromUtf8(kColumnas[logico].grupo);
    const QString caption = QString::fromUtf8(kColumnas[logico].caption);
    if (grupo.isEmpty()) {
      Celda(p, r, r, caption);
      return;
    }
    // Widens from this column to the whole run with the same group: "Min" of the entry, column 5,
    // gives 2 to 6. The run is found by logical index and placed by viewport position, so the
    // sections must stay in their original order.
    int primero = logico, ultimo = logico;
    while (primero > 0 && QString::fromUtf8(kColumnas[primero - 1].grupo) == grupo) --primero;
    while (ultimo + 1 < kNumColumnas && QString::fromUtf8(kColumnas[ultimo + 1].grupo) == grupo) ++ultimo;
    // The position may be negative when the group's first column is scrolled out of view; the
    // caption stays centred on the full group and slides with it.
    const int x = sectionViewportPosition(primero);
    const int ancho = sectionViewportPosition(ultimo) + sectionSize(ultimo) - x;
    // Each section paints its own slice of the group's cell.
    Celda(p, QRect(x, r.top(), ancho, kAltoGrupo), QRect(r.left(), r.top(), r.width(), kAltoGrupo), grupo);
    const QRect abajo(r.left(), r.top() + kAltoGrupo, r.width(), r.height() - kAltoGrupo);
    Celda(p, abajo, abajo, caption);
  }

 private:
  static constexpr int kAltoGrupo = 22;
  static constexpr int kAltoCaption = 38;

  // Draws `celda` whole but shows only the part inside `recorte`, so the slices painted by
  // neighbouring sections join into one cell. The save and restore keep the clip and the pen from
  // reaching the next section.
  void Celda(QPainter* p, const QRect& celda, const QRect& recorte, const QString& texto) const {
    p->save();
    p->setClipRect(recorte);
    QStyleOptionHeader o;
    initStyleOption(&o);
    o.rect = celda;
    o.position = QStyleOptionHeader::Middle;
    // CE_HeaderSection draws the background and frame without a label; the text is drawn
    // separately below so that it can wrap.
    style()->drawControl(QStyle::CE_HeaderSection, &o, p, this);
    p->setPen(palette().color(QPalette::ButtonText));
    p->drawText(celda.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, texto);
    p->restore();
  }
};

// The in-cell editors of the grid's columns.
class EditoresCalendario : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The combo boxes are not editable, so a typed edit can only give one of their entries. For a
  // read-only column the null result means that no editor opens.
  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const override {
    const DefColumna& c = kColumnas[i.column()];
    switch (c.editor) {
      case ListaTipo: {
        auto* e = new QComboBox(padre);
        e->addItems({kLabor, kDescanso});
        return e;
      }
      case ListaDia: {
        auto* e = new QComboBox(padre);
        for (int d = 1; d <= 7; ++d) e->addItem(QString::number(d));
        return e;
      }
      case Hora: {
        auto* e = new QTimeEdit(padre);
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        return e;
      }
      case Numero: {
        auto* e = new QSpinBox(padre);
        e->setRange(0, c.maximo);
        return e;
      }
      case Ninguno: break;
    }
    return nullptr;
  }
  // Cells hold only text, so each editor converts from it, and at most one of the casts matches
  // the widget that createEditor made for the column.
  void setEditorData(QWidget* e, const QModelIndex& i) const override {
    const QString t = i.data().toString();
    if (auto* c = qobject_cast<QComboBox*>(e)) c->setCurrentText(t);
    if (auto* h = qobject_cast<QTimeEdit*>(e)) h->setTime(QTime::fromString(t, QStringLiteral("HH:mm")));
    if (auto* s = qobject_cast<QSpinBox*>(e)) s->setValue(t.toInt());
  }
  // Writes the editor's value back as text in the format MuestraDias uses. The change then raises
  // cellChanged, and it is PonCelda that carries it into the day; the grid item is not the stored
  // value.
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
    QString t;
    if (auto* c = qobject_cast<QComboBox*>(e)) t = c->currentText();
    if (auto* h = qobject_cast<QTimeEdit*>(e)) t = Hhnn(h->time());
    if (auto* s = qobject_cast<QSpinBox*>(e)) t = QString::number(s->value());
    m->setData(i, t);
  }
};

}  // namespace

// The search is case-sensitive and starts at 1, so the position column is never found by name; an
// unknown name gives -1.
int TfrmCalendarioDeAsistencia::Columna(const QString& nombre) {
  for (int i = 1; i < kNumColumnas; ++i)
    if (nombre == QLatin1String(kColumnas[i].nombre)) return i;
  return -1;
}

TfrmCalendarioDeAsistencia::TfrmCalendarioDeAsistencia(TMainForm& main, QWidget* parent)
    : QWidget(parent), main_(main), editor_(main.ctx()) {
  setObjectName(QStringLiteral("frmCalendarioDeAsistencia"));
  auto* v = new QVBoxLayout(this);
  PonBarra(this, CreaBarraFrame(this));
  v->addWidget(spnlTop);

  auto* cab = new QGridLayout;
  cab->addWidget(new QLabel(QStringLiteral("Clave"), this), 0, 0);
  edClaveCalendario = new QSpinBox(this);
  edClaveCalendario->setObjectName(QStringLiteral("edClaveCalendario"));
  edClaveCalendario->setRange(0, 999999999);
  cab->addWidget(edClaveCalendario, 0, 1);
  sbSeleccionaCalendario = new QToolButton(this);
  sbSeleccionaCalendario->setObjectName(QStringLiteral("sbSeleccionaCalendario"));
  sbSeleccionaCalendario->setToolTip(QStringLiteral("Seleccionar un Calendario de Asistencia del Cátalogo (Ctrl+B)"));
  sbSeleccionaCalendario->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  cab->addWidget(sbSeleccionaCalendario, 0, 2);
  lblClaveCalendario = new QLabel(this);
  lblClaveCalendario->setObjectName(QStringLiteral("lblClaveCalendario"));
  lblClaveCalendario->setMinimumWidth(60);
  cab->addWidget(lblClaveCalendario, 0, 3);
  cab->addWidget(new QLabel(QStringLiteral("Descripción"), this), 1, 0);
  edDescripcionCalendario = new QLineEdit(this);
  edDescripcionCalendario->setObjectName(QStringLiteral("edDescripcionCalendario"));
  edDescripcionCalendario->setMaxLength(80);
  cab->addWidget(edDescripcionCalendario, 1, 1, 1, 3);
  cab->addWidget(new QLabel(QStringLiteral("Número de días"), this), 2, 0);
  seNumDias = new QSpinBox(this);
  seNumDias->setObjectName(QStringLiteral("seNumDias"));
  seNumDias->setRange(1, 365);
  cab->addWidget(seNumDias, 2, 1);
  cbAplicarCambiosAEmpleados = new QCheckBox(QStringLiteral("Aplicar los cambios a todos los empleados"), this);
  cbAplicarCambiosAEmpleados->setObjectName(QStringLiteral("cbAplicarCambiosAEmpleados"));
  cbAplicarCambiosAEmpleados->setToolTip(
      QStringLiteral("Aplica los cambios a todos los empleados que tengan asignado este calendario"));
  cbAplicarCambiosAEmpleados->setChecked(true);
  cab->addWidget(cbAplicarCambiosAEmpleados, 2, 2, 1, 2);

  auto* gbEntrada = new QGroupBox(QStringLiteral("Entrada"), this);
  auto* ge = new QGridLayout(gbEntrada);
  // The times set here last only until the constructor's closing call to Nuevo, which shows the
  // editor's defaults in these boxes.
  dtEntradaGeneral = new QTimeEdit(QTime(8, 0), gbEntrada);
  dtEntradaGeneral->setObjectName(QStringLiteral("dtEntradaGeneral"));
  dtEntradaComida = new QTimeEdit(QTime(13, 0), gbEntrada);
  dtEntradaComida->setObjectName(QStringLiteral("dtEntradaComida"));
  for (QTimeEdit* t : {dtEntradaGeneral, dtEntradaComida}) t->setDisplayFormat(QStringLiteral("HH:mm"));
  ge->addWidget(new QLabel(QStringLiteral("General"), gbEntrada), 0, 0);
  ge->addWidget(dtEntradaGeneral, 0, 1);
  ge->addWidget(new QLabel(QStringLiteral("Comida"), gbEntrada), 1, 0);
  ge->addWidget(dtEntradaComida, 1, 1);
  cab->addWidget(gbEntrada, 0, 4, 3, 1);
  auto* gbHoras = new QGroupBox(QStringLiteral("Número de Horas"), this);
  auto* gh = new QGridLayout(gbHoras);
  // The limits given below equal those of the matching grid columns: 72 hours, 59 minutes, 4 meal
  // hours and 59 meal minutes. DefaultCambiado copies these values into the days without limiting
  // them again, so the two sets must change together.
  const auto spin = [gbHoras](const char* nombre, int maximo) {
    auto* s = new QSpinBox(gbHoras);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setRange(0, maximo);
    return s;
  };
  seHorasLabor = spin("seHorasLabor", 72);
  seMinutosLabor = spin("seMinutosLabor", 59);
  seHorasComida = spin("seHorasComida", 4);
  seMinutosComida = spin("seMinutosComida", 59);
  gh->addWidget(new QLabel(QStringLiteral("Labor"), gbHoras), 0, 0);
  gh->addWidget(seHorasLabor, 0, 1);
  gh->addWidget(seMinutosLabor, 0, 2);
  gh->addWidget(new QLabel(QStringLiteral("Comida"), gbHoras), 1, 0);
  gh->addWidget(seHorasComida, 1, 1);
  gh->addWidget(seMinutosComida, 1, 2);
  cab->addWidget(gbHoras, 0, 5, 3, 1);
  cab->setColumnStretch(6, 1);
  v->addLayout(cab);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->hide();
  v->addWidget(ProgressBar);

  sgCalendario = new QTableWidget(0, kNumColumnas, this);
  sgCalendario->setObjectName(QStringLiteral("sgCalendario"));
  sgCalendario->setHorizontalHeader(new EncabezadoCalendario(sgCalendario));
  QStringList captions;
  for (const DefColumna& c : kColumnas) captions << QString::fromUtf8(c.caption);
  sgCalendario->setHorizontalHeaderLabels(captions);
  sgCalendario->verticalHeader()->hide();
  sgCalendario->setItemDelegate(new EditoresCalendario(sgCalendario));
  sgCalendario->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  v->addWidget(sgCalendario, 1);

  // cellChanged also fires while MuestraDias fills the grid, hence the test. The text is taken as
  // a copy, because PonCelda ends by redrawing the grid, which deletes the item it came from.
  connect(sgCalendario, &QTableWidget::cellChanged, this, [this](int r, int c) {
    if (!mostrando_) PonCelda(r, c, sgCalendario->item(r, c)->text());
  });
  // With WidgetShortcut the paste acts only when the grid itself has the focus; an open cell
  // editor keeps its own paste. The text goes straight to PonCelda, marked as pasted, without
  // passing through the cell.
  auto* pegar = new QShortcut(QKeySequence::Paste, sgCalendario, nullptr, nullptr, Qt::WidgetShortcut);
  connect(pegar, &QShortcut::activated, this, [this] {
    const QModelIndex i = sgCalendario->currentIndex();
    if (i.isValid()) PonCelda(i.row(), i.column(), QApplication::clipboard()->text().trimmed(), true);
  });
  // The focus tells a change made by the user from one made by code. The boxes are read first so
  // that AjustaNumDias gets the defaults now on screen; only the grid needs redrawing afterwards.
  connect(seNumDias, &QSpinBox::valueChanged, this, [this](int n) {
    if (mostrando_ || !seNumDias->hasFocus()) return;
    LeeControles();
    AjustaNumDias(editor_.dias, n, editor_.defaults);
    MuestraDias();
  });
  for (QWidget* w : std::initializer_list<QWidget*>{dtEntradaGeneral, dtEntradaComida})
    connect(static_cast<QTimeEdit*>(w), &QTimeEdit::timeChanged, this, [this, w] { DefaultCambiado(w); });
  for (QSpinBox* s : {seHorasLabor, seMinutosLabor, seHorasComida, seMinutosComida})
    connect(s, &QSpinBox::valueChanged, this, [this, s] { DefaultCambiado(s); });
  // Only Enter loads a calendar. editingFinished also comes when the focus leaves the box, and
  // loading then would replace what the user is editing.
  connect(edClaveCalendario, &QSpinBox::editingFinished, this, [this] {
    if (edClaveCalendario->hasFocus()) TraeCalendario(edClaveCalendario->value());
  });
  connect(btnNuevo, &QToolButton::clicked, this, &TfrmCalendarioDeAsistencia::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmCalendarioDeAsistencia::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmCalendarioDeAsistencia::btnSuprimirClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmCalendarioDeAsistencia::btnAyudaClick);
  connect(sbSeleccionaCalendario, &QToolButton::clicked, this,
          &TfrmCalendarioDeAsistencia::sbSeleccionaCalendarioClick);
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_B), sbSeleccionaCalendario);
  // A save's progress over the calendar's employees.
  connect(&trabajo_, &TrabajoTerminales::Dato, this, [this](int, int actual, const QVariant& total) {
    ProgressBar->setRange(0, total.toInt());
    ProgressBar->setValue(actual);
  });
  // This must come last: it fills the controls, so all of them have to exist by now.
  Nuevo();
}

// Copies the editor's state to all controls, replacing whatever was typed and not yet read by
// LeeControles. The flag is a plain bool, not a counter, and MuestraDias clears it on its way out,
// so that call has to follow the filling of the boxes.
void TfrmCalendarioDeAsistencia::MuestraEditor() {
  mostrando_ = true;
  edClaveCalendario->setValue(editor_.claveEdit);
  // The key box and the label show two separate values: claveEdit is what the box holds, while
  // claveLabel appears only when above 0.
  lblClaveCalendario->setText(editor_.claveLabel > 0 ? QString::number(editor_.claveLabel) : QString());
  edDescripcionCalendario->setText(editor_.descripcion);
  seNumDias->setValue(int(editor_.dias.size()));
  cbAplicarCambiosAEmpleados->setChecked(editor_.aplicarAEmpleados);
  const DefaultsCalendario& d = editor_.defaults;
  dtEntradaGeneral->setTime(d.Entrada);
  dtEntradaComida->setTime(d.EntradaComida);
  seHorasLabor->setValue(d.HorasLabor);
  seMinutosLabor->setValue(d.MinutosLabor);
  seHorasComida->setValue(d.HorasComida);
  seMinutosComida->setValue(d.MinutosComida);
  mostrando_ = false;
  MuestraDias();
}

// Rebuilds every row from the day list. setItem deletes the item it replaces, so no pointer to a
// cell's item may be kept across this call.
void TfrmCalendarioDeAsistencia::MuestraDias() {
  mostrando_ = true;
  const auto& dias = editor_.dias;
  sgCalendario->setRowCount(int(dias.size()));
  const QColor gris = palette().color(QPalette::Window);
  for (int r = 0; r < dias.size(); ++r) {
    const DiaCalendario& d = dias[r];
    // These texts are positional and must follow the order of kColumnas. Effective hours always
    // carry two decimals: 7.5 is shown as "7.50".
    const QString v[kNumColumnas] = {QString::number(d.Posicion),
                                     d.Tipo,
                                     QString::number(d.Dia),
                                     Hhnn(d.Entrada),
                                     QString::number(d.Horas),
                                     QString::number(d.Minutos),
                                     QString::number(d.EntradaTolerancia),
                                     QString::number(d.DiaSalida),
                                     Hhnn(d.Salida),
                                     QString::number(d.SalidaTolerancia),
                                     QString::number(d.DiaEntradaComida),
                                     Hhnn(d.EntradaComida),
                                     QString::number(d.HorasComida),
                                     QString::number(d.MinutosComida),
                                     QString::number(d.EntradaComidaTolerancia),
                                     QString::number(d.DiaSalidaComida),
                                     Hhnn(d.SalidaComida),
                                     QString::number(d.SalidaComidaTolerancia),
                                     QString::number(d.HorasEfectivas, 'f', 2)};
    for (int c = 0; c < kNumColumnas; ++c) {
      auto* it = new QTableWidgetItem(v[c]);
      if (kColumnas[c].editor == Ninguno) {
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        it->setBackground(gris);
      }
      it->setTextAlignment(Qt::AlignCenter);
      sgCalendario->setItem(r, c, it);
    }
  }
  // The widths depend on the new texts as well as on the header, whose sectionSizeFromContents
  // gives the least width for each caption.
  sgCalendario->resizeColumnsToContents();
  mostrando_ = false;
}

// The reverse of MuestraEditor for the boxes only: the number of days and the cells are not read
// here, because their own handlers put them into the day list. Call it before using the defaults
// or saving, or values typed since the last read are missed.
void TfrmCalendarioDeAsistencia::LeeControles() {
  editor_.claveEdit = edClaveCalendario->value();
  editor_.descripcion = edDescripcionCalendario->text();
  editor_.aplicarAEmpleados = cbAplicarCambiosAEmpleados->isChecked();
  DefaultsCalendario& d = editor_.defaults;
  d.Entrada = dtEntradaGeneral->time();
  d.EntradaComida = dtEntradaComida->time();
  d.HorasLabor = seHorasLabor->value();
  d.MinutosLabor = seMinutosLabor->value();
  d.HorasComida = seHorasComida->value();
  d.MinutosComida = seMinutosComida->value();
}

// Copies only the default that changed into the working days, so that other values set by hand in
// the grid survive. Moving the general entry from 08:00 to 09:00 sets Entrada on each of those
// days and leaves their hours alone. Changes made by code are ignored: they come with the flag set
// or without the focus.
void TfrmCalendarioDeAsistencia::DefaultCambiado(QWidget* control) {
  if (mostrando_ || !control->hasFocus()) return;
  LeeControles();
  const DefaultsCalendario& d = editor_.defaults;
  for (DiaCalendario& dia : editor_.dias) {
    // Days that are not working days keep their values whatever the defaults become.
    if (!dia.labor()) continue;
    if (control == dtEntradaGeneral) dia.Entrada = d.Entrada;
    if (control == dtEntradaComida) dia.EntradaComida = d.EntradaComida;
    if (control == seHorasLabor) dia.Horas = d.HorasLabor;
    if (control == seMinutosLabor) dia.Minutos = d.MinutosLabor;
    if (control == seHorasComida) dia.HorasComida = d.HorasComida;
    if (control == seMinutosComida) dia.MinutosComida = d.MinutosComida;
  }
  ActualizaHoras(editor_.dias);
  MuestraDias();
}

// Both typed and pasted cell texts end here. A position outside the grid, column 0 or a read-only
// column changes nothing. Text that does not suit its column leaves the day as it was, and the
// redraw at the end puts the stored value back in the cell.
void TfrmCalendarioDeAsistencia::PonCelda(int fila, int columna, const QString& texto, bool pegado) {
  if (fila < 0 || fila >= editor_.dias.size() || columna <= 0 || columna >= kNumColumnas) return;
  const DefColumna& c = kColumnas[columna];
  if (c.editor == Ninguno) return;
  LeeControles();
  DiaCalendario& d = editor_.dias[fila];
  const QString nombre = QString::fromLatin1(c.nombre);
  if (c.editor == ListaTipo) {
    // Only the two exact type texts are accepted. The whole day is handed to InicializaDia, not
    // just its type, together with the defaults read from the boxes just above.
    if (texto == kLabor || texto == kDescanso) InicializaDia(editor_.dias, fila, editor_.defaults, texto);
  } else if (c.editor == Hora) {
    const QTime t = QTime::fromString(texto, QStringLiteral("HH:mm"));
    // An impossible time such as "25:00" is invalid and is dropped. The table has two Hora
    // columns, so whatever is not Entrada is the start of the meal; a third such column would need
    // its own case here.
    if (t.isValid()) (nombre == QLatin1String("Entrada") ? d.Entrada : d.EntradaComida) = t;
  } else {
    bool ok = false;
    int n = texto.toInt(&ok);
    if (ok && n >= 0) {
      // In a Numero column a typed value is cut to the column's maximum, so 90 minutes would
      // become 59. A pasted number has passed through no editor and takes its limits from
      // ValorPegado, by column name.
      n = pegado ? ValorPegado(nombre, n) : std::min(n, c.maximo);
      if (c.editor == ListaDia) n = std::clamp(n, 1, 7);
      // This array and `nombres` are paired by index: entry 1 is Horas in both. A new numeric
      // column needs an entry at the same place in each, besides its row in kColumnas; without one
      // its edits would be lost.
      int* campos[] = {&d.Dia,
                       &d.Horas,
                       &d.Minutos,
                       &d.EntradaTolerancia,
                       &d.SalidaTolerancia,
                       &d.DiaEntradaComida,
                       &d.HorasComida,
                       &d.MinutosComida,
                       &d.EntradaComidaTolerancia,
                       &d.SalidaComidaTolerancia};
      const char* nombres[] = {"Dia",
                               "Horas",
                               "Minutos",
                               "EntradaTolerancia",
                               "SalidaTolerancia",
                               "DiaEntradaComida",
                               "HorasComida",
                               "MinutosComida",
                               "EntradaComidaTolerancia",
                               "SalidaComidaTolerancia"};
      for (int i = 0; i < int(std::size(campos)); ++i)
        if (nombre == QLatin1String(nombres[i])) *campos[i] = n;
    }
  }
  // Runs over all the days, not just the edited one, and before the redraw, so that the read-only
  // columns show the list as this call leaves it.
  ActualizaHoras(editor_.dias);
  MuestraDias();
}

// The starting state of the window, also used after a calendar is deleted. The button for a new
// record takes another path, through the editor's NuevoRegistro.
void TfrmCalendarioDeAsistencia::Nuevo() {
  editor_.Nuevo();
  ProgressBar->setValue(0);
  MuestraEditor();
}

void TfrmCalendarioDeAsistencia::btnNuevoClick() {
  editor_.NuevoRegistro();
  MuestraEditor();
  edDescripcionCalendario->setFocus();
}

// The editor's state is shown whatever the answer was, so the controls agree with it even after a
// failed load. The boxes are not read first: unread changes in them are discarded.
void TfrmCalendarioDeAsistencia::TraeCalendario(int clave) {
  avisos::Muestra(editor_.TraeCalendario(clave));
  MuestraEditor();
}

void TfrmCalendarioDeAsistencia::btnGuardarClick() {
  // No second save, new record or delete starts while one runs.
  if (Guardando()) return;
  QAbstractButton* botones[] = {btnNuevo, btnGuardar, btnSuprimir};
  // The buttons' states are remembered rather than assumed, so that one that was already disabled
  // before the save does not come back enabled after it.
  for (int i = 0; i < 3; ++i) {
    habilitados_[i] = botones[i]->isEnabled();
    botones[i]->setEnabled(false);
  }
  LeeControles();
  ProgressBar->setValue(0);
  ProgressBar->show();
  // What the worker hands back. `estado` is null when no context could be opened; the window then
  // keeps the state it had.
  struct Salida {
    avisos::Respuesta respuesta;
    std::shared_ptr<EditorCalendario> estado;
  };
  Contexto* ventana = &main_.ctx();
  // The worker gets a copy of `editor_` and a login, not the window's own context, so nothing it
  // does touches the state on screen while it runs. The window's context goes along only as a
  // pointer, to bind the result to.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), estado = editor_, ventana](PasoTerminal& p) {
        // The context is opened inside the task because a Qt SQL connection may be used only from
        // the thread that created it.
        const auto ctx = login.Abre();
        if (!ctx) return Salida{avisos::Respuesta::Rechazo(avisos::Tipo::Error, TextoErrorActualizar(ctx.error())), nullptr};
        EditorCalendario e(**ctx, estado);
        avisos::Respuesta r = e.Guarda([&p](int actual, int total) { p.Dato(actual, total); });
        // The state as the save left it, bound again to the window's context.
        return Salida{r, std::make_shared<EditorCalendario>(*ventana, e)};
      },
      this,
      [this](const Salida& s) {
        // The saved state is taken first, and the bar and buttons are restored before the message
        // is shown, so the window is already consistent while the user reads it.
        if (s.estado) editor_.TomaEstado(*s.estado);
        ProgressBar->hide();
        QAbstractButton* botones[] = {btnNuevo, btnGuardar, btnSuprimir};
        for (int i = 0; i < 3; ++i) botones[i]->setEnabled(habilitados_[i]);
        avisos::Muestra(s.respuesta);
        // The calendar as saved, or as stored now when another workstation changed it.
        MuestraEditor();
      });
}

// Each step depends on the one before: the check must pass, the user must agree, and the window is
// cleared only if the deletion succeeds. After a failure the calendar stays on screen.
void TfrmCalendarioDeAsistencia::btnSuprimirClick() {
  if (!avisos::Muestra(editor_.RevisaSupresion())) return;
  if (!avisos::Pregunta(kPreguntaSuprimirCalendario)) return;
  if (avisos::Muestra(editor_.Suprime())) Nuevo();
}

void TfrmCalendarioDeAsistencia::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Calendario de Asistencia")); }

void TfrmCalendarioDeAsistencia::sbSeleccionaCalendarioClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarCalendarioDeAsistencia"),
                        QStringLiteral("ModificarCalendario"), this, sbSeleccionaCalendario);
  // With a key above 0 in the label, the editor is marked as holding an existing calendar;
  // otherwise the flag stays as it was.
  if (editor_.claveLabel > 0) editor_.nuevoRegistro = false;
}

}  // namespace tornix::db25
