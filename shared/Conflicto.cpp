/*
 * Sorts the server's refusals into kinds of conflict between transactions, and spots duplicate
 * keys, by error code or by a fragment of the message. ReintentaConflictos relies on the kind to
 * decide whether another attempt makes sense.
 */
#include "Conflicto.h"

#include <QSqlError>

namespace tornix {

namespace {

bool contiene(const QString& texto, const char* parte) {
  return texto.contains(QLatin1String(parte), Qt::CaseInsensitive);
}

}  // namespace

Conflicto ClaseConflicto(const QString& texto, const QString& codigo) {
  // Firebird's status codes (isc_cancelled, isc_lock_timeout, isc_lock_conflict,
  // isc_update_conflict, isc_deadlock) or, through the Qt driver, the SQL code
  // of a deadlock or update conflict; the texts are the engine's messages.
  if (codigo == kCodigoCancelada || contiene(texto, "operation was cancelled"))
    return Conflicto::Cancelada;
  // The order matters, from the narrowest text to the widest: "lock conflict" also contains
  // "conflict", so Bloqueo must be tested before Actualizacion. A message with both "deadlock" and
  // "update conflicts with concurrent update" is Actualizacion, even under code -913.
  if (codigo == QLatin1String("335544510") || contiene(texto, "lock time-out")) return Conflicto::Espera;
  if (codigo == QLatin1String("335544345") || contiene(texto, "lock conflict")) return Conflicto::Bloqueo;
  if (codigo == QLatin1String("335544451") || contiene(texto, "conflict")) return Conflicto::Actualizacion;
  if (codigo == QLatin1String("335544336") || codigo == QLatin1String("-913") || contiene(texto, "deadlock"))
    return Conflicto::Interbloqueo;
  return Conflicto::Ninguno;
}

Conflicto ClaseConflicto(const QSqlError& e) { return ClaseConflicto(e.text(), e.nativeErrorCode()); }

bool EsConflicto(const QSqlError& e) { return ClaseConflicto(e) != Conflicto::Ninguno; }

bool EsLlaveDuplicada(const QString& texto, const QString& codigo) {
  // Either code is enough; the text serves refusals that arrive with a different code or none.
  return codigo == QLatin1String("335544665") || codigo == QLatin1String("335544349") ||
         contiene(texto, "PRIMARY or UNIQUE KEY");
}

bool EsLlaveDuplicada(const QSqlError& e) { return EsLlaveDuplicada(e.text(), e.nativeErrorCode()); }

QString TextoConflicto(int intentos, const QString& detalle) {
  QString t = QStringLiteral("Otra estación de trabajo modificaba los mismos registros (se intentó %1 veces)")
                  .arg(intentos);
  // A blank detail adds nothing, so the sentence does not end in an empty "Detalle:".
  if (!detalle.trimmed().isEmpty()) t += QStringLiteral(". Detalle: ") + detalle.trimmed();
  return t;
}

}  // namespace tornix
