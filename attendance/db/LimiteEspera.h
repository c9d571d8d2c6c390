#pragma once
#include "CancelaSentencia.h"

#include <QSqlDatabase>
#include <QString>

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

}  // namespace tornix::db
