#pragma once
// Refusals caused by another transaction's work on the same rows (another
// workstation's, as a rule), told apart from every other refusal of the server,
// and the one way of trying such a write again.
#include "Resultado.h"

#include <QString>
#include <QThread>

#include <functional>

class QSqlError;

namespace tornix {

enum class Conflicto {
  Ninguno,
  Actualizacion,  // the row changed in a transaction committed after this one began
  Bloqueo,        // another transaction holds the row (a transaction that does not wait)
  Interbloqueo,   // two transactions waited for each other
  Espera,         // the server's own lock time-out passed
  Cancelada,      // the statement was cancelled: the bound on lock waits (db::LimiteEspera) passed
};

// Firebird's code of a cancelled statement, for an error that stands for one.
inline const QString kCodigoCancelada = QStringLiteral("335544794");

// The kind of conflict a refusal reports, from the server's text and code (the
// Firebird status code or the SQL code the Qt driver gives); Ninguno for any
// other refusal.
Conflicto ClaseConflicto(const QString& texto, const QString& codigo = {});
Conflicto ClaseConflicto(const QSqlError& e);
template <class T>
Conflicto ClaseConflicto(const Resultado<T>& r) {
  return ClaseConflicto(r.error(), r.codigo());
}

// Any kind of conflict above.
inline bool EsConflicto(const QString& texto, const QString& codigo = {}) {
  return ClaseConflicto(texto, codigo) != Conflicto::Ninguno;
}
bool EsConflicto(const QSqlError& e);
template <class T>
bool EsConflicto(const Resultado<T>& r) {
  return EsConflicto(r.error(), r.codigo());
}

// A conflict that a new transaction may get past; a cancel by the wait bound is
// not one (the other transaction still holds the rows).
inline bool Reintentable(Conflicto c) { return c != Conflicto::Ninguno && c != Conflicto::Cancelada; }

// The violation of a primary or unique key (a concurrent insert of the same key
// included).
bool EsLlaveDuplicada(const QString& texto, const QString& codigo = {});
bool EsLlaveDuplicada(const QSqlError& e);
template <class T>
bool EsLlaveDuplicada(const Resultado<T>& r) {
  return EsLlaveDuplicada(r.error(), r.codigo());
}

// A write refused by a conflict is tried again in a new transaction, at most
// kIntentosConflicto times in all, waiting EsperaConflictoMs(n) after the n-th
// refusal (25, 50, 100, 200 ms).
inline constexpr int kIntentosConflicto = 5;
inline constexpr int kEsperaConflictoMs = 25;
inline int EsperaConflictoMs(int intento) { return kEsperaConflictoMs << (qBound(1, intento, 16) - 1); }

// Runs `intento` (one attempt in a transaction of its own) until it is done,
// refused by anything but a conflict that a new transaction may get past, or
// refused kIntentosConflicto times; `intentos` gets the number of attempts made.
template <class T>
Resultado<T> ReintentaConflictos(const std::function<Resultado<T>()>& intento, int* intentos = nullptr) {
  for (int n = 1;; ++n) {
    Resultado<T> r = intento();
    if (intentos) *intentos = n;
    if (r || !Reintentable(ClaseConflicto(r)) || n >= kIntentosConflicto) return r;
    QThread::msleep(EsperaConflictoMs(n));
  }
}

// The Spanish reason of a write that another workstation's changes kept out
// through `intentos` attempts, the server's text after it as detail.
QString TextoConflicto(int intentos, const QString& detalle);

}  // namespace tornix
