/*
 * Reads the attendance logs of the ticked terminals on demand, stores the punches and lists those
 * of the run in a grid. AntesDeEjecutar fixes the date range and the terminal count,
 * PreparaCorrida takes the run's number, and ProcesaTerminal then handles one terminal through
 * LeeAttLogs. The step for the last terminal reads the run's punches back from the database into
 * checadasLeidas_, which AlConcluir moves to the grid; the lock leidas_ guards that handover. Each
 * terminal reached also gets a process row, opened before its log is read and closed with the
 * outcome.
 */
#include "RegistrosManual.h"

#include "shared/widgets/GridKit.h"
#include "server/ConsultaChecadas.h"
#include "server/LecturaManualDB.h"
#include "server/LecturaRegistros.h"
#include "server/ThreadRegistros.h"
#include "shared/widgets/Mensajes.h"
#include "zkem/sdk/SesionTerminal.h"
#include "shared/Conflicto.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QMutex>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <mutex>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Lectura de Registros Manual");

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Lectura Manual de Registros");
  c.accion = QStringLiteral("btnActualizarDB");
  c.textoAccion = QStringLiteral("Leer registros");
  c.contexto = kContexto;
  c.conjunto = lote::Conjunto::Lectura;
  c.textoInicio = QStringLiteral("Leyendo Registros ...");
  c.textoProgreso = QStringLiteral("Leyendo...");
  return c;
}

}  // namespace

TfrmRregistrosManual* TfrmRregistrosManual::Instancia = nullptr;

TfrmRregistrosManual::TfrmRregistrosManual(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmRregistrosManual"));
  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Registros del")));
  dtFechaINI = new QDateEdit;
  dtFechaINI->setObjectName(QStringLiteral("dtFechaINI"));
  dtFechaINI->setCalendarPopup(true);
  fila->addWidget(dtFechaINI);
  fila->addWidget(new QLabel(QStringLiteral("al")));
  dtFechaFIN = new QDateEdit;
  dtFechaFIN->setObjectName(QStringLiteral("dtFechaFIN"));
  dtFechaFIN->setCalendarPopup(true);
  fila->addWidget(dtFechaFIN);
  fila->addStretch();
  pnlArriba->addLayout(fila);
  cbLeerTodos = new QCheckBox(QStringLiteral("Leer todos los registros almacenados en cada terminal"));
  cbLeerTodos->setObjectName(QStringLiteral("cbLeerTodos"));
  cbLeerTodos->setToolTip(QStringLiteral(
      "No recomendable si la terminal contiene miles de registros ya que la operación puede tardar horas"));
  pnlArriba->addWidget(cbLeerTodos);

  modeloChecadas_ = new QStandardItemModel(this);
  gcChecadas = new GridKit(this);
  gcChecadas->setObjectName(QStringLiteral("gcChecadas"));
  gcChecadas->setModel(modeloChecadas_);
  pnlAbajo->addWidget(gcChecadas, 1);

  // FormCreate: the family's steps plus the two dates.
  const QDateTime ahora = QDateTime::currentDateTime();
  dtFechaFIN->setDate(ahora.date());
  // 168 hours are seven days: opened on the 15th, the dialog proposes the 8th to the 15th. Both
  // ends count, so that is eight calendar dates.
  dtFechaINI->setDate(ahora.addSecs(-168 * 3600).date());
  bCancelar = false;
  InitDatos();
}

TfrmRregistrosManual::~TfrmRregistrosManual() {
  // The run uses this class's overrides and fields, so it has to end here, before they are
  // destroyed; the base destructor would be too late.
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

void TfrmRregistrosManual::Linea(int estacion, const QString& ip, const QString& error) {
  Bitacora(kContexto, QString::number(estacion) + QLatin1Char('|') + ip + QStringLiteral("|Error: ") + error);
}

// Copies what the run needs out of the widgets, so later changes to them do not alter a run under
// way. It also empties the punches of the previous run, so a run that is cancelled leaves an empty
// grid instead of old rows.
bool TfrmRregistrosManual::AntesDeEjecutar() {
  terminales_ = 0;
  for (int fila = 0; fila < Registros(); ++fila)
    if (Sel(fila)) ++terminales_;
  {
    const std::lock_guard g(leidas_);
    checadasLeidas_.clear();
  }
  todos_ = cbLeerTodos->isChecked();
  // With every record wanted the dates are not used, so a reversed range is no obstacle and
  // xFechaINI and xFechaFIN keep their earlier values.
  if (todos_) return true;
  // Both days count in full: with the same date in both boxes the range runs from 00:00:00.001 to
  // 23:59:59.999 and passes the check below.
  xFechaINI = QDateTime(dtFechaINI->date(), QTime(0, 0, 0, 1));
  xFechaFIN = QDateTime(dtFechaFIN->date(), QTime(23, 59, 59, 999));
  if (xFechaFIN < xFechaINI) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("Error en el rango de fechas"));
    return false;
  }
  return true;
}

void TfrmRregistrosManual::PreparaCorrida(PasoLote& p) {
  // The run's number is taken with its day row before any terminal, so that a
  // scheduled run started meanwhile cannot take the same number.
  idProgramaDia_ = InsertProgramaDia(p.db());
}

int TfrmRregistrosManual::MaxIDProgramaDia(const QSqlDatabase& db) {
  const Resultado<int> n = server::SiguienteProgramaDia(db);
  if (n) return *n;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSProgramaDia|Error: "), n.error());
  return -1;
}

int TfrmRregistrosManual::MaxIDProceso(const QSqlDatabase& db) {
  const Resultado<int> n = server::SiguienteProceso(db);
  if (n) return *n;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSProcesos"), n.error());
  return -1;
}

int TfrmRregistrosManual::InsertProgramaDia(const QSqlDatabase& db) {
  const Resultado<int> id = server::InsertaProgramaDiaManual(db);
  if (id) return *id;
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa Día|Error: "), id.error());
  return -1;
}

bool TfrmRregistrosManual::InsertProgramaTerminal(const QSqlDatabase& db, int estacion, const QDateTime& ahora) {
  const Resultado<> r = server::InsertaProgramaTerminalManual(db, estacion, ahora);
  if (r) return true;
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), r.error());
  return false;
}

// Opens the process row of one terminal. IDPrograma is 0 because no schedule entry started it,
// TipoProceso 2 is the log-reading kind, and TipoEjecucion 0 shows as "Manual" in the execution
// query. Status 0, "Sin ejecutar", stands until UpdateProceso closes the row. LeeAttLogs treats a
// result that is not above 0 as having no row.
int TfrmRregistrosManual::InsertProceso(const QSqlDatabase& db, int idProgramaDia, int estacion, const QString& ip,
                                        const QString& modelo, const QString& serial) {
  server::NuevoProceso p;
  p.IDPrograma = 0;
  p.IDProgramaDia = idProgramaDia;
  p.TipoProceso = 2;
  p.TipoEjecucion = 0;
  p.Intentos = 1;
  p.Status = 0;
  p.Estacion = estacion;
  p.IP = ip;
  p.Modelo = modelo;
  p.Serial = serial;
  // Held until the function returns, so other holders of this mutex cannot insert a process in the
  // middle of this one.
  QMutexLocker candado(&server::CandadoProcesos());
  return server::InsertaProcesoAcotado(db, p, [](server::FallaProceso f, const QString& error) {
    if (f == server::FallaProceso::Lectura)
      Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSProcesos"), error);
    else
      Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), error);
  });
}

bool TfrmRregistrosManual::UpdateProceso(const QSqlDatabase& db, int idProceso, int status) {
  const Resultado<> r = server::CierraProcesoAcotado(db, idProceso, status);
  if (r) return true;
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), r.error());
  return false;
}

// A failed count is logged and reported as 0, which lowers the total shown but does not change the
// terminal's outcome.
int TfrmRregistrosManual::Nuevos(const QSqlDatabase& db, int idProceso) {
  const Resultado<int> n = server::ChecadasDeProceso(db, idProceso);
  if (n) return *n;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSChecadas"), n.error());
  return 0;
}

QVector<QVector<QVariant>> TfrmRregistrosManual::LeeChecadasDeCorrida(const QSqlDatabase& db, int idProgramaDia,
                                                                      bool* ok) {
  const Resultado<QVector<server::FilaValores>> r = server::ChecadasDeCorrida(db, idProgramaDia);
  // Tells a run without punches from a failed read, as both return an empty list. Callers that do
  // not care may pass null.
  if (ok) *ok = r.ok();
  if (r) return *r;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), r.error());
  return {};
}

void TfrmRregistrosManual::OpenDataChecadas(const QVector<QVector<QVariant>>& filas) {
  // This drops the headers along with the rows, which is why they are set again at each fill.
  modeloChecadas_->clear();
  // Captions of the columns, in the order of the statement.
  static const QStringList titulos{QStringLiteral("ID"),
                                   QStringLiteral("Nombre"),
                                   QStringLiteral("Fecha"),
                                   QStringLiteral("Tipo Checada"),
                                   QStringLiteral("Tipo Verificación"),
                                   QStringLiteral("WorkCode"),
                                   QStringLiteral("Serial"),
                                   QStringLiteral("Modelo"),
                                   QStringLiteral("IP"),
                                   QStringLiteral("ID Programa"),
                                   QStringLiteral("ID ProgramaDia"),
                                   QStringLiteral("Tipo Proceso"),
                                   QStringLiteral("Descripción Tipo Proceso")};
  const int columnas = int(titulos.size());
  modeloChecadas_->setColumnCount(columnas);
  modeloChecadas_->setHorizontalHeaderLabels(titulos);
  for (const QVector<QVariant>& valores : filas) {
    QList<QStandardItem*> fila;
    for (int i = 0; i < columnas; ++i) {
      auto* it = new QStandardItem;
      // value(i) gives a null past the end of a short row, and a null leaves the cell blank. The
      // columns match by position, so the captions above must follow the column order of the
      // query.
      const QVariant v = valores.value(i);
      if (!v.isNull()) it->setData(v, Qt::DisplayRole);
      it->setEditable(false);
      fila << it;
    }
    modeloChecadas_->appendRow(fila);
  }
  gcChecadas->tabla()->resizeColumnsToContents();
}

int TfrmRregistrosManual::ProcesaTerminal(PasoLote& p) {
  const int codigo = LeeAttLogs(p, idProgramaDia_);
  // After the last terminal the run's punches are read here, for the grid.
  if (p.paso().Indice() == terminales_ - 1 && !p.Cancelado()) {
    // The query runs before the lock is taken, so the lock covers just the assignment.
    QVector<QVector<QVariant>> filas = LeeChecadasDeCorrida(p.db(), idProgramaDia_);
    const std::lock_guard g(leidas_);
    checadasLeidas_ = std::move(filas);
  }
  return codigo;
}

// Copies the terminal's log into a buffer, closes the session and then stores the punches one by
// one. `nuevos` and `leidos` refer to the step's own fields, so whatever is set here reaches the
// caller even on an early return.
int TfrmRregistrosManual::LeeAttLogs(PasoLote& p, int idProgramaDia) {
  int& nuevos = p.nuevos;
  int& leidos = p.leidos;
  const QString& ip = p.ip;
  const int estacion = p.estacion;
  nuevos = 0;
  leidos = 0;
  QVector<Checada> buffer;  // CreaColumnas
  SesionTerminal sesion;
  sesion.RefrescarAlCerrar(false);
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  // A terminal that cannot be reached leaves through here before any row is written, so it has no
  // process row in the run.
  if (conexion != lote::Ok) return conexion;

  const QSqlDatabase db = p.db();
  const QDateTime ahora = QDateTime::currentDateTime();
  InsertProgramaTerminal(db, estacion, ahora);
  const int idProceso = InsertProceso(db, idProgramaDia, estacion, ip, modelo, serial);

  int total = 0;
  // `total` serves only the progress text, so the result is not checked: if it stays 0 the log is
  // still read.
  sesion->GetDeviceStatus(1, 6, total);
  sesion.Deshabilita();
  if (!sesion->ReadGeneralLogData(1)) {
    int codigo = 0;
    // The error code separates two cases: 0 means that there was nothing to read and is not
    // logged, anything else is a failure. The text must be taken before Cierra, while the session
    // is still open.
    sesion->GetLastError(codigo);
    if (codigo != 0) Linea(estacion, ip, server::TextoFalla(sesion.zk(), QStringLiteral("ReadGeneralLogData")));
    sesion.Cierra();
    // A log that cannot be read closes its process row as failed; an empty log as done.
    if (idProceso > 0) UpdateProceso(db, idProceso, codigo != 0 ? 2 : 1);
    return codigo != 0 ? lote::Falla : lote::SinRegistros;
  }

  const bool todos = todos_;
  const QDateTime desde = xFechaINI, hasta = xFechaFIN;
  // The filter decides on the punch's own time: for the 1st to the 3rd, one at 23:59:59 on the 3rd
  // is kept and one at 00:00:00 on the 4th is left out.
  server::LeeChecadas(
      sesion.zk(), [&](const QDateTime& f) { return todos || (desde <= f && f <= hasta); }, buffer, leidos,
      [&](int n) { p.Status(QStringLiteral("Leyendo de %1 registro %2 de %3").arg(ip).arg(n).arg(total)); },
      [&](const QString& error) { Linea(estacion, ip, error); });
  // The log is in the buffer by now, so the terminal is released before the writes, which may have
  // to wait for a lock.
  sesion.Cierra();

  const server::OrigenChecada origen{serial, modelo, ip, estacion, 0, idProgramaDia, idProceso};
  // Punches another workstation's transaction kept out: they stay on the
  // terminal and the run ends with errors. So do those left when the program
  // ends or the database connection is lost: the terminal keeps its log, and
  // the next reading stores them.
  bool conflictos = false;
  // `i` is the first punch the line counts: with 100 in the buffer and i = 40 it reports 60.
  // Callers pass i when the current punch was not tried, and i + 1 when it was tried and has its
  // own log line.
  const auto restantes = [&](int i, const QString& porque) {
    Linea(estacion, ip,
          QStringLiteral("%1 registros más no se guardaron: %2; se leerán otra vez en la siguiente lectura")
              .arg(buffer.size() - i)
              .arg(porque));
  };
  for (int i = 0; i < buffer.size(); ++i) {
    if (p.Interrumpido()) {
      restantes(i, QStringLiteral("la lectura se interrumpió al terminar el programa"));
      conflictos = true;
      break;
    }
    p.Status(QStringLiteral("Procesando registro %1 de %2").arg(i + 1).arg(buffer.size()));
    // A scheduled reading may hold the lock while it writes a group of punches.
    server::CandadoEscritura& candado = server::CandadoChecadas();
    // tryLock comes first so that the waiting message appears only when there is a wait.
    if (!candado.tryLock()) {
      p.Status(QStringLiteral("Esperando a que otra lectura termine de guardar sus registros..."));
      candado.lock();
    }
    // Takes over the lock already held and releases it at the end of each turn, also on continue,
    // break and return. Another reading can therefore get in between two punches.
    const std::unique_lock<server::CandadoEscritura> guarda(candado, std::adopt_lock);
    const Resultado<> e = server::RegistraChecada(db, buffer[i], origen);
    if (e) continue;
    const Conflicto c = ClaseConflicto(e);
    // An error that is not a conflict costs just this punch while the connection is alive. A
    // conflict marks the run as ended with errors, and only Cancelada stops the loop; after other
    // conflicts the next punch is tried.
    if (c == Conflicto::Ninguno) {
      Linea(estacion, ip, e.error());
      if (server::ConexionViva(db)) continue;
      // Without the connection nothing more is written, not even the process row.
      restantes(i + 1, QStringLiteral("se perdió la conexión con la base de datos"));
      return lote::Falla;
    }
    conflictos = true;
    Linea(estacion, ip,
          e.error() + QStringLiteral("|ID:%1|Fecha:%2")
                          .arg(buffer[i].ID)
                          .arg(buffer[i].Fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
    if (c == Conflicto::Cancelada) {
      // Each of the rest would wait as long: they are read again next time.
      if (i + 1 < buffer.size())
        restantes(i + 1, QStringLiteral("otra estación de trabajo tiene ocupados los registros"));
      break;
    }
  }

  // Also reached after a break, so punches stored before the stop are counted. If the 41st of 100
  // is cancelled, the first 40 have already been tried and the row closes with 2, "Con errores".
  nuevos = idProceso > 0 ? Nuevos(db, idProceso) : 0;
  if (idProceso > 0) UpdateProceso(db, idProceso, conflictos ? 2 : 1);
  return conflictos ? lote::Falla : lote::Ok;
}

// The grid is rebuilt even when there is nothing to show, which leaves the headers over an empty
// list. The list is then emptied, as the model holds its own items.
void TfrmRregistrosManual::AlConcluir(bool, int total) {
  {
    const std::lock_guard g(leidas_);
    OpenDataChecadas(checadasLeidas_);
    checadasLeidas_.clear();
  }
  bCancelar = false;
  Status(QStringLiteral("Proceso concluido. Total de Registros Nuevos: ") + QString::number(total));
}

}  // namespace tornix
