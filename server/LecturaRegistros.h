#pragma once
// The reading of a terminal's attendance log and the writing of its punches,
// shared by the scheduled reading threads and the manual reading dialog.
#include "ThreadRegistros.h"
#include "shared/Resultado.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSqlDatabase>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tornix {
class CZKEM;
}

namespace tornix::server {

// Walks the log that ReadGeneralLogData loaded into the control, with the calls
// of its generation (TFT: SSR_GetGeneralLogData, else GetGeneralLogData). Every
// record counts in `leidos`; those for which `dentro` holds, with an employee
// number of at least 1, are appended to `lista`. `progreso` runs after each record
// with the count so far; a record with an impossible date goes to `errorRegistro`
// and is skipped.
void LeeChecadas(CZKEM& zk, bool tft, const std::function<bool(const QDateTime&)>& dentro, QVector<Checada>& lista,
                 int& leidos, const std::function<void(int leidos)>& progreso,
                 const std::function<void(const QString& error)>& errorRegistro);

// The reason of the terminal call `paso` that just failed, for a log line: the
// call, the client's error code and its text.
QString TextoFalla(const CZKEM& zk, const QString& paso);

// Where a punch was read: the terminal as it reported itself and the run.
struct OrigenChecada {
  QString Serial, Modelo, IP;
  int Estacion = 0, IDPrograma = 0, IDProgramaDia = 0, IDProceso = 0;
};

// The call that writes one punch (P_R_ASISTENCIA with placeholders) and its
// values, in order, for a caller that writes punches in a transaction of its own.
const QString& LlamadaChecada();
QVariantList ArgumentosChecada(const Checada& c, const OrigenChecada& o);

// P_R_ASISTENCIA for one punch in its own transaction; the caller holds
// CandadoChecadas(). Each call's wait for another transaction's locks is bounded
// (db::LimiteEspera). A call refused by a conflict with another workstation is
// tried again in a new transaction (ReintentaConflictos), and a punch stored so
// is logged; what still fails comes back with a Spanish reason (TextoConflicto,
// db::TextoEsperaVencida) and the engine's text as detail. Other refusals come
// back as the engine gave them.
Resultado<> RegistraChecada(const QSqlDatabase& db, const Checada& c, const OrigenChecada& o);

// The punches of one reading through P_R_ASISTENCIA, in order, in groups of up
// to kChecadasPorGrupo: each group is one transaction, begun and committed while
// this call holds CandadoChecadas(), with the call prepared once for it (a
// prepared statement belongs to the transaction it was prepared in). A refused
// punch goes to `falla` and its group goes on without it; a refused commit sends
// every punch of its group there. Either way the punch stays on the terminal and
// the next run reads it again. A punch refused by a conflict with another
// workstation, and the employee's later punches of the group with it, are
// written after the group's commit, each employee's in a new transaction of its
// own, up to kIntentosConflicto times in all (each punch stored so is logged;
// what still fails goes to `falla` with TextoConflicto). Each call's wait for locks is
// bounded (db::LimiteEspera): once a call waited the bound, the group commits
// what it wrote and every punch of the reading not written goes to `falla` with
// db::TextoEsperaVencida. `sigue` is asked before each punch: false ends the
// writing after committing what was written. True when every punch was stored.
inline constexpr int kChecadasPorGrupo = 1000;
using FallaChecada = std::function<void(const Checada& c, const QString& error)>;
bool RegistraChecadas(const QSqlDatabase& db, const QVector<Checada>& lista, const OrigenChecada& o,
                      const FallaChecada& falla, const std::function<bool()>& sigue = {});

// The one writer of the punches that a server's reading threads read: a thread
// with a connection of its own, kept open while readings come and closed after
// kOciosoMs without one. The engine compiles its procedures once for each
// connection, so they are compiled there and not again on every reading thread's.
// The readings are written one at a time, in the order they arrive, each through
// RegistraChecadas (its groups under CandadoChecadas()).
class EscritorChecadas {
 public:
  explicit EscritorChecadas(QThread::Priority prioridad = QThread::InheritPriority);
  ~EscritorChecadas();  // Detiene, and waits for the thread
  EscritorChecadas(const EscritorChecadas&) = delete;
  EscritorChecadas& operator=(const EscritorChecadas&) = delete;

  // RegistraChecadas of `lista` on the writer's connection, waited for; `falla` and
  // `sigue` run on the writer's thread meanwhile. Empty when the writer wrote none of
  // it (it is stopping, or it has no connection): the caller writes the list itself.
  // An exception raised meanwhile on the writer's thread reaches the caller.
  std::optional<bool> Escribe(const QVector<Checada>& lista, const OrigenChecada& o, const FallaChecada& falla,
                              const std::function<bool()>& sigue = {});
  // Takes no further reading (those waiting get an empty answer); the one being
  // written ends as its `sigue` says. True when the thread ended within `limite`.
  bool Detiene(QDeadlineTimer limite = QDeadlineTimer(QDeadlineTimer::Forever));

  static constexpr int kOciosoMs = 10000;

 private:
  struct Trabajo;
  void Corre();

  QMutex m_;
  QWaitCondition hay_;
  std::deque<std::shared_ptr<Trabajo>> cola_;
  bool fin_ = false;
  std::unique_ptr<QThread> hilo_;
};

}  // namespace tornix::server
