/*
 * Reads one terminal's punches into the database and keeps the process and day rows that describe
 * the run; the row functions at the top are shared with other worker threads. run() calls Execute,
 * which connects, inserts the process row, reads the terminal in LeeTerminal, makes sure the
 * connection is alive and closes the row. Threads of the same run share a CorridaDia: the first to
 * connect marks the day as running, the last to finish writes its final status with the errors of
 * them all. StatusHilo carries the result between the steps, and bHuboErrores hands it to the day.
 */
#include "ThreadRegistros.h"

#include "CorridasAbiertas.h"
#include "LecturaRegistros.h"

#include "shared/Conexion.h"
#include "shared/Conflicto.h"
#include "ProgramaDia.h"
#include "zkem/sdk/SesionTerminal.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <exception>

namespace tornix::server {

QMutex& CandadoProcesos() {
  static QMutex m;
  return m;
}

// Returns the new row's ID, or -1 after reporting through error, which may be empty. The caller
// holds CandadoProcesos(); the retry below covers IDs taken from outside this process, which the
// mutex cannot stop.
int InsertProceso(const QSqlDatabase& db, const NuevoProceso& p,
                  const std::function<void(FallaProceso, const QString&)>& error) {
  QSqlDatabase d = db;
  int id = 0;
  {
    // The block ends the query before ejecutaEnTransaccion works on the same connection.
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(ID_Proceso), 0) FROM TSProcesos")) || !q.next()) {
      if (error) error(FallaProceso::Lectura, q.lastError().text());
      return -1;
    }
    id = q.value(0).toInt() + 1;
  }
  constexpr int kIntentos = 20;
  // With 41 as the highest ID the first try is 42, and each duplicate key moves on by one, up to
  // 20 tries, the last being 61. An empty table starts at 1. Other errors end the loop at once.
  for (int intento = 0;; ++intento, ++id) {
    const Resultado<> e = ejecutaEnTransaccion(
        d,
        QStringLiteral("INSERT INTO TSProcesos (ID_Proceso, ID_Programa, ID_ProgramaDia, TipoProceso, TipoEjecucion, "
                       "FechaINI, FechaFIN, Intentos, Status, Estacion, IP, Modelo, Serial) VALUES (?, ?, ?, ?, ?, "
                       "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?, ?)"),
        {id, p.IDPrograma, p.IDProgramaDia, p.TipoProceso, p.TipoEjecucion, p.Intentos, p.Status, p.Estacion, p.IP,
         p.Modelo, p.Serial});
    if (e) {
      // An open row is recorded, so that a start after a crash closes it.
      if (p.Status == kSinEjecutar) CorridasAbiertas::Instancia().Abre(CorridasAbiertas::Proceso, id, d);
      return id;
    }
    if (!EsLlaveDuplicada(e) || intento + 1 >= kIntentos) {
      if (error) error(FallaProceso::Insercion, e.error());
      return -1;
    }
  }
}

QString TextoSinConexion(bool claveRechazada, int codigo, const QString& ip, int estacion) {
  const QString donde = QStringLiteral("|IP: %1|Estación: %2").arg(ip).arg(estacion);
  if (claveRechazada) return QStringLiteral("Terminal protegida por password de seguridad") + donde;
  return QStringLiteral("No se pudo establecer la conexión con la terminal Código de Error: %1").arg(codigo) + donde;
}

QString TextoSerialDistinto(const QString& leido, const QString& guardado, const QString& ip, int estacion) {
  return QStringLiteral(
             "El número de Serie de la Terminal difiere del de la DB: %1 no es igual a %2|IP: %3|Estación: %4")
      .arg(leido, guardado, ip)
      .arg(estacion);
}

Resultado<> UpdateProgramaDia(const QSqlDatabase& db, int idProgramaDia, int status) {
  CorridasAbiertas& abiertas = CorridasAbiertas::Instancia();
  // Noted before the update and removed only after a final status was written, so a crash or a
  // failed update in between leaves the day listed as open.
  if (status == kEjecutando) abiertas.Abre(CorridasAbiertas::Dia, idProgramaDia, db);
  // Another worker may hold the day row for a moment: a conflict is tried again.
  for (int intento = 0;; ++intento) {
    const Resultado<> r = ejecutaEnTransaccion(
        db, QStringLiteral("UPDATE TSProgramaDia SET Status = ? WHERE ID_ProgramaDia = ?"), {status, idProgramaDia});
    if (r) {
      if (status != kEjecutando) abiertas.Cierra(CorridasAbiertas::Dia, idProgramaDia, db);
      return r;
    }
    // Up to 50 pauses of 20 ms, so a lasting conflict is returned after about one second plus the
    // time of the 51 attempts; other errors return at once.
    if (!EsConflicto(r) || intento >= 50) return r;
    QThread::msleep(20);
  }
}

Resultado<> CierraProceso(const QSqlDatabase& db, int idProceso, int status) {
  Resultado<> r = ejecutaEnTransaccion(
      db, QStringLiteral("UPDATE TSProcesos SET Status = ?, FechaFIN = CURRENT_TIMESTAMP WHERE ID_Proceso = ?"),
      {status, idProceso});
  if (r) CorridasAbiertas::Instancia().Cierra(CorridasAbiertas::Proceso, idProceso, db);
  return r;
}

// Test and reset happen under one lock, so at most one of the run's threads gets true and writes
// the running status.
bool CorridaDia::Primero() {
  QMutexLocker g(&m_);
  const bool r = primero_;
  primero_ = false;
  return r;
}

// Adds this thread's result and counts it off. With pendientes_ at 3 and results good, failed,
// good, the calls return false, false, true and set huboErrores to false, true, true, so the last
// thread sees the failure of the second. A second call by the same thread would upset the count.
bool CorridaDia::Termina(bool conErrores, bool& huboErrores) {
  QMutexLocker g(&m_);
  errores_ = errores_ || conErrores;
  huboErrores = errores_;
  return --pendientes_ == 0;
}

TRegistrosThread::TRegistrosThread(QObject* parent) : QThread(parent) {}

TRegistrosThread::~TRegistrosThread() = default;

// numDias counts back from today: with 2, a run on the 15th at 10:30 starts on the 13th at 00:00.
// The qint64 factor keeps the product from overflowing int, which it would from 24856 days on.
QDateTime TRegistrosThread::Desde(const QDateTime& ahora, int numDias) {
  // The whole first day, midnight included.
  return QDateTime(ahora.addSecs(-qint64(24) * 3600 * numDias).date(), QTime(0, 0, 0, 0));
}

QDateTime TRegistrosThread::Hasta(const QDateTime& ahora) { return QDateTime(ahora.date(), QTime(23, 59, 59, 999)); }

QString TRegistrosThread::Prefijo() const { return QStringLiteral("Reg|PR:%1|TR:%2").arg(IDProceso).arg(tid_); }

void TRegistrosThread::Log(const QString& mensaje, const QString& error) const {
  EscribeBitacora(LineaBitacora(Prefijo(), mensaje, error));
}

void TRegistrosThread::run() {
  tid_ = IdHilo();
  IDProceso = -1;
  bHuboErrores = false;
  procesoCerrado_ = false;
  Bitacora(QStringLiteral("Reg"), QStringLiteral("TR:%1|IP: %2|INICIO").arg(tid_).arg(FIP));
  con_ = std::make_unique<Conexion>(QStringLiteral("Reg"));
  bool corridaCerrada = false;
  // Runs its body once per thread, because Termina must count each thread a single time: the flag
  // is set first, so if the day update throws inside the try block, the call after the handlers
  // does nothing. A thread without a CorridaDia counts as the last.
  auto cierraCorrida = [&] {
    if (corridaCerrada) return;
    corridaCerrada = true;
    bool hubo = bHuboErrores;
    const bool ultimo = FCorrida ? FCorrida->Termina(bHuboErrores, hubo) : true;
    if (ultimo && bConnected) UpdateProgramaDia(hubo ? kTerminadoConErrores : kTerminado);
  };
  try {
    Execute();
    cierraCorrida();
  } catch (const std::exception& e) {
    bHuboErrores = true;
    Bitacora(QStringLiteral("Reg"), QStringLiteral("Error al ejecutar el proceso|PR:%1|TR:%2").arg(IDProceso).arg(tid_),
             QString::fromLocal8Bit(e.what()));
  } catch (...) {
    bHuboErrores = true;
    Bitacora(QStringLiteral("Reg"), QStringLiteral("Error al ejecutar el proceso|PR:%1|TR:%2").arg(IDProceso).arg(tid_),
             QStringLiteral("Error desconocido"));
  }
  // An escaped error closes the process row as failed when it is still open.
  if (bHuboErrores && bConnected && IDProceso > 0 && !procesoCerrado_) {
    if (StatusHilo != kFaltaPassword) StatusHilo = kConErrores;
    UpdateProceso();
  }
  cierraCorrida();
  con_.reset();
  emit FinDeProceso(this);
  Bitacora(QStringLiteral("Reg"), QStringLiteral("TR:%1|IP: %2|FIN").arg(tid_).arg(FIP));
}

void TRegistrosThread::Execute() {
  bConnected = ConnectDB();
  if (!bConnected) {
    SinConexion();
    return;
  }
  // Primero is asked only once connected, so a thread that cannot reach the database leaves the
  // running mark to another.
  if (!FCorrida || FCorrida->Primero()) UpdateProgramaDia(kEjecutando);
  IDProceso = -1;
  RegLeidos = RegNuevos = StatusHilo = 0;
  {
    QMutexLocker g(&CandadoProcesos());
    InsertProceso();
  }
  if (IDProceso < 1) {
    StatusHilo = kConErrores;
  } else {
    LeeTerminal();
  }
  // The server lost the connection meanwhile (it restarted): the run's rows are
  // closed on a connection opened again.
  if (!Reconecta()) {
    bHuboErrores = true;
    bConnected = false;
    Log(QStringLiteral("IP: %1|Estación: %2|Sin conexión con la DB: la corrida no pudo cerrar sus registros")
            .arg(FIP)
            .arg(FEstacion));
    return;
  }
  Nuevos();
  if (StatusHilo == kOk) {
    Log(QStringLiteral("IP: %1|Estación: %2|Leidos=%3, Nuevos=%4")
            .arg(FIP)
            .arg(FEstacion)
            .arg(RegLeidos)
            .arg(RegNuevos));
  } else {
    bHuboErrores = true;
  }
  if (IDProceso > 0) UpdateProceso();
}

bool TRegistrosThread::ConnectDB() { return tornix::ConnectDB(*con_, Prefijo()).ok(); }

// Waits double from kPrimeraEsperaMs and end once the next would exceed kEsperaSinConexionMs or
// the thread is interrupted. Once connected, the terminal is still not read: the process row is
// inserted with the failed status already set, and run() closes the day with bHuboErrores.
void TRegistrosThread::SinConexion() {
  StatusHilo = kConErrores;
  bHuboErrores = true;
  for (int espera = kPrimeraEsperaMs; !bConnected; espera *= 2) {
    if (espera > kEsperaSinConexionMs || !Espera(espera)) {
      Log(QStringLiteral("IP: %1|Estación: %2|Sin conexión con la DB: la terminal no se leyó y la corrida no "
                         "pudo registrarlo")
              .arg(FIP)
              .arg(FEstacion));
      return;
    }
    con_ = std::make_unique<Conexion>(QStringLiteral("Reg"));
    bConnected = ConnectDB();
  }
  if (!FCorrida || FCorrida->Primero()) UpdateProgramaDia(kEjecutando);
  {
    QMutexLocker g(&CandadoProcesos());
    InsertProceso();  // inserted closed, with the failed status
  }
  procesoCerrado_ = true;
  Log(QStringLiteral("IP: %1|Estación: %2|Sin conexión con la DB al iniciar: la terminal no se leyó")
          .arg(FIP)
          .arg(FEstacion));
}

bool TRegistrosThread::Reconecta() {
  for (int espera = kPrimeraEsperaMs;; espera *= 2) {
    if (con_->asegura()) return true;
    if (espera > kEsperaSinConexionMs || !Espera(espera)) return false;
  }
}

bool TRegistrosThread::Espera(int ms) {
  QDeadlineTimer fin(ms);
  while (!isInterruptionRequested()) {
    const qint64 resta = fin.remainingTime();
    if (resta <= 0) return true;
    // Short sleeps let an interruption be noticed within about 50 ms: a wait of 120 ms sleeps
    // about 50, 50 and 20.
    QThread::msleep(qMin<qint64>(resta, 50));
  }
  return false;
}

QSqlDatabase TRegistrosThread::db() const { return con_->db(); }

void TRegistrosThread::UpdateProgramaDia(int status) {
  const Resultado<> e = server::UpdateProgramaDia(db(), FIDProgramaDia, status);
  if (!e) Log(QStringLiteral("Error al actualizar el Programa Diarioxxxxx|Error: ") + e.error());
}

void TRegistrosThread::InsertProceso() {
  NuevoProceso p;
  p.IDPrograma = FIDPrograma;
  p.IDProgramaDia = FIDProgramaDia;
  p.TipoProceso = 2;
  p.TipoEjecucion = 1;
  p.Intentos = 1;
  p.Status = StatusHilo;
  p.Estacion = FEstacion;
  p.IP = FIP;
  p.Modelo = FModelo;
  p.Serial = FSerial;
  IDProceso = server::InsertProceso(db(), p, [this](FallaProceso f, const QString& e) {
    Log(f == FallaProceso::Lectura ? QStringLiteral("Error al leer la tabla TSProcesos|")
                                   : QStringLiteral("Error al actualizar el Proceso|"),
        e);
  });
}

void TRegistrosThread::LeeTerminal() {
  // Read once, so that both limits belong to the same day even if midnight passes.
  const QDateTime ahora = FReloj ? FReloj() : QDateTime::currentDateTime();
  const QDateTime desde = Desde(ahora, FNumDias);
  const QDateTime hasta = Hasta(ahora);
  RegLeidos = 0;
  RegNuevos = 0;
  QVector<Checada> lista;
  int resultado = kConErrores;
  {  // the terminal session, ended before any punch is written
    SesionTerminal sesion;
    if (isInterruptionRequested()) {
      StatusHilo = kConErrores;
      return;
    }
    if (const auto r = sesion.Conecta(FIP, FPassword); r != SesionTerminal::Resultado::Conectada) {
      const bool clave = r == SesionTerminal::Resultado::ClaveRechazada;
      Log(TextoSinConexion(clave, sesion.CodigoError(), FIP, FEstacion));
      StatusHilo = clave ? kFaltaPassword : kConErrores;
      return;
    }
    CZKEM& zk = sesion.zk();
    // A failed step is logged with its reason; once the client lost the session
    // nothing more can be asked of the terminal.
    auto falla = [&](const QString& paso) {
      Log(QStringLiteral("Estación: %1|IP: %2|Error: ").arg(FEstacion).arg(FIP), TextoFalla(zk, paso));
      return !zk.Conectado();
    };
    // A failed step ends the reading only when falla finds the session lost; while the terminal is
    // still connected, the error is logged and the next step is tried.
    if (!zk.GetProductCode(1, sProductName) && falla(QStringLiteral("GetProductCode"))) {
      StatusHilo = kConErrores;
      return;
    }
    if (!zk.GetSerialNumber(1, sSerial)) {
      if (falla(QStringLiteral("GetSerialNumber"))) {
        StatusHilo = kConErrores;
        return;
      }
    } else if (sSerial.trimmed() != FSerial.trimmed()) {
      // A different serial is logged but does not stop the reading; the punches are then stored
      // with the serial the terminal gave, not with FSerial.
      Log(TextoSerialDistinto(sSerial, FSerial, FIP, FEstacion));
    }
    if (!sesion.Deshabilita() && falla(QStringLiteral("EnableDevice"))) {
      StatusHilo = kConErrores;
      return;
    }
    resultado = kOk;
    // ReadGeneralLogData also fails when the terminal holds no punches. That code gives kOk and
    // writes no error; other codes fail the run.
    if (!zk.ReadGeneralLogData(1)) {
      int codigo = 0;
      zk.GetLastError(codigo);
      if (codigo != CZKEM::ErrSinDatos) falla(QStringLiteral("ReadGeneralLogData"));
      sesion.Cierra();
      StatusHilo = codigo == CZKEM::ErrSinDatos ? kOk : kConErrores;
      return;
    }
    LeeChecadas(
        zk, [&](const QDateTime& f) { return f >= desde && f <= hasta; }, lista, RegLeidos, {},
        [&](const QString& e) { Log(QStringLiteral("%1|%2|Error: ").arg(FEstacion).arg(FIP), e); });
    // The terminal is released before any punch is written.
    sesion.Cierra();
  }
  // What is not stored stays on the terminal for the next run.
  if (!UpdateChecadas(lista)) resultado = kConErrores;
  StatusHilo = resultado;
}

bool TRegistrosThread::UpdateChecadas(const QVector<Checada>& lista) {
  const OrigenChecada origen{sSerial, sProductName, FIP, FEstacion, FIDPrograma, FIDProgramaDia, IDProceso};
  const FallaChecada falla = [this](const Checada& c, const QString& error) {
    Log(QStringLiteral("Error al ejecutar Enlace con Tornix 2.5|Error: ") + error +
        QStringLiteral("|ID:%1|Fecha:%2").arg(c.ID).arg(QLocale::system().toString(c.Fecha, QLocale::ShortFormat)));
  };
  const std::function<bool()> sigue = [this] { return !isInterruptionRequested(); };
  if (FEscritor && !lista.isEmpty()) {
    // An empty optional from FEscritor sends the list to this thread's own connection below; a
    // value, even false, is the final answer.
    if (const std::optional<bool> r = FEscritor->Escribe(lista, origen, falla, sigue)) return *r;
  }
  return RegistraChecadas(db(), lista, origen, falla, sigue);
}

void TRegistrosThread::Nuevos() {
  // A failed count leaves 0 in RegNuevos and does not change StatusHilo: the figure only serves
  // the log line of a good run.
  RegNuevos = 0;
  if (IDProceso < 1) return;
  const Resultado<int> n = ChecadasDelProceso(db(), IDProceso);
  if (!n) {
    Log(QStringLiteral("Error al leer la tabla TSChecadas|"), n.error());
    return;
  }
  RegNuevos = *n;
}

void TRegistrosThread::UpdateProceso() {
  // Set before the update, so that run() does not try again when CierraProceso throws or fails.
  procesoCerrado_ = true;
  const Resultado<> e = CierraProceso(db(), IDProceso, StatusHilo);
  if (!e) Log(QStringLiteral("Error al actualizar TSProcesos|"), e.error());
}

}  // namespace tornix::server
