#pragma once
// The statements of the manual readings (of punches and of the terminals' own
// logs), on the run's connection: the run's bookkeeping rows (programme 0,
// execution kind 0) and TSLogs. Each write runs in its own transaction with its
// wait for another workstation's locks bounded (db::LimiteEspera); a failure
// comes back as the server's text (TextoEsperaVencida for a wait that ran to
// the bound).
#include "ThreadRegistros.h"
#include "shared/Resultado.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

namespace tornix::server {

// Whether the connection still answers (a refused write may be the server's
// refusal or a connection that is gone).
bool ConexionViva(const QSqlDatabase& db);

// The largest ID_ProgramaDia of TSProgramaDia plus one (1 on an empty table).
Resultado<int> SiguienteProgramaDia(const QSqlDatabase& db);
// The largest ID_Proceso of TSProcesos plus one (1 on an empty table).
Resultado<int> SiguienteProceso(const QSqlDatabase& db);
// Takes the next run number and inserts its day row (programme 0, kind 2,
// status 0, now); a number another program took meanwhile is tried again with
// the next one, three times in all.
Resultado<int> InsertaProgramaDiaManual(const QSqlDatabase& db);
// The manual run's row of a station in TSProgramaTerminal (programme 0, kind 2,
// the weekday and time of `ahora`).
Resultado<> InsertaProgramaTerminalManual(const QSqlDatabase& db, int estacion, const QDateTime& ahora);
// InsertProceso and CierraProceso of the scheduled reading, bounded.
int InsertaProcesoAcotado(const QSqlDatabase& db, const NuevoProceso& p,
                          const std::function<void(FallaProceso, const QString&)>& error);
Resultado<> CierraProcesoAcotado(const QSqlDatabase& db, int idProceso, int status);
// The punches a process stored.
Resultado<int> ChecadasDeProceso(const QSqlDatabase& db, int idProceso);

// One entry of a terminal's operation log as TSLogs keeps it.
struct EntradaLog {
  int admin = 0, estacion = 0, usuario = 0, operacion = 0;
  QDateTime fecha;
  QString serial, modelo, ip;
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};
// TSLogs' columns in the order LeeLogs gives them.
const QStringList& ColumnasLogs();
// Whether TSLogs holds the entry (administrator, moment, serial and operation).
Resultado<bool> ExisteLog(const QSqlDatabase& db, const EntradaLog& e);
// The largest NumLog plus one (1 on an empty table).
Resultado<int> SiguienteLog(const QSqlDatabase& db);
// Inserts the entry under the next number; the number.
Resultado<int> InsertaLog(const QSqlDatabase& db, const EntradaLog& e);
// Every TSLogs row (ColumnasLogs) by station, moment and number.
Resultado<QVector<QVector<QVariant>>> LeeLogs(const QSqlDatabase& db);

}  // namespace tornix::server
