#pragma once
#include "CancelaSentencia.h"
#include "shared/Conflicto.h"
#include "shared/Transaccion.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>

namespace tornix::db {

// How long a unit of writing work may wait for another transaction's locks. The
// Qt driver begins its transactions waiting with no time-out and takes no
// transaction parameters, so the wait is bounded from outside: past the bound
// the unit's running statement is cancelled.
inline constexpr int kLimiteEsperaMs = 10000;
// The bound in force, from any thread; tests shorten it (a value below 1 gives
// back kLimiteEsperaMs).
int LimiteEsperaMs();
void FijaLimiteEsperaMs(int ms);

// Bounds, while it is armed, what the statements of one unit of writing work on
// an open Firebird connection may wait (one watchdog thread watches every armed
// guard): once the unit has run for the bound, the statement running on the
// connection is cancelled (the client library's cancel of the attachment) and
// fails with the engine's "operation was cancelled"; Vencio() then tells the
// unit so. Made, used and ended on the connection's thread, before the
// connection closes. On a connection that is not Firebird's it bounds nothing.
class LimiteEspera {
 public:
  explicit LimiteEspera(const QSqlDatabase& db);  // armed from now for LimiteEsperaMs()
  ~LimiteEspera() { Termina(); }
  LimiteEspera(const LimiteEspera&) = delete;
  LimiteEspera& operator=(const LimiteEspera&) = delete;

  // Disarms (once; later calls only answer): no cancel reaches the connection
  // from this guard after it returns. After an expiry, a cancel that came once
  // the statement had ended is taken by a harmless statement, so that it cannot
  // fail the unit's next one. True when the bound passed.
  bool Termina();
  bool Vencio() const { return vencio_.load(); }
  // The bound this guard was armed with, in whole seconds (at least 1), for texts.
  int Segundos() const;

 private:
  friend class Vigilante;
  QSqlDatabase db_;
  CancelaSentencia cancela_;
  std::chrono::steady_clock::time_point vence_;
  int limiteMs_ = 0;
  bool armado_ = false;  // guarded by the watchdog's lock
  std::atomic<bool> vencio_{false};
};

// The Spanish reason of a write given up because another workstation held the
// rows for the whole bound, the server's text after it as detail.
QString TextoEsperaVencida(int segundos, const QString& detalle = {});
// The same with the time it really waited, in tenths of a second ("9,6 s").
QString TextoEsperaMedida(qint64 ms, const QString& detalle = {});

// What a window tells of a save that another workstation kept out, and what to
// do: rows held past the bound on lock waits (`c` Cancelada, the bound in
// force), or changed by it through every attempt (any other conflict, the
// server's text of the last one as detail). Empty when `c` is Ninguno.
QString TextoGuardadoImpedido(Conflicto c, const QString& detalle = {});

// Why a write was refused, for its message: TextoGuardadoImpedido when another
// workstation kept it out (`conflicto`: the server's text of the last
// conflict), else the server's text.
template <class T>
QString RazonEscritura(const Resultado<T>& r, const QString& conflicto = {}) {
  const QString t = TextoGuardadoImpedido(ClaseConflicto(r), conflicto);
  return t.isEmpty() ? r.error() : t;
}

// One unit of writing work on `db` in a transaction of its own, its statements'
// wait for locks bounded (LimiteEspera) and the unit tried again in a new
// transaction on a conflict (ReintentaConflictos). A unit whose wait passed the
// bound fails with TextoEsperaVencida and the cancel's code, never tried again;
// one that conflicts every time fails with TextoConflicto. `unidad` runs its
// statements on `db` and lets them go before it returns; `intentos` gets the
// attempts made, `ultimoConflicto` the server's text of the last conflict.
template <class T>
Resultado<T> EscribeAcotado(const QSqlDatabase& db, const std::function<Resultado<T>()>& unidad,
                            int* intentos = nullptr, QString* ultimoConflicto = nullptr) {
  int n = 0;
  Resultado<T> r = ReintentaConflictos<T>(
      [&]() -> Resultado<T> {
        Transaccion t(db);
        if (!t.iniciada()) return Error{t.error()};
        LimiteEspera limite(db);
        Resultado<T> hecho = unidad();
        // A cancel that reached a statement waiting on another connection's page
        // can undo the transaction's earlier writes while the unit goes on: a unit
        // that ran to the bound is rolled back, never committed.
        if (limite.Termina())
          return Error{TextoEsperaVencida(limite.Segundos(), hecho ? QString() : hecho.error()), kCodigoCancelada};
        if (!hecho) {
          if (ultimoConflicto && EsConflicto(hecho)) *ultimoConflicto = hecho.error();
          return hecho;
        }
        if (Resultado<> c = t.confirma(); !c) return Error{c.error(), c.codigo()};
        return hecho;
      },
      &n);
  if (intentos) *intentos = n;
  if (!r && Reintentable(ClaseConflicto(r))) return Error{TextoConflicto(n, r.error()), r.codigo()};
  return r;
}

// One write on `db` that commits on its own (a statement in a transaction of
// its own), its wait for locks bounded: a refusal after the bound fails with
// TextoEsperaVencida and the cancel's code.
template <class T, class F>
Resultado<T> AcotaEspera(const QSqlDatabase& db, F escritura) {
  LimiteEspera limite(db);
  Resultado<T> r = escritura();
  if (limite.Termina() && !r) return Error{TextoEsperaVencida(limite.Segundos(), r.error()), kCodigoCancelada};
  return r;
}

// A unit of EscribeAcotado whose refusal by another workstation reads as
// RazonEscritura tells it, the code kept (the catalogue family's writes).
Resultado<> EscribeConRazon(const QSqlDatabase& db, const std::function<Resultado<>()>& unidad);
// One statement the same way (EjecutaAcotado).
Resultado<> EjecutaConRazon(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// One statement as a unit of EscribeAcotado, `valores` bound in order (to "?"
// or to named placeholders); `filas` gets the rows it changed.
Resultado<> EjecutaAcotado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {},
                           QString* ultimoConflicto = nullptr, int* filas = nullptr);

}  // namespace tornix::db
