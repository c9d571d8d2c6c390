/*
 * Gives finger numbers and privileges their display texts, and keeps terminal passwords in
 * protected form. The position in each list is the number itself, so moving an entry changes what
 * existing numbers mean. The password functions hand over to secretosbase on the caller's
 * connection; reading by ID may also rewrite the row.
 */
#include "UsuarioTerminal.h"

#include "Secretos.h"
#include "SecretosBase.h"
#include "Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::usuarios {

QStringList NombresDedos() {
  return {QStringLiteral("Pulgar Derecho"),   QStringLiteral("Indice Derecho"),  QStringLiteral("Medio Derecho"),
          QStringLiteral("Anular Derecho"),   QStringLiteral("Meñique Derecho"), QStringLiteral("Pulgar Izquierdo"),
          QStringLiteral("Indice Izquierdo"), QStringLiteral("Medio Izquierdo"), QStringLiteral("Anular Izquierdo"),
          QStringLiteral("Meñique Izquierdo")};
}

// value() gives an empty text outside 0..9, where at() would assert.
QString NombreDedo(int dedo) { return NombresDedos().value(dedo); }

QStringList Roles() {
  return {QStringLiteral("Usuario"), QStringLiteral("Enrolador"), QStringLiteral("Supervisor"),
          QStringLiteral("Administrador")};
}

QString TextoRol(int privilegio) {
  return privilegio >= 0 && privilegio < 4 ? Roles().at(privilegio) : QStringLiteral("?");
}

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

// When secretos recognises the stored text as protected, it is protected anew through secretosbase
// and written back. A failed read returns its error before any write.
Resultado<QString> LeePassword(const QSqlDatabase& db, int id, const QString& guardado) {
  const Resultado<QString> claro = LeePassword(db, guardado);
  if (!claro || !secretos::EsProtegido(guardado)) return claro;
  // Matching the old PasswordFB besides the ID leaves a password changed since the read untouched.
  const Resultado<QString> nuevo = GuardaPassword(db, *claro);
  // The value stays readable here when it cannot be moved; the next read tries again.
  if (nuevo)
    (void)ejecutaEnTransaccion(db, QStringLiteral("Update TSUsuarios Set PasswordFB = ? Where ID = ? And PasswordFB = ?"),
                               {*nuevo, id, guardado});
  return claro;
}

}  // namespace tornix::usuarios
