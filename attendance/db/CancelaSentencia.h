#pragma once
#include <QSqlDatabase>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tornix::db {

// Cancels, from any thread, the statement that an open Firebird connection is
// running (the client library's cancel of the attachment's running request).
// The connection's own thread ties the connection while it is open and unties
// it before closing it; a cancel in between makes the statement running then
// fail with the engine's "operation was cancelled". Nothing is interrupted while
// no connection is tied; Cancelada tells a caller that checks between its
// statements that a cancel came.
class CancelaSentencia {
 public:
  CancelaSentencia() = default;
  ~CancelaSentencia() { Desvincula(); }
  CancelaSentencia(const CancelaSentencia&) = delete;
  CancelaSentencia& operator=(const CancelaSentencia&) = delete;

  // On the connection's thread; false when db is not an open Firebird connection.
  bool Vincula(const QSqlDatabase& db);
  // On the connection's thread, before it closes.
  void Desvincula();

  // Any thread. False when no connection is tied or the client library refused.
  bool Cancela();
  // Whether Cancela was called on this object.
  bool Cancelada() const { return cancelada_; }

 private:
  std::mutex m_;
  std::uint64_t h_ = 0;
  std::atomic<bool> cancelada_{false};
};

// Ties a connection for the life of the object.
class VinculoCancelacion {
 public:
  VinculoCancelacion(CancelaSentencia& c, const QSqlDatabase& db) : c_(c) { c_.Vincula(db); }
  ~VinculoCancelacion() { c_.Desvincula(); }
  VinculoCancelacion(const VinculoCancelacion&) = delete;
  VinculoCancelacion& operator=(const VinculoCancelacion&) = delete;

 private:
  CancelaSentencia& c_;
};

// Work of statements on a thread of its own (a read users wrote over a
// connection the work opens there and ties to the canceller it is given), started
// at once. Cancela stops the statement that runs (the engine answers within
// moments; a cancel that came between two statements is given again while
// Espera or the destructor wait); the destructor cancels and waits for the end.
class HiloCancelable {
 public:
  explicit HiloCancelable(std::function<void(CancelaSentencia&)> trabajo);
  ~HiloCancelable();
  HiloCancelable(const HiloCancelable&) = delete;
  HiloCancelable& operator=(const HiloCancelable&) = delete;

  void Cancela();
  bool Cancelada() const { return cancelador_.Cancelada(); }
  // Waits at most `hasta` for the work's end; true once it ended.
  bool Espera(std::chrono::milliseconds hasta);

 private:
  CancelaSentencia cancelador_;
  std::mutex m_;
  std::condition_variable fin_;
  bool terminado_ = false;
  std::thread hilo_;
};

}  // namespace tornix::db
