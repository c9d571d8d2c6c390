/*
 * Adds row-list queries and ready-made employees to the base fixture, on its connection. hace,
 * filas and empleado keep the last failure in ultimo_, which a later success doesn't clear, so it
 * means something only right after a failed call.
 */
#include "EmpresaMotor.h"

#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::motor::test {

bool EmpresaMotor::hace(const QString& sql, const QVariantList& valores) {
  const QString error = ejecuta(sql, valores);
  if (!error.isEmpty()) ultimo_ = sql.left(80) + QStringLiteral(": ") + error;
  return error.isEmpty();
}

// Reads to the last row, so a selectable procedure runs to its end before the commit. The inner
// block destroys the query first.
QList<QVariantList> EmpresaMotor::filas(const QString& sql, const QVariantList& valores) {
  QList<QVariantList> r;
  Transaccion t(db());
  bool ok;
  {
    QSqlQuery q(t.db());
    q.setForwardOnly(true);
    ok = q.prepare(sql);
    for (const QVariant& v : valores) q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) ultimo_ = sql.left(80) + QStringLiteral(": ") + q.lastError().text();
    while (ok && q.next()) {
      QVariantList f;
      for (int i = 0; i < q.record().count(); ++i) f << q.value(i);
      r << f;
    }
  }
  if (ok) (void)t.confirma();
  return r;
}

QVariantList EmpresaMotor::fila(const QString& sql, const QVariantList& valores) {
  const QList<QVariantList> r = filas(sql, valores);
  return r.isEmpty() ? QVariantList{} : r.first();
}

// -1 stands for no row or a failed query; a NULL first column gives 0.
int EmpresaMotor::entero(const QString& sql, const QVariantList& valores) {
  const QVariantList f = fila(sql, valores);
  return f.isEmpty() ? -1 : f.first().toInt();
}

bool EmpresaMotor::empleado(int clave, const QDate& desde, const QString& ajustes) {
  if (!agregaEmpleado(clave, desde)) {
    ultimo_ = error();
    return false;
  }
  if (!ajustes.isEmpty() &&
      !hace(QStringLiteral("UPDATE Empleados SET %1 WHERE ClaveEmpleado = ?").arg(ajustes), {clave}))
    return false;
  // Fetching the rows is what makes P_INIT_DIA generate the days.
  return !fila(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 45)"), {clave}).isEmpty();
}

}  // namespace tornix::motor::test
