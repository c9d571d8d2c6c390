/*
 * Reads the operation logs of the ticked terminals into a table and shows that table in a grid.
 * For each run of the base class, `AntesDeEjecutar` counts the terminals, `ProcesaTerminal`
 * handles one per call on the worker, and `AlConcluir` shows the outcome. The step of the last
 * terminal also reads the whole table and leaves it in `logsLeidos_`, which both threads reach
 * only under the mutex `leidas_`. "Actualizar" reads the table through a worker of its own,
 * `lecturaLogs_`, without contacting the terminals.
 */
#include "Logs.h"

#include "server/LecturaManualDB.h"
#include "shared/widgets/GridKit.h"
#include "shared/Tools.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Logs");

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Lectura de registros de configuración (Bitácora de las Terminales)");
  c.accion = QStringLiteral("btnActualizarDB");
  c.textoAccion = QStringLiteral("Leer registros");
  c.contexto = kContexto;
  c.contextoTabla = QStringLiteral("TornixServer");
  c.conjunto = lote::Conjunto::Lectura;
  c.textoInicio = QStringLiteral("Leyendo Registros ...");
  c.textoProgreso = QStringLiteral("Leyendo...");
  return c;
}

// TSLogs' columns in the order of the grid; the description follows "Operacion".
const QStringList& columnasLogs() { return server::ColumnasLogs(); }
// Zero-based position of the operation code in `ColumnasLogs()`. It both places the description
// and picks the code out of a row, so it must change if the column order does.
constexpr int kColOperacion = 8;
}  // namespace

TfrmLogs* TfrmLogs::Instancia = nullptr;

TfrmLogs::TfrmLogs(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmLogs"));
  // TSLogs' columns with the operation's description after "Operacion".
  QVector<ModeloLista<QVector<QVariant>>::Columna> columnas;
  // Each getter keeps its own copy of `i`. The description is an extra grid column, so from there
  // on grid and table differ by one: table column 9 is grid column 10. A row shorter than expected
  // gives empty cells, since `value(i)` checks the range.
  for (int i = 0; i < columnasLogs().size(); ++i) {
    columnas.push_back({columnasLogs()[i], [i](const QVector<QVariant>& f) { return f.value(i); }});
    if (i == kColOperacion)
      columnas.push_back({QStringLiteral("Descripción"), [](const QVector<QVariant>& f) {
                            return QVariant(TraeDescripionOperacion(f.value(kColOperacion).toInt()));
                          }});
  }
  modeloLogs_ = new ModeloLista<QVector<QVariant>>(columnas, this);
  gcLogs = new GridKit(this);
  gcLogs->setObjectName(QStringLiteral("gcLogs"));
  gcLogs->setModel(modeloLogs_);
  pnlAbajo->addWidget(gcLogs, 2);
  auto* barra = new QHBoxLayout;
  btnRefresh = new QPushButton(QStringLiteral("Actualizar"));
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  barra->addWidget(btnRefresh);
  barra->addStretch();
  lote::BotonesExporta(barra, gcLogs, QStringLiteral("Tornix Server Logs"));
  pnlAbajo->addLayout(barra);
  connect(btnRefresh, &QPushButton::clicked, this, &TfrmLogs::btnRefreshClick);
  resize(900, 640);
  InitDatos();
}

TfrmLogs::~TfrmLogs() {
  // The run is ended here and not left to the base destructor: the worker calls this class's
  // `ProcesaTerminal` and uses `leidas_` and `logsLeidos_`, which no longer exist when the base is
  // destroyed.
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

QString TfrmLogs::TraeDescripionOperacion(int operacion) {
  // The position in the list is the operation code, so entries can only be added at the end: 0 is
  // "Power on", 3 "Alarm" and 34 "Anti-pass back".
  static const char* const textos[] = {"Power on",
                                       "Power off",
                                       "",
                                       "Alarm",
                                       "Enter menu",
                                       "Change setting",
                                       "Register a fingerprint",
                                       "Register a password",
                                       "Register an ID card",
                                       "Delete a user",
                                       "Delete a fingerprint",
                                       "Delete a password",
                                       "Delete an ID card",
                                       "Clear data",
                                       "Create an MF card",
                                       "Register an MF card",
                                       "Register an MF card",
                                       "Unregister an MF card",
                                       "Clear MF card data",
                                       "Move registration data from the device to the MF card",
                                       "Copy data from the MF card to the device",
                                       "Setting time",
                                       "Restore factory setting",
                                       "Delete all attendance records from the device",
                                       "Clear administrator privileges",
                                       "Modify access control group settings",
                                       "Modify access control settings of a user",
                                       "Modify access control time slot",
                                       "Modify open door combination",
                                       "Open door operation",
                                       "Enroll a new user",
                                       "Change fingerprint attribute",
                                       "Threatened alarm",
                                       "Verification failure",
                                       "Anti-pass back"};
  // The size follows the list. With its 35 entries the codes 0 to 34 are looked up, while -1 or 35
  // gives an empty text.
  constexpr int n = int(sizeof textos / sizeof *textos);
  return operacion >= 0 && operacion < n ? QString::fromLatin1(textos[operacion]) : QString();
}

int TfrmLogs::ProcesaTerminal(PasoLote& p) {
  const int codigo = LeeAttLogs(p);
  // After the last terminal the whole table is read here, for the grid.
  if (p.paso().Indice() == terminales_ - 1 && !p.Cancelado()) {
    std::optional<QVector<QVector<QVariant>>> filas = LeeLogs(p.db());
    // The read is done before taking the lock, so the window's thread never waits on the mutex for
    // a query.
    const std::lock_guard g(leidas_);
    logsLeidos_ = std::move(filas);
  }
  return codigo;
}

int TfrmLogs::LeeAttLogs(PasoLote& p) {
  // These are references into `p`, so the counts reached so far are there for the caller on each
  // of the early returns too.
  int& leidos = p.leidos;
  int& nuevos = p.nuevos;
  const QString& ip = p.ip;
  const int estacion = p.estacion;
  leidos = 0;
  nuevos = 0;
  SesionTerminal sesion;
  sesion.RefrescarAlCerrar(false);
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  if (conexion != lote::Ok) return conexion;
  // `total` is used only in the progress text. The loop below ends when the terminal has no more
  // entries, not when this number is reached.
  int total = 0;
  sesion->GetDeviceStatus(1, 5, total);
  sesion.Deshabilita();
  // A failed read is not always an error: when the terminal's last error is 0 the log is taken as
  // having no records.
  if (!sesion->ReadSuperLogData(1)) {
    int codigo = 0;
    sesion->GetLastError(codigo);
    return codigo != 0 ? lote::Falla : lote::SinRegistros;
  }
  int maquina = 0, admin = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, operacion = 0;
  int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
  // Each call delivers the next entry and false ends the loop. Mind the order of the outputs: `p4`
  // comes before `p1`, and `operacion` sits between `p2` and `p3`.
  while (
      sesion->GetSuperLogData2(1, maquina, admin, p4, p1, p2, operacion, p3, anio, mes, dia, hora, minuto, segundo)) {
    ++leidos;
    p.Status(QStringLiteral("Leyendo de %1 registro %2 de %3").arg(ip).arg(leidos).arg(total));
    // The terminal's numbers are not trusted to form a date: 2024, 2, 30 gives an invalid one and
    // ends this terminal's read.
    const QDateTime fecha(QDate(anio, mes, dia), QTime(hora, minuto, segundo));
    if (!fecha.isValid()) {
      // The entries stored so far stay; the terminal keeps its log.
      Bitacora(kContexto, QStringLiteral("%1|%2|Error: Fecha inválida en el registro %3: %4-%5-%6 %7:%8:%9")
                              .arg(estacion)
                              .arg(ip)
                              .arg(leidos)
                              .arg(anio)
                              .arg(mes)
                              .arg(dia)
                              .arg(hora)
                              .arg(minuto)
                              .arg(segundo));
      return lote::Falla;
    }
    // Looking first makes a repeated run harmless: entries already stored are counted as read but
    // not as new. `p1` is passed twice, as `usuario` and as the first parameter.
    if (!ExisteLog(p.db(), admin, serial, operacion, fecha) &&
        InsertLog(p.db(), admin, estacion, fecha, serial, modelo, ip, p1, operacion, p1, p2, p3, p4) > 0)
      ++nuevos;
  }
  return lote::Ok;
}

bool TfrmLogs::ExisteLog(const QSqlDatabase& db, int admin, const QString& serial, int operacion,
                         const QDateTime& fecha) {
  // Only these four values identify an entry; the other fields keep their defaults. When the
  // lookup fails the answer is false, so `LeeAttLogs` goes on to try the insert.
  server::EntradaLog e;
  e.admin = admin;
  e.serial = serial;
  e.operacion = operacion;
  e.fecha = fecha;
  const Resultado<bool> n = server::ExisteLog(db, e);
  if (!n) Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSLogs|Error: "), n.error());
  return n.valorO(false);
}

int TfrmLogs::MaxNumLog(const QSqlDatabase& db) {
  const Resultado<int> n = server::SiguienteLog(db);
  if (!n) Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSLogs|Error: "), n.error());
  return n.valorO(-1);
}

int TfrmLogs::InsertLog(const QSqlDatabase& db, int admin, int estacion, const QDateTime& fecha,
                        const QString& serial, const QString& modelo, const QString& ip, int usuario, int operacion,
                        int p1, int p2, int p3, int p4) {
  // The values are matched to the fields by position, and the order is not that of this method's
  // parameters. Most are plain integers, so the compiler would not notice two of them swapped.
  const server::EntradaLog e{admin, estacion, usuario, operacion, fecha, serial, modelo, ip, p1, p2, p3, p4};
  const Resultado<int> r = server::InsertaLog(db, e);
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al actualizar la tabla TSLogs|Error: "), r.error());
    // `LeeAttLogs` counts as new only a result above 0, so a failed insert adds nothing and the
    // reading goes on.
    return -1;
  }
  return *r;
}

// An empty table is a successful read and returns an empty list; `nullopt` stands only for a
// failure. The method is static and touches no member, so either worker can call it.
std::optional<QVector<QVector<QVariant>>> TfrmLogs::LeeLogs(const QSqlDatabase& db) {
  Resultado<QVector<QVector<QVariant>>> r = server::LeeLogs(db);
  if (r) return std::move(*r);
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), r.error());
  return std::nullopt;
}

void TfrmLogs::MuestraLogs(QVector<QVector<QVariant>> filas) {
  modeloLogs_->ponFilas(std::move(filas));
  // The widths are computed from the contents, so the rows must already be in the model.
  gcLogs->tabla()->resizeColumnsToContents();
}

bool TfrmLogs::OpenDataLogs() {
  return lecturaLogs_.Tarea([](PasoTerminal& p) { return LeeLogs(p.BaseDatos(kContexto)); }, this,
                            [this](std::optional<QVector<QVector<QVariant>>> filas) {
                              // After a failed read the grid keeps the rows it had, and the signal
                              // still goes out with false.
                              if (filas) MuestraLogs(std::move(*filas));
                              emit LogsLeidos(filas.has_value());
                            });
}

// A request made while a read is in progress is simply dropped, since `OpenDataLogs` then starts
// nothing.
void TfrmLogs::RefreshDatos() { OpenDataLogs(); }

bool TfrmLogs::AntesDeEjecutar() {
  // Counted once before the run, because `ProcesaTerminal` needs a fixed number to recognise the
  // last terminal.
  terminales_ = 0;
  for (int fila = 0; fila < Registros(); ++fila)
    if (Sel(fila)) ++terminales_;
  const std::lock_guard g(leidas_);
  // Drops a table left by an earlier run, which `AlConcluir` could otherwise show as the result of
  // this one.
  logsLeidos_.reset();
  return true;
}

// If the run left a table it is shown. If no terminal was ticked the table is read now. If there
// were terminals but no table, because of a cancel or a failed read, the grid stays as it was.
void TfrmLogs::AlConcluir(bool, int) {
  std::optional<QVector<QVector<QVariant>>> filas;
  {
    const std::lock_guard g(leidas_);
    // The swap takes the table out and leaves `logsLeidos_` empty. The inner block releases the
    // lock before the grid is filled.
    filas.swap(logsLeidos_);
  }
  // Without a terminal the table is read now, off the window's thread.
  if (filas)
    MuestraLogs(std::move(*filas));
  else if (terminales_ == 0)
    RefreshDatos();
  bCancelar = false;
}

}  // namespace tornix
