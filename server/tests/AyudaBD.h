#pragma once
// Small statements of the server tests on a test connection.
#include "server/ProgramaDia.h"
#include "shared/Transaccion.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::server::pruebas {

// One write in its own transaction; false (and a warning) when refused.
inline bool escribe(QSqlDatabase db, const QString& sql, const QVariantList& valores = {}) {
  const Resultado<> r = ejecutaEnTransaccion(db, sql, valores);
  if (!r) qWarning() << sql << r.error();
  return r.ok();
}

// The first value of a query, or the error text.
inline QVariant uno(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next()) return QStringLiteral("ERROR: ") + q.lastError().text();
  return q.value(0);
}

}  // namespace tornix::server::pruebas
