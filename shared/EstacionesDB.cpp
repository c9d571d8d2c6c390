/*
 * Reads and writes the stations of table TSTerminales, each call in a transaction of its own. The
 * functions in estacionesdb return a Resultado with the server's text and code; the writes among
 * them share escribe, which commits and reports the affected rows. The class EstacionesDB calls
 * them on a connection it finds by name, and mostly turns failures into a log line and a plain
 * value.
 */
#include "EstacionesDB.h"

#include "Tools.h"
#include "Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

namespace estacionesdb {

namespace {

const QString kTabla = QStringLiteral("Error al leer la tabla TSTerminales|Error: ");

// Gives every failure a text, even when the driver has none, and keeps the native code so that
// callers can still classify the error.
Error errorDe(const QSqlQuery& q) {
  const QString t = q.lastError().text().trimmed();
  return {t.isEmpty() ? QStringLiteral("Error desconocido") : t, q.lastError().nativeErrorCode()};
}

DatosEstacion deFila(const QSqlQuery& q) {
  DatosEstacion e;
  // Columns are taken by position, in the order of kColumnas; a change there must be made here as
  // well. A NULL reads as 0 or as an empty string.
  e.estacion = q.value(0).toInt();
  e.descripcion = q.value(1).toString();
  e.ip = q.value(2).toString();
  e.modelo = q.value(3).toString();
  e.serial = q.value(4).toString();
  e.password = q.value(5).toString();
  return e;
}

const QString kColumnas = QStringLiteral("Estacion, Descripcion, IP, Modelo, Serial, PasswordFB");

// One write whose affected rows tell whether the row was there.
Resultado<int> escribe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  int filas = 0;
  {
    // The query lives in its own block so that its statement is released before confirma; the row
    // count has to be taken while it still exists.
    QSqlQuery q(t.db());
    q.prepare(sql);
    // Values are bound by position, so each caller lists them in the order of the question marks
    // in its SQL.
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) return errorDe(q);
    filas = q.numRowsAffected();
  }
  const Resultado<> r = t.confirma();
  // A refused commit is a failed write, whatever the row count said; its code is passed on so that
  // a conflict can be recognised.
  if (!r) return Error{r.error(), r.codigo()};
  return filas;
}

}  // namespace

Resultado<int> Siguiente(const QSqlDatabase& db) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  // An empty table has a NULL maximum, which COALESCE turns into 0, so the first station is 1.
  // With stations 1, 2 and 7 the result is 8: gaps are not filled. The number is read, not
  // reserved.
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(Estacion), 0) + 1 FROM TSTerminales")) || !q.next())
    return errorDe(q);
  return q.value(0).toInt();
}

Resultado<bool> Existe(const QSqlDatabase& db, int estacion) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM TSTerminales WHERE Estacion = ?"));
  q.addBindValue(estacion);
  // COUNT returns one row even when nothing matches, so a missing row here is an error, not a
  // "no".
  if (!q.exec() || !q.next()) return errorDe(q);
  return q.value(0).toInt() > 0;
}

Resultado<std::optional<DatosEstacion>> Trae(const QSqlDatabase& db, int estacion) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  q.prepare(QStringLiteral("SELECT FIRST 1 ") + kColumnas + QStringLiteral(" FROM TSTerminales WHERE Estacion = ?"));
  q.addBindValue(estacion);
  if (!q.exec()) return errorDe(q);
  // No such station is a success with an empty optional, which keeps it apart from a failed read.
  if (!q.next()) return std::optional<DatosEstacion>();
  return std::optional<DatosEstacion>(deFila(q));
}

Resultado<QVector<DatosEstacion>> Lista(const QSqlDatabase& db) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QVector<DatosEstacion> out;
  QSqlQuery q(t.db());
  // Set before exec, so that Qt does not cache rows that are read once, in order.
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM TSTerminales ORDER BY Estacion")))
    return errorDe(q);
  while (q.next()) out.push_back(deFila(q));
  return out;
}

// Leaves out PasswordFB, unlike kColumnas; the trailing space lets a clause be appended directly.
QString ConsultaLista() { return QStringLiteral("Select Estacion, Descripcion, IP, Modelo, Serial From TSTerminales "); }

Resultado<> Inserta(const QSqlDatabase& db, const DatosEstacion& e) {
  const Resultado<int> r = escribe(
      db,
      QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                     "VALUES (?, ?, ?, ?, ?, ?)"),
      {e.estacion, e.descripcion, e.ip, e.modelo, e.serial, e.password});
  if (!r) return Error{r.error(), r.codigo()};
  return {};
}

// False means that no row has this number. Firebird counts matched rows, so saving unchanged
// values still gives 1 and true. The station is bound last because its question mark is in the
// WHERE.
Resultado<bool> Actualiza(const QSqlDatabase& db, const DatosEstacion& e) {
  const Resultado<int> r = escribe(
      db,
      QStringLiteral("UPDATE TSTerminales SET Descripcion = ?, IP = ?, Modelo = ?, Serial = ?, PasswordFB = ? "
                     "WHERE Estacion = ?"),
      {e.descripcion, e.ip, e.modelo, e.serial, e.password, e.estacion});
  if (!r) return Error{r.error(), r.codigo()};
  return *r > 0;
}

Resultado<bool> Suprime(const QSqlDatabase& db, int estacion) {
  const Resultado<int> r = escribe(db, QStringLiteral("DELETE FROM TSTerminales WHERE Estacion = ?"), {estacion});
  if (!r) return Error{r.error(), r.codigo()};
  // Zero rows means the station was already gone: false, but not an error.
  return *r > 0;
}

}  // namespace estacionesdb

// --- EstacionesDB -------------------------------------------------------------

EstacionesDB::EstacionesDB(const Conexion& c, const QString& contexto) : conexion_(c.nombre()), contexto_(contexto) {}
// Only the name is kept, so this object holds no handle that would be in the way when the
// connection is removed.
EstacionesDB::EstacionesDB(const QSqlDatabase& db, const QString& contexto)
    : conexion_(db.connectionName()), contexto_(contexto) {}

QSqlDatabase EstacionesDB::db() const { return QSqlDatabase::database(conexion_, false); }

// Returns the next number rather than the highest one: 8 when the highest station is 7, and -1
// when the read fails.
int EstacionesDB::MaxEstacion() {
  const Resultado<int> r = estacionesdb::Siguiente(db());
  if (r) return *r;
  Bitacora(contexto_, estacionesdb::kTabla, r.error());
  return -1;
}

bool EstacionesDB::ExisteEstacion(int estacion) {
  const Resultado<bool> r = estacionesdb::Existe(db(), estacion);
  if (r) return *r;
  Bitacora(contexto_, estacionesdb::kTabla, r.error());
  // A failed read also answers false, so only the log tells it from a station that does not exist.
  return false;
}

bool EstacionesDB::InsertEstacion(const DatosEstacion& e) {
  const Resultado<> r = estacionesdb::Inserta(db(), e);
  if (r) return true;
  Bitacora(contexto_, QStringLiteral("Error al actualizar la Estación en la DB|Error: "), r.error());
  return false;
}

bool EstacionesDB::UpdateEstacion(const DatosEstacion& e) {
  const Resultado<bool> r = estacionesdb::Actualiza(db(), e);
  // An update that matched no row counts as a failure and is logged with a reason of its own,
  // since the server reported no error.
  if (r && *r) return true;
  Bitacora(contexto_, QStringLiteral("Error al modificar la Estación en la DB|Error: "),
           r ? QStringLiteral("La estación ya no existe") : r.error());
  return false;
}

bool EstacionesDB::DeleteEstacion(int estacion) {
  const Resultado<bool> r = estacionesdb::Suprime(db(), estacion);
  // The row count is ignored here, unlike in UpdateEstacion: a station that was already gone is as
  // good as deleted.
  if (r) return true;
  Bitacora(contexto_, QStringLiteral("Error al suprimir una estación|Error: "), r.error());
  return false;
}

// Not logged here: the error goes to the caller inside the Resultado.
Resultado<QVector<DatosEstacion>> EstacionesDB::Lista() { return estacionesdb::Lista(db()); }

}  // namespace tornix
