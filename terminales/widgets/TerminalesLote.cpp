/*
 * Applies one operation to the ticked terminals of a modal dialog, with the slow work on a worker
 * thread and the widgets on the window's thread. The list is read on the worker and shown in the
 * grid; a run then copies the ticked rows into a fixed list and gives it to TrabajoTerminales. The
 * worker reports by position in that list, and filasCorrida_ turns the position back into a grid
 * row. List reads and runs share one worker and one end signal, so corrida_, leyendo_ and
 * otraLectura_ tell which is pending. A list asked for while the worker is busy is read
 * afterwards.
 */
#include "TerminalesLote.h"

#include "Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "terminales/EstacionesDB.h"
#include "shared/Instalacion.h"
#include "terminales/TerminalEnroll.h"
#include "shared/widgets/Mensajes.h"
#include "zkem/sdk/SesionTerminal.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix {

namespace lote {

// The two sets give code 4 different meanings: no records when reading, a refused key when
// writing, which is why reading uses 6 for the key. For example, (Lectura, 0, 12, 3) gives "OK.
// Leidos: 12 Nuevos: 3". A code without a case, such as Falla (-1), becomes "Error".
QString TextoResultado(Conjunto c, int codigo, int leidos, int nuevos) {
  if (c == Conjunto::Lectura) {
    switch (codigo) {
      case 0: return QStringLiteral("OK. Leidos: %1 Nuevos: %2").arg(leidos).arg(nuevos);
      case 3: return QStringLiteral("Sin conexión");
      case 4: return QStringLiteral("No hay registros por leer");
      case 6: return QStringLiteral("Terminal Protegida por password");
      default: return QStringLiteral("Error");
    }
  }
  switch (codigo) {
    case 0: return QStringLiteral("OK");
    case 3: return QStringLiteral("Sin conexión");
    case 4: return QStringLiteral("Terminal Protegida por password");
    default: return QStringLiteral("Error");
  }
}

// The false keeps this lookup from opening a closed connection: the query runs on it as it stands,
// and a failure is logged by the other overload.
int TraePassword(const Conexion& c, int estacion, const QString& contexto) {
  return TraePassword(QSqlDatabase::database(c.nombre(), false), estacion, contexto);
}

// A failed read is logged and becomes 0, so ConectaTerminal still tries the terminal and reports
// what the terminal itself answers.
int TraePassword(const QSqlDatabase& db, int estacion, const QString& contexto) {
  const Resultado<int> r = enrol::TraePassword(db, estacion);
  if (!r) Bitacora(contexto, QStringLiteral("Error al leer la tabla|Error: "), r.error());
  return r.valorO(0);
}

// Each button calls its GridKit export through a member pointer, so a further format takes one
// more row in the table. The buttons are created without a parent and get one from the widget that
// holds `barra`.
void BotonesExporta(QBoxLayout* barra, GridKit* grid, const QString& titulo) {
  struct Boton {
    const char* nombre;
    const char* texto;
    const char* hint;
    void (GridKit::*exporta)(const QString&);
  };
  static const Boton botones[] = {{"btnExportaExcel", "Excel", "Exporta a Excel", &GridKit::exportaExcel},
                                  {"btnExportaXLM", "XML", "Exporta a XLM", &GridKit::exportaXML},
                                  {"btnExportaTXT", "TXT", "Exporta a TXT", &GridKit::exportaTXT},
                                  {"btnExportaHTML", "HTML", "Exporta a HTML", &GridKit::exportaHTML}};
  for (const Boton& b : botones) {
    auto* boton = new QPushButton(QString::fromLatin1(b.texto));
    boton->setObjectName(QString::fromLatin1(b.nombre));
    boton->setToolTip(QString::fromLatin1(b.hint));
    // The grid is the context object of the connection, so a button that outlives it no longer
    // calls into it. The title is captured by value because the click comes long after this
    // function returned.
    QObject::connect(boton, &QPushButton::clicked, grid, [grid, titulo, f = b.exporta] { (grid->*f)(titulo); });
    barra->addWidget(boton);
  }
}

bool UpdatePassword(const Conexion& c, int estacion, const QString& clave, const QString& contexto) {
  return UpdatePassword(c.db(), estacion, clave, contexto);
}

// Two different outcomes end in false: the statement failed (r holds an error), or it ran but
// found no such station (r holds false). The log line keeps them apart, and only a true inside r
// counts as stored.
bool UpdatePassword(const QSqlDatabase& db, int estacion, const QString& clave, const QString& contexto) {
  const Resultado<bool> r = estacionesdb::ActualizaPassword(db, estacion, clave);
  if (r && *r) return true;
  Bitacora(contexto, QStringLiteral("Error al actualizar el password|Error: "),
           r ? QStringLiteral("La estación ya no existe") : r.error());
  return false;
}

}  // namespace lote

namespace {
// Values a routine sends to its row besides the member's columns (0 and up).
constexpr int kDatoStatus = -1;
// Model and serial travel together as a two-item string list, so the row changes once for both. A
// new special value needs a negative number of its own, because AlDato takes the rest as column
// indexes.
constexpr int kDatoTerminal = -2;
}  // namespace

PasoLote::PasoLote(PasoTerminal& p, const TfrmTerminalesLote& d)
    : ip(p.Terminal().ip), estacion(p.Terminal().estacion), paso_(p), d_(d) {}

void PasoLote::Status(const QString& texto) { paso_.Dato(kDatoStatus, texto); }
void PasoLote::PonCelda(int columna, const QVariant& valor) { paso_.Dato(columna, valor); }
void PasoLote::PonTerminal(const QString& modelo, const QString& serial) {
  paso_.Dato(kDatoTerminal, QStringList{modelo, serial});
}
// Reads the dialog's atomic flag, because the window's thread sets it while the worker is inside a
// routine.
bool PasoLote::Interrumpido() const { return d_.interrumpida_; }
QSqlDatabase PasoLote::db() { return paso_.BaseDatos(d_.Contexto()); }
// Reads the key from the database at each connection, because the rows kept by the window have
// theirs cleared.
int PasoLote::TraePassword() { return lote::TraePassword(db(), estacion, d_.Contexto()); }

// The outputs are written only after a successful connection; on any other code `modelo` and
// `serial` keep what the caller had in them.
int PasoLote::ConectaTerminal(SesionTerminal& sesion, QString& modelo, QString& serial) {
  const int r = ConectaTerminal(sesion);
  if (r != lote::Ok) return r;
  sesion->GetProductCode(1, modelo);
  sesion->GetSerialNumber(1, serial);
  return lote::Ok;
}

// The detailed reason goes to the status line, while the returned code gives the short text of the
// row. A refused key is 6 for the reading set and 4 for the writing set; returning 4 while reading
// would show "No hay registros por leer". Any other failure becomes 3 in both sets.
int PasoLote::ConectaTerminal(SesionTerminal& sesion) {
  const auto r = sesion.Conecta(ip, TraePassword());
  if (r != SesionTerminal::Resultado::Conectada) {
    const int codigo = sesion.CodigoError();
    if (codigo == CZKEM::ErrClave) {
      Status(QStringLiteral("Terminal protegida por password de seguridad"));
      return d_.Conjunto() == lote::Conjunto::Lectura ? lote::ClaveLectura : lote::ClaveEscritura;
    }
    Status(TextoFallaTerminal(QStringLiteral("No se pudo establecer la conexión con la terminal ") + ip, codigo));
    return lote::SinConexion;
  }
  return lote::Ok;
}

TfrmTerminalesLote::TfrmTerminalesLote(QWidget* parent, const Config& cfg)
    : QDialog(parent),
      cfg_(cfg),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Lote ") + cfg.contexto)) {
  setWindowTitle(cfg.caption);
  setModal(true);
  carpeta_ = carpetaInstalacion() + QDir::separator();
  auto* raiz = new QVBoxLayout(this);
  pnlArriba = new QVBoxLayout;
  raiz->addLayout(pnlArriba);

  auto* barra = new QHBoxLayout;
  cbSelTerminales = new QCheckBox(QStringLiteral("Sel"));
  cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
  barra->addWidget(cbSelTerminales);
  barra->addStretch();
  btnAccion = new QPushButton(cfg.textoAccion);
  btnAccion->setObjectName(cfg.accion);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  barra->addWidget(btnAccion);
  barra->addWidget(btnCancelar);
  raiz->addLayout(barra);

  using Col = ModeloLista<FilaLote>::Columna;
  // The order of these six columns is a contract: nombres_ below lists their names in the same
  // order, and PonCelda counts the member's columns from 6.
  QVector<Col> columnas{
      {QStringLiteral("Status"), [](const FilaLote& f) { return QVariant(f.status); }},
      {QStringLiteral("Estación"), [](const FilaLote& f) { return QVariant(f.terminal.estacion); }},
      {QStringLiteral("Descripción"), [](const FilaLote& f) { return QVariant(f.terminal.descripcion); }},
      {QStringLiteral("IP"), [](const FilaLote& f) { return QVariant(f.terminal.ip); }},
      {QStringLiteral("Modelo"), [](const FilaLote& f) { return QVariant(f.terminal.modelo); }},
      {QStringLiteral("Serial"), [](const FilaLote& f) { return QVariant(f.terminal.serial); }}};
  nombres_ = QStringList{QStringLiteral("columnStatus"), QStringLiteral("Estacion"), QStringLiteral("Descripcion"),
                         QStringLiteral("IP"),           QStringLiteral("Modelo"),   QStringLiteral("Serial")};
  // Member column i gets index 6 + i in both the model and nombres_. The lambda captures i by
  // value, since it is called long after the loop ended, and value(i) gives an invalid QVariant,
  // shown blank, when the row has no such item.
  for (int i = 0; i < cfg.columnas.size(); ++i) {
    columnas.push_back({cfg.columnas[i].caption, [i](const FilaLote& f) { return f.extras.value(i); }});
    nombres_ << cfg.columnas[i].nombre;
  }
  modelo_ = new ModeloLista<FilaLote>(columnas, this);
  // The ticks live in this layer between modelo_ and the grid. It puts "Sel" in front, so a column
  // of modelo_ appears one place further right in the grid.
  sel_ = new ColumnaSel(this);
  sel_->setSourceModel(modelo_);
  gcTerminales = new GridKit(this);
  gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
  gcTerminales->setModel(sel_);
  raiz->addWidget(gcTerminales, 1);
  pnlAbajo = new QVBoxLayout;
  raiz->addLayout(pnlAbajo);
  pnlStatus = new QLabel;
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  raiz->addWidget(pnlStatus);
  resize(760, 480);

  connect(cbSelTerminales, &QCheckBox::clicked, this, &TfrmTerminalesLote::cbSelTerminalesClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmTerminalesLote::btnCancelarClick);
  connect(btnAccion, &QPushButton::clicked, this, &TfrmTerminalesLote::Ejecuta);
  // Remembers the tick as it was when the mouse went down. The click handler sets the opposite of
  // that value, so the result is one toggle even if the tick already changed between press and
  // click.
  connect(gcTerminales->tabla(), &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
    const int f = gcTerminales->filaFuente(i);
    selAlPresionar_ = f >= 0 && sel_->marcado(f);
    presionado_ = true;
  });
  connect(gcTerminales->tabla(), &QAbstractItemView::clicked, this,
          &TfrmTerminalesLote::gcTerminalesDBTableViewCellClick);
  connect(trabajo_.get(), &TrabajoTerminales::Inicia, this, &TfrmTerminalesLote::AlIniciarTerminal);
  connect(trabajo_.get(), &TrabajoTerminales::Dato, this, &TfrmTerminalesLote::AlDato);
  connect(trabajo_.get(), &TrabajoTerminales::Terminado, this, &TfrmTerminalesLote::AlTerminarTerminal);
  connect(trabajo_.get(), &TrabajoTerminales::Concluido, this, &TfrmTerminalesLote::AlConcluirCorrida);
}

TfrmTerminalesLote::~TfrmTerminalesLote() { TerminaCorrida(); }

// Asks trabajo_ and not corrida_, so that a list read still on the worker is waited for as well as
// a run. The empty task has no work of its own: it is there for the wait.
void TfrmTerminalesLote::TerminaCorrida() {
  if (!trabajo_->Corriendo()) return;
  Interrumpe();
  trabajo_->EnHilo([] {});  // after the terminal in progress
}

// The flag goes up before the cancel and stays up until the next Ejecuta clears it. A plain
// "Cancelar" leaves it down, which is how a routine tells the two apart.
void TfrmTerminalesLote::Interrumpe() {
  interrumpida_ = true;
  btnCancelarClick();
}

// What the worker hands to the window after a list read. `lista` starts as a valid empty list, so
// it means something only once `conexion` is ok.
struct TfrmTerminalesLote::ListaLeida {
  ResultadoConexion conexion;
  Resultado<QVector<DatosEstacion>> lista = QVector<DatosEstacion>{};
};

// Requests made while the worker is busy collapse into one flag: three calls during a run give a
// single read after it.
void TfrmTerminalesLote::InitDatos() {
  if (trabajo_->Corriendo()) {
    otraLectura_ = true;
    return;
  }
  // Ejecuta is a public slot and can be called without the button, so it tests leyendo_ besides
  // the button being disabled here.
  leyendo_ = true;
  btnAccion->setEnabled(false);
  cbSelTerminales->setEnabled(false);
  // The first function runs on the worker and captures only a copy of the context, no `this`, so
  // it cannot touch the window. The second takes the result to the grid.
  trabajo_->Tarea(
      [contexto = cfg_.contexto](PasoTerminal&) {
        ListaLeida l;
        // Created inside the task because a Qt database connection may be used only by the thread
        // that created it.
        Conexion c(QStringLiteral("Lote"));
        l.conexion = tornix::ConnectDB(c, contexto);
        if (!l.conexion.ok()) return l;
        l.lista = EstacionesDB(c, contexto).Lista();
        if (!l.lista) Bitacora(contexto, QStringLiteral("Error al leer la tabla|Error: "), l.lista.error());
        return l;
      },
      this, [this](const ListaLeida& l) { MuestraTerminales(l); });
}

// There are three outcomes. Without a connection the grid keeps its rows and TerminalesLeidas is
// not emitted. With a connection but no list the grid is emptied and the signal still goes out.
// With a list the rows are replaced and the ticks cleared.
void TfrmTerminalesLote::MuestraTerminales(const ListaLeida& l) {
  leyendo_ = false;
  cbSelTerminales->setEnabled(true);
  btnAccion->setEnabled(true);
  if (l.conexion.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, QStringLiteral("Tornix Server"), kMsgConexionDB + QStringLiteral(" \r\r") + l.conexion.error);
  if (!l.conexion.ok()) return;
  QVector<FilaLote> filas;
  if (l.lista)
    for (DatosEstacion t : *l.lista) {
      if (cfg_.sinUSB && t.ip.contains(QLatin1String("USB"))) continue;
      // The key is dropped before the row reaches the model, so the window does not hold it; a
      // routine gets it through PasoLote::TraePassword.
      t.password.clear();
      // `extras` gets its full size here because PonCelda assigns by index and does not grow it.
      filas.push_back({QString(), std::move(t), QVector<QVariant>(cfg_.columnas.size())});
    }
  modelo_->ponFilas(std::move(filas));
  if (!l.lista) {
    // The worker has already logged the database error; this adds the member's own line, under its
    // table context when it has one.
    Bitacora(cfg_.contextoTabla.isEmpty() ? cfg_.contexto : cfg_.contextoTabla, cfg_.errorTabla);
  } else {
    sel_->marcaTodos(false);
    gcTerminales->tabla()->resizeColumnsToContents();
  }
  emit TerminalesLeidas();
}

int TfrmTerminalesLote::Registros() const { return modelo_->rowCount(); }
bool TfrmTerminalesLote::Sel(int fila) const { return sel_->marcado(fila); }
void TfrmTerminalesLote::PonSel(int fila, bool si) { sel_->marca(fila, si); }
QString TfrmTerminalesLote::StatusDe(int fila) const { return modelo_->fila(fila).status; }

// Takes a copy of the row, changes one field and gives the whole row back through cambiaFila, so
// the other fields stay as they were. PonTerminal and PonCelda work the same way.
void TfrmTerminalesLote::PonStatus(int fila, const QString& texto) {
  FilaLote f = modelo_->fila(fila);
  f.status = texto;
  modelo_->cambiaFila(fila, std::move(f));
}

// The result is an index into modelo_, as Celda and PonCelda expect. An unknown name gives 0,
// which is also "columnStatus": Celda then returns the status text, while PonCelda ignores the
// index.
int TfrmTerminalesLote::Columna(const QString& nombre) const {
  for (int c = 0; c < nombres_.size(); ++c)
    if (nombres_[c].compare(nombre, Qt::CaseInsensitive) == 0) return c;
  return 0;
}

QVariant TfrmTerminalesLote::Celda(int fila, int columna) const {
  return modelo_->data(modelo_->index(fila, columna), Qt::DisplayRole);
}

void TfrmTerminalesLote::PonTerminal(int fila, const QString& modelo, const QString& serial) {
  FilaLote f = modelo_->fila(fila);
  f.terminal.modelo = modelo;
  f.terminal.serial = serial;
  modelo_->cambiaFila(fila, std::move(f));
}

void TfrmTerminalesLote::PonCelda(int fila, int columna, const QVariant& valor) {
  // Six fixed columns, "Status" to "Serial", come before the member's. Index 6 is extras[0], 7 is
  // extras[1]; index 5 gives -1 and is ignored, so the fixed columns cannot be overwritten from
  // here.
  const int i = columna - 6;
  if (i < 0 || i >= cfg_.columnas.size()) return;
  FilaLote f = modelo_->fila(fila);
  f.extras[i] = valor;
  modelo_->cambiaFila(fila, std::move(f));
}

void TfrmTerminalesLote::Status(const QString& texto) { pnlStatus->setText(texto); }

void TfrmTerminalesLote::cbSelTerminalesClick() { sel_->marcaTodos(cbSelTerminales->isChecked()); }

void TfrmTerminalesLote::btnCancelarClick() {
  bCancelar = true;
  trabajo_->Cancela();
}

// Toggles a tick once per click in the "Sel" column, which is recognised by its header text. The
// press mark is used up at once, so a call without a press before it toggles the present tick
// instead of a remembered one.
void TfrmTerminalesLote::gcTerminalesDBTableViewCellClick(const QModelIndex& celda) {
  const bool presionado = presionado_;
  presionado_ = false;
  if (!celda.isValid()) return;
  if (celda.model()->headerData(celda.column(), Qt::Horizontal).toString() != QLatin1String("Sel")) return;
  int f = gcTerminales->filaFuente(celda);
  // A cell that maps to no source row counts as the first row, as long as there are rows.
  if (f < 0 && Registros() > 0) f = 0;
  if (f >= 0) sel_->marca(f, presionado ? !selAlPresionar_ : !sel_->marcado(f));
}

void TfrmTerminalesLote::AlConcluir(bool, int) {}

QString TfrmTerminalesLote::TextoStatus(int codigo, int leidos, int nuevos) const {
  return lote::TextoResultado(cfg_.conjunto, codigo, leidos, nuevos);
}

// Corriendo() covers runs only, so the dialog can be closed during a list read.
void TfrmTerminalesLote::reject() {
  // The dialog stays while a terminal is handled; "Cancelar" ends the run first.
  if (!Corriendo()) QDialog::reject();
}

// AntesDeEjecutar is tested last, so a member's checks do not run when the worker is busy or the
// list is on its way. The ticks are collected after AlIniciar, so ticks a member sets there count
// in this run.
void TfrmTerminalesLote::Ejecuta() {
  if (trabajo_->Corriendo() || leyendo_ || !AntesDeEjecutar()) return;
  Status(QString());
  bCancelar = false;
  // Must be cleared before the worker starts, or a routine of the new run would find
  // Interrumpido() still true from the last one.
  interrumpida_ = false;
  setCursor(Qt::BusyCursor);
  Status(cfg_.textoInicio);
  btnAccion->setEnabled(false);
  AlIniciar();
  QVector<TerminalTrabajo> terminales;
  filasCorrida_.clear();
  // Rows 1 and 4 ticked give filasCorrida_ = {1, 4}, so a report for index 1 belongs to row 4.
  // Ticks changed later do not affect the run.
  for (int fila = 0; fila < Registros(); ++fila) {
    if (!Sel(fila)) continue;
    const DatosEstacion& t = modelo_->fila(fila).terminal;
    terminales.push_back({t.estacion, t.ip, fila});
    filasCorrida_.push_back(fila);
  }
  // Taken before the list is moved away below. An empty list is still handed over, so the end
  // texts come by the usual path.
  huboSeleccion_ = !terminales.isEmpty();
  total_ = 0;
  corrida_ = trabajo_->Ejecuta(
      std::move(terminales),
      [this](PasoTerminal& p) {
        // A new PasoLote for each terminal starts both counters at 0, so one terminal's records
        // are not added to the next one's.
        PasoLote l(p, *this);
        const int codigo = ProcesaTerminal(l);
        return ResultadoPaso{codigo, l.leidos, l.nuevos};
      },
      {cfg_.cancelaTrasProgreso},
      [this](PasoTerminal& p) {
        PasoLote l(p, *this);
        PreparaCorrida(l);
      });
}

void TfrmTerminalesLote::AlIniciarTerminal(int indice) {
  // An index outside the run's list gives -1, and the next line then leaves the grid alone.
  const int fila = filasCorrida_.value(indice, -1);
  if (fila < 0 || fila >= Registros()) return;
  filaEnCurso_ = fila;
  if (cfg_.conjunto == lote::Conjunto::Lectura && !cfg_.textoProgreso.isEmpty())
    Status(QStringLiteral("Leyendo de ") + modelo_->fila(fila).terminal.ip + QStringLiteral("..."));
  // A member without a progress text of its own still shows which terminal the
  // run waits for; the status line keeps the last failure's reason meanwhile.
  PonStatus(fila, cfg_.textoProgreso.isEmpty() ? QStringLiteral("Conectando...") : cfg_.textoProgreso);
  gcTerminales->tabla()->resizeColumnToContents(1);  // "Status", after "Sel"
}

void TfrmTerminalesLote::AlDato(int indice, int clave, const QVariant& valor) {
  const int fila = filasCorrida_.value(indice, -1);
  // The status line belongs to no row, so it is served before the row check and shows its text
  // even when the index has no row.
  if (clave == kDatoStatus) {
    Status(valor.toString());
    return;
  }
  if (fila < 0 || fila >= Registros()) return;
  if (clave == kDatoTerminal)
    PonTerminal(fila, valor.toStringList().value(0), valor.toStringList().value(1));
  else
    PonCelda(fila, clave, valor);
}

void TfrmTerminalesLote::AlTerminarTerminal(int indice, const ResultadoPaso& r) {
  // Added before the row check, so the total does not depend on the grid. Terminals with 3 and 5
  // new records make AlConcluir receive 8.
  total_ += r.nuevos;
  const int fila = filasCorrida_.value(indice, -1);
  if (fila < 0 || fila >= Registros()) return;
  PonStatus(fila, TextoStatus(r.codigo, r.leidos, r.nuevos));
  gcTerminales->tabla()->resizeColumnToContents(1);  // "Status", after "Sel"
}

// Each flag is cleared before its action. A slot on Concluida may therefore start another run, and
// its corrida_ is not wiped on return; if a list was also waiting, InitDatos finds the worker busy
// and postpones it again.
void TfrmTerminalesLote::AlConcluirCorrida(bool cancelado) {
  // The end of the list's read also comes here.
  if (std::exchange(corrida_, false)) ConcluyeCorrida(cancelado);
  if (std::exchange(otraLectura_, false)) InitDatos();
}

void TfrmTerminalesLote::ConcluyeCorrida(bool cancelado) {
  filaEnCurso_ = -1;
  unsetCursor();
  if (cancelado) {
    Status(cfg_.textoCancelado);
  } else {
    Status(cfg_.avisaSinSeleccion && !huboSeleccion_
               ? QStringLiteral("Proceso concluido. No se seleccionaron terminales")
               : QStringLiteral("Proceso concluido"));
    AlConcluir(huboSeleccion_, total_);
  }
  // Enabled before the signal, so a slot on Concluida finds the dialog ready for another run. A
  // postponed list read comes after it and disables the button again.
  btnAccion->setEnabled(true);
  emit Concluida();
}

}  // namespace tornix
