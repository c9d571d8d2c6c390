#pragma once
// CZKEM's link to one terminal: a TCP socket, or one UDP socket for the whole
// session; frames reassembled from the stream; requests with strict reply ids
// and the wait for their answers (a UDP request re-sent unchanged while
// unanswered, within a transfer's deadline); events set apart from answers,
// acknowledged at once, a re-sent duplicate dropped, kept for the owner to
// dispatch. Lives on its owner's thread, whose event loop reads what arrives
// between calls. Internal to the SDK.

#include "zkem/protocol/Protocolo.h"

#include <QDeadlineTimer>
#include <QObject>

#include <deque>
#include <functional>
#include <optional>

class QTcpSocket;
class QUdpSocket;

namespace tornix::zk {

class TransporteCliente : public QObject {
 public:
  explicit TransporteCliente(QObject* parent = nullptr);
  ~TransporteCliente() override;

  // Opens the socket; false when the unit cannot be reached within `ms`.
  bool abreTcp(const QString& ip, int puerto, int ms);
  bool abreUdp(const QString& ip, int puerto, int ms);
  void cierra();
  bool porUdp() const { return udp_ != nullptr; }
  // A new session: session id 0, reply ids from 0, no event seen.
  void reinicia();
  uint16_t sesion() const { return sesion_; }
  void ponSesion(uint16_t s) { sesion_ = s; }
  uint16_t ultimoId() const { return ultimoId_; }
  uint16_t peticion() const { return peticion_; }  // command of the request in progress

  // A request with the next reply id (CMD_CONNECT with 0) and its first answer.
  // False when nothing answers in `ms` (nor within the transfer's deadline) or
  // the link broke.
  bool solicita(uint16_t comando, const QByteArray& datos, Paquete& respuesta, int ms);
  // The next packet answering reply id `id`.
  bool recibe(uint16_t id, Paquete& p, int ms);
  // Sends one packet with reply id `respuesta`, awaiting nothing.
  bool envia(uint16_t comando, const QByteArray& datos, uint16_t respuesta);
  void vacia();  // what was written goes out now

  // The deadline of the transfer in progress; Forever: none.
  QDeadlineTimer plazo{QDeadlineTimer::Forever};

  // Events received, oldest first; `alLlegarEvento` runs after each one is kept.
  std::deque<Paquete>& eventos() { return eventos_; }
  std::function<void()> alLlegarEvento;

 private:
  void leeEntrada();
  void procesaPaquete(Paquete p);

  QTcpSocket* tcp_ = nullptr;
  QUdpSocket* udp_ = nullptr;
  LectorTramas lector_;
  bool tramaInvalida_ = false;
  QByteArray reenvio_;  // UDP: the last request, re-sent unchanged when unanswered
  std::deque<Paquete> recibidos_;
  std::deque<Paquete> eventos_;
  std::optional<Paquete> ultimoEvento_;
  uint16_t sesion_ = 0;
  uint16_t ultimoId_ = 0;
  uint16_t peticion_ = 0;
};

}  // namespace tornix::zk
