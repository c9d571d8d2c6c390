/*
 * Reads, writes and removes one blob of table Reportes by its number. Both functions check the
 * number before they touch the database, and a failed query comes back as the driver's text. The
 * write first counts the rows of the number, then picks Delete, Update or Insert from that count
 * and from whether the bytes are empty.
 */
#include "AlmacenReportes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::db25 {
namespace {
// ClaveReporte is a small integer; the driver would cut a larger number silently.
bool enRango(int n) { return n >= -32768 && n <= 32767; }
}  // namespace

std::optional<QByteArray> LeeReporte(const QSqlDatabase& db, int n, QString* error) {
  // An out-of-range number such as 40000 reads as absent and leaves error untouched, while
  // GuardaReporte refuses it with a text.
  if (n == 0 || !enRango(n)) return std::nullopt;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Reporte From Reportes Where ClaveReporte = :ClaveReporte "));
  q.bindValue(QStringLiteral(":ClaveReporte"), n);
  if (!q.exec()) {
    if (error) *error = q.lastError().text();
    return std::nullopt;
  }
  if (!q.next() || q.value(0).isNull()) return std::nullopt;
  return q.value(0).toByteArray();
}

bool GuardaReporte(const QSqlDatabase& db, int n, const QByteArray& plantilla, QString* error) {
  if (n == 0) return true;
  if (!enRango(n)) {
    if (error) *error = QStringLiteral("El número de reporte %1 está fuera de rango").arg(n);
    return false;
  }
  // Starting and ending a transaction needs a non-const object; the copy still refers to the same
  // connection.
  QSqlDatabase d = db;
  // Count and write in one transaction, or in the caller's when one is open.
  const bool propia = d.transaction();
  // Takes the error text before the rollback. Inside the caller's transaction nothing is rolled
  // back here: that stays the caller's decision.
  const auto falla = [&](const QSqlQuery& q) {
    if (error) *error = q.lastError().text();
    if (propia) d.rollback();
    return false;
  };
  QSqlQuery q(d);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) as Existe From Reportes Where ClaveReporte = :ClaveReporte "));
  q.bindValue(QStringLiteral(":ClaveReporte"), n);
  if (!q.exec() || !q.next()) return falla(q);
  const bool existe = q.value(0).toInt() > 0;
  q.finish();
  if (plantilla.isEmpty()) {
    q.prepare(QStringLiteral("Delete From Reportes Where ClaveReporte=:ClaveReporte "));
  } else if (existe) {
    q.prepare(QStringLiteral("Update Reportes Set Reporte=:Reporte Where ClaveReporte=:ClaveReporte "));
  } else {
    q.prepare(QStringLiteral("Insert Into Reportes (ClaveReporte,Reporte) Values (:ClaveReporte,:Reporte) "));
  }
  q.bindValue(QStringLiteral(":ClaveReporte"), n);
  // The Delete has no :Reporte placeholder, so the bytes are bound only for the Update and the
  // Insert.
  if (!plantilla.isEmpty()) q.bindValue(QStringLiteral(":Reporte"), plantilla);
  if (!q.exec()) return falla(q);
  q.finish();
  if (propia && !d.commit()) {
    if (error) *error = d.lastError().text();
    d.rollback();
    return false;
  }
  return true;
}

}  // namespace tornix::db25
