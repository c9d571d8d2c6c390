#include "Transaccion.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

namespace {
Error errorDe(const QSqlError& e) {
  const QString t = e.text().trimmed();
  return {t.isEmpty() ? QStringLiteral("Error desconocido") : t, e.nativeErrorCode()};
}
// The attachment's number when it holds a transaction besides the one this
// reading begins; 0 when it holds none or the connection does not answer.
qint64 attachmentConAbiertas(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  const bool ok = q.exec(QStringLiteral(
                      "SELECT CURRENT_CONNECTION, (SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                      "CURRENT_CONNECTION AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION) FROM RDB$DATABASE")) &&
                  q.next();
  return ok && q.value(1).toInt() > 0 ? q.value(0).toLongLong() : 0;
}

// Ends the attachment `id` from a second connection of the same login: the
// server rolls its transactions back and frees their locks.
void terminaAttachment(const QSqlDatabase& db, qint64 id) {
  static QAtomicInt serie;
  const QString nombre = QStringLiteral("TerminaAttachment%1").arg(serie.fetchAndAddRelaxed(1));
  {
    QSqlDatabase otra = QSqlDatabase::cloneDatabase(db, nombre);
    if (otra.open()) {
      QSqlQuery q(otra);
      q.prepare(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"));
      q.addBindValue(id);
      q.exec();
    }
    otra.close();
  }
  QSqlDatabase::removeDatabase(nombre);
}

// After a refused commit: the driver forgets the transaction while the server
// keeps it open with its locks, and it is no longer reachable from this
// attachment. The attachment is ended from a second connection of the same
// login (which rolls its transactions back) and the connection opened again
// under its name; queries and other transactions of the connection are lost.
void terminaRechazada(QSqlDatabase db) {
  if (!db.isOpen()) return;
  // A connection that does not answer is gone: opening it again is its
  // owner's business then.
  const qint64 id = attachmentConAbiertas(db);
  if (id == 0) return;
  terminaAttachment(db, id);
  db.close();
  db.open();
}

}  // namespace

Transaccion::Transaccion(QSqlDatabase db) : db_(std::move(db)) {
  if (!db_.isOpen()) {
    error_ = kMsgSinConexion;
  } else if (db_.transaction()) {
    activa_ = true;
  } else {
    error_ = errorDe(db_.lastError()).texto;
  }
}

Transaccion::~Transaccion() { revierte(); }

Resultado<> Transaccion::confirma() {
  if (!activa_) return Error{error_.isEmpty() ? QStringLiteral("Transacción terminada") : error_};
  activa_ = false;
  if (db_.commit()) return {};
  Error e = errorDe(db_.lastError());
  terminaRechazada(db_);
  return e;
}

void Transaccion::revierte() {
  if (!activa_) return;
  activa_ = false;
  db_.rollback();
}

Resultado<> ejecutaEnTransaccion(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  {
    QSqlQuery q(t.db());
    bool ok;
    if (valores.isEmpty()) {
      ok = q.exec(sql);
    } else {
      ok = q.prepare(sql);
      for (const QVariant& v : valores) q.addBindValue(v);
      ok = ok && q.exec();
    }
    if (!ok) return errorDe(q.lastError());
  }
  return t.confirma();
}

Resultado<bool> siguienteFila(QSqlQuery& q) {
  if (q.next()) return true;
  if (q.lastError().type() != QSqlError::NoError) return errorDe(q.lastError());
  return false;
}

}  // namespace tornix
