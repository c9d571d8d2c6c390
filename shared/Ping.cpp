#include "Ping.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace tornix {

namespace {

constexpr int kCabecera = 8;  // ICMP echo header
constexpr int kMarca = 16;    // payload that identifies this request

std::atomic<uint16_t> secuencia{0};

uint16_t sumaVerificacion(const unsigned char* d, size_t n) {
  uint32_t s = 0;
  for (size_t i = 0; i + 1 < n; i += 2) s += uint32_t(d[i]) << 8 | d[i + 1];
  if (n % 2) s += uint32_t(d[n - 1]) << 8;
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return uint16_t(~s);
}

QString textoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

struct SocketIcmp {
  int fd = -1;
  bool crudo = false;
  ~SocketIcmp() {
    if (fd >= 0) ::close(fd);
  }
  // Empty on success, else why neither kind of socket could be opened.
  QString abre() {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) return {};
    const int datagrama = errno;
    fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
      crudo = true;
      return {};
    }
    const int bruto = errno;
    return QStringLiteral(
               "No se permite enviar pings: el sistema rechazó el socket ICMP de datagramas (%1; el grupo del "
               "proceso está fuera de net.ipv4.ping_group_range) y el socket ICMP crudo (%2; hace falta el "
               "permiso CAP_NET_RAW)")
        .arg(textoErrno(datagrama), textoErrno(bruto));
  }
};

// The IPv4 address of a literal or a host name; false when there is none.
bool resuelve(const QString& host, in_addr& destino) {
  const QByteArray h = host.trimmed().toLatin1();
  if (h.isEmpty()) return false;
  if (::inet_pton(AF_INET, h.constData(), &destino) == 1) return true;
  addrinfo pista{};
  pista.ai_family = AF_INET;
  addrinfo* lista = nullptr;
  if (::getaddrinfo(h.constData(), nullptr, &pista, &lista) != 0 || !lista) return false;
  destino = reinterpret_cast<const sockaddr_in*>(lista->ai_addr)->sin_addr;
  ::freeaddrinfo(lista);
  return true;
}

}  // namespace

Resultado<int> Ping(const QString& host, int tiempoMs) {
  constexpr int kSinRespuesta = -1;
  in_addr destino{};
  if (!resuelve(host, destino)) return kSinRespuesta;

  SocketIcmp s;
  if (const QString error = s.abre(); !error.isEmpty()) return Error{error};

  // A datagram socket gets its identifier from the system and only sees its own
  // replies; a raw socket sees every ICMP message of the machine, so the reply is
  // matched by identifier, sequence, sender and the request's own payload.
  static thread_local std::mt19937_64 azar{std::random_device{}()};
  const uint64_t marca[2] = {azar(), azar()};
  const uint16_t id = uint16_t(azar());
  const uint16_t seq = ++secuencia;

  unsigned char paquete[kCabecera + kMarca] = {};
  paquete[0] = ICMP_ECHO;
  paquete[4] = uint8_t(id >> 8);
  paquete[5] = uint8_t(id);
  paquete[6] = uint8_t(seq >> 8);
  paquete[7] = uint8_t(seq);
  std::memcpy(paquete + kCabecera, marca, kMarca);
  const uint16_t suma = sumaVerificacion(paquete, sizeof paquete);
  paquete[2] = uint8_t(suma >> 8);
  paquete[3] = uint8_t(suma);

  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr = destino;

  using Reloj = std::chrono::steady_clock;
  const auto inicio = Reloj::now();
  if (::sendto(s.fd, paquete, sizeof paquete, 0, reinterpret_cast<const sockaddr*>(&dir), sizeof dir) < 0) {
    const int e = errno;
    // Refused by the system (a firewall rule): an error; an unreachable network is no reply.
    if (e == EPERM) return Error{QStringLiteral("No se permite enviar pings: ") + textoErrno(e)};
    return kSinRespuesta;
  }

  const auto limite = inicio + std::chrono::milliseconds(tiempoMs);
  unsigned char buf[1500];
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
    if (resta <= 0) return kSinRespuesta;
    pollfd p{s.fd, POLLIN, 0};
    const int n = ::poll(&p, 1, int(resta));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kSinRespuesta;
    sockaddr_in de{};
    socklen_t largo = sizeof de;
    const ssize_t leidos = ::recvfrom(s.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&de), &largo);
    if (leidos < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return kSinRespuesta;
    }
    const unsigned char* icmp = buf;
    ssize_t tam = leidos;
    if (s.crudo) {
      if (tam < 20) continue;
      const int ihl = (buf[0] & 0x0F) * 4;
      if (tam < ihl) continue;
      icmp += ihl;
      tam -= ihl;
      if (de.sin_addr.s_addr != destino.s_addr) continue;
    }
    if (tam < kCabecera + kMarca || icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0) continue;
    if ((uint16_t(icmp[6]) << 8 | icmp[7]) != seq) continue;
    if (s.crudo && (uint16_t(icmp[4]) << 8 | icmp[5]) != id) continue;
    if (std::memcmp(icmp + kCabecera, marca, kMarca) != 0) continue;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio).count());
  }
}

}  // namespace tornix
