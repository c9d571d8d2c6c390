/*
 * Repairs column names whose UTF-8 bytes were read as Latin-1, and adds the server's detail to a
 * message.
 */
#include "TextosServidor.h"

namespace tornix {

QString NombreDeCampo(const QString& leido) {
  for (const QChar ch : leido)
    if (ch.unicode() > 0xff) return leido;
  const QString utf8 = QString::fromUtf8(leido.toLatin1());
  return utf8.contains(QChar::ReplacementCharacter) ? leido : utf8;
}

QString ConDetalle(const QString& texto, const QString& detalle) {
  const QString d = detalle.trimmed();
  return d.isEmpty() ? texto : texto + QStringLiteral("\r\rDetalle del servidor: ") + d;
}

}  // namespace tornix
