/*
 * Holds the SQL of a manual reading: numbering and inserting its bookkeeping rows, and checking,
 * storing and listing terminal log entries. Single-number queries go through one helper that turns
 * a missing row into an error. New numbers are the current maximum plus one and are not reserved,
 * so another program can take the same one before the insert. Failures travel up as an Error with
 * the server's text and code, except in the process insert, which returns a negative id and
 * reports through a callback.
 */
#include "LecturaManualDB.h"

#include "ConsultaChecadas.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Conflicto.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::server {

namespace {

// The first column of the first row as an integer.
Resultado<int> Entero(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
  // Stays empty when no row arrives, which tells an empty result from a value of 0.
  std::optional<int> n;
  const Resultado<> r = RecorreFilas(db, sql, valores, [&](const FilaValores& f) {
    n = f.value(0).toInt();
    return false;
  });
  if (!r) return Error{r.error(), r.codigo()};
  if (!n) return Error{QStringLiteral("La consulta no devolvió filas")};
  return *n;
}

}  // namespace

// RDB$DATABASE is Firebird's system table of exactly one row, so a live connection has a row to
// fetch.
bool ConexionViva(const QSqlDatabase& db) {
  QSqlQuery q(db);
  return q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next();
}

// COALESCE turns the NULL maximum of an empty table into 0, giving 1; a maximum of 41 gives 42.
Resultado<int> SiguienteProgramaDia(const QSqlDatabase& db) {
  return Entero(db, QStringLiteral("SELECT COALESCE(MAX(ID_ProgramaDia), 0) + 1 FROM TSProgramaDia"));
}

Resultado<int> SiguienteProceso(const QSqlDatabase& db) {
  return Entero(db, QStringLiteral("SELECT COALESCE(MAX(ID_Proceso), 0) + 1 FROM TSProcesos"));
}

// Each attempt reads the maximum again, so a number taken by another program is passed over the
// next time. A failure to read the number ends the attempts at once.
Resultado<int> InsertaProgramaDiaManual(const QSqlDatabase& db) {
  Error ultimo;
  for (int intento = 0; intento < 3; ++intento) {
    const Resultado<int> id = SiguienteProgramaDia(db);
    if (!id) return id;
    const Resultado<> r = db::EjecutaAcotado(
        db,
        QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) "
                       "VALUES (?, 0, 2, 0, ?)"),
        {*id, QDateTime::currentDateTime()});
    if (r) return *id;
    // Kept for the return after the loop, reached by a third duplicate or by any other failure.
    ultimo = Error{r.error(), r.codigo()};
    // Only a number taken meanwhile is tried again.
    if (!EsLlaveDuplicada(r)) break;
  }
  return ultimo;
}

// The weekday is Qt's: 1 for Monday to 7 for Sunday.
Resultado<> InsertaProgramaTerminalManual(const QSqlDatabase& db, int estacion, const QDateTime& ahora) {
  return db::EjecutaAcotado(db,
                            QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, "
                                           "Dia, Hora) VALUES (0, ?, 2, ?, ?)"),
                            {estacion, ahora.date().dayOfWeek(), ahora.time()});
}

int InsertaProcesoAcotado(const QSqlDatabase& db, const NuevoProceso& p,
                          const std::function<void(FallaProceso, const QString&)>& error) {
  // Set before the insert so that its lock waits fall under the bound.
  db::LimiteEspera limite(db);
  QString fallo;
  FallaProceso clase = FallaProceso::Insercion;
  // The failure is held back instead of passed on, because its text may still be replaced once the
  // bound has ended.
  const int id = InsertProceso(db, p, [&](FallaProceso f, const QString& e) {
    clase = f;
    fallo = e;
  });
  // Termina is called on success too; the text changes only if the insert failed.
  if (limite.Termina() && id < 0) fallo = db::TextoEsperaVencida(limite.Segundos(), fallo);
  if (id < 0 && error) error(clase, fallo);
  return id;
}

Resultado<> CierraProcesoAcotado(const QSqlDatabase& db, int idProceso, int status) {
  return db::AcotaEspera<void>(db, [&] { return CierraProceso(db, idProceso, status); });
}

// A process without punches gives 0, not an error.
Resultado<int> ChecadasDeProceso(const QSqlDatabase& db, int idProceso) {
  return Entero(db, QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID_Proceso = ?"), {idProceso});
}

// Built once, on the first call. LeeLogs makes its SELECT from this list, so a new column here
// also appears in its rows, at the same position.
const QStringList& ColumnasLogs() {
  static const QStringList c{QStringLiteral("NumLog"),   QStringLiteral("ID_Admin"), QStringLiteral("Fecha"),
                             QStringLiteral("Estacion"), QStringLiteral("Serial"),   QStringLiteral("Modelo"),
                             QStringLiteral("IP"),       QStringLiteral("ID_User"),  QStringLiteral("Operacion"),
                             QStringLiteral("Params1"),  QStringLiteral("Params2"),  QStringLiteral("Params3"),
                             QStringLiteral("Params4")};
  return c;
}

// The station is not compared: the same four values under another station count as the same entry.
Resultado<bool> ExisteLog(const QSqlDatabase& db, const EntradaLog& e) {
  const Resultado<int> n = Entero(
      db,
      QStringLiteral("SELECT COUNT(*) FROM TSLogs WHERE ID_Admin = ? AND Fecha = ? AND Serial = ? AND Operacion = ?"),
      {e.admin, e.fecha, e.serial, e.operacion});
  if (!n) return Error{n.error(), n.codigo()};
  return *n > 0;
}

Resultado<int> SiguienteLog(const QSqlDatabase& db) {
  return Entero(db, QStringLiteral("SELECT COALESCE(MAX(NumLog), 0) + 1 FROM TSLogs"));
}

// Makes a single attempt; a failure to get the number or to insert is returned with its code.
Resultado<int> InsertaLog(const QSqlDatabase& db, const EntradaLog& e) {
  const Resultado<int> num = SiguienteLog(db);
  if (!num) return num;
  // The values are bound by position, so they must follow the thirteen columns in this order.
  const Resultado<> r = db::EjecutaAcotado(
      db,
      QStringLiteral("INSERT INTO TSLogs (NumLog, ID_Admin, Fecha, Estacion, Serial, Modelo, IP, ID_User, Operacion, "
                     "Params1, Params2, Params3, Params4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      {*num, e.admin, e.fecha, e.estacion, e.serial, e.modelo, e.ip, e.usuario, e.operacion, e.p1, e.p2, e.p3, e.p4});
  if (!r) return Error{r.error(), r.codigo()};
  return *num;
}

// Loads the whole table into memory; an empty table gives an empty list, not an error.
Resultado<QVector<QVector<QVariant>>> LeeLogs(const QSqlDatabase& db) {
  QVector<QVector<QVariant>> filas;
  const Resultado<> r = RecorreFilas(db,
                                     QStringLiteral("SELECT ") + ColumnasLogs().join(QStringLiteral(", ")) +
                                         QStringLiteral(" FROM TSLogs ORDER BY Estacion, Fecha, NumLog"),
                                     {}, [&](const FilaValores& f) {
                                       filas << f;
                                       return true;
                                     });
  if (!r) return Error{r.error(), r.codigo()};
  return filas;
}

}  // namespace tornix::server
