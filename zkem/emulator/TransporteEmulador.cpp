/*
 * Carries packets between client sockets and the subclass that gives them meaning. Bytes of a TCP
 * stream or a UDP datagram become packets in a connection's input queue; procesa() takes them out
 * in order, waits the configured delay and calls atiende(), and replies go back through envia(),
 * which applies the switched faults before escribe() puts them on the wire. Connections live in a
 * map by integer id, with side tables from socket and UDP peer to that id. Timers and queued calls
 * hold the id and look it up again, since the connection may be gone when they run. The fault
 * switches and published counts in c_ are guarded by its mutex.
 */
#include "TransporteEmulador.h"

#include "zkem/protocol/Traza.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

namespace tornix::zk {

namespace {
constexpr int kMaxDatagrama = kCabecera + kMaxDatosUdp;
}  // namespace

// ---- sockets ------------------------------------------------------------------------------

bool TransporteEmulador::escucha(const QHostAddress& ip, quint16 puerto, bool udp, QString* error) {
  // After a failure the objects created so far stay in their members; cierra() deletes them.
  servidor_ = new QTcpServer(this);
  if (!servidor_->listen(ip, puerto)) {
    if (error) *error = QStringLiteral("TCP %1:%2: %3").arg(ip.toString()).arg(puerto).arg(servidor_->errorString());
    return false;
  }
  connect(servidor_, &QTcpServer::newConnection, this, &TransporteEmulador::alConectar);
  if (udp) {
    udp_ = new QUdpSocket(this);
    if (!udp_->bind(ip, puerto)) {
      if (error) *error = QStringLiteral("UDP %1:%2: %3").arg(ip.toString()).arg(puerto).arg(udp_->errorString());
      return false;
    }
    connect(udp_, &QUdpSocket::readyRead, this, &TransporteEmulador::leeUdp);
  }
  // The clock starts last, so tic() does not run unless the sockets asked for are bound.
  reloj_ = new QTimer(this);
  reloj_->setInterval(100);
  connect(reloj_, &QTimer::timeout, this, [this] { tic(); });
  reloj_->start();
  return true;
}

// Stops accepting only: open connections go on, and servidor_ stays allocated until cierra().
void TransporteEmulador::cierraTcp() {
  if (servidor_) servidor_->close();
}

void TransporteEmulador::cierra() {
  for (auto& [id, k] : conexiones_) {
    delete k.flujo;
    k.flujo = nullptr;
    if (k.tcp) {
      // Disconnected before abort(), whose disconnected signal would otherwise queue a descarta()
      // for an entry about to be cleared.
      k.tcp->disconnect(this);
      k.tcp->abort();
      k.tcp->deleteLater();
    }
  }
  conexiones_.clear();
  porSocket_.clear();
  porPeer_.clear();
  delete servidor_;
  servidor_ = nullptr;
  delete udp_;
  udp_ = nullptr;
  delete reloj_;
  reloj_ = nullptr;
  actualizaCuentas();
}

// Ids start at 1 and only grow, so 0 can mean "not found" in the side tables and a late timer
// cannot hit a newer connection. The reference stays valid while other map entries come and go.
Conexion& TransporteEmulador::nueva() {
  const int id = sigId_++;
  Conexion& k = conexiones_[id];
  k.id = id;
  return k;
}

void TransporteEmulador::alConectar() {
  while (QTcpSocket* s = servidor_->nextPendingConnection()) {
    Conexion& k = nueva();
    k.tcp = s;
    // Small frames (ACK_OK after a bulk DATA frame) must not wait for the peer's delayed ACK.
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    porSocket_[s] = k.id;
    connect(s, &QTcpSocket::readyRead, this, [this, s] { leeTcp(s); });
    // Queued: a socket may report its end from inside a write (flush on a
    // reset connection); the connection is dropped only once that returns.
    const int id = k.id;
    connect(
        s, &QTcpSocket::disconnected, this, [this, id] { descarta(id); }, Qt::QueuedConnection);
  }
}

// Decodes what has arrived into the input queue first and calls procesa() last, because handling a
// packet may erase the connection that `it` points to.
void TransporteEmulador::leeTcp(QTcpSocket* s) {
  const int id = porSocket_.value(s, 0);
  auto it = conexiones_.find(id);
  if (it == conexiones_.end()) return;
  it->second.lector.agrega(s->readAll());
  Paquete p;
  for (;;) {
    const auto r = it->second.lector.siguiente(p);
    // An incomplete frame waits in the reader until the next readyRead adds more bytes.
    if (r == LectorTramas::Resultado::Falta) break;
    if (r == LectorTramas::Resultado::Paquete) it->second.entrada.push_back(p);
    // A bad checksum or frame is dropped without an answer.
    else
      qCInfo(lcZk).noquote() << lado("<-") << "trama descartada (marca, largo o checksum)";
  }
  procesa(id);
}

void TransporteEmulador::leeUdp() {
  while (udp_ && udp_->hasPendingDatagrams()) {
    QByteArray d(int(udp_->pendingDatagramSize()), '\0');
    QHostAddress peer;
    quint16 puerto = 0;
    const qint64 n = udp_->readDatagram(d.data(), d.size(), &peer, &puerto);
    // The size is judged after reading, so a refused datagram has already left the socket and
    // cannot keep this loop spinning.
    if (n < kCabecera || n > kMaxDatagrama) continue;
    Paquete p;
    if (!leePaquete(d.constData(), n, p)) {
      qCInfo(lcZk).noquote() << lado("<-") << "datagrama descartado (checksum)";
      continue;
    }
    // Address and port together name a UDP client; descarta() must build the same text to remove
    // the entry.
    const QString clave = peer.toString() + '|' + QString::number(puerto);
    int id = porPeer_.value(clave, 0);
    if (!id) {
      // An unknown peer gets a connection only by sending CONNECT; its other packets are ignored
      // without a reply.
      if (p.comando != cmd::CONNECT) continue;
      Conexion& k = nueva();
      k.peer = peer;
      k.puertoPeer = puerto;
      porPeer_[clave] = id = k.id;
    }
    conexiones_[id].entrada.push_back(p);
    procesa(id);
  }
}

// Looks the connection up on each turn because atiende() may have dropped it. While a delayed
// packet is pending, `ocupada` makes new arrivals wait in the queue, which keeps replies in order.
void TransporteEmulador::procesa(int idConexion) {
  for (;;) {
    auto it = conexiones_.find(idConexion);
    if (it == conexiones_.end()) return;
    Conexion& k = it->second;
    if (k.ocupada || k.entrada.empty()) return;
    int retardo;
    {
      // The lock covers just the copies: envia() takes the same mutex while the packet is handled.
      QMutexLocker l(&c_->m);
      retardo = c_->retardoMs;
      c_->ultimoTrafico.restart();
    }
    if (retardo > 0) {
      k.ocupada = true;
      // One packet is delayed at a time: with 300 ms, three packets received together are handled
      // after about 300, 600 and 900 ms.
      QTimer::singleShot(retardo, this, [this, idConexion] {
        auto jt = conexiones_.find(idConexion);
        if (jt == conexiones_.end()) return;
        jt->second.ocupada = false;
        Paquete p = std::move(jt->second.entrada.front());
        jt->second.entrada.pop_front();
        atiende(jt->second, p);
        procesa(idConexion);
      });
      return;
    }
    Paquete p = std::move(k.entrada.front());
    k.entrada.pop_front();
    atiende(k, p);
  }
}

void TransporteEmulador::descarta(int idConexion, bool suave) {
  auto it = conexiones_.find(idConexion);
  if (it == conexiones_.end()) return;
  Conexion& k = it->second;
  delete k.flujo;
  k.flujo = nullptr;
  // The subclass is told while the entry is still in the map and its socket still exists.
  alDescartar(k);
  if (k.tcp) {
    QTcpSocket* s = k.tcp;
    porSocket_.remove(s);
    s->disconnect(this);
    // The gentle close frees the socket on its disconnected signal. A socket that has already
    // closed would not emit it again, so it is deleted directly below.
    if (suave && s->state() == QAbstractSocket::ConnectedState) {
      // Let what was written reach the client, then close.
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      s->disconnectFromHost();
    } else {
      s->abort();
      s->deleteLater();
    }
  } else {
    porPeer_.remove(k.peer.toString() + '|' + QString::number(k.puertoPeer));
  }
  // `k` dangles from here on. The counts are taken after the erase so that this session is left
  // out.
  conexiones_.erase(it);
  actualizaCuentas();
}

void TransporteEmulador::actualizaCuentas() {
  int sesiones = 0, pendientes = 0;
  for (const auto& [id, k] : conexiones_) {
    if (k.abierta) ++sesiones;
    pendientes += int(k.cola.size());
  }
  QMutexLocker l(&c_->m);
  c_->sesiones = sesiones;
  c_->pendientes = pendientes;
}

// ---- writing ------------------------------------------------------------------------------

void TransporteEmulador::escribe(Conexion& k, const QByteArray& b) {
  if (k.tcp) {
    k.tcp->write(b);
    // Flushed at once: the split mode sleeps without running the event loop, so unflushed halves
    // would leave together.
    k.tcp->flush();
  } else if (udp_) {
    udp_->writeDatagram(b, k.peer, k.puertoPeer);
  }
}

// Copies the switches under the lock and writes without it. A wrong checksum takes precedence over
// the cut, and the cut over joining or splitting. The connection may be gone on return, so callers
// must not rely on `k` afterwards.
void TransporteEmulador::envia(Conexion& k, const Respuesta& r, uint16_t peticion) {
  if (lcZkTrama().isDebugEnabled()) {
    const QByteArray l = lado("->");
    for (const Trama& t : r) trazaBytes(l.constData(), t.bytes, k.tcp != nullptr, peticion);
  }
  Emulador::Tramas modo;
  qint64 corte;
  bool daniada;
  {
    QMutexLocker l(&c_->m);
    modo = c_->tramas;
    corte = c_->corte;
    daniada = c_->checksumErroneo;
  }
  if (daniada) {
    Respuesta mala = r;
    // Damages a copy, since `r` is the caller's. XOR with a nonzero value is certain to change the
    // byte.
    for (Trama& t : mala) t.bytes[(k.tcp ? kCabeceraTcp : 0) + 2] ^= 0x5A;
    for (const Trama& t : mala) escribe(k, t.bytes);
    return;
  }
  const int id = k.id;
  if (corte >= 0) {
    for (const Trama& t : r) {
      // The count runs over the whole connection. With a cut at 100 and frames of 60 table bytes,
      // the first passes whole and the second sends its header and 40 bytes. Frames that carry no
      // table bytes pass untouched.
      if (t.datos > 0 && k.enviadosTabla + t.datos > corte) {
        // Cut inside this frame: send its header and part of its data, then drop.
        const qsizetype cabecera = t.bytes.size() - t.datos;
        escribe(k, t.bytes.left(cabecera + (corte - k.enviadosTabla)));
        {
          QMutexLocker l(&c_->m);
          // Disarmed before the drop, so the fault fires once and the next transfer runs whole.
          c_->corte = -1;
        }
        descarta(id, true);
        return;
      }
      k.enviadosTabla += t.datos;
      escribe(k, t.bytes);
    }
    return;
  }
  // Joining and splitting apply to TCP; over UDP a frame remains one datagram.
  if (k.tcp && modo == Emulador::Tramas::Juntas) {
    QByteArray todo;
    for (const Trama& t : r) todo += t.bytes;
    escribe(k, todo);
    return;
  }
  for (const Trama& t : r) {
    if (k.tcp && modo == Emulador::Tramas::Partidas && t.bytes.size() > 1) {
      const qsizetype mitad = t.bytes.size() / 2;
      // A pause without event processing sends the halves as separate segments.
      escribe(k, t.bytes.left(mitad));
      QThread::msleep(5);
      escribe(k, t.bytes.mid(mitad));
      QThread::msleep(5);
    } else {
      escribe(k, t.bytes);
    }
  }
}

Trama TransporteEmulador::trama(const Conexion& k, uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* d,
                                qsizetype n, qsizetype datos) const {
  Trama t;
  anexaPaquete(t.bytes, k.tcp != nullptr, comando, sesion, respuesta, d, n);
  t.datos = datos;
  return t;
}

Respuesta TransporteEmulador::simple(const Conexion& k, uint16_t codigo, uint16_t respuesta,
                                     const QByteArray& d) const {
  return simpleSlot(k, codigo, k.sesion, respuesta, d);
}

// Puts another value where the session id normally goes, such as the sub-code of a refusal.
Respuesta TransporteEmulador::simpleSlot(const Conexion& k, uint16_t codigo, uint16_t slot, uint16_t respuesta,
                                         const QByteArray& d) const {
  return {trama(k, codigo, slot, respuesta, d.constData(), d.size())};
}

Respuesta TransporteEmulador::bulk(const Conexion& k, uint16_t respuesta, const char* d, qsizetype n,
                                   uint16_t slotPreparacion) const {
  const qsizetype maximo = k.tcp ? kMaxTramaDatos : kMaxDatosUdp;
  Respuesta r;
  const QByteArray prep = datosPreparacion(uint32_t(n), uint32_t(maximo));
  r << trama(k, cmd::PREPARE_DATA, slotPreparacion, respuesta, prep.constData(), prep.size());
  uint16_t pieza = 0;
  // For n = 2500 and a maximum of 1000 this gives pieces 0, 1 and 2 of 1000, 1000 and 500 bytes,
  // the piece number travelling in the session field. With n = 0 no DATA frame is made.
  for (qsizetype o = 0; o < n; o += maximo) {
    const qsizetype len = std::min(maximo, n - o);
    r << trama(k, cmd::DATA, pieza++, respuesta, d + o, len, len);
  }
  r << trama(k, ack::OK, k.sesion, respuesta);
  return r;
}

QByteArray TransporteEmulador::lado(const char* flecha) const {
  return "emu " + c_->ip.toString().toLatin1() + ' ' + flecha;
}

// ---- hostile bulk answers -------------------------------------------------------------------

Respuesta TransporteEmulador::respuestaTabla(Conexion& k, uint16_t respuesta, const char* d, qsizetype n,
                                             uint16_t slot) {
  if (!c_->datosSinFin && c_->goteoMs <= 0) return bulk(k, respuesta, d, n, slot);
  // Only PREPARE_DATA is returned here; the timer sends the rest. It fires from the event loop, so
  // the caller can write this first frame before any DATA.
  iniciaFlujo(k, respuesta, n, c_->datosSinFin, c_->goteoMs);
  const QByteArray prep = datosPreparacion(uint32_t(n), uint32_t(k.tcp ? kMaxTramaDatos : kMaxDatosUdp));
  return {trama(k, cmd::PREPARE_DATA, slot, respuesta, prep.constData(), prep.size())};
}

void TransporteEmulador::iniciaFlujo(Conexion& k, uint16_t respuesta, qsizetype total, bool sinFin, int periodoMs) {
  // A connection has one flow at a time; a new one replaces the old.
  delete k.flujo;
  k.flujo = new QTimer(this);
  const int id = k.id;
  auto enviados = std::make_shared<qsizetype>(0);
  auto pieza = std::make_shared<uint16_t>(0);
  k.flujo->setInterval(sinFin ? 1 : periodoMs);
  connect(k.flujo, &QTimer::timeout, this, [this, id, respuesta, total, sinFin, enviados, pieza] {
    auto it = conexiones_.find(id);
    if (it == conexiones_.end()) return;
    Conexion& c = it->second;
    if (c.tcp && c.tcp->state() != QAbstractSocket::ConnectedState) return;  // the client left
    if (sinFin) {
      // As fast as the peer takes them, never ending.
      static const QByteArray relleno(kMaxDatosUdp, 'z');
      // Up to 16 frames a tick, pausing while a TCP socket holds more than 1 MiB unsent, so a slow
      // reader does not make the buffer grow without end.
      for (int i = 0; i < 16 && !(c.tcp && c.tcp->bytesToWrite() > (1 << 20)); ++i)
        escribe(c, trama(c, cmd::DATA, (*pieza)++, respuesta, relleno.constData(), relleno.size()).bytes);
      return;
    }
    const char gota = 'g';
    // One byte per tick: 500 bytes at 100 ms take about 50 seconds before ACK_OK.
    escribe(c, trama(c, cmd::DATA, (*pieza)++, respuesta, &gota, 1).bytes);
    if (++*enviados < total) return;
    escribe(c, trama(c, ack::OK, c.sesion, respuesta).bytes);
    c.flujo->stop();
    // deleteLater, because this code runs inside the timer's own signal.
    c.flujo->deleteLater();
    c.flujo = nullptr;
  });
  k.flujo->start();
}

}  // namespace tornix::zk
