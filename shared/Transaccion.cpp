#include "Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

namespace {
Error errorDe(const QSqlError& e) {
  const QString t = e.text().trimmed();
  return {t.isEmpty() ? QStringLiteral("Error desconocido") : t, e.nativeErrorCode()};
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
  db_.rollback();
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
