/*
 * Edits the scheduled programs of one process kind, given by cfg_.tipoProceso, and optionally the
 * terminals each applies to. The left grid lists the programs; focusing a row runs RefreshData,
 * which fills the day, the time and the terminal ticks. The buttons take the values back from
 * those widgets, write them through a ProgramasDB and bring the grid up to date. lblIDPrograma
 * holds the number of the program being edited, and an empty label means there is none. InitDatos
 * must run after construction to connect and load the lists.
 */
#include "Programas.h"

#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");
}

// The connection name carries the process kind, so frames of different kinds do not share one:
// kind 3 uses "Programas3".
TfraProgramas::TfraProgramas(QWidget* owner, const Config& cfg)
    : QFrame(owner), conexion_(QStringLiteral("Programas%1").arg(cfg.tipoProceso)), cfg_(cfg) {
  // The clock is a replaceable function; btnNuevoClick takes the day and time of a new program
  // from it.
  reloj = [] { return QDateTime::currentDateTime(); };
  carpeta_ = carpetaInstalacion();

  auto* raiz = new QHBoxLayout(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  raiz->addWidget(split);

  modeloProgramas_ = new ModeloLista<EntradaPrograma>(
      {{QStringLiteral("ID Programa"), [](const EntradaPrograma& e) { return QVariant(e.idPrograma); }},
       {QStringLiteral("Día"), [](const EntradaPrograma& e) { return QVariant(NombreDia(e.dia)); }},
       {QStringLiteral("Hora"),
        [](const EntradaPrograma& e) { return QVariant(e.hora.toString(QStringLiteral("HH:mm"))); }},
       {QStringLiteral("Núm. Día"), [](const EntradaPrograma& e) { return QVariant(e.dia); }},
       {QStringLiteral("Tipo Proceso"), [](const EntradaPrograma& e) { return QVariant(e.tipoProceso); }},
       {QStringLiteral("Descripción"), [](const EntradaPrograma& e) { return QVariant(e.descripcion); }}},
      this);
  gcProgramas = new GridKit(split);
  gcProgramas->setObjectName(QStringLiteral("gcProgramas"));
  gcProgramas->setModel(modeloProgramas_);
  gcProgramas->setResumen(0, GridKit::Resumen::Cuenta);
  split->addWidget(gcProgramas);

  auto* derecha = new QWidget(split);
  auto* col = new QVBoxLayout(derecha);
  auto* panel = new QGridLayout;
  panel->addWidget(new QLabel(QStringLiteral("Programa ID:")), 0, 0);
  lblIDPrograma = new QLabel;
  lblIDPrograma->setObjectName(QStringLiteral("lblIDPrograma"));
  panel->addWidget(lblIDPrograma, 0, 1);
  auto* sLabel3 = new QLabel(cfg.textoDia);
  sLabel3->setObjectName(QStringLiteral("sLabel3"));
  panel->addWidget(sLabel3, 1, 0);
  cbDias = new QComboBox;
  cbDias->setObjectName(QStringLiteral("cbDias"));
  // Index 0 holds day 1 and index 6 holds day 7, so code that reads or sets the combo shifts by
  // one.
  for (int d = 1; d <= 7; ++d) cbDias->addItem(NombreDia(d));
  panel->addWidget(cbDias, 1, 1);
  auto* sLabel2 = new QLabel(QStringLiteral("a las"));
  sLabel2->setObjectName(QStringLiteral("sLabel2"));
  panel->addWidget(sLabel2, 1, 2);
  teHora = new QTimeEdit;
  teHora->setObjectName(QStringLiteral("teHora"));
  teHora->setDisplayFormat(QStringLiteral("HH:mm"));
  panel->addWidget(teHora, 1, 3);
  auto* botones = new QHBoxLayout;
  const BarraCatalogo barra = BotonesCatalogo(this, botones);
  btnNuevo = barra.nuevo;
  btnGuardar = barra.guardar;
  btnSuprimir = barra.suprimir;
  botones->addStretch();
  col->addLayout(panel);
  col->addLayout(botones);
  pnlExtras = new QVBoxLayout;
  col->addLayout(pnlExtras);

  // Without terminals there is no model, tick column or grid for them, so the methods below test
  // for these before using them.
  if (cfg.conTerminales) {
    cbSelTerminales = new QCheckBox(QStringLiteral("Sel"));
    cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
    cbSelTerminales->setChecked(true);
    col->addWidget(cbSelTerminales);
    modeloTerminales_ = new ModeloLista<TerminalGrid>(
        {{QStringLiteral("Estación"), [](const TerminalGrid& t) { return QVariant(t.estacion); }},
         {QStringLiteral("Descripción"), [](const TerminalGrid& t) { return QVariant(t.descripcion); }},
         {QStringLiteral("IP"), [](const TerminalGrid& t) { return QVariant(t.ip); }},
         {QStringLiteral("Modelo"), [](const TerminalGrid& t) { return QVariant(t.modelo); }},
         {QStringLiteral("Serial"), [](const TerminalGrid& t) { return QVariant(t.serial); }}},
        this);
    // sel_ wraps the terminal model and keeps the ticks. Its marca and marcado take rows of
    // modeloTerminales_, so a cell of the view has to go through filaFuente first.
    sel_ = new ColumnaSel(this);
    sel_->setSourceModel(modeloTerminales_);
    gcTerminales = new GridKit(derecha);
    gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
    gcTerminales->setModel(sel_);
    col->addWidget(gcTerminales, 1);
    connect(cbSelTerminales, &QCheckBox::clicked, this, &TfraProgramas::cbSelTerminalesClick);
    // The check box of the "Sel" cell is not edited in place: a click anywhere in
    // the cell toggles it once.
    connect(gcTerminales->tabla(), &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
      // Keeps the tick as it was before the click, for gcTerminalesDBTableViewCellClick to invert.
      const int f = gcTerminales->filaFuente(i);
      selAlPresionar_ = f >= 0 && sel_->marcado(f);
      presionado_ = true;
    });
    connect(gcTerminales->tabla(), &QAbstractItemView::clicked, this, &TfraProgramas::gcTerminalesDBTableViewCellClick);
  } else {
    col->addStretch();
  }
  split->addWidget(derecha);

  connect(btnNuevo, &QPushButton::clicked, this, &TfraProgramas::btnNuevoClick);
  connect(btnGuardar, &QPushButton::clicked, this, &TfraProgramas::btnGuardarClick);
  connect(btnSuprimir, &QPushButton::clicked, this, &TfraProgramas::btnSuprimirClick);
  // Connected once the grid has its model, because a Qt view gets a new selection model when its
  // model is replaced.
  connect(gcProgramas->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfraProgramas::gcProgramasDBTableViewFocusedRecordChanged);
  auto* ActionRefresh = new QAction(this);
  ActionRefresh->setObjectName(QStringLiteral("ActionRefresh"));
  ActionRefresh->setShortcut(Qt::Key_F5);
  // F5 acts only while the focus is in this frame or its children. With a window-wide shortcut,
  // two such frames in one window would make the key ambiguous and neither action would be
  // triggered.
  ActionRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(ActionRefresh);
  connect(ActionRefresh, &QAction::triggered, this, &TfraProgramas::ActionRefreshExecute);
}

TfraProgramas::~TfraProgramas() = default;

// Builds a light accessor for each call on the shared conexion_, so ConnectDB has to come first.
ProgramasDB TfraProgramas::db() const { return ProgramasDB(conexion_, cfg_.tipoProceso, cfg_.contexto); }

void TfraProgramas::InitDatos() {
  if (ConnectDB()) {
    if (!OpenDataProgramas()) Bitacora(cfg_.contextoConexion, QStringLiteral("Error al abrir la tabla de Programas"));
    if (gcTerminales) {
      if (OpenDataTerminales()) {
        // Ticks every terminal as a starting point. This lasts only while there are no programs;
        // otherwise focusing row 0 below replaces the ticks with those stored for that program.
        sel_->marcaTodos(true);
        gcTerminales->tabla()->resizeColumnToContents(0);
      } else {
        Bitacora(cfg_.contextoConexion, QStringLiteral("Error al abrir la tabla de Terminales"));
      }
    }
  }
  if (modeloProgramas_->rowCount() > 0) EnfocaFilaPrograma(0);
}

bool TfraProgramas::ConnectDB() {
  const ResultadoConexion r = tornix::ConnectDB(conexion_, cfg_.contextoConexion);
  // Only a failure of the connection itself opens a message here; any other failure is told to the
  // caller by the false result alone.
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, kTitulo, cfg_.textoErrorConexion + QStringLiteral("\r\r") + r.error);
  return r.ok();
}

bool TfraProgramas::OpenDataProgramas() {
  Resultado<QVector<EntradaPrograma>> lista = db().Programas();
  // A failed read gives an empty list, so the grid is emptied and does not keep rows from an
  // earlier load.
  modeloProgramas_->ponFilas(lista.valorO({}));
  return lista.ok();
}

bool TfraProgramas::OpenDataTerminales() {
  if (!modeloTerminales_) return false;
  Resultado<QVector<TerminalGrid>> lista = db().Terminales();
  modeloTerminales_->ponFilas(lista.valorO({}));
  gcTerminales->tabla()->resizeColumnsToContents();
  return lista.ok();
}

int TfraProgramas::FilaProgramaActual() const { return gcProgramas->filaActual(); }

// Takes a row of modeloProgramas_ and maps it to the view through the grid's proxy. A row that the
// proxy does not show maps to an invalid index, and then the focus and the fields stay as they
// are.
void TfraProgramas::EnfocaFilaPrograma(int fila) {
  const QModelIndex fuente = modeloProgramas_->index(fila, 0);
  const QModelIndex vista = gcProgramas->proxy()->mapFromSource(fuente);
  if (!vista.isValid()) return;
  gcProgramas->tabla()->setCurrentIndex(vista);
  // Setting the current index signals only when the row changes, so this call covers a row that
  // was already current but has new data.
  RefreshData();
}

void TfraProgramas::RefreshData() {
  // Cleared before the empty check, so that with no programs the buttons read number 0 and refuse
  // to act.
  lblIDPrograma->clear();
  if (modeloProgramas_->rowCount() == 0) return;
  int fila = FilaProgramaActual();
  // With no current row, the first one is shown.
  if (fila < 0) fila = 0;
  const EntradaPrograma& e = modeloProgramas_->fila(fila);
  lblIDPrograma->setText(QString::number(e.idPrograma));
  if (e.dia >= 1 && e.dia <= 7) cbDias->setCurrentIndex(e.dia - 1);
  teHora->setTime(e.hora);
  if (!modeloTerminales_) return;
  for (int r = 0; r < modeloTerminales_->rowCount(); ++r)
    sel_->marca(r, ExisteProgramaTerminal(e.idPrograma, cfg_.tipoProceso, teHora->time(), cbDias->currentIndex() + 1,
                                          modeloTerminales_->fila(r).estacion));
}

// Finds a row by number, day name and time to the minute, then focuses it. Times are compared as
// HH:mm text, so 08:30:45 matches 08:30:00. Without a match nothing changes.
void TfraProgramas::RefreshNewData(int idPrograma, const QString& dia, const QTime& hora) {
  for (int r = 0; r < modeloProgramas_->rowCount(); ++r) {
    const EntradaPrograma& e = modeloProgramas_->fila(r);
    if (e.idPrograma == idPrograma && NombreDia(e.dia) == dia.trimmed() &&
        e.hora.toString(QStringLiteral("HH:mm")) == hora.toString(QStringLiteral("HH:mm"))) {
      EnfocaFilaPrograma(r);
      gcProgramas->tabla()->setFocus();
      return;
    }
  }
}

int TfraProgramas::MaxIDPrograma() { return db().MaxIDPrograma(); }
bool TfraProgramas::ExistePrograma(int dia, int tipoProceso, int idPrograma, const QTime& hora) {
  return db().ExistePrograma(dia, tipoProceso, idPrograma, hora);
}
bool TfraProgramas::ExisteIDPrograma(int idPrograma) { return db().ExisteIDPrograma(idPrograma); }
bool TfraProgramas::InsertPrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia) {
  return db().InsertPrograma(idPrograma, tipoProceso, hora, dia);
}
bool TfraProgramas::UpdatePrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia) {
  return db().UpdatePrograma(idPrograma, tipoProceso, hora, dia);
}
bool TfraProgramas::DeletePrograma(int idPrograma) { return db().DeletePrograma(idPrograma); }
bool TfraProgramas::DeleteProgramaTerminal(int idPrograma) { return db().DeleteProgramaTerminal(idPrograma); }
bool TfraProgramas::InsertProgramaTerminal(int idPrograma, int estacion, const QTime& hora, int dia, int tipoProceso) {
  return db().InsertProgramaTerminal(idPrograma, estacion, hora, dia, tipoProceso);
}
bool TfraProgramas::ExisteProgramaTerminal(int idPrograma, int tipoProceso, const QTime& hora, int dia, int estacion) {
  return db().ExisteProgramaTerminal(idPrograma, tipoProceso, hora, dia, estacion);
}

// Replaces the terminals of a program: its stored rows are deleted, then one is inserted per
// ticked terminal. With stations 1, 2 and 3 in the grid and 1 and 3 ticked, the inserts are for 1
// and 3. If the delete fails, nothing is inserted, so old and new rows do not mix.
void TfraProgramas::ActualizaProgramaTerminales(int idPrograma, int dia, const QTime& hora) {
  if (!modeloTerminales_) return;
  if (!DeleteProgramaTerminal(idPrograma)) {
    mensajes::Error(this, QStringLiteral("Tornix Sever"),
                    QStringLiteral("Error al actualizar los datos, consulte la bitacora"));
    return;
  }
  for (int r = 0; r < modeloTerminales_->rowCount(); ++r)
    if (sel_->marcado(r))
      InsertProgramaTerminal(idPrograma, modeloTerminales_->fila(r).estacion, hora, dia, cfg_.tipoProceso);
}

void TfraProgramas::btnNuevoClick() {
  const int id = MaxIDPrograma();
  if (id < 1) {  // the number could not be read (logged): no entry without a number
    mensajes::Error(this, kTitulo, QStringLiteral("Error al actualizar los datos, consulte la bitacora"));
    return;
  }
  const QDateTime ahora = reloj();
  const int dia = NumeroDia(ahora.date());
  // The present minute may be taken, so the accessor picks the time, and that same value goes to
  // the insert, the terminals and the search for the new row.
  const QTime hora = db().PrimerMinutoLibre(dia, id, ahora.time());
  if (!InsertPrograma(id, cfg_.tipoProceso, hora, dia)) return;
  // The ticks now on screen become those of the new program. They must be written before
  // RefreshNewData, which reloads them from the stored rows.
  ActualizaProgramaTerminales(id, dia, hora);
  OpenDataProgramas();
  // Puts the name of the new day in the combo, since RefreshNewData compares names: day 3 selects
  // index 2, whose text is NombreDia(3).
  cbDias->setCurrentIndex(dia - 1);
  RefreshNewData(id, cbDias->currentText(), hora);
}

void TfraProgramas::btnGuardarClick() {
  // An empty label converts to 0, which stands for no program.
  const int id = lblIDPrograma->text().trimmed().toInt();
  if (id == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Para generar un nuevo programa oprima el botón Nuevo"));
    return;
  }
  const QTime hora = teHora->time();
  const int dia = cbDias->currentIndex() + 1;
  // A match ends the save before anything is written.
  if (ExistePrograma(dia, cfg_.tipoProceso, id, hora)) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Ya existe un Programa con estas características"));
    return;
  }
  const bool ok = ExisteIDPrograma(id) ? UpdatePrograma(id, cfg_.tipoProceso, hora, dia)
                                       : InsertPrograma(id, cfg_.tipoProceso, hora, dia);
  if (ok) ActualizaProgramaTerminales(id, dia, hora);
  int fila = FilaProgramaActual();
  if (fila < 0 && modeloProgramas_->rowCount() > 0) fila = 0;
  if (fila >= 0) {
    // Starts from a copy of the row, so that fields not edited here, such as descripcion, keep
    // their values in the grid.
    EntradaPrograma e = modeloProgramas_->fila(fila);
    e.idPrograma = id;
    e.dia = dia;
    e.hora = hora;
    modeloProgramas_->cambiaFila(fila, e);
  }
}

void TfraProgramas::btnSuprimirClick() {
  const int id = lblIDPrograma->text().trimmed().toInt();
  if (id == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay un Programa seleccionado"));
    return;
  }
  if (mensajes::Pregunta(this, kTitulo, QStringLiteral("¿Desea suprimir este registro?")) != mensajes::Si) return;
  // The program goes first: if its delete fails, its terminal rows are left alone and the list is
  // not reloaded.
  if (!DeletePrograma(id)) return;
  DeleteProgramaTerminal(id);
  OpenDataProgramas();
  if (modeloProgramas_->rowCount() > 0) EnfocaFilaPrograma(0);
  // On an empty list this is the only refresh, and it clears the deleted number from the label.
  RefreshData();
}

void TfraProgramas::cbSelTerminalesClick() {
  if (sel_) sel_->marcaTodos(cbSelTerminales->isChecked());
}

void TfraProgramas::gcTerminalesDBTableViewCellClick(const QModelIndex& celda) {
  if (!sel_ || !celda.isValid()) return;
  const QString titulo = celda.model()->headerData(celda.column(), Qt::Horizontal).toString();
  if (titulo != QLatin1String("Sel")) return;
  const int f = gcTerminales->filaFuente(celda);
  // Inverts the tick seen at the press, not the present one. A terminal unticked at the press ends
  // up ticked even if the tick changed between press and click. Without a recorded press the
  // present tick is inverted.
  if (f >= 0) sel_->marca(f, presionado_ ? !selAlPresionar_ : !sel_->marcado(f));
  presionado_ = false;
}

void TfraProgramas::gcProgramasDBTableViewFocusedRecordChanged() { RefreshData(); }

void TfraProgramas::ActionRefreshExecute() {
  OpenDataProgramas();
  OpenDataTerminales();
  // The reloads fill the two models only; this restores the fields and ticks of the current
  // program from the stored data.
  RefreshData();
}

void TfraProgramas::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  if (gcTerminales) gcTerminales->tabla()->resizeColumnsToContents();
}

// Adds a button below the catalog buttons, in call order. The frame owns it, and the returned
// pointer is for further setup by the caller.
QPushButton* TfraProgramas::BotonManual(const QString& nombre, const QString& texto, std::function<void()> accion) {
  auto* b = new QPushButton(texto, this);
  b->setObjectName(nombre);
  pnlExtras->addWidget(b);
  // The action is captured by value, so it lives as long as the connection. It is tested because
  // calling an empty std::function throws.
  connect(b, &QPushButton::clicked, this, [accion] {
    if (accion) accion();
  });
  return b;
}

}  // namespace tornix
