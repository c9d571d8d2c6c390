/*
 * Looks up one user's name and active photo with a single query, keeping a failed read apart from
 * a number nobody has.
 */
#include "PersonaMonitor.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::monitor {

Resultado<std::optional<PersonaMonitor>> TraePersona(const QSqlDatabase& db, int id) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT Nombre, FotoActiva, Foto1, Foto2, Foto3 FROM TSUsuarios WHERE ID = ?"));
  q.addBindValue(id);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  if (!q.next()) {
    if (q.lastError().isValid()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    return std::optional<PersonaMonitor>();
  }
  PersonaMonitor p;
  p.nombre = q.value(0).toString().trimmed();
  const int activa = q.value(1).toInt();
  // Column index, not photo number: FotoActiva 3 reads index 4 (Foto3), while 5, 0 or NULL falls
  // through to index 2 (Foto1).
  p.foto = q.value(activa == 2 ? 3 : activa == 3 ? 4 : 2).toByteArray();
  return std::optional<PersonaMonitor>(std::move(p));
}

}  // namespace tornix::monitor
