#pragma once
// A blocking client of the terminal protocol for the emulator's tests: raw
// requests, replies with events set aside, and buffered or direct table reads.

#include "zkem/protocol/Protocolo.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>

namespace tornix::zk::prueba {

class Cliente {
 public:
  explicit Cliente(bool udp = false) : udp_(udp) {
    if (udp)
      u_ = std::make_unique<QUdpSocket>();
    else
      t_ = std::make_unique<QTcpSocket>();
  }

  bool abre(const QHostAddress& ip, quint16 puerto = kPuerto) {
    ip_ = ip;
    puerto_ = puerto;
    if (udp_) return u_->bind(QHostAddress::LocalHost, 0);
    t_->connectToHost(ip, puerto);
    return t_->waitForConnected(3000);
  }
  bool conectado() const { return udp_ || t_->state() == QAbstractSocket::ConnectedState; }
  QTcpSocket* tcp() { return t_.get(); }

  // Raw packet with explicit ids.
  void envia(uint16_t comando, uint16_t sesion, uint16_t respuesta, const QByteArray& datos = {}) {
    enviaBytes(udp_ ? armaPaquete(comando, sesion, respuesta, datos) : armaTrama(comando, sesion, respuesta, datos));
  }
  void enviaBytes(const QByteArray& b) {
    if (udp_)
      u_->writeDatagram(b, ip_, puerto_);
    else {
      t_->write(b);
      t_->flush();
    }
  }

  // Next packet of any kind; false on time-out or a closed connection.
  bool recibe(Paquete& p, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      if (udp_) {
        while (u_->hasPendingDatagrams()) {
          QByteArray d(int(u_->pendingDatagramSize()), '\0');
          u_->readDatagram(d.data(), d.size());
          if (leePaquete(d, p)) return true;
        }
      } else {
        if (lector_.siguiente(p) == LectorTramas::Resultado::Paquete) return true;
        if (t_->bytesAvailable()) {
          lector_.agrega(t_->readAll());
          continue;
        }
        if (t_->state() != QAbstractSocket::ConnectedState) return false;
      }
      const int resta = ms - int(t.elapsed());
      if (resta <= 0) return false;
      if (udp_)
        u_->waitForReadyRead(std::min(resta, 50));
      else
        t_->waitForReadyRead(std::min(resta, 50));
    }
  }

  // The reply to the request with reply id `rid`; events are kept in `eventos`.
  bool respuesta(uint16_t rid, Paquete& p, int ms = 3000) {
    while (recibe(p, ms)) {
      if (p.comando == cmd::REG_EVENT)
        eventos << p;
      else if (p.respuesta == rid)
        return true;
    }
    return false;
  }

  // A request with the next reply id.
  bool pide(uint16_t comando, const QByteArray& datos, Paquete& p, int ms = 3000) {
    ++rid;
    envia(comando, sesion, rid, datos);
    return respuesta(rid, p, ms);
  }
  uint16_t pide(uint16_t comando, const QByteArray& datos = {}) {
    Paquete p;
    return pide(comando, datos, p) ? p.comando : 0;
  }

  // CMD_CONNECT then, when asked, CMD_AUTH. Returns the last reply code (0: no reply).
  uint16_t sesionNueva(uint32_t clave = 0) {
    rid = 0;
    envia(cmd::CONNECT, 0, 0);
    Paquete p;
    if (!respuesta(0, p)) return 0;
    sesion = p.sesion;
    if (p.comando != ack::UNAUTH) return p.comando;
    return pide(cmd::AUTH, claveAuth(clave, sesion));
  }

  // The rest of a bulk answer whose PREPARE_DATA is `p`; false unless it ends in ACK_OK.
  bool bulk(const Paquete& prep, QByteArray& out) {
    uint32_t total = 0;
    if (!totalPreparacion(prep.datos, total)) return false;
    out.clear();
    Paquete p;
    while (respuesta(prep.respuesta, p)) {
      if (p.comando == cmd::DATA)
        out += p.datos;
      else
        return p.comando == ack::OK && out.size() == qsizetype(total);
    }
    return false;
  }

  // Reply to a read: a lone DATA frame or the bulk sequence.
  bool datos(const Paquete& p, QByteArray& out) {
    if (p.comando == cmd::DATA) {
      out = p.datos;
      return true;
    }
    return p.comando == cmd::PREPARE_DATA && bulk(p, out);
  }

  // Buffered read (1503 / 1504... / 1502) of a whole table. Returns the reply
  // code of 1503 (ACK_OK or DATA on success); `tabla` holds the table.
  uint16_t leeTabla(const PeticionBuffer& pb, QByteArray& tabla, uint32_t tramo = 0) {
    tabla.clear();
    if (!tramo) tramo = udp_ ? kTramoUdp : kTramoTcp;
    Paquete p;
    if (!pide(cmd::PREPARE_BUFFER, pb.codifica(), p)) return 0;
    if (p.comando == cmd::DATA) {
      tabla = p.datos;
      return p.comando;
    }
    InfoBuffer info;
    if (p.comando != ack::OK || !InfoBuffer::decodifica(p.datos, info)) return p.comando;
    for (uint32_t o = 0; o < info.tamano; o += tramo) {
      Paquete r;
      QByteArray trozo;
      if (!pide(cmd::READ_BUFFER, PeticionLectura{o, std::min(tramo, info.tamano - o)}.codifica(), r) ||
          !datos(r, trozo))
        return 0;
      tabla += trozo;
    }
    pide(cmd::FREE_DATA);
    return hashBuffer(tabla.constData(), tabla.size()) == info.hash ? uint16_t(ack::OK) : uint16_t(0);
  }

  QList<Paquete> eventos;
  uint16_t sesion = 0;
  uint16_t rid = 0;

 private:
  bool udp_;
  std::unique_ptr<QTcpSocket> t_;
  std::unique_ptr<QUdpSocket> u_;
  QHostAddress ip_;
  quint16 puerto_ = kPuerto;
  LectorTramas lector_;
};

}  // namespace tornix::zk::prueba
