#pragma once
// The writing of punches through the attendance engine: one alone, the
// punches of a reading by groups and lots, and the server's writers that the
// reading threads hand their readings to. Every statement on the punch tables
// is here.
#include "shared/Resultado.h"
#include "zkem/sdk/Checada.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tornix::server {

// The lock of every call of P_R_ASISTENCIA in the process: each writer of
// punches holds it alone (lock), but the server's writers of readings, which
// write disjoint employees at once, hold it together (lockCompartido). A
// writer waiting for it alone goes before the shared ones that come after it.
class CandadoEscritura {
 public:
  void lock() { l_.lockForWrite(); }
  bool tryLock() { return l_.tryLockForWrite(); }
  void unlock() { l_.unlock(); }
  void lockCompartido() { l_.lockForRead(); }

 private:
  QReadWriteLock l_;
};
CandadoEscritura& CandadoChecadas();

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
// CandadoChecadas(). The call's wait for another transaction's locks is bounded
// twice, as a group's of RegistraChecadas: the transaction carries the bound as
// its lock time-out (db::TransaccionAcotada, kept also while another
// transaction reserved a table) and db::LimiteEspera cancels a call that ran
// for the bound; such a transaction is rolled back, never committed, and the
// call fails with db::TextoEsperaMedida (how long it waited, the engine's text
// as detail) and the cancel's code, not tried again. A call refused by a
// conflict with another workstation is tried again in a new transaction
// (ReintentaConflictos), and a punch stored so is logged; what still fails
// comes back with TextoConflicto. Other refusals come back as the engine gave
// them.
Resultado<> RegistraChecada(const QSqlDatabase& db, const Checada& c, const OrigenChecada& o);

// How many punches the process stored only after another workstation's
// transaction kept them out at first (RegistraChecada's and RegistraChecadas'
// tries again; each of them logged).
qint64 ChecadasTrasConflicto();
// The calls of punches the process gave up because another workstation held
// the rows for the whole bound on lock waits (RegistraChecada's, and once for
// each reading of RegistraChecadas), and how long the last of them waited.
struct EsperasVencidas {
  qint64 veces = 0;
  qint64 ultimaMs = 0;
};
EsperasVencidas EsperasVencidasChecadas();

// How many punches the run `idProceso` stored (TSChecadas.ID_Proceso), read in
// a transaction of its own.
Resultado<int> ChecadasDelProceso(const QSqlDatabase& db, int idProceso);

// The punches of one reading through P_R_ASISTENCIA, in order, in groups of up
// to kChecadasPorGrupo: each group is one transaction, begun and committed while
// this call holds CandadoChecadas(), with the calls prepared once for it (a
// prepared statement belongs to the transaction it was prepared in). The calls
// go by lots of up to kChecadasPorLote punches in one statement (an EXECUTE
// BLOCK), so that a server across a network is paid one round trip a lot; a lot
// the engine refuses is undone whole and its punches called one by one, and
// once another workstation's transaction held rows (a conflict, a wait past the
// bound) the group, and what is tried again, goes punch by punch. A refused
// punch goes to `falla` and its group goes on without it; a refused commit sends
// every punch of its group there. Either way the punch stays on the terminal and
// the next run reads it again. A punch refused by a conflict with another
// workstation, and the employee's later punches of the group with it, are
// written after the group's commit, each employee's in a new transaction of its
// own, up to kIntentosConflicto times in all (each punch stored so is logged;
// what still fails goes to `falla` with TextoConflicto). Each call's wait for
// locks is bounded twice: the group's transaction carries the bound as its lock
// time-out (db::TransaccionAcotada, which the engine keeps also while another
// transaction reserved a table), and db::LimiteEspera cancels a call that ran
// for the bound (a lot's as one call's). Once a call of one punch waited the
// bound, the group commits what it wrote and every punch of the reading not
// written goes to `falla` with db::TextoEsperaMedida (how long it waited). Once the
// server fails (EsFallaDelServidor: the connection lost, the disk refusing the
// write), nothing more is tried: the first punch not stored goes to `falla`
// once, with TextoSinServidor, and the rest stays on the terminal as well.
// `sigue` is asked before each punch: false ends the writing after committing
// the punches before it. True when every punch was stored.
inline constexpr int kChecadasPorGrupo = 1000;
inline constexpr int kChecadasPorLote = 100;
QString TextoSinServidor(qsizetype checadas, const QString& detalle);
using FallaChecada = std::function<void(const Checada& c, const QString& error)>;
bool RegistraChecadas(const QSqlDatabase& db, const QVector<Checada>& lista, const OrigenChecada& o,
                      const FallaChecada& falla, const std::function<bool()>& sigue = {});

// The writers of the punches that a server's reading threads read: kEscritores
// threads, each with a connection of its own, kept open while readings come and
// closed after kOciosoMs without one. The engine compiles its procedures once for
// each connection, so they are compiled there and not again on every reading
// thread's. A reading is written whole by one writer through RegistraChecadas,
// its groups holding CandadoChecadas() shared with the other writers: where the
// engine's connections share one page cache (db::CacheCompartida, a server in
// SuperServer mode), readings of disjoint employees are written at once (the
// engine needs each employee's punches in order, not the site's), and a reading
// that shares an employee with one being written, or with one that arrived
// before it, waits for it; with a cache for each connection (Classic, the
// embedded engine) writers at once would hand each other their pages through the
// disk, and one reading is written at a time, in the order they arrive.
class EscritorChecadas {
 public:
  static constexpr int kEscritores = 4;
  explicit EscritorChecadas(QThread::Priority prioridad = QThread::InheritPriority, int escritores = kEscritores);
  ~EscritorChecadas();  // Detiene, and waits for the threads
  EscritorChecadas(const EscritorChecadas&) = delete;
  EscritorChecadas& operator=(const EscritorChecadas&) = delete;

  // RegistraChecadas of `lista` on a writer's connection, waited for; `falla` and
  // `sigue` run on the writer's thread meanwhile. Empty when the writer wrote none of
  // it (it is stopping, or it has no connection): the caller writes the list itself.
  // An exception raised meanwhile on the writer's thread reaches the caller.
  std::optional<bool> Escribe(const QVector<Checada>& lista, const OrigenChecada& o, const FallaChecada& falla,
                              const std::function<bool()>& sigue = {});
  // Takes no further reading (those waiting get an empty answer); those being
  // written end as their `sigue` says. True when the threads ended within `limite`.
  bool Detiene(QDeadlineTimer limite = QDeadlineTimer(QDeadlineTimer::Forever));

  static constexpr int kOciosoMs = 10000;

 private:
  struct Trabajo;
  void Corre();
  // The first reading of the queue whose employees are none of those being
  // written nor of a reading ahead of it, taken off the queue; null when none,
  // or when aLaVez_ readings are being written already. Under m_.
  std::shared_ptr<Trabajo> Siguiente();

  QMutex m_;
  QWaitCondition hay_;
  std::deque<std::shared_ptr<Trabajo>> cola_;
  QSet<int> enCurso_;    // employees of the readings being written
  int enEscritura_ = 0;  // readings being written
  int aLaVez_ = 1;       // readings written at once, once a connection told the engine's mode
  bool fin_ = false;
  std::vector<std::unique_ptr<QThread>> hilos_;
};

}  // namespace tornix::server
