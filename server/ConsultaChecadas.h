#pragma once
// The reads of the server's punch lists (the query frames and the manual
// reading's result), row by row, on a connection the caller owns.
#include "shared/Resultado.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tornix::server {

// One row of a list, its values in the order of the list's statement.
using FilaValores = QVector<QVariant>;
// Takes one row; false stops the read (what was taken stays taken).
using TomaFila = std::function<bool(const FilaValores&)>;

// Runs `sql` with `valores` bound in order and hands each row to `fila` until
// it answers false.
Resultado<> RecorreFilas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                         const TomaFila& fila);

// The lists of the query frames between two moments (both included), ordered by Fecha:
// - Checadas: the punches of TSChecadas with the person (ID, Nombre, Fecha, type,
//   verification, WorkCode, the person's active photo, role, department, the
//   terminal's Serial, Modelo and IP, three time zones, the sends, the run's
//   numbers, its process' start and end, kind and its text, kind of execution);
// - Fotos: the photos terminals pushed (RegFotoHuella: ID, Nombre, Fecha, Foto,
//   ClaveDepartamento, DescripcionDepartamento).
enum class ListaPorFechas { Checadas, Fotos };
Resultado<> LeePorFechas(const QSqlDatabase& db, ListaPorFechas lista, const QDateTime& desde,
                         const QDateTime& hasta, const TomaFila& fila);

// The punches of one run (ID_ProgramaDia) ordered by Modelo, ID, Fecha: ID,
// Nombre, Fecha, TipoChecada's and Verificacion's texts, WorkCode, Serial,
// Modelo, IP, ID_Programa, ID_ProgramaDia, the schedule entry's TipoProceso and
// its text.
Resultado<QVector<FilaValores>> ChecadasDeCorrida(const QSqlDatabase& db, int idProgramaDia);

// The names of the database's stored procedures, trimmed, in order.
Resultado<QStringList> Procedimientos(const QSqlDatabase& db);

}  // namespace tornix::server
