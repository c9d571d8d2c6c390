/*
 * Reads and writes report template bytes in the Reportes table, keyed by a number that must fit a
 * 16-bit column. Reading is a single query, while saving counts the number's rows first and picks
 * a delete, update or insert from that count and the bytes given. Both check the number before
 * touching the database.
 */
#include "AlmacenReportes.h"

#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::db25 {
namespace {
// ClaveReporte is a small integer; the driver would cut a larger number silently.
bool enRango(int n) { return n >= -32768 && n <= 32767; }
}  // namespace

Resultado<std::optional<QByteArray>> LeeReporte(const QSqlDatabase& db, int n) {
  // An out-of-range number such as 40000 reads as having no template, whereas GuardaReporte
  // returns an error for it.
  if (n == 0 || !enRango(n)) return std::optional<QByteArray>();
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Reporte From Reportes Where ClaveReporte = :ClaveReporte "));
  q.bindValue(QStringLiteral(":ClaveReporte"), n);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next() || q.value(0).isNull()) return std::optional<QByteArray>();
  return std::optional<QByteArray>(q.value(0).toByteArray());
}

Resultado<> GuardaReporte(const QSqlDatabase& db, int n, const QByteArray& plantilla) {
  if (n == 0) return {};
  if (!enRango(n)) return Error{QStringLiteral("El número de reporte %1 está fuera de rango").arg(n)};
  // The count and the write in one transaction.
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) as Existe From Reportes Where ClaveReporte = :ClaveReporte "));
  q.bindValue(QStringLiteral(":ClaveReporte"), n);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  const bool existe = q.value(0).toInt() > 0;
  // Releases the count's result before the same query object is prepared again.
  q.finish();
  // Empty bytes win over the count: deleting a number without a row simply affects nothing.
  if (plantilla.isEmpty()) {
    q.prepare(QStringLiteral("Delete From Reportes Where ClaveReporte=:ClaveReporte "));
  } else if (existe) {
    q.prepare(QStringLiteral("Update Reportes Set Reporte=:Reporte Where ClaveReporte=:ClaveReporte "));
  } else {
    q.prepare(QStringLiteral("Insert Into Reportes (ClaveReporte,Reporte) Values (:ClaveReporte,:Reporte) "));
  }
  q.bindValue(QStringLiteral(":ClaveReporte"), n);
  // The delete has no :Reporte placeholder, so the bytes are bound only for the other two
  // statements.
  if (!plantilla.isEmpty()) q.bindValue(QStringLiteral(":Reporte"), plantilla);
  if (!q.exec()) return Error{q.lastError().text()};
  q.finish();
  return t.confirma();
}

}  // namespace tornix::db25
