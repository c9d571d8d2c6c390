#include "DatosConsultas.h"

#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

QString RevisaSQL(const QString& texto) {
  const QString t = texto.toLower();
  if (texto.trimmed().isEmpty() || !t.contains(QLatin1String("select")))
    return QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
  for (const char* p : {"insert", "select into", "update", "delete", "create"})
    if (t.contains(QLatin1String(p))) return QStringLiteral("Este comando no esta permitido");
  return {};
}

EjecucionConsulta EjecutaConsulta(const QSqlDatabase& db, const QString& texto) {
  EjecucionConsulta e;
  e.lectura = nativo::LeeSoloLectura(db, texto, {});
  switch (e.lectura.estado) {
    case nativo::Lectura::Estado::NoPermitida: e.mensaje = QStringLiteral("Este comando no esta permitido"); break;
    case nativo::Lectura::Estado::Error:
      e.mensaje = QStringLiteral("Error al actualizar los datos \n\n") + e.lectura.error;
      break;
    case nativo::Lectura::Estado::Ok:
      if (e.lectura.filas.isEmpty()) e.mensaje = QStringLiteral("Su consulta no tiene resultados");
      break;
  }
  return e;
}

Resultado<int> UltimaClaveConsulta(const QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("Select Max(ClaveConsulta) From Consultas")) || !q.next())
    return Error{q.lastError().text()};
  return q.value(0).toInt() + 1;
}

Resultado<bool> ExisteClaveConsulta(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select Count(*) From Consultas Where ClaveConsulta=:ClaveConsulta "));
  q.bindValue(QStringLiteral(":ClaveConsulta"), clave);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return q.value(0).toInt() > 0;
}

Resultado<std::optional<Consulta>> TraeConsulta(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select * From Consultas Where ClaveConsulta=:ClaveConsulta "));
  q.bindValue(QStringLiteral(":ClaveConsulta"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return std::optional<Consulta>();
  Consulta c;
  c.ClaveConsulta = q.value(QStringLiteral("ClaveConsulta")).toInt();
  c.DescripcionConsulta = q.value(QStringLiteral("DescripcionConsulta")).toString();
  c.UserName = q.value(QStringLiteral("UserName")).toString();
  c.Fecha = q.value(QStringLiteral("Fecha")).toDate();
  const QVariant sql = q.value(QStringLiteral("SQL"));
  c.SQL = sql.typeId() == QMetaType::QByteArray ? QString::fromUtf8(sql.toByteArray()) : sql.toString();
  return std::optional<Consulta>(c);
}

Resultado<> GuardaConsulta(const QSqlDatabase& db, const Consulta& c, bool nueva) {
  const QVariantList v{c.DescripcionConsulta.left(100), c.UserName.left(20), c.SQL.toUtf8(), QDate::currentDate()};
  if (nueva)
    return ejecutaEnTransaccion(
        db,
        QStringLiteral("Insert Into Consultas (ClaveConsulta,DescripcionConsulta,UserName,SQL,Fecha) "
                       "Values (?,?,?,?,?) "),
        QVariantList{c.ClaveConsulta} + v);
  return ejecutaEnTransaccion(
      db, QStringLiteral("Update Consultas Set DescripcionConsulta=?,UserName=?,SQL=?,Fecha=? Where ClaveConsulta=? "),
      v + QVariantList{c.ClaveConsulta});
}

Resultado<> SuprimeConsulta(const QSqlDatabase& db, int clave) {
  return ejecutaEnTransaccion(db, QStringLiteral("Delete From Consultas Where ClaveConsulta=:ClaveConsulta "), {clave});
}

}  // namespace tornix::db25
