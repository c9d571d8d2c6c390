#include "TransporteCliente.h"

#include "zkem/protocol/Traza.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

namespace tornix::zk {

namespace {
// No TCP frame above 1 MiB: units send at most 64 KiB.
constexpr uint32_t kMaxTramaCliente = 1u << 20;
}  // namespace

TransporteCliente::TransporteCliente(QObject* parent) : QObject(parent), lector_(kMaxTramaCliente) {}

TransporteCliente::~TransporteCliente() { cierra(); }

void TransporteCliente::reinicia() {
  sesion_ = 0;
  ultimoId_ = 0;
  tramaInvalida_ = false;
  ultimoEvento_.reset();
  plazo = QDeadlineTimer(QDeadlineTimer::Forever);
}

bool TransporteCliente::abreTcp(const QString& ip, int puerto, int ms) {
  tcp_ = new QTcpSocket(this);
  tcp_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(tcp_, &QTcpSocket::readyRead, this, &TransporteCliente::leeEntrada);
  tcp_->connectToHost(ip, quint16(puerto), QIODevice::ReadWrite | QIODevice::Unbuffered);
  if (tcp_->waitForConnected(ms)) return true;
  cierra();
  return false;
}

bool TransporteCliente::abreUdp(const QString& ip, int puerto, int ms) {
  udp_ = new QUdpSocket(this);
  connect(udp_, &QUdpSocket::readyRead, this, &TransporteCliente::leeEntrada);
  udp_->connectToHost(QHostAddress(ip), quint16(puerto));
  if (udp_->waitForConnected(ms)) return true;
  cierra();
  return false;
}

void TransporteCliente::cierra() {
  for (QAbstractSocket* s : {static_cast<QAbstractSocket*>(tcp_), static_cast<QAbstractSocket*>(udp_)}) {
    if (!s) continue;
    s->disconnect(this);
    s->abort();
    delete s;
  }
  tcp_ = nullptr;
  udp_ = nullptr;
  lector_.limpia();
  recibidos_.clear();
}

bool TransporteCliente::envia(quint16 comando, const QByteArray& datos, quint16 respuesta) {
  if (lcZkTrama().isDebugEnabled())
    trazaTrama("zk ->", Paquete{comando, sesion_, respuesta, datos}, comando == ack::OK ? cmd::REG_EVENT : comando);
  if (tcp_) {
    const QByteArray t = armaTrama(comando, sesion_, respuesta, datos);
    return tcp_->write(t) == t.size();
  }
  if (udp_) {
    const QByteArray p = armaPaquete(comando, sesion_, respuesta, datos);
    return udp_->write(p) == p.size();
  }
  return false;
}

void TransporteCliente::leeEntrada() {
  if (tcp_) {
    // Unbuffered: the bytes go from the socket straight into the frame reader. A
    // read with nothing to read is how the socket learns the unit closed it.
    const qint64 n = std::max<qint64>(tcp_->bytesAvailable(), 1);
    lector_.confirma(tcp_->read(lector_.reserva(n), n));
    Paquete p;
    for (;;) {
      const auto r = lector_.siguiente(p);
      if (r == LectorTramas::Resultado::Falta) break;
      if (r == LectorTramas::Resultado::Descartado) {
        // A whole frame whose checksum does not match: dropped, the stream goes on.
        qCInfo(lcZk) << "zk: trama descartada, checksum erróneo";
        continue;
      }
      if (r == LectorTramas::Resultado::Error) {
        // A stream that no longer frames cannot be trusted: drop the session.
        qCInfo(lcZk) << "zk: flujo ilegible (marca o largo de trama), se cierra la sesión";
        tramaInvalida_ = true;
        break;
      }
      procesaPaquete(std::move(p));
    }
  } else if (udp_) {
    while (udp_->hasPendingDatagrams()) {
      QByteArray d(qsizetype(udp_->pendingDatagramSize()), '\0');
      const qint64 n = udp_->readDatagram(d.data(), d.size());
      Paquete p;
      if (n > 0 && leePaquete(d.constData(), n, p))
        procesaPaquete(std::move(p));
      else if (n > 0)
        qCInfo(lcZk) << "zk: datagrama descartado, checksum erróneo o corto";
    }
  }
}

void TransporteCliente::procesaPaquete(Paquete p) {
  if (lcZkTrama().isDebugEnabled())
    trazaTrama("zk <-", p,
               p.comando == cmd::REG_EVENT ? cmd::REG_EVENT : (p.respuesta == ultimoId_ ? peticion_ : quint16(0)));
  if (p.comando != cmd::REG_EVENT) {
    // Bounded: a unit that floods answers nobody waits for cannot grow the queue.
    if (recibidos_.size() >= 1000) recibidos_.pop_front();
    recibidos_.push_back(std::move(p));
    return;
  }
  // Events: acknowledged at once with their own reply id, duplicates (a re-sent
  // queue head) dropped, delivered later from the event loop.
  envia(ack::OK, {}, p.respuesta);
  if (ultimoEvento_ && ultimoEvento_->sesion == p.sesion && ultimoEvento_->respuesta == p.respuesta &&
      ultimoEvento_->datos == p.datos)
    return;
  ultimoEvento_ = p;
  if (eventos_.size() >= 1000) eventos_.pop_front();
  eventos_.push_back(std::move(p));
  if (alLlegarEvento) alLlegarEvento();
}

bool TransporteCliente::recibe(quint16 id, Paquete& p, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  qint64 ultimoEnvio = 0;
  for (;;) {
    while (!recibidos_.empty()) {
      Paquete q = std::move(recibidos_.front());
      recibidos_.pop_front();
      if (q.respuesta == id) {
        p = std::move(q);
        return true;
      }
      // Late answers of an earlier request are dropped.
      qCInfo(lcZk) << "zk: respuesta descartada, id" << q.respuesta << "en espera de" << id;
    }
    if (tramaInvalida_) return false;
    qint64 resta = ms - reloj.elapsed();
    if (!plazo.isForever()) {
      if (plazo.hasExpired()) {
        qCInfo(lcZk) << "zk: venció el plazo de la transferencia";
        return false;
      }
      resta = std::min(resta, plazo.remainingTime());
    }
    if (resta <= 0) return false;
    if (tcp_) {
      if (tcp_->state() != QAbstractSocket::ConnectedState) {
        leeEntrada();
        if (recibidos_.empty()) return false;
        continue;
      }
      if (tcp_->waitForReadyRead(int(resta))) leeEntrada();
    } else if (udp_) {
      const qint64 antes = reloj.elapsed();
      if (udp_->waitForReadyRead(int(std::min<qint64>(resta, 200)))) {
        leeEntrada();
        continue;
      }
      // Unanswered: the same request (same reply id) again; the unit answers it from its cache.
      if (reloj.elapsed() - ultimoEnvio >= 1000 && !reenvio_.isEmpty()) {
        udp_->write(reenvio_);
        ultimoEnvio = reloj.elapsed();
      } else if (reloj.elapsed() - antes < 20) {
        QThread::msleep(20);
      }
    } else {
      return false;
    }
  }
}

bool TransporteCliente::solicita(quint16 comando, const QByteArray& datos, Paquete& respuesta, int ms) {
  const quint16 id = (comando == cmd::CONNECT) ? 0 : quint16(ultimoId_ + 1);
  ultimoId_ = id;
  peticion_ = comando;
  if (udp_) reenvio_ = armaPaquete(comando, sesion_, id, datos);
  return envia(comando, datos, id) && recibe(id, respuesta, ms);
}

void TransporteCliente::vacia() {
  if (tcp_) tcp_->flush();
}

}  // namespace tornix::zk
