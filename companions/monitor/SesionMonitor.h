#pragma once
// One watched terminal: a live session on a worker thread of its own, created
// there, registered for the terminal's real-time events and never disabling
// the terminal for its users. Identifications and the session's state reach the
// owner's thread queued; a terminal that stops answering holds only its own
// thread.

#include "terminales/TrabajoTerminales.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace tornix {
class CZKEM;
}

namespace tornix::monitor {

class SesionMonitor : public QObject {
  Q_OBJECT
 public:
  // Results of a connection.
  enum Codigo { Conectada = 0, SinEventos = 1, IPNoValida = 2, Protegida = 3, ErrorConexion = 4 };

  explicit SesionMonitor(int estacion, QObject* parent = nullptr);
  // The terminal is released (enabled, back to identification, disconnected) on its thread.
  ~SesionMonitor() override;

  int Estacion() const { return estacion_; }
  // The session is open and registered (as its thread last knew it).
  bool Abierta() const { return conectada_; }
  // A check found it lost and it is not back yet.
  bool Perdida() const { return perdida_; }
  // Connected by the owner and not released since (also while lost).
  bool Vigilada() const { return vigilar_; }

  // Connects to ip with the key (releasing an open session first) and registers
  // for events, on the session's thread; returns the result when done. Not from
  // the owner's thread.
  int ConectaYEspera(const QString& ip, int clave);
  // Releases the terminal on the session's thread and returns when done.
  void LiberaYEspera();
  // Releases the terminal, not waiting.
  void Libera();
  // Asks the terminal for a sign of life, not waiting (a check still running
  // is not repeated): a lost session is reported and connected again.
  void Revisa();

 signals:
  // The terminal identified a user.
  void Identificacion(int estacion, int id);
  // A check found the session lost (true) or connected again (false).
  void Estado(int estacion, bool perdida);

 private:
  // On the session's thread.
  int Conecta();
  void Suelta();
  void Verifica();

  const int estacion_;
  // The client, its address and key: used only on the session's thread.
  std::unique_ptr<CZKEM> zk_;
  QString ip_;
  int clave_ = 0;

  std::atomic<bool> conectada_{false};
  std::atomic<bool> vigilar_{false};  // connected by the owner and not released since
  std::atomic<bool> revisando_{false};
  bool perdida_ = false;  // owner's thread
  // Declared last: its thread ends (and frees the client) before the fields above go.
  TrabajoTerminales trabajo_;
};

}  // namespace tornix::monitor
