#pragma once
// The emulator's network side, on the emulator's thread: the TCP server and the
// UDP socket of one address, a connection per TCP socket or UDP peer, frames
// reassembled and written, replies delayed, and the faults of the transport
// (frames split or joined, wrong checksums, a transfer cut short, bulk answers
// that drip or never end). What a request means is the subclass's: every
// packet read goes to atiende(). Internal to the emulator.

#include "Compartido.h"

#include <QHostAddress>
#include <QObject>

#include <deque>
#include <map>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace tornix::zk {

// One frame of a reply, already encoded for its transport.
struct Trama {
  QByteArray bytes;
  qsizetype datos = 0;  // table bytes carried (bulk DATA frames), for the cut fault
};
using Respuesta = QList<Trama>;

struct Evento {
  uint16_t bandera = 0;
  uint16_t respuesta = 0;
  QByteArray datos;
};

// A client connection: a TCP socket, or one UDP peer address and port; then
// the session the protocol keeps on it.
struct Conexion {
  int id = 0;
  QTcpSocket* tcp = nullptr;
  QHostAddress peer;
  quint16 puertoPeer = 0;
  LectorTramas lector;
  std::deque<Paquete> entrada;
  bool ocupada = false;  // a delayed reply is pending

  // Session (after CMD_CONNECT).
  bool abierta = false;
  uint16_t sesion = 0;
  bool autenticada = false;
  bool hayUltima = false;
  uint16_t ultima = 0;
  Respuesta cache;

  QByteArray buffer;  // table built by CMD_PREPARE_BUFFER
  bool hayBuffer = false;
  QByteArray subida;  // CMD_PREPARE_DATA / CMD_DATA upload
  uint32_t totalSubida = 0;
  bool haySubida = false;
  qint64 enviadosTabla = 0;
  qint64 recibidosSubida = 0;
  QTimer* flujo = nullptr;  // a hostile bulk answer in progress

  uint32_t mascara = 0;
  bool enCola = false;  // queued mode after the first acknowledgement
  std::deque<Evento> cola;
  bool esperaAcuse = false;
  QElapsedTimer envioCabeza;
  uint16_t sigEvento = 1;
};

class TransporteEmulador : public QObject {
 public:
  explicit TransporteEmulador(Emulador::Compartido* c) : c_(c) {}

  bool escucha(const QHostAddress& ip, quint16 puerto, bool udp, QString* error);
  void cierraTcp();
  void cierra();

 protected:
  // A packet of connection `k`, in order of arrival, after the switched delay.
  virtual void atiende(Conexion& k, const Paquete& p) = 0;
  // The connection is about to go.
  virtual void alDescartar(Conexion& k) = 0;
  // Every 100 ms.
  virtual void tic() = 0;

  // Reply builders, framed for the connection's transport.
  Trama trama(const Conexion& k, uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* d = nullptr,
              qsizetype n = 0, qsizetype datos = 0) const;
  Respuesta simple(const Conexion& k, uint16_t codigo, uint16_t respuesta, const QByteArray& d = {}) const;
  Respuesta simpleSlot(const Conexion& k, uint16_t codigo, uint16_t slot, uint16_t respuesta,
                       const QByteArray& d = {}) const;
  // PREPARE_DATA, DATA frames of the transport's size, ACK_OK.
  Respuesta bulk(const Conexion& k, uint16_t respuesta, const char* d, qsizetype n, uint16_t slotPreparacion) const;
  // A bulk answer of table bytes, as the hostile switches have it (lock held).
  Respuesta respuestaTabla(Conexion& k, uint16_t respuesta, const char* d, qsizetype n, uint16_t slot);

  // Writes a reply with the transport faults switched on; `peticion` names it in the wire log.
  void envia(Conexion& k, const Respuesta& r, uint16_t peticion);
  void escribe(Conexion& k, const QByteArray& b);
  // Drops a connection; `suave`: what was written reaches the client first.
  void descarta(int idConexion, bool suave = false);
  void actualizaCuentas();
  QByteArray lado(const char* flecha) const;

  Emulador::Compartido* c_;
  std::map<int, Conexion> conexiones_;

 private:
  Conexion& nueva();
  void alConectar();
  void leeTcp(QTcpSocket* s);
  void leeUdp();
  void procesa(int idConexion);
  void iniciaFlujo(Conexion& k, uint16_t respuesta, qsizetype total, bool sinFin, int periodoMs);

  QTcpServer* servidor_ = nullptr;
  QUdpSocket* udp_ = nullptr;
  QTimer* reloj_ = nullptr;
  QHash<QTcpSocket*, int> porSocket_;
  QHash<QString, int> porPeer_;
  int sigId_ = 1;
};

}  // namespace tornix::zk
