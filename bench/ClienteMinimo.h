#pragma once
// The least a client can do to read a terminal's attendance log over TCP: a
// blocking socket, requests written straight from the stack, every frame read
// with its checksum checked, the table's chunks read in place into one buffer,
// and the records walked where they lie. The floor CZKEM's read is held to.
//
//   ClienteMinimo c;
//   if (c.conecta("127.0.20.1", 4370)) { qint64 n = c.leeAsistencia(suma); c.cierra(); }

#include "zkem/protocol/Protocolo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tornix::bench {

class ClienteMinimo {
 public:
  ~ClienteMinimo() { cierra(); }

  bool conecta(const char* ip, int puerto) {
    cierra();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    int si = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(uint16_t(puerto));
    if (::inet_pton(AF_INET, ip, &dir.sin_addr) != 1 || ::connect(fd_, reinterpret_cast<sockaddr*>(&dir), sizeof dir))
      return false;
    sesion_ = 0;
    id_ = 0;
    Trama t;
    if (!pide(zk::cmd::CONNECT, nullptr, 0, t) || t.comando != zk::ack::OK) return false;
    sesion_ = t.sesion;
    return true;
  }

  void cierra() {
    if (fd_ < 0) return;
    Trama t;
    ++id_;
    if (escribe(zk::cmd::EXIT, nullptr, 0)) lee(t, nullptr, 0);
    ::close(fd_);
    fd_ = -1;
  }

  // Reads the whole attendance log of a colour unit (40-byte records) and walks
  // every record; returns how many, or -1. `suma` gathers the fields read.
  qint64 leeAsistencia(qint64& suma) {
    const char pide1503[11] = {1, zk::cmd::ATTLOG_RRQ, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Trama t;
    char info[16];
    if (!pide(zk::cmd::PREPARE_BUFFER, pide1503, sizeof pide1503, t, info, sizeof info)) return -1;
    if (t.comando != zk::ack::OK || t.largo < 13) return -1;
    const uint32_t total = zk::le32(info + 1);
    // Room after the table for the PREPARE_DATA frame of the last chunk.
    tabla_.resize(size_t(total) + sizeof info);
    for (uint32_t off = 0; off < total;) {
      const uint32_t largo = std::min<uint32_t>(zk::kTramoTcp, total - off);
      char pide1504[8];
      zk::pon32(pide1504, off);
      zk::pon32(pide1504 + 4, largo);
      // One DATA frame, or PREPARE_DATA, DATA frames, ACK_OK; the data land in place.
      char* aqui = tabla_.data() + off;
      if (!pide(zk::cmd::READ_BUFFER, pide1504, sizeof pide1504, t, aqui, std::max<qsizetype>(largo, sizeof info)))
        return -1;
      if (t.comando == zk::cmd::PREPARE_DATA) {
        for (uint32_t leidos = 0; leidos < largo; leidos += uint32_t(t.largo))
          if (!lee(t, aqui + leidos, largo - leidos) || t.comando != zk::cmd::DATA || t.largo == 0) return -1;
        if (!lee(t, info, sizeof info) || t.comando != zk::ack::OK) return -1;
      } else if (t.comando != zk::cmd::DATA || t.largo != qsizetype(largo)) {
        return -1;
      }
      off += largo;
    }
    if (!pide(zk::cmd::FREE_DATA, nullptr, 0, t) || t.comando != zk::ack::OK) return -1;
    if (total < 4 || zk::le32(tabla_.data()) > total - 4) return -1;
    const uint32_t bytes = zk::le32(tabla_.data());
    qint64 n = 0;
    for (const char* r = tabla_.data() + 4; r + 40 <= tabla_.data() + 4 + bytes; r += 40, ++n) {
      const void* fin = std::memchr(r + 2, 0, 24);
      const qsizetype largoId = fin ? static_cast<const char*>(fin) - (r + 2) : 24;
      const uint32_t hora = zk::le32(r + 27);
      suma += largoId + uint8_t(r[26]) + uint8_t(r[31]) + hora % 60 + zk::le32(r + 32);
    }
    return n;
  }

 private:
  struct Trama {
    uint16_t comando = 0, sesion = 0, respuesta = 0;
    qsizetype largo = 0;
  };

  bool escribe(uint16_t comando, const char* datos, qsizetype n) {
    char b[zk::kCabeceraTcp + zk::kCabecera + 16] = {};
    if (n > 16) return false;
    std::memcpy(b, "\x50\x50\x82\x7D", 4);
    zk::pon32(b + 4, uint32_t(zk::kCabecera + n));
    char* p = b + zk::kCabeceraTcp;
    zk::pon16(p, comando);
    zk::pon16(p + 2, 0);
    zk::pon16(p + 4, sesion_);
    zk::pon16(p + 6, id_);
    if (n) std::memcpy(p + zk::kCabecera, datos, size_t(n));
    zk::pon16(p + 2, zk::checksum(p, p + zk::kCabecera, n));
    const qsizetype todo = zk::kCabeceraTcp + zk::kCabecera + n;
    return ::send(fd_, b, size_t(todo), MSG_NOSIGNAL) == todo;
  }

  bool recibe(char* p, qsizetype n) {
    while (n > 0) {
      const ssize_t r = ::recv(fd_, p, size_t(n), MSG_WAITALL);
      if (r <= 0) return false;
      p += r;
      n -= r;
    }
    return true;
  }

  // One frame: its data go to `destino` (at most `cabe` bytes); checksum checked.
  bool lee(Trama& t, char* destino, qsizetype cabe) {
    char c[zk::kCabeceraTcp + zk::kCabecera];
    if (!recibe(c, sizeof c) || std::memcmp(c, "\x50\x50\x82\x7D", 4) != 0) return false;
    const uint32_t largo = zk::le32(c + 4);
    if (largo < zk::kCabecera || largo - zk::kCabecera > uint64_t(cabe)) return false;
    t.largo = qsizetype(largo - zk::kCabecera);
    if (!recibe(destino, t.largo)) return false;
    const char* h = c + zk::kCabeceraTcp;
    if (zk::checksum(h, destino, t.largo) != zk::le16(h + 2)) return false;
    t.comando = zk::le16(h);
    t.sesion = zk::le16(h + 4);
    t.respuesta = zk::le16(h + 6);
    return true;
  }

  // A request and the first frame of its answer (late frames of other ids skipped).
  bool pide(uint16_t comando, const char* datos, qsizetype n, Trama& t, char* destino = nullptr, qsizetype cabe = 0) {
    if (comando != zk::cmd::CONNECT) ++id_;
    if (!escribe(comando, datos, n)) return false;
    char resto[64];
    for (;;) {
      if (!lee(t, destino ? destino : resto, destino ? cabe : qsizetype(sizeof resto))) return false;
      if (t.respuesta == id_ && t.comando != zk::cmd::REG_EVENT) return true;
    }
  }

  int fd_ = -1;
  uint16_t sesion_ = 0, id_ = 0;
  std::vector<char> tabla_;
};

}  // namespace tornix::bench
