#pragma once
#include "shared/Conexion.h"

#include <QString>

#include <atomic>
#include <thread>

namespace tornix::test {

// A TCP relay on 127.0.0.1 in front of a server that counts the round trips its
// clients make: a client's bytes that follow the server's answer on the same
// connection (or open it) start one. A client that sends again without waiting
// makes no new one, so the count is what a link's delay would multiply. Every
// connection through the relay counts; it runs on a thread of its own until
// destroyed.
class RelevoViajes {
 public:
  RelevoViajes(const QString& host, quint16 puertoDestino);
  ~RelevoViajes();
  RelevoViajes(const RelevoViajes&) = delete;
  RelevoViajes& operator=(const RelevoViajes&) = delete;

  bool ok() const { return escucha_ >= 0; }
  quint16 puerto() const { return puerto_; }
  // The settings `p` with the relay in place of the server.
  ParametrosDB parametros(ParametrosDB p) const;

  // The round trips counted since the relay started or the last Reinicia (a
  // message a client sends without waiting for an answer, as a statement's
  // release, may fall on either side of a Reinicia).
  int Viajes() const { return viajes_.load(); }
  void Reinicia() { viajes_.store(0); }

 private:
  void corre();

  QString host_;
  quint16 destino_ = 0;
  int escucha_ = -1;
  int aviso_[2] = {-1, -1};
  quint16 puerto_ = 0;
  std::atomic<int> viajes_{0};
  std::thread hilo_;
};

}  // namespace tornix::test
