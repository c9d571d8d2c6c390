/*
 * Saves a database row only while it still holds what was read from it earlier. LeeFila takes the
 * snapshot that a caller keeps in a FilaLeida. EscribeSiVigente later reads the same columns again
 * under a lock, compares them through MismoValor, updates the columns that differ and refreshes
 * the snapshot. These steps share the caller's transaction, and nothing here commits or rolls
 * back, so the lock lasts until the caller ends it. Values travel as bound parameters, while table
 * and column names are pasted into the SQL text and must come from the program itself.
 */
#include "FilaLeida.h"

#include "Conflicto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix {

namespace {

// The placeholders follow the map's sorted key order, and enlazaLlave binds in that same order. A
// key {B: 7, A: 3} gives "A = ? AND B = ?" with 3 bound before 7. The key needs at least one
// column, or the WHERE is left empty; a null key value matches no row, since "= NULL" is never
// true in SQL.
QString donde(const QVariantMap& llave) {
  QStringList partes;
  for (auto i = llave.constBegin(); i != llave.constEnd(); ++i) partes << i.key() + QStringLiteral(" = ?");
  return partes.join(QStringLiteral(" AND "));
}

// Binding is positional, so this must run after the values of any placeholders that stand earlier
// in the statement.
void enlazaLlave(QSqlQuery& q, const QVariantMap& llave) {
  for (const QVariant& v : llave) q.addBindValue(v);
}

QString sinBlancosFinales(QString t) {
  qsizetype n = t.size();
  while (n > 0 && t.at(n - 1) == QLatin1Char(' ')) --n;
  t.truncate(n);
  return t;
}

// A value a screen shows as it shows a null: an empty text, a zero, an invalid date.
bool vacio(const QVariant& v) {
  // A type not listed counts as having content: a boolean false therefore differs from a null.
  switch (v.typeId()) {
    case QMetaType::QString: return sinBlancosFinales(v.toString()).isEmpty();
    case QMetaType::QByteArray: return v.toByteArray().isEmpty();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double: return v.toDouble() == 0;
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    default: return false;
  }
}

// The row's columns locked by this transaction; nothing when it is gone.
Resultado<std::optional<QVariantMap>> leeBloqueada(const QSqlDatabase& db, const FilaLeida& f) {
  const QStringList columnas = f.valores.keys();
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // With no columns to compare, the constant 1 is selected, so that the row is still locked and
  // its absence still noticed.
  q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 WITH LOCK")
                .arg(columnas.isEmpty() ? QStringLiteral("1") : columnas.join(QStringLiteral(", ")), f.tabla,
                     donde(f.llave)));
  enlazaLlave(q, f.llave);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  if (!q.next()) {
    // A failed fetch also makes next() return false; without this test an error would pass for a
    // deleted row.
    if (q.lastError().type() != QSqlError::NoError) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    return std::optional<QVariantMap>();
  }
  return std::optional<QVariantMap>(ValoresDeFila(q, columnas));
}

// A conflict that tells another transaction changed the row after this one began.
bool cambioAjeno(const Resultado<std::optional<QVariantMap>>& r) {
  const Conflicto c = ClaseConflicto(r);
  return c == Conflicto::Actualizacion || c == Conflicto::Interbloqueo;
}

}  // namespace

QVariantMap ValoresDeFila(const QSqlQuery& q, const QStringList& columnas) {
  QVariantMap m;
  const QSqlRecord r = q.record();
  for (const QString& c : columnas) {
    const int i = r.indexOf(c);
    // A column the query did not return is stored as a null instead of being dropped, so every
    // requested name has an entry.
    m.insert(c.toUpper(), i >= 0 ? q.value(i) : QVariant());
  }
  return m;
}

Resultado<FilaLeida> LeeFila(const QSqlDatabase& db, const QString& tabla, const QVariantMap& llave,
                             const QStringList& columnas) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columnas.join(QStringLiteral(", ")), tabla, donde(llave)));
  enlazaLlave(q, llave);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  FilaLeida f;
  if (!q.next()) return f;
  f.tabla = tabla;
  f.llave = llave;
  f.valores = ValoresDeFila(q, columnas);
  return f;
}

bool MismoValor(const QVariant& leido, const QVariant& nuevo) {
  if (leido.isNull() && nuevo.isNull()) return true;
  // Exactly one side is null here, and the other decides: null against 0 or "  " is equal, null
  // against 5 is not.
  if (leido.isNull() || nuevo.isNull()) return vacio(leido.isNull() ? nuevo : leido);
  // One text side is enough to compare both as texts, so a read number 5 equals a written "5", but
  // not "5.0".
  if (leido.typeId() == QMetaType::QString || nuevo.typeId() == QMetaType::QString)
    return sinBlancosFinales(leido.toString()) == sinBlancosFinales(nuevo.toString());
  QVariant n = nuevo;
  // Only the copy is converted, to the type that was read: an Int 5 against a stored LongLong 5
  // becomes equal. A value that cannot be converted counts as different.
  if (leido.metaType() != nuevo.metaType() && !n.convert(leido.metaType())) return false;
  return n == leido;
}

Resultado<Vigencia> EscribeSiVigente(const QSqlDatabase& db, FilaLeida& leida, const QVariantMap& nuevos) {
  const auto guardada = leeBloqueada(db, leida);
  if (!guardada) {
    // The locking read can itself fail because of the other transaction's change, before there are
    // values to compare; that is reported as a result and not as an error.
    if (cambioAjeno(guardada)) return Vigencia::Cambiada;
    return Error{guardada.error(), guardada.codigo()};
  }
  if (!guardada->has_value()) return Vigencia::Suprimida;
  // From here on the row is locked, so it cannot change between this comparison and the UPDATE.
  // One differing column stops the save, even if `nuevos` does not touch it.
  for (auto i = leida.valores.constBegin(); i != leida.valores.constEnd(); ++i)
    if (!MismoValor(i.value(), (*guardada)->value(i.key()))) return Vigencia::Cambiada;

  QStringList asignadas;
  QVariantList valores;
  for (auto i = nuevos.constBegin(); i != nuevos.constEnd(); ++i) {
    const QString columna = i.key().toUpper();
    const auto leido = leida.valores.constFind(columna);
    // The keys of `valores` are in upper case, hence the toUpper() above. If NOMBRE was read as
    // "Ana", a new "Ana  " is skipped, while a column missing from the snapshot is always
    // assigned.
    if (leido != leida.valores.cend() && MismoValor(*leido, i.value())) continue;
    asignadas << columna + QStringLiteral(" = ?");
    valores << i.value();
  }
  if (!asignadas.isEmpty()) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(leida.tabla, asignadas.join(QStringLiteral(", ")), donde(leida.llave)));
    // The SET values go first because their placeholders precede those of the WHERE.
    for (const QVariant& v : std::as_const(valores)) q.addBindValue(v);
    enlazaLlave(q, leida.llave);
    if (!q.exec()) {
      if (const Conflicto c = ClaseConflicto(q.lastError());
          c == Conflicto::Actualizacion || c == Conflicto::Interbloqueo)
        return Vigencia::Cambiada;
      return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    }
  }
  // What a trigger made of it included.
  const auto escrita = leeBloqueada(db, leida);
  if (!escrita) return Error{escrita.error(), escrita.codigo()};
  // The refreshed snapshot lets the same FilaLeida serve for a further save without taking its own
  // write for someone else's.
  if (escrita->has_value()) leida.valores = **escrita;
  return Vigencia::Escrita;
}

}  // namespace tornix
