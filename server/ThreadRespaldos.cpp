/*
 * Runs one scheduled backup on its own thread and connection and records it in the database. run()
 * creates the connection, calls Execute() and emits the end report even after an exception.
 * Execute() marks the day row running, inserts an open process row, makes the archive, then closes
 * the process row before the day row. StatusHilo links these steps: it is the status inserted and
 * later the one the row is closed with.
 */
#include "ThreadRespaldos.h"

#include "ProgramaDia.h"
#include "Respaldo.h"
#include "ThreadRegistros.h"
#include "shared/Conexion.h"
#include "shared/Tools.h"

#include <exception>

namespace tornix::server {

namespace {
const QString kContexto = QStringLiteral("Respaldo");
}  // namespace

TRespaldosThread::TRespaldosThread(QObject* parent) : QThread(parent) {}

// Defined here because the header only forward-declares Conexion, and unique_ptr needs the
// complete type to delete it.
TRespaldosThread::~TRespaldosThread() = default;

QString TRespaldosThread::Prefijo() const {
  // IDProceso is -1 until the insert succeeds, so earlier lines carry PR:-1.
  return kContexto + QStringLiteral("|PR:%1|TR:%2").arg(IDProceso).arg(tid_);
}

void TRespaldosThread::Log(const QString& mensaje, const QString& error) const {
  EscribeBitacora(LineaBitacora(Prefijo(), mensaje, error));
}

void TRespaldosThread::run() {
  tid_ = IdHilo();
  Bitacora(kContexto, QStringLiteral("TR:%1|INICIO").arg(tid_));
  con_ = std::make_unique<Conexion>(kContexto);
  try {
    Execute();
  } catch (const std::exception& e) {
    Bitacora(kContexto, QStringLiteral("Error al ejecutar el proceso|PR:%1|TR:%2").arg(IDProceso).arg(tid_),
             QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Bitacora(kContexto, QStringLiteral("Error al ejecutar el proceso|PR:%1|TR:%2").arg(IDProceso).arg(tid_),
             QStringLiteral("Error desconocido"));
  }
  // Released on this thread, which also created it: a Qt SQL connection may only be used from its
  // own thread.
  con_.reset();
  emit FinDeProceso(this);
  Bitacora(kContexto, QStringLiteral("TR:%1|FIN").arg(tid_));
}

void TRespaldosThread::Execute() {
  bConnected = tornix::ConnectDB(*con_, Prefijo()).ok();
  if (!bConnected) return;
  UpdateProgramaDia(kEjecutando);
  StatusHilo = kSinEjecutar;
  {
    // The lock covers only the insert; the block ends before the backup, so a long archive doesn't
    // hold up other threads inserting process rows.
    QMutexLocker g(&CandadoProcesos());
    InsertProceso();
  }
  if (IDProceso < 1)
    StatusHilo = kConErrores;
  else
    Respalda();
  // With no process row, StatusHilo is 2: UpdateProceso is skipped, since there is no key to
  // close, and the day row still ends as 3.
  bHuboErrores = StatusHilo != kOk;
  if (IDProceso > 0) UpdateProceso();
  UpdateProgramaDia(bHuboErrores ? kTerminadoConErrores : kTerminado);
}

void TRespaldosThread::UpdateProgramaDia(int status) {
  const Resultado<> e = server::UpdateProgramaDia(con_->db(), FIDProgramaDia, status);
  if (!e) Log(QStringLiteral("Error al actualizar el Programa Diario|Error: "), e.error());
}

void TRespaldosThread::InsertProceso() {
  NuevoProceso p;
  p.IDPrograma = FIDPrograma;
  p.IDProgramaDia = FIDProgramaDia;
  p.TipoProceso = kRespaldo;
  p.TipoEjecucion = 1;
  p.Intentos = 1;
  p.Status = StatusHilo;
  IDProceso = server::InsertProceso(con_->db(), p, [this](FallaProceso f, const QString& e) {
    Log(f == FallaProceso::Lectura ? QStringLiteral("Error al leer la tabla TSProcesos")
                                   : QStringLiteral("Error al actualizar el Proceso"),
        e);
  });
}

void TRespaldosThread::Respalda() {
  const QDateTime sello = FReloj ? FReloj() : QDateTime::currentDateTime();
  // The progress callback returns false once interruption is requested, which is how a closing
  // program reaches a running backup.
  const Resultado<QString> r = server::Respalda(PeticionDe(LeeConfiguracionRespaldo()), sello,
                                                [this](const Avance&) { return !isInterruptionRequested(); });
  if (!r) {
    Log(QStringLiteral("Error al crear el archivo ZIP"), r.error());
    StatusHilo = kConErrores;
    return;
  }
  Archivo = *r;
  Log(QStringLiteral("Se creó el archivo ") + Archivo);
  StatusHilo = kOk;
}

void TRespaldosThread::UpdateProceso() {
  const Resultado<> e = CierraProceso(con_->db(), IDProceso, StatusHilo);
  if (!e) Log(QStringLiteral("Error al actualizar TSProcesos"), e.error());
}

}  // namespace tornix::server
