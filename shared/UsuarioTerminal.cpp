#include "UsuarioTerminal.h"

#include "Secretos.h"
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

namespace {

const QString kNombreLlave = QStringLiteral("TSUsuarios");

Resultado<QByteArray> leeLlave(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Llave From TSLlaves Where Nombre = ?"));
  q.addBindValue(kNombreLlave);
  if (!q.exec())
    return Error{QStringLiteral("No se pudo leer la llave de los passwords de la base de datos: ") +
                     q.lastError().text(),
                 q.lastError().nativeErrorCode()};
  if (!q.next()) return QByteArray();
  const QByteArray k = QByteArray::fromBase64(q.value(0).toString().trimmed().toLatin1());
  if (k.isEmpty()) return Error{QStringLiteral("La llave de los passwords de la base de datos no es válida")};
  return k;
}

}  // namespace

Resultado<QByteArray> LlaveBase(const QSqlDatabase& db) {
  const Resultado<QByteArray> hay = leeLlave(db);
  if (!hay || !hay->isEmpty()) return hay;
  const QByteArray nueva = secretos::LlaveNueva();
  if (nueva.isEmpty()) return Error{QStringLiteral("No se pudo generar la llave de los passwords")};
  // Two installations making it at once: the key stored first is the one.
  const Resultado<> r = ejecutaEnTransaccion(db, QStringLiteral("Insert Into TSLlaves (Nombre, Llave) Values (?, ?)"),
                                             {kNombreLlave, QString::fromLatin1(nueva.toBase64())});
  const Resultado<QByteArray> guardada = leeLlave(db);
  if (guardada && !guardada->isEmpty()) return guardada;
  if (!r) return Error{QStringLiteral("No se pudo guardar la llave de los passwords: ") + r.error(), r.codigo()};
  return guardada ? Resultado<QByteArray>(Error{QStringLiteral("No se pudo guardar la llave de los passwords")})
                  : guardada;
}

Resultado<QString> GuardaPassword(const QSqlDatabase& db, const QString& claro) {
  if (claro.isEmpty()) return QString();
  const Resultado<QByteArray> k = LlaveBase(db);
  if (!k) return Error{k.error(), k.codigo()};
  return secretos::ProtegeCon(*k, claro);
}

Resultado<QString> LeePassword(const QSqlDatabase& db, const QString& guardado) {
  if (secretos::EsProtegidoCon(guardado)) {
    const Resultado<QByteArray> k = LlaveBase(db);
    if (!k) return Error{k.error(), k.codigo()};
    const auto claro = secretos::DesprotegeCon(*k, guardado);
    if (!claro) return Error{QStringLiteral("El password guardado no corresponde a la llave de esta base de datos")};
    return *claro;
  }
  if (secretos::EsProtegido(guardado)) {
    const auto claro = secretos::Desprotege(guardado);
    if (claro) return *claro;
    const QString llave = secretos::ErrorLlaveInstalacion();
    return Error{llave.isEmpty()
                     ? QStringLiteral("El password guardado fue protegido con la llave de otra instalación; "
                                      "ábralo una vez en esa instalación o capture uno nuevo")
                     : llave};
  }
  return guardado;
}

Resultado<QString> LeePassword(const QSqlDatabase& db, int id, const QString& guardado) {
  const Resultado<QString> claro = LeePassword(db, guardado);
  if (!claro || !secretos::EsProtegido(guardado)) return claro;
  const Resultado<QString> nuevo = GuardaPassword(db, *claro);
  // The value stays readable here when it cannot be moved; the next read tries again.
  if (nuevo)
    (void)ejecutaEnTransaccion(db, QStringLiteral("Update TSUsuarios Set PasswordFB = ? Where ID = ? And PasswordFB = ?"),
                               {*nuevo, id, guardado});
  return claro;
}

}  // namespace tornix::usuarios
