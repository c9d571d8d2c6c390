/*
 * Drives a scheduled run over the terminals of a programme, leaving the work on each terminal to
 * the subclass's Paso(). For each one, Execute() loads the current-terminal fields, inserts an
 * open process row, calls Paso() and closes the row with the StatusHilo it set. One failure marks
 * the whole run through bHuboErrores but doesn't stop the remaining terminals. The day row is
 * written first as running and last with the outcome.
 */
#include "ThreadTerminales.h"

#include "ProgramaDia.h"
#include "ThreadRegistros.h"
#include "shared/Conexion.h"
#include "shared/Tools.h"

#include <QMutexLocker>

#include <exception>

namespace tornix::server {

TThreadTerminales::TThreadTerminales(const Config& cfg, QObject* parent) : QThread(parent), cfg_(cfg) {}

void TThreadTerminales::Log(const QString& mensaje, const QString& error) const {
  Bitacora(cfg_.contexto, mensaje, error);
}

void TThreadTerminales::run() {
  tid_ = IdHilo();
  con_ = std::make_unique<Conexion>(cfg_.contexto);
  try {
    Execute();
  } catch (const std::exception& e) {
    Log(QStringLiteral("Error al ejecutar el proceso"), QString::fromLocal8Bit(e.what()));
    // The open process row and the day row are closed as failed.
    if (bConnected) {
      // An exception skips the closing steps of Execute(), so they are done here. procesoAbierto_
      // tells whether a process row still awaits its close; without a connection no row was
      // written.
      bHuboErrores = true;
      if (procesoAbierto_) {
        StatusHilo = kConErrores;
        UpdateProceso();
      }
      StatusProceso = kTerminadoConErrores;
      UpdateProgramaDia();
    }
  }
  DisconnectDB();
  emit FinDeProceso(this);  // UpdateNumProceso
}

void TThreadTerminales::Execute() {
  bHuboErrores = false;
  bConnected = ConnectDB();
  if (!bConnected) return;
  StatusProceso = kEjecutando;
  UpdateProgramaDia();
  QVector<TerminalPrograma> lista;
  // A run whose terminal list cannot be read did not do its work.
  if (!LeeProgramaTerminal(lista)) bHuboErrores = true;
  // Also false when the read failed, because the list is then empty. An empty list that was read
  // correctly ends the day row as 2.
  bHayRegistros = !lista.isEmpty();
  for (const TerminalPrograma& t : std::as_const(lista)) {
    if (isInterruptionRequested()) {  // the program is closing
      bHuboErrores = true;
      break;
    }
    IP = t.IP;
    Estacion = t.Estacion;
    Modelo = t.Modelo;
    Serial = t.Serial;
    Password = t.Password;
    IDProceso = -1;
    // InsertProceso copies StatusHilo into the new row, so the previous terminal's result must be
    // cleared first.
    StatusHilo = kSinEjecutar;
    {
      QMutexLocker candado(&CandadoProcesos());
      InsertProceso();
    }
    if (IDProceso < 1) {
      // Without a process row this terminal is not visited, as its result could not be recorded;
      // the loop goes on with the next.
      bHuboErrores = true;
      continue;
    }
    Paso();
    if (StatusHilo != kOk) bHuboErrores = true;
    UpdateProceso();
  }
  // Three terminals ending 1, 2 and 1 give a day status of 3.
  StatusProceso = bHuboErrores ? kTerminadoConErrores : kTerminado;
  UpdateProgramaDia();
}

bool TThreadTerminales::ConnectDB() { return tornix::ConnectDB(*con_, cfg_.contexto).ok(); }

void TThreadTerminales::DisconnectDB() { con_.reset(); }

void TThreadTerminales::UpdateProgramaDia() {
  const Resultado<> r = server::UpdateProgramaDia(con_->db(), FIDProgramaDia, StatusProceso);
  if (!r) Log(QStringLiteral("Error al actualizar el Programa Diario|Error: "), r.error());
}

bool TThreadTerminales::LeeProgramaTerminal(QVector<TerminalPrograma>& lista) {
  const auto r = LeeTerminalesPrograma(con_->db(), FIDPrograma);
  lista = r.valorO({});
  if (!r) Log(QStringLiteral("Error al leer la tabla TSProgramaTerminal| ") + r.error());
  return r.ok();
}

void TThreadTerminales::InsertProceso() {
  NuevoProceso p;
  p.IDPrograma = FIDPrograma;
  p.IDProgramaDia = FIDProgramaDia;
  p.TipoProceso = cfg_.tipoProceso;
  p.TipoEjecucion = 1;
  p.Intentos = cfg_.intentos;
  p.Status = StatusHilo;
  p.Estacion = Estacion;
  p.IP = IP;
  // When modeloDeTerminal is false, both Modelo and Serial of the row get the fixed text, such as
  // "Ping" for the connectivity test.
  p.Modelo = cfg_.modeloDeTerminal ? Modelo : cfg_.modeloFijo;
  p.Serial = cfg_.modeloDeTerminal ? Serial : cfg_.modeloFijo;
  IDProceso = server::InsertProceso(con_->db(), p, [this](FallaProceso f, const QString& e) {
    Log(f == FallaProceso::Lectura ? QStringLiteral("Error al leer la tabla TSProcesos")
                                   : QStringLiteral("Error al actualizar el Proceso"),
        e);
  });
  procesoAbierto_ = IDProceso > 0;
}

void TThreadTerminales::UpdateProceso() {
  // Cleared before the write, so an exception thrown by it doesn't make the handler in run() close
  // the row a second time.
  procesoAbierto_ = false;
  const Resultado<> r = CierraProceso(con_->db(), IDProceso, StatusHilo);
  if (!r) Bitacora(cfg_.contextoProceso, QStringLiteral("Error al actualizar TSProcesos"), r.error());
}

}  // namespace tornix::server
