/*
 * Relays TCP connections between local clients and one server, counting each change of direction
 * towards the server. The constructor opens the listening socket and starts a thread; that thread
 * alone owns the connection pairs, and a single poll loop accepts, copies bytes and counts. The
 * counter is shared with the caller's thread as an atomic, and a pipe tells the loop to end.
 */
#include "RelevoViajes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tornix::test {

namespace {

// Which side sent last on a connection.
enum class Lado { Nadie, Cliente, Servidor };

// The two sockets of one relayed connection. Both are closed together, and a negative client
// descriptor marks the pair as finished until it is erased.
struct Par {
  int cliente = -1;
  int servidor = -1;
  Lado ultimo = Lado::Nadie;
};

void cierra(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void sinDemora(int fd) {
  const int uno = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a peer that has gone into
// an error return instead of a SIGPIPE that would end the test process.
bool escribeTodo(int fd, const char* datos, ssize_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, datos, size_t(n), MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    datos += w;
    n -= w;
  }
  return true;
}

int conectaDestino(const QString& host, quint16 puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(puerto);
  if (::inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr) != 1) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  sinDemora(fd);
  return fd;
}

}  // namespace

// Any failure returns with escucha_ still -1 and no thread started, which is what ok() reports.
// The bind asks for port 0, so the system picks one and getsockname reads it back.
RelevoViajes::RelevoViajes(const QString& host, quint16 puertoDestino) : host_(host), destino_(puertoDestino) {
  if (::pipe2(aviso_, O_CLOEXEC) != 0) return;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof a;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
    ::close(fd);
    return;
  }
  puerto_ = ntohs(a.sin_port);
  escucha_ = fd;
  hilo_ = std::thread([this] { corre(); });
}

// The thread is joined before its descriptors are closed, so the loop never polls a number that
// has been closed or reused.
RelevoViajes::~RelevoViajes() {
  if (hilo_.joinable()) {
    const char c = 0;
    while (::write(aviso_[1], &c, 1) < 0 && errno == EINTR) {
    }
    hilo_.join();
  }
  cierra(escucha_);
  cierra(aviso_[0]);
  cierra(aviso_[1]);
}

ParametrosDB RelevoViajes::parametros(ParametrosDB p) const {
  p.servidor = QStringLiteral("127.0.0.1");
  p.puerto = puerto_;
  return p;
}

void RelevoViajes::corre() {
  std::vector<Par> pares;
  std::vector<pollfd> fds;
  char bufer[65536];
  for (;;) {
    fds.clear();
    fds.push_back({aviso_[0], POLLIN, 0});
    fds.push_back({escucha_, POLLIN, 0});
    for (const Par& p : pares) {
      fds.push_back({p.cliente, POLLIN, 0});
      fds.push_back({p.servidor, POLLIN, 0});
    }
    if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;
    for (size_t i = 0; i < pares.size(); ++i) {
      Par& p = pares[i];
      for (const bool delCliente : {true, false}) {
        // Slots 0 and 1 are the pipe and the listener, so pair i sits at 2 + 2i and 3 + 2i: pair 1
        // uses slots 4 and 5.
        const pollfd& f = fds[2 + 2 * i + (delCliente ? 0 : 1)];
        if (!(f.revents & (POLLIN | POLLHUP | POLLERR)) || p.cliente < 0) continue;
        const ssize_t n = ::recv(f.fd, bufer, sizeof bufer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !escribeTodo(delCliente ? p.servidor : p.cliente, bufer, n)) {
          cierra(p.cliente);
          cierra(p.servidor);
          break;
        }
        // Client, client, server, client counts 2: the second send follows the client's own bytes,
        // while the last one follows an answer.
        if (delCliente && p.ultimo != Lado::Cliente) viajes_.fetch_add(1);
        p.ultimo = delCliente ? Lado::Cliente : Lado::Servidor;
      }
    }
    // Erasing waits until the pass is over, and new pairs are added after it, because the slots in
    // fds match the positions pares had when poll was called.
    std::erase_if(pares, [](const Par& p) { return p.cliente < 0; });
    if (fds[1].revents & POLLIN) {
      Par p;
      p.cliente = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
      if (p.cliente >= 0) {
        sinDemora(p.cliente);
        p.servidor = conectaDestino(host_, destino_);
        if (p.servidor < 0)
          cierra(p.cliente);
        else
          pares.push_back(p);
      }
    }
  }
  for (Par& p : pares) {
    cierra(p.cliente);
    cierra(p.servidor);
  }
}

}  // namespace tornix::test
