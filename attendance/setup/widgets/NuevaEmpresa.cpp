/*
 * Guides the user through the set-up pages of a new company and then creates its database on a
 * worker thread. FormCreate builds the pages once and fills them with defaults. A click on the
 * create button copies the answers out of the widgets through Respuestas, and the worker uses only
 * that copy. The worker reaches the user through the shared ventanilla_, and its result comes back
 * to creacionTerminada. Two flags, corriendo_ and creada_, decide which pages can be reached, and
 * corriendo_ also keeps the window from closing during a run.
 */
#include "NuevaEmpresa.h"

#include "attendance/context/Contexto.h"
#include "attendance/shell/Main.h"
#include "shared/Conexion.h"
#include "shared/Instalacion.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/Ayuda.h"
#include "shared/widgets/Mensajes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>

namespace tornix::db25 {

// Between a run on the wizard's worker and the wizard: a box is shown on the
// window's thread, queued, while the run waits for its answer; the progress is
// queued too, only its latest state when the window has not taken the one
// before. Once closed (the wizard going), every box is answered "No" unseen.
class VentanillaCreacion : public std::enable_shared_from_this<VentanillaCreacion> {
 public:
  // The pointer is not owned. It is the context object of the queued calls, and Qt drops a queued
  // call whose context object has been destroyed, so the lambdas can use it without a check.
  explicit VentanillaCreacion(TfrmNuevaEmpresa* ventana) : ventana_(ventana) {}

  // From the worker: `caja` on the window's thread, over the wizard; its answer.
  bool Pide(std::function<bool(QWidget*)> caja) {
    // The lock is held from here until the wait releases it. The lambda on the window's thread
    // needs the same lock to store its answer, so an answer cannot slip in before the worker is
    // waiting for it.
    std::unique_lock l(m_);
    if (cerrada_) return false;
    // Turns start at 1 while respondida_ starts at 0, so a new request never looks answered. The
    // second request takes turn 2 and is not satisfied by the 1 left by the first.
    const quint64 turno = ++pedidas_;
    QMetaObject::invokeMethod(
        ventana_,
        [yo = shared_from_this(), caja = std::move(caja), turno] {
          // The box runs without the lock. While it is open the window's thread goes on handling
          // queued progress, which takes m_ too, and holding it here would block that thread on
          // itself.
          const bool si = caja(yo->ventana_);
          const std::lock_guard g(yo->m_);
          yo->respondida_ = turno;
          yo->respuesta_ = si;
          yo->cv_.notify_all();
        },
        Qt::QueuedConnection);
    // Two things end the wait: the answer to this very turn, or Cierra. The predicate also covers
    // spurious wake-ups of the condition variable.
    cv_.wait(l, [&] { return cerrada_ || respondida_ == turno; });
    // If the wait ended by Cierra with no answer stored for this turn, the result is false,
    // whatever an earlier box left in respuesta_.
    return respondida_ == turno && respuesta_;
  }

  // Unlike Pide, this does not wait for the window. If the worker reports 1, 2 and 3 of 10 before
  // the window's thread gets to it, a single call is queued and it shows 3.
  void Avance(const QString& fase, int hechos, int total) {
    const std::lock_guard g(m_);
    fase_ = fase;
    hechos_ = hechos;
    total_ = total;
    // The new state is stored before this check, so a call that is already queued picks up the
    // latest values when it runs.
    if (avancePendiente_ || cerrada_) return;
    avancePendiente_ = true;
    QMetaObject::invokeMethod(
        ventana_,
        [yo = shared_from_this()] {
          QString fase;
          int hechos, total;
          {
            const std::lock_guard g(yo->m_);
            // The flag is cleared under the same lock as the copy. A report made after this point
            // queues a new call, so the last state is not lost.
            yo->avancePendiente_ = false;
            fase = yo->fase_;
            hechos = yo->hechos_;
            total = yo->total_;
          }
          // The widgets are updated from local copies after the lock is released, so the worker is
          // not held up by them.
          yo->ventana_->muestraAvance(fase, hechos, total);
        },
        Qt::QueuedConnection);
  }

  // From the window's thread, before it waits for the worker.
  void Cierra() {
    // The flag changes under the lock, so the worker either sees it before it starts to wait or is
    // already waiting and gets the notification. Without the lock the wake-up could fall between
    // the two.
    const std::lock_guard g(m_);
    cerrada_ = true;
    cv_.notify_all();
  }

 private:
  TfrmNuevaEmpresa* ventana_;
  std::mutex m_;
  std::condition_variable cv_;
  bool cerrada_ = false;
  // The number of the last request made and of the last one answered. Like the other state below
  // the mutex, they are touched only with m_ held.
  quint64 pedidas_ = 0, respondida_ = 0;
  bool respuesta_ = false;
  // True from the moment a progress call is queued until it runs, which keeps at most one of them
  // in the window's event queue.
  bool avancePendiente_ = false;
  QString fase_;
  int hechos_ = 0, total_ = 0;
};

namespace {

const QString kTitulo = QStringLiteral("Tornix");
const QString kIncluir = QStringLiteral("¿Incluir?");
const QString kHint = QStringLiteral("De doble clic en la columna ¿Incluir? para cambiar su selección");
constexpr int kFilasCatalogo = 499;  // 500 with the header
// Catalogues and calendars keep the answer in column 2. Holidays have a date and a description
// before it, so theirs is in column 3, the same number that holds the hidden description in the
// calendar grid.
constexpr int kColIncluir = 2;
constexpr int kColIncluirFestivo = 3;
constexpr int kColDescripcionCalendario = 3;

// Without the editable flag a double click does not open an editor on the cell, which leaves that
// gesture free to switch the answer.
QTableWidgetItem* celda(const QString& texto, bool editable, Qt::Alignment alineacion = Qt::AlignLeft) {
  auto* item = new QTableWidgetItem(texto);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  item->setTextAlignment(alineacion | Qt::AlignVCenter);
  return item;
}

// The row-number column, drawn like a fixed column.
QTableWidgetItem* numero(QTableWidget* grid, int fila) {
  QTableWidgetItem* item = celda(QString::number(fila + 1), false, Qt::AlignRight);
  // Enabled is the only flag left: the number can be neither selected nor edited, yet it is not
  // drawn greyed out.
  item->setFlags(Qt::ItemIsEnabled);
  item->setBackground(grid->palette().button());
  return item;
}

// The grid starts with no rows. Its own row header is hidden because column 0, narrow and filled
// by numero, takes that place.
QTableWidget* nuevaGrid(const char* nombre, const QStringList& encabezados) {
  auto* grid = new QTableWidget(0, int(encabezados.size()));
  grid->setObjectName(QString::fromLatin1(nombre));
  grid->setHorizontalHeaderLabels(encabezados);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(22);
  grid->setToolTip(kHint);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setColumnWidth(0, 36);
  return grid;
}

// A cell that was never filled has no item at all, as in the blank rows of a catalogue. It reads
// as empty text.
QString texto(const QTableWidget* grid, int fila, int columna) {
  const QTableWidgetItem* item = grid->item(fila, columna);
  return item ? item->text() : QString();
}

// Blank rows are returned too, as pairs of empty texts, so a catalogue gives its 499 rows whatever
// was typed. It also serves the calendar grid, which has the name and the answer in the same
// columns.
QVector<Fila> filas(const QTableWidget* grid) {
  QVector<Fila> lista;
  for (int r = 0; r < grid->rowCount(); ++r) lista.push_back({texto(grid, r, 1), texto(grid, r, kColIncluir)});
  return lista;
}

// The date comes from the value llenaFestivos stored under UserRole, not from the visible text,
// which is a long date in Spanish. A missing cell gives an invalid QDate.
QVector<Festivo> festivos(const QTableWidget* grid) {
  QVector<Festivo> lista;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QTableWidgetItem* fecha = grid->item(r, 1);
    lista.push_back(
        {fecha ? fecha->data(Qt::UserRole).toDate() : QDate(), texto(grid, r, 2), texto(grid, r, kColIncluirFestivo)});
  }
  return lista;
}

// A name typed into a row without an answer is included; a typed answer is read
// as "Si" or "No" in any letter case.
void alTeclear(QTableWidget* grid, int fila, int columna) {
  // Called for each changed cell. The setText calls below change a cell themselves and so bring
  // control back here through dataChanged, which means that each branch must reach a state where
  // it writes nothing more.
  QTableWidgetItem* incluir = grid->item(fila, kColIncluir);
  if (!incluir) return;
  if (columna == 1 && !texto(grid, fila, 1).trimmed().isEmpty() && incluir->text().trimmed().isEmpty()) {
    incluir->setText(kSi);
  } else if (columna == kColIncluir) {
    const QString t = incluir->text().trimmed();
    // Spaces around the answer are ignored and the exact form is written back. The second
    // comparison stops the repetition: once the cell holds kSi or kNo exactly, nothing is written.
    // Other text is left as typed.
    for (const QString& valor : {kSi, kNo})
      if (t.compare(valor, Qt::CaseInsensitive) == 0 && incluir->text() != valor) incluir->setText(valor);
  }
}

void alterna(QTableWidget* grid, int columna) {
  // The double click has already made the clicked cell the current one, so the current column
  // tells whether the answer was hit. A double click on another column changes nothing, and
  // neither does a null grid.
  if (!grid || grid->currentColumn() != columna) return;
  QTableWidgetItem* item = grid->item(grid->currentRow(), columna);
  // A cell without an item gets an empty one first, so that switching starts from an empty answer.
  if (!item) {
    item = celda(QString(), false, Qt::AlignHCenter);
    grid->setItem(grid->currentRow(), columna, item);
  }
  item->setText(AlternaIncluir(item->text()));
}

}  // namespace

// ventanilla_ is shared because the worker's callbacks and the queued lambdas hold copies of it,
// and those may outlive the wizard.
TfrmNuevaEmpresa::TfrmNuevaEmpresa(QWidget* parent)
    : QDialog(parent),
      ventanilla_(std::make_shared<VentanillaCreacion>(this)),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Creación de empresa"))) {
  setObjectName(QStringLiteral("frmNuevaEmpresa"));
  // The wizard frees itself when it closes, so it has to be created with new, as registraAsistente
  // does.
  setAttribute(Qt::WA_DeleteOnClose);
  FormCreate();
}

// Cierra must come first. The worker may be waiting in Pide for a box that only this thread can
// show; waiting for the worker before releasing it would leave both threads waiting for each
// other.
TfrmNuevaEmpresa::~TfrmNuevaEmpresa() {
  ventanilla_->Cierra();
  trabajo_.reset();  // waits for a run in progress
}

// Wraps the contents in a page with a white heading. The object name and the "titulo" property are
// not just labels: FormCreate reads both to build the route list and to find the page again on a
// click.
QWidget* TfrmNuevaEmpresa::pagina(const QString& nombre, const QString& titulo, const QString& subtitulo,
                                  QWidget* contenido) {
  auto* p = new QWidget;
  p->setObjectName(nombre);
  p->setProperty("titulo", titulo);
  auto* l = new QVBoxLayout(p);
  l->setContentsMargins(0, 0, 0, 0);
  auto* encabezado = new QWidget;
  encabezado->setObjectName(nombre + QStringLiteral("Header"));
  // A child widget does not paint its own background by default. Without this the white set in the
  // palette would not show.
  encabezado->setAutoFillBackground(true);
  QPalette blanco = encabezado->palette();
  blanco.setColor(QPalette::Window, Qt::white);
  encabezado->setPalette(blanco);
  auto* le = new QVBoxLayout(encabezado);
  auto* t = new QLabel(titulo);
  QFont f = t->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  t->setFont(f);
  auto* s = new QLabel(subtitulo);
  s->setWordWrap(true);
  le->addWidget(t);
  le->addWidget(s);
  l->addWidget(encabezado);
  auto* cuerpo = new QVBoxLayout;
  cuerpo->setContentsMargins(10, 6, 10, 6);
  cuerpo->addWidget(contenido);
  l->addLayout(cuerpo, 1);
  return p;
}

// With 3 default texts, rows 0 to 2 get a text and kSi, and rows 3 to 498 stay blank for the user
// to type in. Texts beyond the 499 rows would not be shown.
QTableWidget* TfrmNuevaEmpresa::gridCatalogo(const char* nombre, const QString& encabezado, const QStringList& textos,
                                             bool incluirEditable) {
  QTableWidget* grid = nuevaGrid(nombre, {QString(), encabezado, kIncluir});
  grid->setRowCount(kFilasCatalogo);
  for (int r = 0; r < kFilasCatalogo; ++r) {
    grid->setItem(r, 0, numero(grid, r));
    if (r < textos.size()) grid->setItem(r, 1, celda(textos[r], true));
    grid->setItem(r, kColIncluir, celda(r < textos.size() ? kSi : QString(), incluirEditable, Qt::AlignHCenter));
  }
  grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid->setColumnWidth(kColIncluir, 80);
  connect(grid, &QTableWidget::cellDoubleClicked, this, &TfrmNuevaEmpresa::sgDepartamentosDblClick);
  // Connected after the rows are filled, so the defaults do not pass through alTeclear. One signal
  // can cover a block of cells, so the whole range is walked.
  connect(grid->model(), &QAbstractItemModel::dataChanged, grid,
          [grid](const QModelIndex& desde, const QModelIndex& hasta) {
            for (int r = desde.row(); r <= hasta.row(); ++r)
              for (int c = desde.column(); c <= hasta.column(); ++c) alTeclear(grid, r, c);
          });
  return grid;
}

// The order matters: the pages must exist before paginas() is walked, and the buttons before the
// first IrA, because actualizaNavegacion touches all of them.
void TfrmNuevaEmpresa::FormCreate() {
  setWindowTitle(QStringLiteral("Asistente de Configuración de Tornix ") + kVersionPrograma);
  resize(702, 472);

  // The check box is not connected to the grid below it. Ticking it leaves the rows as they are,
  // and both go into Respuestas.
  const auto conCasilla = [](QCheckBox* casilla, QWidget* debajo) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(casilla);
    l->addWidget(debajo, 1);
    return w;
  };
  const auto casilla = [](const char* nombre, const QString& texto) {
    auto* c = new QCheckBox(texto);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
  };

  cbDefinirDepartamentos =
      casilla("cbDefinirDepartamentos", QStringLiteral("Definiré mis departamentos posteriormente"));
  sgDepartamentos = gridCatalogo("sgDepartamentos", QStringLiteral("Departamentos"), DepartamentosPorOmision(), false);
  wzDepartamentos = pagina(QStringLiteral("wzDepartamentos"), QStringLiteral("Departamentos"),
                           QStringLiteral("El sistema organiza a los empleados por departamentos. Usted necesitará "
                                          "definir al menos un departamento. "),
                           conCasilla(cbDefinirDepartamentos, sgDepartamentos));

  cbDefinirPuestos = casilla("cbDefinirPuestos", QStringLiteral("Definiré mis puestos posteriormente"));
  sgPuestos = gridCatalogo("sgPuestos", QStringLiteral("Puestos"), PuestosPorOmision(), false);
  wzPuestos = pagina(QStringLiteral("wzPuestos"), QStringLiteral("Puestos"),
                     QStringLiteral("Opcionalmente, puede asignar un puesto a cada empleado de una lista predefinida"),
                     conCasilla(cbDefinirPuestos, sgPuestos));

  cbControlDeSucursales = casilla("cbControlDeSucursales", QStringLiteral("No deseo llevar un control por Sucursales"));
  sgSucursales = gridCatalogo("sgSucursales", QStringLiteral("Sucursal"), SucursalesPorOmision(), false);
  wzSucursales = pagina(QStringLiteral("wzSucursales"), QStringLiteral("Sucursales"),
                        QStringLiteral("Si usted desea controlar la asistencia de empleados que se encuentran en "
                                       "diferentes puntos de registro necesitara definir un catálogo de Sucursales"),
                        conCasilla(cbControlDeSucursales, sgSucursales));

  cbControlDeCentrosDeCosto =
      casilla("cbControlDeCentrosDeCosto", QStringLiteral("No deseo llevar un control por Centros de Costo"));
  // This catalogue has no defaults, so its 499 rows start blank. It is also the one whose answer
  // can be typed, which is where alTeclear puts the typed word into its exact form.
  sgCentrosDeCosto = gridCatalogo("sgCentrosDeCosto", QStringLiteral("Centros de Costo"), {}, true);
  wzCentrosDeCosto = pagina(
      QStringLiteral("wzCentrosDeCosto"), QStringLiteral("Centros de Costo"),
      QStringLiteral("Opcionalmente, puede asignar un Centro de Costo a cada empleado de una lista predefinida."),
      conCasilla(cbControlDeCentrosDeCosto, sgCentrosDeCosto));

  // Calendars: the six defaults, nothing editable; the description shows below.
  cbDefinirCalendarios = casilla("cbDefinirCalendarios", QStringLiteral("Definiré mis calendarios posteriormente"));
  sgCalendarios = nuevaGrid("sgCalendarios", {QString(), QStringLiteral("Horarios"), kIncluir, QString()});
  sgCalendarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const auto& calendarios = CalendariosPorOmision();
  sgCalendarios->setRowCount(int(calendarios.size()));
  for (int r = 0; r < calendarios.size(); ++r) {
    sgCalendarios->setItem(r, 0, numero(sgCalendarios, r));
    sgCalendarios->setItem(r, 1, celda(calendarios[r].nombre, false));
    sgCalendarios->setItem(r, kColIncluir, celda(kSi, false, Qt::AlignHCenter));
    // The description travels in a hidden column of its own row, where sgCalendariosSelectCell
    // reads it to fill the memo.
    sgCalendarios->setItem(r, kColDescripcionCalendario, celda(calendarios[r].descripcion, false));
  }
  sgCalendarios->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  sgCalendarios->setColumnWidth(kColIncluir, 80);
  sgCalendarios->setColumnHidden(kColDescripcionCalendario, true);
  connect(sgCalendarios, &QTableWidget::cellDoubleClicked, this, &TfrmNuevaEmpresa::sgDepartamentosDblClick);
  connect(sgCalendarios, &QTableWidget::currentCellChanged, this,
          [this](int fila, int columna) { sgCalendariosSelectCell(fila, columna); });
  mmCalendario = new QPlainTextEdit;
  mmCalendario->setObjectName(QStringLiteral("mmCalendario"));
  mmCalendario->setReadOnly(true);
  mmCalendario->setMaximumHeight(70);
  {
    auto* w = conCasilla(cbDefinirCalendarios, sgCalendarios);
    w->layout()->addWidget(mmCalendario);
    wzCalendarios = pagina(QStringLiteral("wzCalendarios"), QStringLiteral("Calendarios"),
                           QStringLiteral("El control de asistencia se realiza por medio de horarios de entrada y "
                                          "salida definidos en calendarios de asistencia."),
                           w);
  }

  // Holidays: two panels with their last year, split.
  const int anio = QDate::currentDate().year();
  // Returns the panel and leaves the new spin box and grid in the members passed by reference. The
  // caller therefore must not use those members before the panel has been made.
  const auto panelFestivos = [&](const QString& titulo, const char* spin, QSpinBox*& se, const char* grid,
                                 QTableWidget*& pg) {
    auto* panel = new QWidget;
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* arriba = new QHBoxLayout;
    auto* t = new QLabel(titulo);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    arriba->addWidget(t);
    arriba->addStretch();
    arriba->addWidget(new QLabel(QStringLiteral("Hasta el año")));
    se = new QSpinBox;
    se->setObjectName(QString::fromLatin1(spin));
    se->setRange(2000, 2200);
    // Starts at the current year, kept inside the range: a clock set to 1999 would give 2000.
    se->setValue(qBound(2000, anio, 2200));
    arriba->addWidget(se);
    l->addLayout(arriba);
    pg = nuevaGrid(grid, {QString(), QStringLiteral("Fecha"), QStringLiteral("Descripción"), kIncluir});
    pg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pg->setColumnWidth(1, 205);
    pg->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    pg->setColumnWidth(kColIncluirFestivo, 64);
    connect(pg, &QTableWidget::cellDoubleClicked, this, &TfrmNuevaEmpresa::pgOficialesDblClick);
    l->addWidget(pg, 1);
    return panel;
  };
  auto* divisor = new QSplitter(Qt::Vertical);
  divisor->addWidget(
      panelFestivos(QStringLiteral("Oficiales"), "seAnioOficial", seAnioOficial, "pgOficiales", pgOficiales));
  divisor->addWidget(panelFestivos(QStringLiteral("No oficiales"), "seAnioNoOficial", seAnioNoOficial, "pgNoOficiales",
                                   pgNoOficiales));
  // Connected only now, after the spin boxes have their first value, so setting it did not fill
  // the grids. The first fill is done by the direct calls at the end of this method.
  connect(seAnioOficial, &QSpinBox::valueChanged, this, &TfrmNuevaEmpresa::seAnioOficialChange);
  connect(seAnioNoOficial, &QSpinBox::valueChanged, this, &TfrmNuevaEmpresa::seAnioNoOficialChange);
  wzDiasFestivos = pagina(QStringLiteral("wzDiasFestivos"), QStringLiteral("Días Festivos"),
                          QStringLiteral("Esta opción calcula los días festivos oficiales y los no oficiales. Usted "
                                         "puede redefinir esta lista posteriormente si así lo requiere."),
                          divisor);

  // Payroll system.
  rgSistemaNomina = new QGroupBox(QStringLiteral("Sistema de Nómina"));
  rgSistemaNomina->setObjectName(QStringLiteral("rgSistemaNomina"));
  grupoSistemaNomina = new QButtonGroup(this);
  {
    auto* l = new QVBoxLayout(rgSistemaNomina);
    // Each button's id is its index in SistemasNomina(), and that is the number Respuestas sends
    // as sistemaNomina. Reordering that list changes what a given number means.
    for (int i = 0; i < SistemasNomina().size(); ++i) {
      auto* b = new QRadioButton(SistemasNomina()[i]);
      grupoSistemaNomina->addButton(b, i);
      l->addWidget(b);
    }
    l->addStretch();
    // One option is checked from the start, so checkedId() does not return -1. This needs at least
    // one entry in SistemasNomina().
    grupoSistemaNomina->button(0)->setChecked(true);
  }
  wzInterfases = pagina(QStringLiteral("wzInterfases"), QStringLiteral("Interfaces"),
                        QStringLiteral("Si usted posee un sistema de Nómina, Tornix 2.5 podrá sincronizar el "
                                       "catálogo de incidencias (Permisos, Justificantes, Sanciones, etc.)."),
                        rgSistemaNomina);

  // The company, the database file and where it is served.
  {
    auto* w = new QWidget;
    auto* f = new QFormLayout(w);
    const auto edit = [](const char* nombre) {
      auto* e = new QLineEdit;
      e->setObjectName(QString::fromLatin1(nombre));
      return e;
    };
    edRazonSocial = edit("edRazonSocial");
    edRazonSocial->setMaxLength(100);
    edRFC = edit("edRFC");
    edRFC->setMaxLength(20);
    edDataBase = edit("edDataBase");
    bbDataBase = new QToolButton;
    bbDataBase->setObjectName(QStringLiteral("bbDataBase"));
    bbDataBase->setText(QStringLiteral("..."));
    connect(bbDataBase, &QToolButton::clicked, this, &TfrmNuevaEmpresa::bbDataBaseClick);
    auto* archivo = new QHBoxLayout;
    archivo->addWidget(edDataBase, 1);
    archivo->addWidget(bbDataBase);
    edServidor = edit("edServidor");
    edServidor->setText(QStringLiteral("embedded"));
    edServidor->setToolTip(QStringLiteral("\"embedded\": la base de datos se abre en este equipo, sin servidor"));
    sePuerto = new QSpinBox;
    sePuerto->setObjectName(QStringLiteral("sePuerto"));
    sePuerto->setRange(1, 65535);
    // The usual port of a Firebird server. It can be edited only while the server field does not
    // name the embedded engine.
    sePuerto->setValue(3050);
    auto* servidor = new QHBoxLayout;
    servidor->addWidget(edServidor, 1);
    servidor->addWidget(new QLabel(QStringLiteral("Puerto")));
    servidor->addWidget(sePuerto);
    // A temporary ParametrosDB is filled with just the server, so that embebido() decides what
    // counts as embedded and the rule is not repeated here.
    const auto alCambiarServidor = [this] {
      ParametrosDB p;
      p.servidor = edServidor->text();
      sePuerto->setEnabled(!p.embebido());
    };
    connect(edServidor, &QLineEdit::textChanged, this, alCambiarServidor);
    // The field got its text before the signal was connected, so the first state of the port is
    // set by hand.
    alCambiarServidor();
    edAdministrador = edit("edAdministrador");
    edAdministrador->setText(QStringLiteral("SYSDBA"));
    edPasswordAdministrador = edit("edPasswordAdministrador");
    edPasswordAdministrador->setEchoMode(QLineEdit::Password);
    bbCreaDataBase = new QPushButton(QStringLiteral("Crear Base de Datos"));
    bbCreaDataBase->setObjectName(QStringLiteral("bbCreaDataBase"));
    connect(bbCreaDataBase, &QPushButton::clicked, this, &TfrmNuevaEmpresa::bbCreaDataBaseClick);
    lblFase = new QLabel;
    lblFase->setObjectName(QStringLiteral("lblFase"));
    pbCreacion = new QProgressBar;
    pbCreacion->setObjectName(QStringLiteral("pbCreacion"));
    pbCreacion->hide();
    f->addRow(QStringLiteral("Razón Social"), edRazonSocial);
    f->addRow(QStringLiteral("RFC"), edRFC);
    f->addRow(QStringLiteral("Archivo de Datos"), archivo);
    f->addRow(QStringLiteral("Servidor"), servidor);
    f->addRow(QStringLiteral("Administrador"), edAdministrador);
    f->addRow(QStringLiteral("Contraseña del administrador"), edPasswordAdministrador);
    auto* boton = new QHBoxLayout;
    boton->addStretch();
    boton->addWidget(bbCreaDataBase);
    f->addRow(boton);
    f->addRow(lblFase);
    f->addRow(pbCreacion);
    wzArchivoDeDatos = pagina(QStringLiteral("wzArchivoDeDatos"), QStringLiteral("Archivo de Datos"),
                              QStringLiteral("Escriba los datos de su empresa y elija la ruta y el nombre del archivo "
                                             "de la base de datos."),
                              w);
  }

  // The first login.
  {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* t1 =
        new QLabel(QStringLiteral("Al iniciar la sesión se le pedirá el siguiente nombre de usuario y contraseña."));
    t1->setWordWrap(true);
    l->addWidget(t1);
    auto* f = new QFormLayout;
    edNombreDeUsuario = new QLineEdit;
    edNombreDeUsuario->setObjectName(QStringLiteral("edNombreDeUsuario"));
    edNombreDeUsuario->setReadOnly(true);
    edClaveDeAcceso = new QLineEdit;
    edClaveDeAcceso->setObjectName(QStringLiteral("edClaveDeAcceso"));
    edClaveDeAcceso->setReadOnly(true);
    f->addRow(QStringLiteral("Usuario"), edNombreDeUsuario);
    f->addRow(QStringLiteral("Contraseña"), edClaveDeAcceso);
    l->addLayout(f);
    l->addWidget(new QLabel(QStringLiteral("Le sugerimos que cambie posteriormente la contraseña")));
    l->addStretch();
    wzFin = pagina(QStringLiteral("wzFin"), QStringLiteral("Fin"),
                   QStringLiteral("¡Felicidades! Usted ha concluido el proceso de instalación de Tornix 2.5"), w);
  }

  // Route map, pages and buttons.
  wrOpciones = new QListWidget;
  wrOpciones->setObjectName(QStringLiteral("wrOpciones"));
  wrOpciones->setFixedWidth(wrOpciones->fontMetrics().horizontalAdvance(QStringLiteral("Archivo de Datos")) + 24);
  JvWizard = new QStackedWidget;
  JvWizard->setObjectName(QStringLiteral("JvWizard"));
  // The route list gets its rows in the order of paginas(). actualizaNavegacion depends on it,
  // since it takes row i to be page i.
  for (QWidget* p : paginas()) {
    JvWizard->addWidget(p);
    auto* item = new QListWidgetItem(p->property("titulo").toString(), wrOpciones);
    item->setData(Qt::UserRole, p->objectName());
  }
  connect(wrOpciones, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (QWidget* p = JvWizard->findChild<QWidget*>(item->data(Qt::UserRole).toString())) IrA(p);
    // The click has already moved the highlight. This puts it back on the page really shown when
    // the move did not take place.
    actualizaNavegacion();
  });

  const auto boton = [this](const char* nombre, const QString& texto, void (TfrmNuevaEmpresa::*slot)()) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    // In a QDialog, Enter inside a field presses an auto-default button. With this off, Enter does
    // not trigger a navigation button.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  btnPrimera = boton("btnPrimera", QStringLiteral("Ir a la &Primera página"), &TfrmNuevaEmpresa::btnPrimeraClick);
  btnUltima = boton("btnUltima", QStringLiteral("Ir a la &Última página"), &TfrmNuevaEmpresa::btnUltimaClick);
  btnAtras = boton("btnAtras", QStringLiteral("< &Atrás"), &TfrmNuevaEmpresa::btnAtrasClick);
  btnSiguiente = boton("btnSiguiente", QStringLiteral("&Siguiente >"), &TfrmNuevaEmpresa::btnSiguienteClick);
  btnFin = boton("btnFin", QStringLiteral("&Fin"), &TfrmNuevaEmpresa::JvWizardFinishButtonClick);
  btnCancelar = boton("btnCancelar", QStringLiteral("&Cancelar"), &TfrmNuevaEmpresa::JvWizardCancelButtonClick);
  btnAyuda = boton("btnAyuda", QStringLiteral("&Ayuda"), &TfrmNuevaEmpresa::JvWizardHelpButtonClick);

  auto* principal = new QVBoxLayout(this);
  principal->setContentsMargins(0, 0, 0, 6);
  auto* centro = new QHBoxLayout;
  centro->setSpacing(0);
  centro->addWidget(wrOpciones);
  centro->addWidget(JvWizard, 1);
  principal->addLayout(centro, 1);
  auto* botones = new QHBoxLayout;
  botones->setContentsMargins(6, 0, 6, 0);
  botones->addWidget(btnPrimera);
  botones->addWidget(btnUltima);
  botones->addStretch();
  for (QPushButton* b : {btnAtras, btnSiguiente, btnFin, btnCancelar, btnAyuda}) botones->addWidget(b);
  principal->addLayout(botones);

  // Shows the first calendar's description before the user has picked a row. The current cell of
  // the grid does not change.
  sgCalendariosSelectCell(0, 1);
  seAnioOficialChange();
  seAnioNoOficialChange();
  DataBase();
  IrA(wzDepartamentos);
  // move() takes the top left corner, so half the window is subtracted from the centre. An
  // available area of 1920 by 1080 at the origin has its centre at 959,539; a window of 702 by 472
  // has it at 350,235 and goes to 609,304.
  if (const QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());
}

// The one place that sets the order of the pages. The stack, the route list and the Back and Next
// buttons all follow it, so a new page has to be added here.
QVector<QWidget*> TfrmNuevaEmpresa::paginas() const {
  return {wzDepartamentos, wzPuestos,        wzSucursales, wzCentrosDeCosto, wzCalendarios, wzDiasFestivos,
          wzInterfases,    wzArchivoDeDatos, wzFin};
}

void TfrmNuevaEmpresa::DataBase() {
  aseguraCarpeta(QStringLiteral("Data"));
  edDataBase->setText(QDir::toNativeSeparators(rutaInstalacion(QStringLiteral("Data/Tornix.fdb"))));
  // The database engine this program opens its files with.
  PreparaMotorEmbebido();
  // Read after the engine has been prepared, so the check sees the environment as that step left
  // it.
  const QString motor = qEnvironmentVariable("FIREBIRD");
  // An unset variable or a folder without firebird.conf only brings up a warning and a note in the
  // settings. The wizard still opens and the creation can be tried.
  if (motor.isEmpty() || !QFileInfo::exists(QDir(motor).filePath(QStringLiteral("firebird.conf")))) {
    mensajes::Informacion(this, kTitulo,
                          QStringLiteral("¡ Es posible que no se haya instalado la base de datos en este equipo !\n\n"
                                         "La instalación podrá fallar"));
    auto reg = registro(QStringLiteral("Tornix"));
    reg->setValue(QStringLiteral("Init"), QStringLiteral("No"));
    reg->sync();
  }
  edNombreDeUsuario->setText(NombreLoginInicial(UsuarioDelSistema()));
  // Kept aside and not shown yet. creacionTerminada puts it in the field only when the run reports
  // that it was really assigned.
  password_ = PasswordInicial();
}

void TfrmNuevaEmpresa::llenaFestivos(QTableWidget* grid, const QVector<Festivo>& lista) {
  // Going through zero rows discards the old items, so answers the user had switched are lost and
  // every row starts again from the answer in the list.
  grid->setRowCount(0);
  grid->setRowCount(int(lista.size()));
  const QLocale local(QLocale::Spanish, QLocale::Mexico);
  for (int r = 0; r < lista.size(); ++r) {
    grid->setItem(r, 0, numero(grid, r));
    QTableWidgetItem* fecha = celda(local.toString(lista[r].fecha, QLocale::LongFormat), false);
    // The date itself is kept beside its text, because festivos() reads it back from here.
    fecha->setData(Qt::UserRole, lista[r].fecha);
    grid->setItem(r, 1, fecha);
    grid->setItem(r, 2, celda(lista[r].descripcion, false));
    grid->setItem(r, kColIncluirFestivo, celda(lista[r].incluir, false, Qt::AlignHCenter));
    // These two cells show their own full text as a tooltip; the rest of the grid keeps the
    // general hint about double clicking.
    for (int c : {1, 2}) grid->item(r, c)->setToolTip(grid->item(r, c)->text());
  }
  // The long dates whole; a description wider than what is left shows whole in its tooltip.
  grid->resizeColumnToContents(1);
}

// The list always starts in the current year and is rebuilt in full on each change of the last
// year.
void TfrmNuevaEmpresa::seAnioOficialChange() {
  llenaFestivos(pgOficiales, FestivosOficiales(QDate::currentDate().year(), seAnioOficial->value()));
}

void TfrmNuevaEmpresa::seAnioNoOficialChange() {
  llenaFestivos(pgNoOficiales, FestivosNoOficiales(QDate::currentDate().year(), seAnioNoOficial->value()));
}

// Shared by the four catalogues and the calendar grid; sender() tells which one was clicked.
// Called directly, with no signal behind it, sender() is null and nothing happens.
void TfrmNuevaEmpresa::sgDepartamentosDblClick() { alterna(qobject_cast<QTableWidget*>(sender()), kColIncluir); }

void TfrmNuevaEmpresa::pgOficialesDblClick() { alterna(qobject_cast<QTableWidget*>(sender()), kColIncluirFestivo); }

void TfrmNuevaEmpresa::sgCalendariosSelectCell(int fila, int) {
  // The row is -1 when the grid has no current cell. The memo then keeps its last text.
  if (fila < 0 || fila >= sgCalendarios->rowCount()) return;
  mmCalendario->setPlainText(texto(sgCalendarios, fila, kColDescripcionCalendario));
}

void TfrmNuevaEmpresa::bbDataBaseClick() {
  QFileDialog dialogo(this, QString(), edDataBase->text(), QStringLiteral("fdb (*.fdb)"));
  // A name typed without an extension gets one: "Empresa" becomes "Empresa.fdb".
  dialogo.setDefaultSuffix(QStringLiteral("fdb"));
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  // Choosing a file here creates and deletes nothing. The question about an existing file belongs
  // to the run, so asking here would put it twice.
  dialogo.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
    edDataBase->setText(QDir::toNativeSeparators(dialogo.selectedFiles().first()));
}

// Must run on the window's thread, since it reads the widgets. The result is a plain value that
// the worker can use while the window goes on living.
RespuestasCreacion TfrmNuevaEmpresa::Respuestas() const {
  RespuestasCreacion r;
  // A server field left blank or with only spaces means the embedded engine.
  r.base.servidor = edServidor->text().trimmed().isEmpty() ? QStringLiteral("embedded") : edServidor->text().trimmed();
  r.base.puerto = sePuerto->value();
  r.base.baseDatos = QDir::fromNativeSeparators(edDataBase->text().trimmed());
  r.base.usuario = edAdministrador->text().trimmed();
  // Taken exactly as typed, unlike the user name and the path, because spaces can be part of a
  // password.
  r.base.password = edPasswordAdministrador->text();
  r.razonSocial = edRazonSocial->text();
  r.rfc = edRFC->text().trimmed();
  // The tick and the rows travel together. The rows are sent even when the box is ticked, so
  // whoever receives them has to look at the tick.
  r.departamentos = {cbDefinirDepartamentos->isChecked(), filas(sgDepartamentos)};
  r.puestos = {cbDefinirPuestos->isChecked(), filas(sgPuestos)};
  r.sucursales = {cbControlDeSucursales->isChecked(), filas(sgSucursales)};
  r.centrosDeCosto = {cbControlDeCentrosDeCosto->isChecked(), filas(sgCentrosDeCosto)};
  r.calendarios = {cbDefinirCalendarios->isChecked(), filas(sgCalendarios)};
  r.oficiales = festivos(pgOficiales);
  r.noOficiales = festivos(pgNoOficiales);
  r.sistemaNomina = grupoSistemaNomina->checkedId();
  r.login = edNombreDeUsuario->text();
  r.passwordLogin = password_;
  return r;
}

void TfrmNuevaEmpresa::bbCreaDataBaseClick() {
  // One run at a time, and none after a successful one. A failed run leaves both flags false, so
  // it can be repeated.
  if (corriendo_ || creada_) return;
  struct Final {
    bool completa = false;
    bool passwordAsignado = false;
  };
  // Respuestas() is evaluated in the capture, here on the window's thread, before the worker
  // starts. The worker's lambda captures ventanilla_ and not the wizard, so it does not touch the
  // widgets directly.
  const bool iniciada = trabajo_->Tarea(
      [r = Respuestas(), v = ventanilla_](PasoTerminal&) {
        Interlocutor yo;
        // The box has nothing to ask, and true only satisfies the type Pide expects. The call
        // still holds the worker until the user closes the box.
        yo.informa = [v](const QString& t) {
          v->Pide([t](QWidget* w) { return mensajes::Informacion(w, kTitulo, t), true; });
        };
        yo.error = [v](const QString& t) { v->Pide([t](QWidget* w) { return mensajes::Error(w, kTitulo, t), true; }); };
        // Only the Yes button gives true. An empty title is replaced by the program's own.
        yo.pregunta = [v](const QString& titulo, const QString& t) {
          return v->Pide([titulo, t](QWidget* w) {
            return mensajes::Pregunta(w, titulo.isEmpty() ? kTitulo : titulo, t) == mensajes::Si;
          });
        };
        // The worker does not wait here, so frequent reports do not slow it down to the pace of
        // the window.
        yo.progreso = [v](const QString& fase, int hechos, int total) { v->Avance(fase, hechos, total); };
        CreacionEmpresa creacion(r, yo);
        const bool completa = creacion.Corre();
        return Final{completa, creacion.PasswordAsignado()};
      },
      this, [this](const Final& f) { creacionTerminada(f.completa, f.passwordAsignado); });
  // If the task was not started, no state has changed and the button stays usable.
  if (!iniciada) return;
  // The boxes and progress are queued calls, handled once this method has returned to the event
  // loop, so they find the flag already set.
  corriendo_ = true;
  bbCreaDataBase->setEnabled(false);
  actualizaNavegacion();
}

void TfrmNuevaEmpresa::muestraAvance(const QString& fase, int hechos, int total) {
  // A report still in the queue when the run ends would otherwise bring back the bar that
  // creacionTerminada has hidden.
  if (!corriendo_) return;
  lblFase->setText(fase);
  pbCreacion->show();
  // QProgressBar shows a busy animation when its range is 0 to 0. With a total of 0 the range
  // becomes 0 to 1 and the bar stays a normal one.
  pbCreacion->setRange(0, qMax(total, 1));
  pbCreacion->setValue(hechos);
}

void TfrmNuevaEmpresa::creacionTerminada(bool completa, bool passwordAsignado) {
  // Cleared before anything else, because IrA refuses to change pages while a run is on.
  corriendo_ = false;
  pbCreacion->hide();
  lblFase->clear();
  if (!completa) {
    // The run may be tried again: an existing file is asked about first.
    bbCreaDataBase->setEnabled(true);
    actualizaNavegacion();
    return;
  }
  // Must be set before IrA(wzFin): Alcanzable lets that page through only once the company has
  // been created.
  creada_ = true;
  // When the run did not assign the password, showing it would mislead the user, so the field says
  // that the user's current one still applies.
  if (passwordAsignado) {
    edClaveDeAcceso->setText(password_);
  } else {
    edClaveDeAcceso->clear();
    edClaveDeAcceso->setPlaceholderText(QStringLiteral("La contraseña actual del usuario"));
  }
  IrA(wzFin);
}

// Before the creation every page except wzFin can be reached. Afterwards only wzFin can, so the
// answers can no longer be changed.
bool TfrmNuevaEmpresa::Alcanzable(QWidget* p) const { return creada_ ? p == wzFin : p != wzFin; }

QWidget* TfrmNuevaEmpresa::PaginaActual() const { return JvWizard->currentWidget(); }

// All navigation passes through here, so callers need not check the run or whether the page can be
// reached. A null or refused page leaves the current one, and the buttons are refreshed either
// way.
void TfrmNuevaEmpresa::IrA(QWidget* p) {
  if (!corriendo_ && p && Alcanzable(p)) JvWizard->setCurrentWidget(p);
  actualizaNavegacion();
}

void TfrmNuevaEmpresa::actualizaNavegacion() {
  QWidget* actual = PaginaActual();
  const QVector<QWidget*> todas = paginas();
  for (int i = 0; i < wrOpciones->count(); ++i) {
    QListWidgetItem* item = wrOpciones->item(i);
    const bool si = Alcanzable(todas[i]);
    item->setFlags(si ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    // Selecting the row from code does not emit itemClicked, so this does not start another
    // navigation.
    if (todas[i] == actual) wrOpciones->setCurrentItem(item);
  }
  wrOpciones->setEnabled(!corriendo_);
  const bool datos = actual == wzArchivoDeDatos;
  const bool fin = actual == wzFin;
  // The data page keeps only Back and Cancel, because the way forward from it is to create the
  // database. The last page swaps Back for the finish button.
  const bool comun = !datos && !fin;
  btnPrimera->setVisible(comun);
  btnUltima->setVisible(comun);
  btnSiguiente->setVisible(comun);
  btnAyuda->setVisible(comun);
  btnAtras->setVisible(!fin);
  btnFin->setVisible(fin);
  const int i = int(todas.indexOf(actual));
  // The index test comes before the access and keeps it in range. On the first page i is 0, so
  // Back is off. On the last one i is 8 and page 7 can no longer be reached, so it is off there
  // too.
  btnAtras->setEnabled(!corriendo_ && i > 0 && Alcanzable(todas[i - 1]));
  btnSiguiente->setEnabled(!corriendo_ && i + 1 < todas.size() && Alcanzable(todas[i + 1]));
  btnCancelar->setEnabled(!corriendo_);
}

void TfrmNuevaEmpresa::btnPrimeraClick() {
  for (QWidget* p : paginas())
    if (Alcanzable(p)) return IrA(p);
}

// Searches from the end. Before the creation wzFin is skipped and the data page is the last one;
// afterwards wzFin itself is found.
void TfrmNuevaEmpresa::btnUltimaClick() {
  const QVector<QWidget*> todas = paginas();
  for (auto it = todas.crbegin(); it != todas.crend(); ++it)
    if (Alcanzable(*it)) return IrA(*it);
}

void TfrmNuevaEmpresa::btnAtrasClick() {
  const QVector<QWidget*> todas = paginas();
  const int i = int(todas.indexOf(PaginaActual()));
  if (i > 0) IrA(todas[i - 1]);
}

void TfrmNuevaEmpresa::btnSiguienteClick() {
  const QVector<QWidget*> todas = paginas();
  const int i = int(todas.indexOf(PaginaActual()));
  // On the data page the next one is wzFin, which IrA refuses until the company exists.
  if (i + 1 < todas.size()) IrA(todas[i + 1]);
}

void TfrmNuevaEmpresa::JvWizardHelpButtonClick() {
  ayuda::Abre(this, QStringLiteral("TornixDB25"), QStringLiteral("Nueva Empresa"));
}

// Closing goes through closeEvent and, by WA_DeleteOnClose, ends in the deletion of the wizard.
// Nothing may use it after that.
void TfrmNuevaEmpresa::JvWizardFinishButtonClick() { close(); }

void TfrmNuevaEmpresa::JvWizardCancelButtonClick() { close(); }

// During a run the window has to stay: it is the parent of the worker's boxes and the receiver of
// its result.
void TfrmNuevaEmpresa::closeEvent(QCloseEvent* e) {
  if (corriendo_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Esc reaches a QDialog through reject() and not through closeEvent, so the same guard is needed
// here.
void TfrmNuevaEmpresa::reject() {
  if (corriendo_) return;
  QDialog::reject();
}

// The main form receives a function that makes a new wizard, with that form as its parent, on each
// call. The pointer is valid only until the wizard closes.
void registraAsistente() {
  TMainForm::RegistraAsistente([](TMainForm& main) -> QDialog* { return new TfrmNuevaEmpresa(&main); });
}

}  // namespace tornix::db25
