/*
 * Runs fixed SELECT statements and passes their rows on as plain lists of values. One routine
 * prepares, binds, executes and steps through the result; the others choose a statement and its
 * values, and either let the caller's function take the rows or gather them into a list. Values
 * are known by position alone, so the order of a SELECT list is part of the contract with whoever
 * reads the rows.
 */
#include "ConsultaChecadas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::server {

namespace {

// The LEFT JOINs keep a punch whose person, process or schedule entry is not found, with nulls in
// those columns. The CASE gives null when FotoActiva is not 1, 2 or 3. NumChecada settles the
// order of punches with the same Fecha.
const QString kChecadas = QStringLiteral(
    "SELECT C.ID, U.Nombre, C.Fecha, TC.DescripcionTipoChecada, TV.DescripcionVerificacion, C.WorkCode, "
    "CASE U.FotoActiva WHEN 1 THEN U.Foto1 WHEN 2 THEN U.Foto2 WHEN 3 THEN U.Foto3 END, "
    "U.ClaveRol, R.DescripcionRol, U.ClaveDepartamento, D.DescripcionDepartamento, C.Serial, C.Modelo, C.IP, "
    "U.ClaveZH1, Z1.DescripcionZH, U.ClaveZH2, Z2.DescripcionZH, U.ClaveZH3, Z3.DescripcionZH, "
    "C.Envios, C.FechaEnvio, C.TipoEnvio, C.ID_Programa, C.ID_ProgramaDia, C.ID_Proceso, "
    "PR.FechaINI, PR.FechaFIN, P.TipoProceso, TP.DescripcionTipoProceso, PR.TipoEjecucion "
    "FROM TSChecadas C "
    "LEFT JOIN TSUsuarios U ON U.ID = C.ID "
    "LEFT JOIN TSTipoChecada TC ON TC.TipoChecada = C.TipoChecada "
    "LEFT JOIN TSTipoVerificacion TV ON TV.Verificacion = C.Verificacion "
    "LEFT JOIN TSRoles R ON R.ClaveRol = U.ClaveRol "
    "LEFT JOIN Departamentos D ON D.ClaveDepartamento = U.ClaveDepartamento "
    "LEFT JOIN TSZonasHorarias Z1 ON Z1.ClaveZH = U.ClaveZH1 "
    "LEFT JOIN TSZonasHorarias Z2 ON Z2.ClaveZH = U.ClaveZH2 "
    "LEFT JOIN TSZonasHorarias Z3 ON Z3.ClaveZH = U.ClaveZH3 "
    "LEFT JOIN TSProcesos PR ON PR.ID_Proceso = C.ID_Proceso "
    "LEFT JOIN TSProgramas P ON P.ID_Programa = C.ID_Programa "
    "LEFT JOIN TSTipoProceso TP ON TP.TipoProceso = PR.TipoProceso "
    "WHERE C.Fecha BETWEEN ? AND ? ORDER BY C.Fecha, C.NumChecada");

const QString kFotos = QStringLiteral(
    "SELECT F.ID, U.Nombre, F.Fecha, F.Foto, U.ClaveDepartamento, D.DescripcionDepartamento "
    "FROM RegFotoHuella F "
    "LEFT JOIN TSUsuarios U ON U.ID = F.ID "
    "LEFT JOIN Departamentos D ON D.ClaveDepartamento = U.ClaveDepartamento "
    "WHERE F.Fecha BETWEEN ? AND ? ORDER BY F.Fecha, F.NumReg");

const QString kDeCorrida = QStringLiteral(
    "SELECT C.ID, U.Nombre, C.Fecha, TC.DescripcionTipoChecada, TV.DescripcionVerificacion, C.WorkCode, "
    "C.Serial, C.Modelo, C.IP, C.ID_Programa, C.ID_ProgramaDia, P.TipoProceso, TP.DescripcionTipoProceso "
    "FROM TSChecadas C "
    "LEFT JOIN TSUsuarios U ON U.ID = C.ID "
    "LEFT JOIN TSTipoChecada TC ON TC.TipoChecada = C.TipoChecada "
    "LEFT JOIN TSTipoVerificacion TV ON TV.Verificacion = C.Verificacion "
    "LEFT JOIN TSProgramas P ON P.ID_Programa = C.ID_Programa "
    "LEFT JOIN TSTipoProceso TP ON TP.TipoProceso = P.TipoProceso "
    "WHERE C.ID_ProgramaDia = ? ORDER BY C.Modelo, C.ID, C.Fecha");

}  // namespace

Resultado<> RecorreFilas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                         const TomaFila& fila) {
  QSqlQuery q(db);
  // Rows are only walked once, so the driver need not keep those already passed, which matters for
  // lists that carry photos.
  q.setForwardOnly(true);
  bool ok = q.prepare(sql);
  if (ok) {
    for (const QVariant& v : valores) q.addBindValue(v);
    ok = q.exec();
  }
  // Covers a failed prepare as well as a failed exec: after the first, nothing is bound or run.
  if (!ok) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  const int columnas = q.record().count();
  // One buffer serves the whole read. A copy kept by the taker stays intact, since QVector
  // detaches before the next row overwrites it.
  FilaValores f(columnas);
  while (q.next()) {
    for (int i = 0; i < columnas; ++i) f[i] = q.value(i);
    // A stop asked for by the taker returns success, the same as reaching the end.
    if (!fila(f)) return {};
  }
  // next() answers false both at the end and on a failed fetch; only the error tells a full list
  // from a cut one.
  if (q.lastError().isValid()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  return {};
}

Resultado<> LeePorFechas(const QSqlDatabase& db, ListaPorFechas lista, const QDateTime& desde,
                         const QDateTime& hasta, const TomaFila& fila) {
  return RecorreFilas(db, lista == ListaPorFechas::Checadas ? kChecadas : kFotos, {desde, hasta}, fila);
}

Resultado<QVector<FilaValores>> ChecadasDeCorrida(const QSqlDatabase& db, int idProgramaDia) {
  QVector<FilaValores> filas;
  const Resultado<> r = RecorreFilas(db, kDeCorrida, {idProgramaDia}, [&](const FilaValores& f) {
    filas << f;
    return true;
  });
  // A failure midway drops the rows already gathered, so a partial run is not taken for a whole
  // one.
  if (!r) return Error{r.error(), r.codigo()};
  return filas;
}

Resultado<QStringList> Procedimientos(const QSqlDatabase& db) {
  QStringList nombres;
  // Firebird pads the names in its system tables with blanks, hence the TRIM.
  const Resultado<> r =
      RecorreFilas(db, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES ORDER BY 1"), {},
              [&](const FilaValores& f) {
                nombres << f.value(0).toString();
                return true;
              });
  if (!r) return Error{r.error(), r.codigo()};
  return nombres;
}

}  // namespace tornix::server
