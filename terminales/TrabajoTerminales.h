#pragma once
// Terminal work off the window's thread: a worker thread of its own, with an
// event loop, on which runs go one at a time. A run either takes a list of
// terminals, one after another, with a cancel test between them, or is one
// task. What happens comes back to the owner's thread, queued and in order:
// a terminal's start, progress texts, values for the caller, its result, the
// run's end. The terminal client keeps its blocking calls; it simply runs here.
//
//   trabajo_.Ejecuta(terminales, [](PasoTerminal& p) { ...; return ResultadoPaso{0}; });
//   connect(&trabajo_, &TrabajoTerminales::Terminado, this, ...);   // one per terminal
//   trabajo_.Tarea([](PasoTerminal&) { return lee(); }, this, [this](Datos d) { muestra(d); });
//
// Client objects made by a run live on the worker thread: their signals are
// delivered there between runs (connect them to an object of the window for a
// queued call), and they must be freed there (a later run, or AlTerminarHilo).

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QThread;

namespace tornix {

class CZKEM;

// A client failure code (GetLastError) in words, as the clause of a sentence:
// "la terminal no contesta", "la terminal rechazó la clave de comunicación", ...
QString CausaFallaTerminal(int codigo);
// A failure text that says what failed, in words, with the code after it:
// "<que>: <cause> (Código de Error: <codigo>)".
QString TextoFallaTerminal(const QString& que, int codigo);
// The client's last error code (GetLastError).
int UltimoErrorTerminal(const CZKEM& zk);

// One terminal of a run: the station, its address and the caller's row.
struct TerminalTrabajo {
  int estacion = 0;
  QString ip;
  int fila = -1;
};

// The result of one terminal: the caller's code, counters, and optionally a
// text and a value of its own.
struct ResultadoPaso {
  int codigo = 0;
  int leidos = 0;
  int nuevos = 0;
  QString texto;
  QVariant valor;
};

class TrabajoTerminales;

// How a run over terminals goes.
struct OpcionesCorrida {
  // The cancel test of a terminal comes after its start is reported (else before).
  bool cancelaTrasInicio = false;
};

// The worker side of one terminal's turn (or of a task).
class PasoTerminal {
 public:
  const TerminalTrabajo& Terminal() const { return terminal_; }
  int Indice() const { return indice_; }
  // A progress text for the owner (signal Avance). Texts that follow each other
  // faster than the owner takes them are merged: the owner sees the latest.
  void Avance(const QString& texto);
  // A value for the owner (signal Dato), each one delivered.
  void Dato(int clave, const QVariant& valor);
  // "Cancelar" was asked for: an operation with items of its own may stop between them.
  bool Cancelado() const;
  // The run's database connection, opened from Tornix.ini on this thread at
  // first use and closed when the run ends; an invalid handle when it cannot be
  // opened (logged under `contexto`).
  QSqlDatabase BaseDatos(const QString& contexto);

 private:
  friend class TrabajoTerminales;
  struct Corrida;
  PasoTerminal(Corrida& c, TerminalTrabajo t, int indice) : corrida_(c), terminal_(std::move(t)), indice_(indice) {}
  Corrida& corrida_;
  TerminalTrabajo terminal_;
  int indice_;
};

class TrabajoTerminales : public QObject {
  Q_OBJECT
 public:
  using Operacion = std::function<ResultadoPaso(PasoTerminal&)>;
  using Opciones = OpcionesCorrida;

  // `nombre` names the thread (seen in debuggers and in the log's thread lists).
  explicit TrabajoTerminales(const QString& nombre, QObject* parent = nullptr);
  // Cancels, lets the terminal in progress end, runs AlTerminarHilo and ends the thread.
  ~TrabajoTerminales() override;

  // Runs `op` for every terminal in order; `alIniciar` first, on the worker,
  // with no terminal. False (nothing done) while another run is in progress.
  bool Ejecuta(QVector<TerminalTrabajo> terminales, Operacion op, Opciones o = {},
               std::function<void(PasoTerminal&)> alIniciar = {});
  // One task: `enHilo` on the worker, then `alTerminar` with its value on
  // `contexto`'s thread (not called when `contexto` is gone), then Concluido.
  template <class F, class G>
  bool Tarea(F enHilo, QObject* contexto, G alTerminar);

  // Asks the run in progress to stop before its next terminal.
  void Cancela();
  // A run was started and its end has not reached the owner yet.
  bool Corriendo() const { return corriendo_; }

  // Runs `f` on the worker and returns when it has run (after the run in
  // progress). Not from the worker itself.
  void EnHilo(const std::function<void()>& f);
  // Runs `f` on the worker, not waiting (after the run in progress).
  void Envia(std::function<void()> f);
  // Runs on the worker when the thread ends.
  void AlTerminarHilo(std::function<void()> f);
  // Whether the calling code runs on this worker.
  bool EnEsteHilo() const;

 signals:
  void Inicia(int indice);
  void Avance(int indice, const QString& texto);
  void Dato(int indice, int clave, const QVariant& valor);
  void Terminado(int indice, const tornix::ResultadoPaso& r);
  // After the last terminal or the cancel; `cancelado`: stopped before the end.
  void Concluido(bool cancelado);

 private:
  bool EjecutaTarea(std::function<void(PasoTerminal&)> enHilo, QObject* contexto, std::function<void()> alTerminar);
  bool Arranca(std::function<void(PasoTerminal::Corrida&)> cuerpo);
  void AlOwner(std::function<void()> f);

  QThread* hilo_;
  QObject* receptor_;  // lives on hilo_
  bool corriendo_ = false;
  std::shared_ptr<std::atomic<bool>> cancelar_;
  std::function<void()> alTerminarHilo_;
};

template <class F, class G>
bool TrabajoTerminales::Tarea(F enHilo, QObject* contexto, G alTerminar) {
  using T = std::decay_t<std::invoke_result_t<F&, PasoTerminal&>>;
  auto valor = std::make_shared<std::optional<T>>();
  return EjecutaTarea([enHilo = std::move(enHilo), valor](PasoTerminal& p) mutable { valor->emplace(enHilo(p)); },
                      contexto,
                      [alTerminar = std::move(alTerminar), valor]() mutable {
                        if (*valor) alTerminar(std::move(**valor));
                      });
}

}  // namespace tornix

Q_DECLARE_METATYPE(tornix::ResultadoPaso)
