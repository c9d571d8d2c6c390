/*
 * Turns clear secrets into the "!" form under a key kept in the database itself, and turns them
 * back. Llave is the one place that makes that key; Protege and ProtegeColumna go through it
 * before they encrypt. Lector only reads the key, keeps it after the first value that needs it,
 * and sends values of the other forms to secretos::Desprotege. Lee wraps a Lector for a single
 * value and turns one that does not open into a message.
 */
#include "SecretosBase.h"

#include "Secretos.h"
#include "Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <QVector>

#include <utility>

namespace tornix::secretosbase {

namespace {

const QString kNombreLlave = QStringLiteral("TSUsuarios");

// The stored key; empty when there is none yet.
Resultado<QByteArray> leeLlave(const QSqlDatabase& db) {
  // No row gives an empty array, which callers take as "no key yet". That is why a row whose text
  // decodes to nothing must be an error: returned as empty, it would make Llave try to create a
  // new key beside the existing row.
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Llave From TSLlaves Where Nombre = ?"));
  q.addBindValue(kNombreLlave);
  if (!q.exec())
    return Error{
        QStringLiteral("No se pudo leer la llave de los passwords de la base de datos: ") + q.lastError().text(),
        q.lastError().nativeErrorCode()};
  if (!q.next()) return QByteArray();
  const QByteArray k = QByteArray::fromBase64(q.value(0).toString().trimmed().toLatin1());
  if (k.isEmpty()) return Error{QStringLiteral("La llave de los passwords de la base de datos no es válida")};
  return k;
}

}  // namespace

// Returns at once on a read error or on a key already stored; only a missing row leads to a new
// key.
Resultado<QByteArray> Llave(const QSqlDatabase& db) {
  const Resultado<QByteArray> hay = leeLlave(db);
  if (!hay || !hay->isEmpty()) return hay;
  const QByteArray nueva = secretos::LlaveNueva();
  if (nueva.isEmpty()) return Error{QStringLiteral("No se pudo generar la llave de los passwords")};
  const Resultado<> r = ejecutaEnTransaccion(db, QStringLiteral("Insert Into TSLlaves (Nombre, Llave) Values (?, ?)"),
                                             {kNombreLlave, QString::fromLatin1(nueva.toBase64())});
  // The row is read again whatever the insert gave, and what is stored wins over the key just
  // generated. If another installation stored its key in between and this insert was refused, both
  // go on with the same key. The insert's own error is reported only when the reread finds nothing
  // usable.
  const Resultado<QByteArray> guardada = leeLlave(db);
  if (guardada && !guardada->isEmpty()) return guardada;
  if (!r) return Error{QStringLiteral("No se pudo guardar la llave de los passwords: ") + r.error(), r.codigo()};
  return guardada ? Resultado<QByteArray>(Error{QStringLiteral("No se pudo guardar la llave de los passwords")})
                  : guardada;
}

Resultado<QString> Protege(const QSqlDatabase& db, const QString& claro) {
  // Before Llave, so that an empty secret neither needs nor creates a key.
  if (claro.isEmpty()) return QString();
  const Resultado<QByteArray> k = Llave(db);
  if (!k) return Error{k.error(), k.codigo()};
  return secretos::ProtegeCon(*k, claro);
}

Resultado<std::optional<QString>> Lector::Lee(const QString& guardado) {
  if (secretos::EsProtegidoCon(guardado)) {
    if (llave_.isEmpty()) {
      const Resultado<QByteArray> k = leeLlave(db_);
      if (!k) return Error{k.error(), k.codigo()};
      // Without a key row nothing in the "!" form can be opened, so the value gives nullopt. A
      // reader does not create a key: a fresh one would not open what is already stored. llave_
      // stays empty, and the next "!" value looks for the row again.
      if (k->isEmpty()) return std::optional<QString>();
      llave_ = *k;
    }
    return secretos::DesprotegeCon(llave_, guardado);
  }
  return secretos::Desprotege(guardado);
}

Resultado<QString> Lee(const QSqlDatabase& db, const QString& guardado) {
  Lector lector(db);
  const Resultado<std::optional<QString>> claro = lector.Lee(guardado);
  if (!claro) return Error{claro.error(), claro.codigo()};
  if (*claro) return **claro;
  // The form of the value decides the message: a "!" value failed under the database's key, while
  // otherwise the installation's key is concerned, and ErrorLlaveInstalacion tells an unusable key
  // file from a key that is simply another one.
  if (secretos::EsProtegidoCon(guardado))
    return Error{QStringLiteral("El password guardado no corresponde a la llave de esta base de datos")};
  const QString llave = secretos::ErrorLlaveInstalacion();
  return Error{llave.isEmpty() ? QStringLiteral("El password guardado fue protegido con la llave de otra instalación; "
                                                "ábralo una vez en esa instalación o capture uno nuevo")
                               : llave};
}

Resultado<int> ProtegeColumna(const QSqlDatabase& db, const QString& tabla, const QString& llave,
                              const QString& columna) {
  // The key first: it is made in a transaction of its own.
  const Resultado<QByteArray> k = Llave(db);
  if (!k) return Error{k.error(), k.codigo()};
  // Each early return below leaves t unconfirmed, and its destructor rolls back, so an error on
  // one row undoes the updates of the rows before it.
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  // The rows are gathered first and the reading query is closed with its block, so that the
  // updates do not change a table that is still being read.
  QVector<std::pair<QVariant, QString>> filas;
  {
    QSqlQuery q(t.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> '' AND %2 NOT STARTING WITH '!'")
                    .arg(llave, columna, tabla)))
      return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    for (;;) {
      const Resultado<bool> hay = siguienteFila(q);
      if (!hay) return Error{hay.error(), hay.codigo()};
      if (!*hay) break;
      filas.push_back({q.value(0), q.value(1).toString()});
    }
  }
  int cambiadas = 0;
  QSqlQuery u(t.db());
  // The old value is part of the condition: a row that changed after it was read matches nothing
  // and keeps its newer value. It is then not counted in cambiadas either.
  u.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?").arg(tabla, columna, llave));
  for (const auto& [clave, guardado] : std::as_const(filas)) {
    const std::optional<QString> claro = secretos::Desprotege(guardado);
    if (!claro) continue;  // another installation's key: it moves when read there
    const Resultado<QString> nuevo = secretos::ProtegeCon(*k, *claro);
    if (!nuevo) return Error{nuevo.error()};
    u.addBindValue(*nuevo);
    u.addBindValue(clave);
    u.addBindValue(guardado);
    if (!u.exec()) return Error{u.lastError().text(), u.lastError().nativeErrorCode()};
    cambiadas += u.numRowsAffected() > 0 ? 1 : 0;
  }
  // Releases the statement before the commit.
  u.finish();
  if (const Resultado<> r = t.confirma(); !r) return Error{r.error(), r.codigo()};
  return cambiadas;
}

}  // namespace tornix::secretosbase
