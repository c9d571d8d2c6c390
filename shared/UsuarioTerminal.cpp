#include "UsuarioTerminal.h"

#include "Secretos.h"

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

QString GuardaPassword(const QString& claro) { return secretos::Protege(claro); }

Resultado<QString> LeePassword(const QString& guardado) {
  const auto claro = secretos::Desprotege(guardado);
  if (!claro) return Error{QStringLiteral("El password guardado no corresponde a la llave de esta instalación")};
  return *claro;
}

}  // namespace tornix::usuarios
