#pragma once
// Small statements of the server tests on a test connection.
#include "server/ProgramaDia.h"
#include "shared/Transaccion.h"

#include <QDebug>
#include <QList>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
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

// The waits that log lines of a write given up within the bound say, in
// seconds ("… (se esperó 9,6 s)…"), one for each such line.
inline QList<double> esperasEnBitacora(const QStringList& lineas) {
  static const QRegularExpression espera(
      QStringLiteral("Otra estación de trabajo tiene ocupados los registros \\(se esperó (\\d+),(\\d) s\\)"));
  QList<double> r;
  for (const QString& l : lineas)
    if (const QRegularExpressionMatch m = espera.match(l); m.hasMatch())
      r << m.captured(1).toInt() + m.captured(2).toInt() / 10.0;
  return r;
}

}  // namespace tornix::server::pruebas
