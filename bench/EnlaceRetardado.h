#pragma once
// A link of a chosen delay between the benchmark and a TCP server of this
// machine: a relay on a free port of 127.0.0.1 that hands every chunk it reads
// to the other side half the round trip later, in each direction, so that each
// request and its answer pay the whole round trip once, however many chunks
// they take. Each connection has a reader and a writer per direction, so that a
// long answer is delayed once and not once per chunk.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tornix::bench {

class EnlaceRetardado {
 public:
  // Relays to 127.0.0.1:destino with `idaYVueltaMs` of round trip.
  EnlaceRetardado(std::uint16_t destino, double idaYVueltaMs);
  ~EnlaceRetardado();
  EnlaceRetardado(const EnlaceRetardado&) = delete;
  EnlaceRetardado& operator=(const EnlaceRetardado&) = delete;

  // The port to connect to instead of the server's; 0 when the relay could not listen.
  std::uint16_t puerto() const { return puerto_; }
  const std::string& error() const { return error_; }
  // Chunks the clients sent through the link so far: about one a request, so
  // the round trips an action pays, counted without the machine's noise.
  std::int64_t envios() const { return envios_.load(); }

 private:
  struct Sentido;
  struct Conexion;
  void Acepta();

  const std::uint16_t destino_;
  const std::chrono::nanoseconds medio_;
  int escucha_ = -1;
  std::uint16_t puerto_ = 0;
  std::string error_;
  std::atomic<bool> fin_{false};
  std::atomic<std::int64_t> envios_{0};
  std::thread aceptador_;
  std::mutex m_;
  std::vector<std::unique_ptr<Conexion>> conexiones_;
};

}  // namespace tornix::bench
