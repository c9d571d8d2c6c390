/*
 * Runs the server's background work: keeps the database connection alive, starts worker threads
 * for schedule entries and follows them to their end. The scheduler drives it through the
 * Programador::Entorno methods; Arranca picks a registered starter, or LeeProgramaTerminal for
 * punch readings, and both launch through Lanza. Each worker reports back by a queued signal to
 * UpdateNumProceso, so the counter and the slots are changed on this object's thread without
 * locks. Once Detiene has set its flag, no further worker starts.
 */
#include "Servidor.h"

#include "terminales/EstacionesDB.h"
#include "shared/Instalacion.h"
#include "zkem/sdk/SesionTerminal.h"
#include "CorridasAbiertas.h"
#include "EscritorChecadas.h"
#include "ThreadRegistros.h"
#include "ThreadSincronizar.h"
#include "ThreadTest.h"
#include "ThreadRespaldos.h"
#include "shared/Tools.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::server {

namespace {
const QString kContexto = QStringLiteral("Tornix Server");

QString textoGlobo(int tipo) {
  switch (tipo) {
    case kTestConectividad: return QStringLiteral("Proceso iniciado. Ejecutando Test...");
    case kSincronizacion: return QStringLiteral("Proceso iniciado. Ejecutando Sincronización...");
    case kKerdo: return QStringLiteral("Proceso iniciado. Ejecutando lectura de archivo Kerdo...");
    case kRespaldo: return QStringLiteral("Proceso iniciado. Ejecutando respaldo de la DB...");
    default: return QStringLiteral("Proceso iniciado. Ejecutando lectura de Registros...");
  }
}
}  // namespace

int LeeNumDias() {
  const QString ini = rutaTornixIni();
  if (!QFileInfo::exists(ini)) return 7;
  QSettings s(ini, QSettings::IniFormat);
  bool ok = false;
  const int n = s.value(QStringLiteral("Registros/NumDias")).toString().trimmed().toInt(&ok);
  // Only the conversion is checked: " 15 " gives 15 and "15 dias" gives 7, while zero or a
  // negative number is returned as it stands.
  return ok ? n : 7;
}

// Members are built in the order of their declaration, not of this list: conexion_ has to stay
// declared before db_, which is constructed from it.
NucleoServidor::NucleoServidor(Programador::Reloj reloj, QObject* parent)
    : QObject(parent),
      programador(*this, reloj ? std::move(reloj) : Programador::Reloj([] { return QDateTime::currentDateTime(); })),
      conexion_(QStringLiteral("FBConnection")),
      db_(conexion_, kContexto) {
  // The clock synchronisation and the connectivity test: one worker per run.
  auto hilo = [](auto* h) {
    return [h](NucleoServidor& n, int IDPrograma, int IDProgramaDia, const QDateTime& hora) -> QThread* {
      auto* t = h();
      t->FIDPrograma = IDPrograma;
      t->FIDProgramaDia = IDProgramaDia;
      t->FHora = hora;
      connect(t, &TThreadTerminales::FinDeProceso, &n, &NucleoServidor::UpdateNumProceso, Qt::QueuedConnection);
      return t;
    };
  };
  // The unary plus turns the lambda into a plain function pointer, which the `auto*` parameter of
  // `hilo` needs; a bare lambda would not compile.
  RegistraArrancador(kSincronizacion, hilo(+[]() -> TThreadTerminales* { return new TThreadSincronizar; }));
  RegistraArrancador(kTestConectividad, hilo(+[]() -> TThreadTerminales* { return new TThreadTest; }));
  // The scheduled backup: one worker per run.
  RegistraArrancador(kRespaldo, [](NucleoServidor& n, int IDPrograma, int IDProgramaDia, const QDateTime&) -> QThread* {
    auto* t = new TRespaldosThread;
    t->FIDPrograma = IDPrograma;
    t->FIDProgramaDia = IDProgramaDia;
    t->FReloj = n.relojHilos;
    connect(t, &TRespaldosThread::FinDeProceso, &n, &NucleoServidor::UpdateNumProceso, Qt::QueuedConnection);
    return t;
  });
}

NucleoServidor::~NucleoServidor() {
  // A close already waited for the workers (FormClose): no second wait.
  Detiene(detenido_ ? 0 : 30000);
}

// A second registration for the same type replaces the first.
void NucleoServidor::RegistraArrancador(int tipo, Arrancador arrancador) {
  arrancadores_.insert(tipo, std::move(arrancador));
}

bool NucleoServidor::ConnectDB() {
  if (conexion_.abierta()) {
    // An open handle does not prove that the server still answers, so a one-row system table is
    // queried. If that fails, control goes on to a reconnection.
    QSqlQuery q(conexion_.db());
    if (q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next()) return true;
  }
  // Until the first connection, a database server is reached from a helper
  // thread, so that one that never answers does not hold the window: the tick
  // does nothing without the database and runs again as soon as the server
  // answered. Later reconnections wait at most the client's connect time-out.
  ParametrosDB p;
  // Unreadable or incomplete settings skip the probe on purpose: the direct ConnectDB below then
  // returns the reason, which SinConfiguracion needs. An embedded database has no server to wait
  // for and is opened directly too.
  if (!programador.bConnectedDB && !sondeoOk_ && tornixini::Lee(p) == tornixini::Lectura::Ok && !p.embebido()) {
    Sondea();
    return false;
  }
  // A successful probe is good for one attempt. If this connection fails before the first success,
  // the next call probes again.
  sondeoOk_ = false;
  const ResultadoConexion r = tornix::ConnectDB(conexion_, kContexto);
  if ((r.falla == ResultadoConexion::SinArchivo || r.falla == ResultadoConexion::Incompleta) && !avisoConfiguracion_) {
    // Set before the signal so that later ticks, which meet the same missing settings, do not
    // repeat the message.
    avisoConfiguracion_ = true;
    emit SinConfiguracion((r.falla == ResultadoConexion::SinArchivo ? kMsgSinIni : kMsgConfigDB) +
                          QStringLiteral(" (Ejecute Enlace o instale Tornix 2.5)"));
  }
  if (r.falla == ResultadoConexion::Conexion)
    emit Globo(QStringLiteral("Error al conectarse al DB, consulte la bitácora"), true);
  if (r.ok() && CorridasAbiertas::Instancia().Heredadas() > 0)
    CorridasAbiertas::Instancia().CierraHeredadas(conexion_.db(), kContexto);
  return r.ok();
}

void NucleoServidor::Sondea() {
  // One probe at a time: ticks that come while it waits for the server return at once.
  if (sondeo_) return;
  // Shared by the thread and the handler below, so it stays valid whichever ends last. The thread
  // writes it before finishing and the handler reads it only after `finished`, so no lock is
  // needed.
  auto resultado = std::make_shared<ResultadoConexion>();
  QThread* h = QThread::create([resultado] {
    // A Qt SQL connection may be used only in the thread that created it. The probe therefore
    // opens one under its own name, and the window's connection is opened later by ConnectDB.
    Conexion c(QStringLiteral("Sondeo"));
    *resultado = tornix::ConnectDB(c, kContexto);
  });
  sondeo_ = h;
  // The thread outlives this object when the server keeps it waiting.
  connect(h, &QThread::finished, h, &QObject::deleteLater);
  // With `this` as context the handler runs on this object's thread and is disconnected if the
  // object is destroyed first.
  connect(h, &QThread::finished, this, [this, resultado] {
    sondeo_.clear();
    if (resultado->falla == ResultadoConexion::Conexion)
      emit Globo(QStringLiteral("Error al conectarse al DB, consulte la bitácora"), true);
    if (!resultado->ok() || detenido_) return;
    sondeoOk_ = true;
    emit ServidorDisponible();
  });
  h->start();
}

// Asks the threads themselves rather than Procesos, which follows the workers' queued reports and
// leaves out the probe.
bool NucleoServidor::HilosActivos() const {
  if (sondeo_ && sondeo_->isRunning()) return true;
  for (const QPointer<QThread>& h : hilos_)
    if (h && h->isRunning()) return true;
  return false;
}

bool NucleoServidor::GeneraProgramaDia(const QDateTime& t) { return db_.GeneraProgramaDia(t); }

bool NucleoServidor::LeeProgramas(const QDate& dia, TablaProgramas& tabla) { return db_.LeeProgramas(dia, tabla); }

void NucleoServidor::FinDelPrograma() { emit FinPedido(); }

void NucleoServidor::ErrorHiloPrincipal(const QString&) {
  emit Globo(QStringLiteral("Se detectaron errores, consulte la bitácora"), true);
}

// Takes a thread not yet started, whose end report must already be connected to UpdateNumProceso;
// without that report Procesos would stay raised. Entries of threads already deleted have become
// null and are dropped first, so the list does not grow with each run. The thread deletes itself
// once finished.
void NucleoServidor::Lanza(QThread* hilo, QThread::Priority prioridad) {
  hilos_.removeAll(QPointer<QThread>());
  hilos_.append(hilo);
  connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
  ++Procesos;
  hilo->start(prioridad);
}

void NucleoServidor::Arranca(int tipo, int IDPrograma, int IDProgramaDia, const QDateTime& t) {
  if (detenido_) return;
  // A reading starts one thread per terminal, so it does not fit the starters, which return a
  // single worker.
  if (tipo == kLecturaRegistros) {
    emit Globo(textoGlobo(tipo), false);
    LeeProgramaTerminal(IDPrograma, IDProgramaDia);
    return;
  }
  const auto it = arrancadores_.constFind(tipo);
  if (it == arrancadores_.constEnd()) return;  // no worker of this kind in this build
  QThread* hilo = (*it)(*this, IDPrograma, IDProgramaDia, t);
  // A starter may decline a run by returning null; nothing is counted and no balloon is shown.
  if (!hilo) return;
  Lanza(hilo);
  emit Globo(textoGlobo(tipo), false);
}

Resultado<QVector<TerminalPrograma>> LeeTerminalesPrograma(const QSqlDatabase& db, int IDPrograma) {
  const Resultado<QVector<DatosEstacion>> r = estacionesdb::DelPrograma(db, IDPrograma);
  if (!r) return Error{r.error(), r.codigo()};
  QVector<TerminalPrograma> out;
  for (const DatosEstacion& e : *r) {
    TerminalPrograma t;
    t.Estacion = e.estacion;
    t.IP = e.ip;
    t.Serial = e.serial;
    t.Modelo = e.modelo;
    t.Password = SesionTerminal::ClaveDeTexto(e.password);
    out.append(t);
  }
  return out;
}

bool NucleoServidor::LeeTerminales(int IDPrograma, QVector<TerminalPrograma>& out) {
  const auto r = LeeTerminalesPrograma(conexion_.db(), IDPrograma);
  // On an error `out` is emptied, so a caller's earlier contents do not survive.
  out = r.valorO({});
  if (r) return true;
  Bitacora(QStringLiteral("Registros"), QStringLiteral("Error al leer la tabla TSProgramaTerminal| ") + r.error());
  return false;
}

void NucleoServidor::LeeProgramaTerminal(int IDPrograma, int IDProgramaDia) {
  // Checked here as well as in Arranca because this method is public and can be called directly.
  if (detenido_) return;
  const int numDias = LeeNumDias();
  QVector<TerminalPrograma> terminales;
  if (!LeeTerminales(IDPrograma, terminales)) return;
  QVector<TRegistrosThread*> nuevos;
  // The reading threads' punches go through one writer, at their priority.
  if (!escritor_) escritor_ = std::make_shared<EscritorChecadas>(QThread::IdlePriority);
  for (const TerminalPrograma& t : terminales) {
    int slot = -1;
    for (int i = 0; i < kSlots; ++i) {
      if (!Registros[i]) {
        slot = i;
        break;
      }
    }
    if (slot < 0) continue;  // no free slot: skipped in this run
    auto* h = new TRegistrosThread;
    // The slot is taken before the thread starts, so the next terminal of this loop already sees
    // it occupied. With 97 slots busy and 5 terminals, 3 get a thread and 2 are skipped, and the
    // run is counted as 3.
    Registros[slot] = h;
    h->FIDPrograma = IDPrograma;
    h->FIDProgramaDia = IDProgramaDia;
    h->FIP = t.IP;
    h->FEstacion = t.Estacion;
    h->FModelo = t.Modelo;
    h->FSerial = t.Serial;
    h->FPassword = t.Password;
    h->FNumDias = numDias;
    h->FReloj = relojHilos;
    h->FEscritor = escritor_;
    connect(h, &TRegistrosThread::FinDeProceso, this, &NucleoServidor::UpdateNumProceso, Qt::QueuedConnection);
    nuevos.append(h);
  }
  // Every thread of the run is counted before the first one starts, so that the
  // last one to end closes the day row.
  const auto corrida = std::make_shared<CorridaDia>(int(nuevos.size()));
  for (TRegistrosThread* h : nuevos) {
    h->FCorrida = corrida;
    Lanza(h, QThread::IdlePriority);
  }
}

// `hilo` is dereferenced here, so a worker has to report before it finishes, as `finished`
// schedules its deletion. Workers that hold no slot pass through the loop without effect.
void NucleoServidor::UpdateNumProceso(QThread* hilo) {
  --Procesos;
  if (auto* r = qobject_cast<TRegistrosThread*>(hilo)) r->Terminado = true;
  if (auto* t = qobject_cast<TThreadTerminales*>(hilo)) t->Terminado = true;
  for (auto& s : Registros) {
    if (s == hilo) s = nullptr;
  }
  emit ProcesoTerminado(hilo);
}

bool NucleoServidor::Detiene(int ms) {
  detenido_ = true;
  // One deadline for all the waits together: with 30000 ms, if the first thread takes 20000, the
  // others and the writer share the remaining 10000. A thread that is late is not killed; it keeps
  // running and the result is false.
  QDeadlineTimer limite(ms);
  bool todos = true;
  for (const QPointer<QThread>& h : std::as_const(hilos_)) {
    // All are asked to stop before the first wait, so they wind down side by side rather than one
    // after another. The connection probe is not in this list and is not waited for.
    if (h) h->requestInterruption();
  }
  for (const QPointer<QThread>& h : std::as_const(hilos_)) {
    if (h && !h->wait(limite)) todos = false;
  }
  // The writer goes last because the reading threads hand it their punches while they are still
  // ending.
  if (escritor_ && !escritor_->Detiene(limite)) todos = false;
  return todos;
}

}  // namespace tornix::server
