#pragma once
#include "ProgramaDia.h"

#include <QDateTime>
#include <QSet>

#include <functional>

namespace tornix::server {

// The scheduler tick without any window: regenerates today's run list at every
// change of clock hour (and of date) and starts each minute's runs exactly once,
// in the order of kinds 1, 0, 100, 2, 3. Driven by an injected clock. A clock
// set back by more than kToleranciaAtrasoSeg is logged, and the ticks go on
// from the new time: each minute from then on is handled as it comes, and a
// day row already started is never started again.
class Programador {
 public:
  // What the tick needs from its host.
  struct Entorno {
    virtual ~Entorno() = default;
    // Opens (or checks) the host's connection.
    virtual bool ConnectDB() = 0;
    virtual bool GeneraProgramaDia(const QDateTime& t) = 0;
    virtual bool LeeProgramas(const QDate& dia, TablaProgramas& tabla) = 0;
    // The connection was lost at a change of hour: the program ends.
    virtual void FinDelPrograma() = 0;
    // Starts the worker(s) of one run.
    virtual void Arranca(int tipo, int IDPrograma, int IDProgramaDia, const QDateTime& t) = 0;
    // An error escaped the tick (already logged).
    virtual void ErrorHiloPrincipal(const QString& error) = 0;
  };
  using Reloj = std::function<QDateTime()>;

  // Kinds in the order a tick starts them.
  static constexpr int kOrden[] = {kTestConectividad, kSincronizacion, kKerdo, kLecturaRegistros, kRespaldo};
  // A tick that comes late still starts the runs of the minutes it skipped, up to
  // this many minutes back on the same date.
  static constexpr int kMinutosRecuperables = 10;
  // A clock that goes back by at most this much (a correction of a few seconds)
  // only waits until it passes the last minute handled again.
  static constexpr int kToleranciaAtrasoSeg = 120;

  Programador(Entorno& entorno, Reloj reloj);

  // One tick (TimerTimer).
  void TimerTimer();
  // Milliseconds from the clock's now to just after the start of the next
  // minute: the timer that drives the ticks is set with it after each tick, so
  // each minute's runs start at its beginning.
  int MsAlSiguienteMinuto() const;
  static constexpr int kMargenMs = 200;
  // The service was switched on: the next tick regenerates the run list and
  // handles only its own minute.
  void Reinicia();

  int CambioDeHora = -13;
  bool bConnectedDB = false;
  const TablaProgramas& cdsProgramas() const { return tabla_; }

 private:
  bool Regenera(const QDateTime& t);
  void AtiendeMinuto(const QDateTime& minuto);

  Entorno& entorno_;
  Reloj reloj_;
  TablaProgramas tabla_;
  QDate fechaTabla_;
  QDateTime ultimoMinuto_;  // the last minute whose runs were handled
  QDateTime ultimoTick_;    // the clock's time at the last tick
  QSet<int> iniciados_;     // day rows started since the latest date the clock showed
  QDate fechaIniciados_;    // that date
};

}  // namespace tornix::server
