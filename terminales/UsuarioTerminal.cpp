/*
 * Supplies the finger and privilege texts and reads, protects and moves stored user passwords. The
 * texts come from lists whose position is the number itself, so their order must not change.
 * LeePassword with an id opens the stored value and, if PasswordPorMover says so, calls
 * MuevePassword, which protects it again and replaces it through the caller's bounded writer.
 */
#include "UsuarioTerminal.h"

#include "shared/Secretos.h"
#include "shared/SecretosBase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::usuarios {

QStringList NombresDedos() {
  return {QStringLiteral("Pulgar Derecho"),   QStringLiteral("Indice Derecho"),  QStringLiteral("Medio Derecho"),
          QStringLiteral("Anular Derecho"),   QStringLiteral("Meñique Derecho"), QStringLiteral("Pulgar Izquierdo"),
          QStringLiteral("Indice Izquierdo"), QStringLiteral("Medio Izquierdo"), QStringLiteral("Anular Izquierdo"),
          QStringLiteral("Meñique Izquierdo")};
}

// value() gives an empty text for a number outside 0..9, where at() would not allow it.
QString NombreDedo(int dedo) { return NombresDedos().value(dedo); }

QStringList Roles() {
  return {QStringLiteral("Usuario"), QStringLiteral("Enrolador"), QStringLiteral("Supervisor"),
          QStringLiteral("Administrador")};
}

QString TextoRol(int privilegio) {
  return privilegio >= 0 && privilegio < 4 ? Roles().at(privilegio) : QStringLiteral("?");
}

// The match is exact, case included: "Supervisor" gives 2, "supervisor" gives 0.
int PrivilegioDeTexto(const QString& texto) {
  const int i = int(Roles().indexOf(texto));
  return i < 0 ? 0 : i;
}

Resultado<QByteArray> LlaveBase(const QSqlDatabase& db) { return secretosbase::Llave(db); }

Resultado<QString> GuardaPassword(const QSqlDatabase& db, const QString& claro) {
  return secretosbase::Protege(db, claro);
}

Resultado<QString> LeePassword(const QSqlDatabase& db, const QString& guardado) {
  return secretosbase::Lee(db, guardado);
}

bool PasswordPorMover(const QString& guardado) { return secretos::EsProtegido(guardado); }

Resultado<std::optional<QString>> MuevePassword(const QSqlDatabase& db, int id, const QString& guardado,
                                                const EscrituraAcotada& escribe) {
  if (!PasswordPorMover(guardado)) return std::optional<QString>();
  const Resultado<QString> claro = LeePassword(db, guardado);
  if (!claro) return Error{claro.error(), claro.codigo()};
  // Protected before the unit: the database's key may have to be made first.
  const Resultado<QString> nuevo = GuardaPassword(db, *claro);
  if (!nuevo) return Error{nuevo.error(), nuevo.codigo()};
  bool movido = false;
  const Resultado<> r = escribe(db, [&]() -> Resultado<> {
    QSqlQuery q(db);
    // The old value in the Where clause guards against another connection: if the row changed
    // since it was read, no row matches, movido stays false and the answer is nullopt.
    q.prepare(QStringLiteral("Update TSUsuarios Set PasswordFB = ? Where ID = ? And PasswordFB = ?"));
    q.addBindValue(*nuevo);
    q.addBindValue(id);
    q.addBindValue(guardado);
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    movido = q.numRowsAffected() > 0;
    return {};
  });
  // Checked before movido, which is set inside the unit and may be true even though the
  // transaction then failed.
  if (!r) return Error{r.error(), r.codigo()};
  return movido ? std::optional<QString>(*nuevo) : std::nullopt;
}

// The clear text is obtained before the move and returned whatever the move does, so its result is
// dropped on purpose.
Resultado<QString> LeePassword(const QSqlDatabase& db, int id, const QString& guardado,
                               const EscrituraAcotada& escribe) {
  const Resultado<QString> claro = LeePassword(db, guardado);
  if (!claro || !PasswordPorMover(guardado)) return claro;
  (void)MuevePassword(db, id, guardado, escribe);
  return claro;
}

}  // namespace tornix::usuarios
