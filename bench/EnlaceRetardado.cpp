/*
 * Relays TCP connections through a loopback port, stamping each chunk with a due time as it is
 * read and sending it no earlier. One thread accepts clients, opens a matching connection to the
 * target and starts a reader and a writer for each direction, which meet only in that direction's
 * queue. The end of a stream travels through the same queue as an empty chunk, so what was read
 * before it still goes out first. Connections are kept until the relay is destroyed, which stops
 * the accepting thread before it breaks and joins them.
 */
#include "EnlaceRetardado.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tornix::bench {

namespace {

using Reloj = std::chrono::steady_clock;

// Takes the port in host order; port 0 lets the system choose a free one at bind.
sockaddr_in local(std::uint16_t puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(puerto);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Nagle's algorithm could hold back small writes until earlier ones are acknowledged, adding a
// delay of its own to the chosen one.
void sinNagle(int s) {
  const int uno = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
// error result instead of a SIGPIPE that would end the process.
bool escribeTodo(int s, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t k = ::send(s, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= size_t(k);
  }
  return true;
}

}  // namespace

// One direction of a connection: what was read, each chunk with the time it is due.
struct EnlaceRetardado::Sentido {
  struct Trozo {
    Reloj::time_point vence;
    std::string datos;  // empty: the source closed
  };
  std::mutex m;
  std::condition_variable hay;
  std::deque<Trozo> cola;
  // Unlike the empty chunk, which waits its turn, this makes the writer drop whatever is still
  // queued.
  bool roto = false;

  void pon(Trozo t) {
    std::lock_guard<std::mutex> g(m);
    cola.push_back(std::move(t));
    hay.notify_one();
  }
  void rompe() {
    std::lock_guard<std::mutex> g(m);
    roto = true;
    hay.notify_all();
  }
};

struct EnlaceRetardado::Conexion {
  int cliente = -1, servidor = -1;
  Sentido ida, vuelta;
  std::thread hilos[4];

  // The order matters: shutdown wakes threads blocked in recv or send, rompe wakes writers waiting
  // on a queue, and only after the joins are the descriptors closed, so no thread can touch a
  // number already reused.
  ~Conexion() {
    for (int s : {cliente, servidor})
      if (s >= 0) ::shutdown(s, SHUT_RDWR);
    ida.rompe();
    vuelta.rompe();
    for (std::thread& h : hilos)
      if (h.joinable()) h.join();
    for (int s : {cliente, servidor})
      if (s >= 0) ::close(s);
  }

  // The due time counts from arrival: with a half trip of 5 ms, chunks read at 0 and 1 ms are due
  // at 5 and 6. A close and an error both queue the empty chunk.
  static void lee(int desde, Sentido& s, std::chrono::nanoseconds medio, std::atomic<std::int64_t>* cuenta) {
    std::vector<char> buf(1 << 16);
    for (;;) {
      const ssize_t k = ::recv(desde, buf.data(), buf.size(), 0);
      if (k < 0 && errno == EINTR) continue;
      if (k > 0 && cuenta) ++*cuenta;
      s.pon({Reloj::now() + medio, k > 0 ? std::string(buf.data(), size_t(k)) : std::string()});
      if (k <= 0) return;
    }
  }

  static void escribe(int hacia, Sentido& s) {
    std::unique_lock<std::mutex> g(s.m);
    for (;;) {
      s.hay.wait(g, [&] { return s.roto || !s.cola.empty(); });
      if (s.roto) return;
      const Reloj::time_point vence = s.cola.front().vence;
      // Returns true only when broken; a new chunk's notification wakes it, but the wait goes on
      // until the front one is due.
      if (s.hay.wait_until(g, vence, [&] { return s.roto; })) return;
      Sentido::Trozo t = std::move(s.cola.front());
      s.cola.pop_front();
      // Unlocked while sending, so a slow receiver does not stop the reader from stamping new
      // chunks.
      g.unlock();
      if (t.datos.empty() || !escribeTodo(hacia, t.datos.data(), t.datos.size())) {
        ::shutdown(hacia, SHUT_WR);
        return;
      }
      g.lock();
    }
  }
};

// Milliseconds become nanoseconds and are halved: 20 gives 10,000,000 each way. On failure the
// port stays 0 and no thread starts.
EnlaceRetardado::EnlaceRetardado(std::uint16_t destino, double idaYVueltaMs)
    : destino_(destino), medio_(std::chrono::nanoseconds(std::int64_t(idaYVueltaMs * 1e6 / 2))) {
  escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = local(0);
  socklen_t n = sizeof a;
  if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 64) != 0 ||
      ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    error_ = std::string("El enlace no pudo escuchar: ") + std::strerror(errno);
    return;
  }
  puerto_ = ntohs(a.sin_port);
  aceptador_ = std::thread([this] { Acepta(); });
}

EnlaceRetardado::~EnlaceRetardado() {
  fin_ = true;
  // Joined before the listening socket and the connections go, since that thread uses both.
  if (aceptador_.joinable()) aceptador_.join();
  if (escucha_ >= 0) ::close(escucha_);
  std::lock_guard<std::mutex> g(m_);
  conexiones_.clear();
}

void EnlaceRetardado::Acepta() {
  while (!fin_) {
    pollfd p{escucha_, POLLIN, 0};
    // The 100 ms limit is what lets the loop notice `fin_` when no client comes.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int cliente = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0) continue;
    const int servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = local(destino_);
    if (servidor < 0 || ::connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      ::close(cliente);
      if (servidor >= 0) ::close(servidor);
      continue;
    }
    sinNagle(cliente);
    sinNagle(servidor);
    auto c = std::make_unique<Conexion>();
    c->cliente = cliente;
    c->servidor = servidor;
    // The threads keep this raw pointer; it stays valid when the unique_ptr moves into the vector,
    // as the object itself does not move.
    Conexion* k = c.get();
    k->hilos[0] = std::thread([this, k, m = medio_] { Conexion::lee(k->cliente, k->ida, m, &envios_); });
    k->hilos[1] = std::thread([k] { Conexion::escribe(k->servidor, k->ida); });
    k->hilos[2] = std::thread([k, m = medio_] { Conexion::lee(k->servidor, k->vuelta, m, nullptr); });
    k->hilos[3] = std::thread([k] { Conexion::escribe(k->cliente, k->vuelta); });
    std::lock_guard<std::mutex> g(m_);
    conexiones_.push_back(std::move(c));
  }
}

}  // namespace tornix::bench
