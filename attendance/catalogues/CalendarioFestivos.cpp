/*
 * Reads, writes and deletes the holidays of table Festivos, keyed by date, and words the summary
 * of a batch of saves. Rows become Festivo values through one helper, which ties both Selects to
 * the same column order. Writes go through db::EjecutaConRazon and, once they succeed, leave an
 * audit row through the Contexto. A failed audit row is reported apart and does not turn the write
 * into a failure.
 */
#include "CalendarioFestivos.h"

#include "attendance/context/Contexto.h"
#include "attendance/db/LimiteEspera.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {
// Reads by position (date, description, official flag), so a Select passed here must keep that
// order. The flag is trimmed so that blank padding does not matter; a null or any text other than
// "S" reads as not official.
Festivo festivo(const QSqlQuery& q) {
  return {q.value(0).toDate(), q.value(1).toString(), q.value(2).toString().trimmed() == QLatin1String("S")};
}
}  // namespace

Resultado<std::optional<Festivo>> LeeFestivo(const QSqlDatabase& db, const QDate& fecha) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Fecha,DescripcionFestivo,Oficial From Festivos Where Fecha=:Fecha "));
  q.bindValue(QStringLiteral(":Fecha"), fecha);
  if (!q.exec()) return Error{q.lastError().text()};
  // A date without a row is a success holding an empty optional, not an Error.
  if (!q.next()) return std::optional<Festivo>();
  return std::optional<Festivo>(festivo(q));
}

Resultado<QVector<Festivo>> LeeFestivos(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("Select Fecha,DescripcionFestivo,Oficial From Festivos Order By Fecha ")))
    return Error{q.lastError().text()};
  QVector<Festivo> v;
  while (q.next()) v.push_back(festivo(q));
  return v;
}

// A failed query also gives false, so the caller cannot tell it from a date without a row.
bool ExisteDiaFestivo(const QSqlDatabase& db, const QDate& fecha) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) AS Existe From Festivos Where Fecha=:Fecha "));
  q.bindValue(QStringLiteral(":Fecha"), fecha);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

Resultado<QString> GuardaFestivo(Contexto& ctx, const QString& descripcion, const QString& oficial,
                                 const QDate& fecha, QString* bitacora) {
  const bool nuevo = !ExisteDiaFestivo(ctx.db(), fecha);
  // Only the first letter of oficial is stored: "Sí" is written as "S", the value festivo() reads
  // as official.
  const QString sql = nuevo ? QStringLiteral(
                                  "Insert Into Festivos (Fecha,DescripcionFestivo,Oficial) Values "
                                  "(:Fecha,:DescripcionFestivo,:Oficial) ")
                            : QStringLiteral(
                                  "Update Festivos Set DescripcionFestivo=:DescripcionFestivo,Oficial=:Oficial Where "
                                  "Fecha=:Fecha ");
  // Values bind in the order of the statement's placeholders.
  const auto r = nuevo ? db::EjecutaConRazon(ctx.db(), sql, {fecha, descripcion, oficial.left(1)})
                       : db::EjecutaConRazon(ctx.db(), sql, {descripcion, oficial.left(1), fecha});
  // Leaving here keeps writes that failed out of the audit trail.
  if (!r) return Error{r.error(), r.codigo()};
  const Resultado<> b =
      ctx.RegistraBitacora((nuevo ? QStringLiteral("Festivos. Añadió: ") : QStringLiteral("Festivos. Modificó: ")) +
                           fecha.toString(QStringLiteral("dd/MM/yyyy")));
  // Assigned whatever the outcome, so a text left in the caller's string from an earlier call does
  // not survive.
  if (bitacora) *bitacora = b.error();
  return nuevo ? QStringLiteral("El registro ha sido Añadido") : QStringLiteral("El registro ha sido Modificado");
}

Resultado<> SuprimeFestivo(Contexto& ctx, const QDate& fecha, QString* bitacora) {
  const auto r = db::EjecutaConRazon(ctx.db(), QStringLiteral("Delete From Festivos Where Fecha=:Fecha "), {fecha});
  if (!r) return r;
  const Resultado<> b =
      ctx.RegistraBitacora(QStringLiteral("Festivos. Suprimió: ") + fecha.toString(QStringLiteral("dd/MM/yyyy")));
  if (bitacora) *bitacora = b.error();
  return {};
}

// Only exactly 1 takes the singular, so 0 reads "0 días". For example (true, 3, 1) gives "3 días
// Oficiales han sido registrados", a blank line and "Un día no pudo registrarse".
QString MensajeRegistrados(bool oficiales, int registrados, int fallidos) {
  QString t = registrados == 1 ? (oficiales ? QStringLiteral("Un día Oficial ha sido registrado")
                                            : QStringLiteral("Un día no Oficial ha sido registrado"))
                               : QString::number(registrados) +
                                     (oficiales ? QStringLiteral(" días Oficiales han sido registrados")
                                                : QStringLiteral(" días no Oficiales han sido registrados"));
  if (fallidos == 1) t += QStringLiteral("\n\nUn día no pudo registrarse");
  if (fallidos > 1) t += QStringLiteral("\n\n%1 días no pudieron registrarse").arg(fallidos);
  return t;
}

}  // namespace tornix::db25
