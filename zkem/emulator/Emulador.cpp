#include "Emulador.h"

#include "zkem/protocol/Traza.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <deque>
#include <map>

namespace tornix::zk {

namespace {

constexpr int kMaxEventosEnCola = 80;
constexpr uint32_t kMaxSubida = 16u << 20;
constexpr int kMaxDatagrama = kCabecera + kMaxDatosUdp;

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

// A client connection: a TCP socket, or one UDP peer address and port.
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

}  // namespace

struct Emulador::Compartido {
  mutable QMutex m;
  EstadoTerminal estado;
  bool deshabilitado = false;
  qint64 reactivaEnMs = 0;  // timed disable: re-enable after this long without traffic
  QElapsedTimer ultimoTrafico;

  bool noAutorizadoSinClave = false, sinBuffer = false, tablaEnLinea = true, siempreBulk = true, verificaConUid = false,
       claveFalla = false;
  Tramas tramas = Tramas::Normal;
  int reenvioMs = 1000;
  QHash<uint16_t, std::pair<int, int>> rechazos;  // reply code, sub-code
  qint64 corte = -1;
  int retardoMs = 0;
  qint64 tablaDeclarada = -1;
  bool datosSinFin = false;
  int goteoMs = 0;
  bool checksumErroneo = false;

  // The enrolment a client started (one per unit).
  struct Enrol {
    bool activo = false;
    int conexion = 0;
    uint16_t uid = 0;  // BW, or a known TFT user
    QByteArray id;     // TFT
    uint8_t dedo = 0;
    uint8_t bandera = kHuellaNormal;
  } enrol;
  QList<int> enrolAuto;
  int enrolAutoResultado = 0, enrolAutoPausa = 50;
  uint32_t plantillasHechas = 0;

  QHash<uint16_t, int> cuentas;
  int acuses = 0;
  int sesiones = 0;
  int pendientes = 0;

  QThread* hilo = nullptr;
  class Motor* motor = nullptr;
  QHostAddress ip;
  quint16 puerto = 0;
};

// Lives on the emulator's thread; owns the sockets and the sessions.
class Motor : public QObject {
 public:
  explicit Motor(Emulador::Compartido* c) : c_(c) {}

  bool escucha(const QHostAddress& ip, quint16 puerto, bool udp, QString* error);
  void cierraTcp() {
    if (servidor_) servidor_->close();
  }
  void cierra();
  void difundePorGeneracion(QList<Evento> eventos);
  bool enrola(const QList<int>& puntajes, int resultado);

 private:
  Conexion& nueva();
  void alConectar();
  void leeTcp(QTcpSocket* s);
  void leeUdp();
  void encola(int idConexion, const Paquete& p);
  void procesa(int idConexion);
  void atiende(Conexion& k, const Paquete& p);
  Respuesta ejecuta(Conexion& k, const Paquete& p, bool& cerrar);
  // Commands of templates, faces and enrolment; of access control and messages.
  // Under the lock; `atendido` false when the command is none of theirs.
  Respuesta ejecutaBiometria(Conexion& k, const Paquete& p, EstadoTerminal& e, bool& atendido);
  Respuesta ejecutaAcceso(Conexion& k, const Paquete& p, EstadoTerminal& e, bool& atendido);
  // The template of a write: inline, or else the complete upload of the session buffer.
  QByteArray plantillaEscrita(const Conexion& k, const EscrituraPlantilla& w) const;
  void envia(Conexion& k, const Respuesta& r, uint16_t peticion);
  void escribe(Conexion& k, const QByteArray& b);
  void descarta(int idConexion, bool suave = false);
  void cierraSesion(Conexion& k);
  void enviaEvento(Conexion& k, const Evento& e);
  // One event to one session: sent once before the first acknowledgement, queued after it.
  void entregaEvento(Conexion& k, Evento e);
  // A bulk answer of table bytes, as the hostile switches have it.
  Respuesta respuestaTabla(Conexion& k, uint16_t respuesta, const char* d, qsizetype n, uint16_t slot);
  void iniciaFlujo(Conexion& k, uint16_t respuesta, qsizetype total, bool sinFin, int periodoMs);
  void acuse(Conexion& k, uint16_t respuesta);
  void tic();
  void actualizaCuentas();

  // Reply builders.
  Trama trama(Conexion& k, uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* d = nullptr,
              qsizetype n = 0, qsizetype datos = 0);
  Respuesta simple(Conexion& k, uint16_t codigo, uint16_t respuesta, const QByteArray& d = {});
  Respuesta simpleSlot(Conexion& k, uint16_t codigo, uint16_t slot, uint16_t respuesta, const QByteArray& d = {});
  Respuesta bulk(Conexion& k, uint16_t respuesta, const char* d, qsizetype n, uint16_t slotPreparacion);

  // Tables (under the lock).
  QByteArray tablaAsistencia() const;
  QByteArray tablaUsuarios() const;
  QByteArray tablaOperaciones() const;
  QByteArray tablaHuellas() const;
  QByteArray lado(const char* flecha) const;
  bool tabla(uint16_t interno, uint32_t parametro, QByteArray& out) const;

  Respuesta escribeUsuario(Conexion& k, const Paquete& p);

  Emulador::Compartido* c_;
  QTcpServer* servidor_ = nullptr;
  QUdpSocket* udp_ = nullptr;
  QTimer* reloj_ = nullptr;
  std::map<int, Conexion> conexiones_;
  QHash<QTcpSocket*, int> porSocket_;
  QHash<QString, int> porPeer_;
  int sigId_ = 1;
};

// ---- thread and sockets -------------------------------------------------------------

bool Motor::escucha(const QHostAddress& ip, quint16 puerto, bool udp, QString* error) {
  servidor_ = new QTcpServer(this);
  if (!servidor_->listen(ip, puerto)) {
    if (error) *error = QStringLiteral("TCP %1:%2: %3").arg(ip.toString()).arg(puerto).arg(servidor_->errorString());
    return false;
  }
  connect(servidor_, &QTcpServer::newConnection, this, &Motor::alConectar);
  if (udp) {
    udp_ = new QUdpSocket(this);
    if (!udp_->bind(ip, puerto)) {
      if (error) *error = QStringLiteral("UDP %1:%2: %3").arg(ip.toString()).arg(puerto).arg(udp_->errorString());
      return false;
    }
    connect(udp_, &QUdpSocket::readyRead, this, &Motor::leeUdp);
  }
  reloj_ = new QTimer(this);
  reloj_->setInterval(100);
  connect(reloj_, &QTimer::timeout, this, &Motor::tic);
  reloj_->start();
  return true;
}

void Motor::cierra() {
  for (auto& [id, k] : conexiones_) {
    delete k.flujo;
    k.flujo = nullptr;
    if (k.tcp) {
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

Conexion& Motor::nueva() {
  const int id = sigId_++;
  Conexion& k = conexiones_[id];
  k.id = id;
  return k;
}

void Motor::alConectar() {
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

void Motor::leeTcp(QTcpSocket* s) {
  const int id = porSocket_.value(s, 0);
  auto it = conexiones_.find(id);
  if (it == conexiones_.end()) return;
  it->second.lector.agrega(s->readAll());
  Paquete p;
  for (;;) {
    const auto r = it->second.lector.siguiente(p);
    if (r == LectorTramas::Resultado::Falta) break;
    if (r == LectorTramas::Resultado::Paquete) it->second.entrada.push_back(p);
    // A bad checksum or frame is dropped without an answer.
    else
      qCInfo(lcZk).noquote() << lado("<-") << "trama descartada (marca, largo o checksum)";
  }
  procesa(id);
}

void Motor::leeUdp() {
  while (udp_ && udp_->hasPendingDatagrams()) {
    QByteArray d(int(udp_->pendingDatagramSize()), '\0');
    QHostAddress peer;
    quint16 puerto = 0;
    const qint64 n = udp_->readDatagram(d.data(), d.size(), &peer, &puerto);
    if (n < kCabecera || n > kMaxDatagrama) continue;
    Paquete p;
    if (!leePaquete(d.constData(), n, p)) {
      qCInfo(lcZk).noquote() << lado("<-") << "datagrama descartado (checksum)";
      continue;
    }
    const QString clave = peer.toString() + '|' + QString::number(puerto);
    int id = porPeer_.value(clave, 0);
    if (!id) {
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

void Motor::procesa(int idConexion) {
  for (;;) {
    auto it = conexiones_.find(idConexion);
    if (it == conexiones_.end()) return;
    Conexion& k = it->second;
    if (k.ocupada || k.entrada.empty()) return;
    int retardo;
    {
      QMutexLocker l(&c_->m);
      retardo = c_->retardoMs;
      c_->ultimoTrafico.restart();
    }
    if (retardo > 0) {
      k.ocupada = true;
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

void Motor::descarta(int idConexion, bool suave) {
  auto it = conexiones_.find(idConexion);
  if (it == conexiones_.end()) return;
  Conexion& k = it->second;
  delete k.flujo;
  k.flujo = nullptr;
  {
    QMutexLocker l(&c_->m);
    if (c_->enrol.conexion == idConexion) c_->enrol.activo = false;
  }
  if (k.tcp) {
    QTcpSocket* s = k.tcp;
    porSocket_.remove(s);
    s->disconnect(this);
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
  conexiones_.erase(it);
  actualizaCuentas();
}

void Motor::actualizaCuentas() {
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

void Motor::escribe(Conexion& k, const QByteArray& b) {
  if (k.tcp) {
    k.tcp->write(b);
    k.tcp->flush();
  } else if (udp_) {
    udp_->writeDatagram(b, k.peer, k.puertoPeer);
  }
}

void Motor::envia(Conexion& k, const Respuesta& r, uint16_t peticion) {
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
    for (Trama& t : mala) t.bytes[(k.tcp ? kCabeceraTcp : 0) + 2] ^= 0x5A;
    for (const Trama& t : mala) escribe(k, t.bytes);
    return;
  }
  const int id = k.id;
  if (corte >= 0) {
    for (const Trama& t : r) {
      if (t.datos > 0 && k.enviadosTabla + t.datos > corte) {
        // Cut inside this frame: send its header and part of its data, then drop.
        const qsizetype cabecera = t.bytes.size() - t.datos;
        escribe(k, t.bytes.left(cabecera + (corte - k.enviadosTabla)));
        {
          QMutexLocker l(&c_->m);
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

Trama Motor::trama(Conexion& k, uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* d, qsizetype n,
                   qsizetype datos) {
  Trama t;
  anexaPaquete(t.bytes, k.tcp != nullptr, comando, sesion, respuesta, d, n);
  t.datos = datos;
  return t;
}

Respuesta Motor::simple(Conexion& k, uint16_t codigo, uint16_t respuesta, const QByteArray& d) {
  return simpleSlot(k, codigo, k.sesion, respuesta, d);
}

Respuesta Motor::simpleSlot(Conexion& k, uint16_t codigo, uint16_t slot, uint16_t respuesta, const QByteArray& d) {
  return {trama(k, codigo, slot, respuesta, d.constData(), d.size())};
}

Respuesta Motor::bulk(Conexion& k, uint16_t respuesta, const char* d, qsizetype n, uint16_t slotPreparacion) {
  const qsizetype maximo = k.tcp ? kMaxTramaDatos : kMaxDatosUdp;
  Respuesta r;
  const QByteArray prep = datosPreparacion(uint32_t(n), uint32_t(maximo));
  r << trama(k, cmd::PREPARE_DATA, slotPreparacion, respuesta, prep.constData(), prep.size());
  uint16_t pieza = 0;
  for (qsizetype o = 0; o < n; o += maximo) {
    const qsizetype len = std::min(maximo, n - o);
    r << trama(k, cmd::DATA, pieza++, respuesta, d + o, len, len);
  }
  r << trama(k, ack::OK, k.sesion, respuesta);
  return r;
}

QByteArray Motor::lado(const char* flecha) const { return "emu " + c_->ip.toString().toLatin1() + ' ' + flecha; }

// ---- requests -------------------------------------------------------------------------------

void Motor::atiende(Conexion& k, const Paquete& p) {
  if (lcZkTrama().isDebugEnabled()) trazaTrama(lado("<-").constData(), p, p.comando);
  auto cuenta = [this, &p] {
    QMutexLocker l(&c_->m);
    ++c_->cuentas[p.comando];
  };
  if (p.comando == cmd::CONNECT) {
    cuenta();
    if (!k.abierta) {
      // Session id from the seconds clock, unique among open sessions.
      QSet<uint16_t> usadas;
      for (const auto& [id, o] : conexiones_)
        if (o.abierta) usadas.insert(o.sesion);
      uint16_t s = uint16_t(QDateTime::currentSecsSinceEpoch());
      while (s == 0 || usadas.contains(s)) ++s;
      k.sesion = s;
      k.abierta = true;
    }
    bool pideClave;
    {
      QMutexLocker l(&c_->m);
      pideClave = c_->estado.clave() != 0 || c_->noAutorizadoSinClave;
    }
    k.autenticada = !pideClave;
    k.hayUltima = true;
    k.ultima = p.respuesta;
    k.cache = simple(k, pideClave ? ack::UNAUTH : ack::OK, p.respuesta);
    actualizaCuentas();
    envia(k, k.cache, p.comando);
    return;
  }
  if (!k.abierta || p.sesion != k.sesion) return;  // unknown session: dropped
  if (p.comando == ack::OK) {
    acuse(k, p.respuesta);
    return;
  }
  if (k.hayUltima && p.respuesta == k.ultima) {
    envia(k, k.cache, p.comando);  // repeated request: the same answer, not executed again
    return;
  }
  if (k.hayUltima && p.respuesta < k.ultima) return;
  cuenta();

  Respuesta r;
  bool cerrar = false;
  std::pair<int, int> rechazo{0, -1};
  bool rechazado = false, cortar = false;
  {
    QMutexLocker l(&c_->m);
    auto it = c_->rechazos.find(p.comando);
    if (it != c_->rechazos.end()) {
      rechazado = true;
      rechazo = it.value();
    }
    // The cut fault on an upload: the connection drops once that much arrived.
    if (p.comando == cmd::DATA && k.haySubida && c_->corte >= 0) {
      k.recibidosSubida += p.datos.size();
      if (k.recibidosSubida > c_->corte) {
        c_->corte = -1;
        cortar = true;
      }
    }
  }
  if (cortar) {
    descarta(k.id);
    return;
  }
  if (rechazado) {
    k.ultima = p.respuesta;
    if (rechazo.first < 0) {
      k.cache.clear();
      return;
    }
    r = rechazo.second >= 0 ? simpleSlot(k, uint16_t(rechazo.first), uint16_t(rechazo.second), p.respuesta)
                            : simple(k, uint16_t(rechazo.first), p.respuesta);
  } else if (!k.autenticada && p.comando != cmd::AUTH && p.comando != cmd::EXIT) {
    r = simple(k, ack::UNAUTH, p.respuesta);
  } else if (p.comando == cmd::DATA && k.hayUltima && p.respuesta != uint16_t(k.ultima + 1)) {
    r = simple(k, ack::ERROR, p.respuesta);  // an upload piece out of sequence
  } else {
    r = ejecuta(k, p, cerrar);
  }
  k.hayUltima = true;
  k.ultima = p.respuesta;
  k.cache = r;
  const int id = k.id;
  envia(k, r, p.comando);
  if (cerrar && conexiones_.count(id)) cierraSesion(conexiones_[id]);
}

void Motor::cierraSesion(Conexion& k) {
  const int id = k.id;
  descarta(id, true);
  bool queda = false;
  for (const auto& [i, o] : conexiones_) queda = queda || o.abierta;
  if (!queda) {
    QMutexLocker l(&c_->m);
    c_->deshabilitado = false;
    c_->reactivaEnMs = 0;
  }
}

Respuesta Motor::ejecuta(Conexion& k, const Paquete& p, bool& cerrar) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  QMutexLocker l(&c_->m);
  EstadoTerminal& e = c_->estado;
  bool atendido = true;
  Respuesta propia = ejecutaBiometria(k, p, e, atendido);
  if (atendido) return propia;
  atendido = true;
  propia = ejecutaAcceso(k, p, e, atendido);
  if (atendido) return propia;
  switch (p.comando) {
    case cmd::EXIT: cerrar = true; return simple(k, ack::OK, rid);
    case cmd::AUTH: {
      if (c_->claveFalla || !claveCorrecta(d, e.clave(), k.sesion)) return simple(k, ack::UNAUTH, rid);
      k.autenticada = true;
      return simple(k, ack::OK, rid);
    }
    case cmd::ENABLEDEVICE:
      c_->deshabilitado = false;
      c_->reactivaEnMs = 0;
      return simple(k, ack::OK, rid);
    case cmd::DISABLEDEVICE:
      c_->deshabilitado = true;
      c_->reactivaEnMs = d.size() >= 4 ? qint64(le32(d.constData())) * 1000 : 0;
      return simple(k, ack::OK, rid);
    case cmd::RESTART:
    case cmd::POWEROFF:
      // The unit comes back enabled.
      c_->deshabilitado = false;
      c_->reactivaEnMs = 0;
      cerrar = true;
      return simple(k, ack::OK, rid);
    case cmd::REFRESHDATA:
    case cmd::REFRESHOPTION:
    case cmd::SLEEP:
    case cmd::ENABLE_CLOCK:
    case cmd::WRITE_LCD:
    case cmd::CLEAR_LCD:
    case cmd::TESTVOICE:
    case cmd::CHANGE_SPEED: return simple(k, ack::OK, rid);
    case cmd::GET_TIME: return simple(k, ack::OK, rid, u32(empacaHora(e.ahora())));
    case cmd::SET_TIME: {
      if (d.size() < 4) return simple(k, ack::ERROR, rid);
      const QDateTime t = desempacaHora(le32(d.constData())).aDateTime();
      if (!t.isValid()) return simple(k, ack::ERROR, rid);
      e.desfaseReloj = QDateTime::currentDateTime().secsTo(t);
      return simple(k, ack::OK, rid);
    }
    case cmd::GET_VERSION: return simple(k, ack::OK, rid, e.firmware + '\0');
    case cmd::OPTIONS_RRQ: {
      const QByteArray nombre = nombreOpcion(d);
      auto it = e.opciones.constFind(nombre);
      if (it == e.opciones.cend()) {
        if (e.generacion == Generacion::TFT) return simple(k, ack::ERROR, rid);
        return simple(k, ack::OK, rid, codificaOpcion(nombre, {}));
      }
      return simple(k, ack::OK, rid, codificaOpcion(nombre, it.value()));
    }
    case cmd::OPTIONS_WRQ: {
      QByteArray nombre, valor;
      if (!decodificaOpcion(d, nombre, valor) || nombre.isEmpty()) return simpleSlot(k, ack::ERROR, 1, rid);
      e.opciones[nombre] = valor;
      if (nombre == "~ExtendFmt" && e.generacion == Generacion::BW) e.extendido = valor.toInt() == 1;
      return simple(k, ack::OK, rid);
    }
    case cmd::GET_FREE_SIZES: {
      const QByteArray bloque = e.contadores().codifica();
      if (d.size() >= 1) {
        const int i = uint8_t(d[0]);
        if (i * 4 + 4 > bloque.size()) return simple(k, ack::ERROR, rid);
        return simple(k, ack::OK, rid, bloque.mid(i * 4, 4));
      }
      return simple(k, ack::OK, rid, bloque);
    }
    case cmd::STATE_RRQ: return simpleSlot(k, ack::OK, 0, rid);
    case cmd::GET_PINWIDTH:
      return simple(k, ack::OK, rid, QByteArray(1, char(e.opciones.value("~PIN2Width", "9").toInt())));
    case cmd::CLEAR_DATA: {
      const int tipo = d.isEmpty() ? 0 : uint8_t(d[0]);
      if (tipo == 0 || tipo == tabla::ASISTENCIA) e.asistencia.clear();
      if (tipo == 0 || tipo == tabla::OPERACIONES) e.operaciones.clear();
      if (tipo == 0 || tipo == tabla::USUARIOS) e.usuarios.clear();
      if (tipo == 0 || tipo == tabla::HUELLAS || tipo == tabla::USUARIOS) e.huellas.clear();
      if (tipo == 0 || tipo == tabla::USUARIOS) e.caras.clear();
      if (tipo == 0 || tipo == tabla::SMS) e.mensajes.clear();
      if (tipo == 0 || tipo == tabla::SMS || tipo == tabla::USUARIO_SMS || tipo == tabla::USUARIOS)
        e.enlacesSms.clear();
      return simple(k, ack::OK, rid);
    }
    case cmd::CLEAR_ATTLOG: e.asistencia.clear(); return simple(k, ack::OK, rid);
    case cmd::CLEAR_OPLOG: e.operaciones.clear(); return simple(k, ack::OK, rid);
    case cmd::CLEAR_ADMIN:
      for (Usuario& u : e.usuarios) u.privilegio &= 1;
      return simple(k, ack::OK, rid);
    case cmd::USER_WRQ: l.unlock(); return escribeUsuario(k, p);
    case cmd::USER_RRQ: {
      if (d.size() < 2) return simple(k, ack::ERROR, rid);
      const Usuario* u = e.usuarioPorUid(le16(d.constData()));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, codificaUsuario(e.generacion, *u));
    }
    case cmd::DELETE_USER: {
      if (d.size() < 2) return simple(k, ack::ERROR, rid);
      if (!e.quitaUsuario(le16(d.constData()))) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid);
    }
    case cmd::SSRDELETE_USER: {
      const QByteArray id = IdTexto::de(d.left(24)).bytes();
      const Usuario* u = id.isEmpty() ? nullptr : e.usuarioPorId(QString::fromLatin1(id));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      e.quitaUsuario(u->uid);
      return simple(k, ack::OK, rid);
    }
    case cmd::FREEID_RRQ:
      // With a uid: the user's first free finger.
      return simpleSlot(k, ack::OK, d.size() >= 2 ? e.dedoLibre(le16(d.constData())) : e.uidLibre(), rid);
    case cmd::REG_EVENT:
      k.mascara = d.size() >= 4 ? le32(d.constData()) : d.size() >= 2 ? le16(d.constData()) : 0;
      return simple(k, ack::OK, rid);

    // ---- buffered reads ----
    case cmd::PREPARE_BUFFER: {
      if (c_->sinBuffer) return simple(k, ack::UNKNOWN, rid);
      PeticionBuffer pb;
      if (!PeticionBuffer::decodifica(d, pb)) return simple(k, ack::ERROR, rid);
      QByteArray t;
      if (!tabla(pb.interno, pb.parametro1, t)) return simple(k, ack::ERROR, rid);
      if (le32(t.constData()) == 0) return simple(k, ack::ERROR, rid);  // nothing to read
      k.enviadosTabla = 0;
      if (c_->tablaEnLinea && t.size() <= kMaxDatosInline && c_->tablaDeclarada < 0) {
        k.hayBuffer = false;
        k.buffer.clear();
        return {trama(k, cmd::DATA, k.sesion, rid, t.constData(), t.size(), t.size())};
      }
      k.buffer = t;
      k.hayBuffer = true;
      InfoBuffer info{0, uint32_t(t.size()), uint32_t(t.size()), hashBuffer(t.constData(), t.size())};
      if (c_->tablaDeclarada >= 0) info.tamano = info.original = uint32_t(c_->tablaDeclarada);
      return simple(k, ack::OK, rid, info.codifica());
    }
    case cmd::READ_BUFFER: {
      PeticionLectura pl;
      if (!PeticionLectura::decodifica(d, pl) || !k.hayBuffer) return simple(k, ack::ERROR, rid);
      const quint64 tamano = c_->tablaDeclarada >= 0 ? quint64(c_->tablaDeclarada) : quint64(k.buffer.size());
      if (quint64(pl.offset) + pl.longitud > tamano) return simple(k, ack::ERROR, rid);
      // A declared size beyond the table: the chunk is zeros where the table ends.
      QByteArray trozo = k.buffer.mid(qsizetype(std::min<quint64>(pl.offset, quint64(k.buffer.size()))), pl.longitud);
      trozo.append(QByteArray(qsizetype(pl.longitud) - trozo.size(), '\0'));
      if (pl.longitud <= uint32_t(kMaxDatosInline) && !c_->siempreBulk)
        return {trama(k, cmd::DATA, k.sesion, rid, trozo.constData(), trozo.size(), trozo.size())};
      return respuestaTabla(k, rid, trozo.constData(), trozo.size(), k.sesion);
    }
    case cmd::FREE_DATA:
      k.buffer.clear();
      k.hayBuffer = false;
      k.subida.clear();
      k.haySubida = false;
      return simple(k, ack::OK, rid);

    // ---- direct reads (units without the buffer) ----
    case cmd::ATTLOG_RRQ:
    case cmd::OPLOG_RRQ:
    case cmd::USERTEMP_RRQ:
    case cmd::DB_RRQ: {
      uint32_t tipo = d.isEmpty() ? (p.comando == cmd::DB_RRQ ? tabla::HUELLAS : tabla::USUARIOS) : uint8_t(d[0]);
      QByteArray t;
      if (!tabla(p.comando, tipo, t) || le32(t.constData()) == 0) return simple(k, ack::ERROR, rid);
      k.enviadosTabla = 0;
      if (c_->tablaDeclarada >= 0) {
        // The declared total heads the answer; what follows is the table as it is.
        Respuesta falsa = bulk(k, rid, t.constData(), t.size(), uint16_t(c_->tablaDeclarada & 0xFFFF));
        const QByteArray prep = datosPreparacion(uint32_t(c_->tablaDeclarada), uint32_t(kMaxTramaDatos));
        falsa[0] = trama(k, cmd::PREPARE_DATA, uint16_t(c_->tablaDeclarada & 0xFFFF), rid, prep.constData(), 8);
        return falsa;
      }
      return respuestaTabla(k, rid, t.constData(), t.size(), uint16_t(t.size() & 0xFFFF));
    }

    // ---- uploads through the session buffer ----
    case cmd::PREPARE_DATA: {
      if (d.size() < 4 || le32(d.constData()) > kMaxSubida) return simple(k, ack::ERROR, rid);
      k.totalSubida = le32(d.constData());
      k.recibidosSubida = 0;
      k.subida.clear();
      k.subida.reserve(k.totalSubida);
      k.haySubida = true;
      return simple(k, ack::OK, rid);
    }
    case cmd::DATA: {
      if (!k.haySubida || uint64_t(k.subida.size()) + uint64_t(d.size()) > k.totalSubida)
        return simple(k, ack::ERROR, rid);
      k.subida.append(d);
      return simple(k, ack::OK, rid);
    }
    case cmd::CHECKSUM_BUFFER:
      if (!k.haySubida) return simple(k, ack::ERROR, rid);
      return simple(k, ack::OK, rid, u32(hashBuffer(k.subida.constData(), k.subida.size())));

    default:
      // Unknown commands, and reply codes sent back as requests.
      return simple(k, ack::UNKNOWN, rid);
  }
}

Respuesta Motor::escribeUsuario(Conexion& k, const Paquete& p) {
  QMutexLocker l(&c_->m);
  EstadoTerminal& e = c_->estado;
  const uint16_t rid = p.respuesta;
  const int tam = tamanoUsuario(e.generacion);
  if (p.datos.size() < tam) return simpleSlot(k, ack::ERROR, 1, rid);
  Usuario u;
  decodificaUsuario(e.generacion, p.datos.constData(), u);
  if (u.uid == 0 || u.uid == 0xFFFF) return simpleSlot(k, ack::ERROR, 1, rid);
  // The key applications use: the text ID on TFT, PIN2 on BW (PIN2 0 means "same as uid").
  const Usuario* mismo = nullptr;
  if (e.generacion == Generacion::TFT) {
    if (u.id.isEmpty() || u.id == "0") return simpleSlot(k, ack::ERROR, 1, rid);
    mismo = e.usuarioPorId(QString::fromLatin1(u.id));
  } else {
    if (u.pin2 == 0) u.pin2 = u.uid;
    mismo = e.usuarioPorId(QString::number(u.pin2));
  }
  if (mismo && mismo->uid != u.uid) return simpleSlot(k, ack::ERROR, 1, rid);
  if (!mismo) {
    const Usuario* ocupado = e.usuarioPorUid(u.uid);
    if (e.generacion == Generacion::TFT && ocupado) return simpleSlot(k, ack::ERROR, 2, rid);
    if (!ocupado && e.usuarios.size() >= e.capUsuarios) return simpleSlot(k, ack::ERROR, 2, rid);
  }
  // The BW record has no room for the user's own zones: they stay as set.
  if (e.generacion == Generacion::BW && mismo) {
    u.tz1 = mismo->tz1;
    u.tz2 = mismo->tz2;
    u.tz3 = mismo->tz3;
  }
  e.ponUsuario(u);
  return simple(k, ack::OK, rid);
}

// ---- templates, faces, enrolment ------------------------------------------------------------

QByteArray Motor::plantillaEscrita(const Conexion& k, const EscrituraPlantilla& w) const {
  if (!w.plantilla.isEmpty()) return w.plantilla;
  if (!k.haySubida || k.subida.size() != qsizetype(k.totalSubida)) return {};
  if (w.longitud && w.longitud != k.subida.size()) return {};
  return k.subida;
}

Respuesta Motor::ejecutaBiometria(Conexion& k, const Paquete& p, EstadoTerminal& e, bool& atendido) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  const bool tft = e.generacion == Generacion::TFT;
  auto porId = [&e](const QByteArray& datos) -> const Usuario* {
    const QByteArray id = IdTexto::de(datos.left(24)).bytes();
    return id.isEmpty() ? nullptr : e.usuarioPorId(QString::fromLatin1(id));
  };
  switch (p.comando) {
    case cmd::USERTEMP_RRQ:
    case cmd::USERTEMP_EX_RRQ: {
      if (p.comando == cmd::USERTEMP_RRQ && d.size() < 3) break;  // a whole table: a direct read
      uint16_t uid = 0;
      uint8_t dedo = 0;
      if (!leePidePlantilla(d, uid, dedo)) return simple(k, ack::ERROR, rid);
      const EstadoTerminal::Plantilla* t = e.plantilla(uid, dedo);
      if (!t) return simpleSlot(k, ack::ERROR, 2, rid);
      QByteArray datos = t->datos;
      if (p.comando == cmd::USERTEMP_EX_RRQ) datos.append(char(t->bandera));
      // Algorithm 9 inline with the length in the session slot; algorithm 10 in the bulk sequence.
      if (e.algoritmo() != 10) return simpleSlot(k, ack::OK, uint16_t(t->datos.size()), rid, datos);
      k.enviadosTabla = 0;
      return bulk(k, rid, datos.constData(), datos.size(), k.sesion);
    }
    case cmd::USERTEMP_WRQ:
    case cmd::USERTEMP_EX_WRQ:
    case cmd::SSRUSERTEMP_WRQ: {
      if (p.comando == cmd::SSRUSERTEMP_WRQ && !tft) break;
      EscrituraPlantilla w;
      if (!decodificaEscrituraPlantilla(p.comando, d, w) || w.dedo >= kDedos) return simpleSlot(k, ack::ERROR, 1, rid);
      const Usuario* u = p.comando == cmd::SSRUSERTEMP_WRQ ? e.usuarioPorId(w.id.texto()) : e.usuarioPorUid(w.uid);
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      const QByteArray t = plantillaEscrita(k, w);
      if (!plantillaAceptable(e.algoritmo(), t)) return simpleSlot(k, ack::ERROR, 1, rid);
      // A finger that holds a template is deleted before it is written again.
      if (e.plantilla(u->uid, w.dedo)) return simpleSlot(k, ack::ERROR, 1, rid);
      const uint8_t bandera = p.comando == cmd::USERTEMP_WRQ ? kHuellaNormal : banderaHuella(w.bandera);
      e.ponPlantilla(u->uid, w.dedo, EstadoTerminal::Plantilla{bandera, t});
      return simple(k, ack::OK, rid);
    }
    case cmd::DELETE_USERTEMP: {
      uint16_t uid = 0;
      uint8_t dedo = 0;
      if (!leePidePlantilla(d, uid, dedo)) return simple(k, ack::ERROR, rid);
      if (!e.quitaPlantilla(uid, dedo)) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid);
    }
    case cmd::SSRDELETE_USERTEMP: {
      if (!tft) break;
      if (d.size() < 25) return simple(k, ack::ERROR, rid);
      const Usuario* u = porId(d);
      const uint8_t dedo = uint8_t(d[24]);
      int n = 0;
      if (u) n = dedo == kTodosLosDedos ? e.quitaPlantillas(u->uid) : (e.quitaPlantilla(u->uid, dedo) ? 1 : 0);
      // Nothing to delete is answered ACK_OK with 2 in the session slot.
      return n ? simple(k, ack::OK, rid) : simpleSlot(k, ack::OK, 2, rid);
    }

    case cmd::USERFACE_RRQ: {
      if (!e.rostros) return simple(k, ack::ERROR, rid);
      PideRostro pr;
      if (!leePideRostro(d, pr)) return simple(k, ack::ERROR, rid);
      const Usuario* u = pr.porUid ? e.usuarioPorUid(pr.uid) : e.usuarioPorId(pr.id.texto());
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      QByteArray datos;
      for (auto it = e.caras.lower_bound({u->uid, 0}); it != e.caras.end() && it->first.first == u->uid; ++it)
        if (pr.indice >= 15 || it->first.second == pr.indice) anexaRostro(datos, it->second);
      if (datos.isEmpty()) return simpleSlot(k, ack::ERROR, 2, rid);
      k.enviadosTabla = 0;
      return bulk(k, rid, datos.constData(), datos.size(), k.sesion);
    }
    case cmd::USERFACE_WRQ: {
      if (!e.rostros) return simple(k, ack::ERROR, rid);
      const Usuario* u = d.size() >= 24 ? porId(d) : nullptr;
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      QVector<Rostro> rs;
      if (!k.haySubida || k.subida.size() != qsizetype(k.totalSubida) || !decodificaRostros(k.subida, rs))
        return simpleSlot(k, ack::ERROR, 1, rid);
      for (const Rostro& r : rs)
        if (r.indice >= kMaxRostros) return simpleSlot(k, ack::ERROR, 1, rid);
      // Each record replaces the face of its index; the uid is the unit's own.
      for (Rostro r : rs) {
        r.uid = u->uid;
        e.caras[{u->uid, r.indice}] = r;
      }
      return simple(k, ack::OK, rid);
    }
    case cmd::DELETE_USERFACE: {
      if (!e.rostros) return simple(k, ack::ERROR, rid);
      const Usuario* u = d.size() >= 24 ? porId(d) : nullptr;
      if (!u || e.quitaRostros(u->uid) == 0) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid);
    }

    case cmd::STARTENROLL: {
      InicioEnrol ie;
      if (!leeInicioEnrol(e.generacion, d, ie) || ie.dedo >= kDedos || (tft && ie.id.longitud() == 0))
        return simpleSlot(k, ack::ERROR, enrol::ERR_PARAMETRO, rid);
      if (c_->enrol.activo && c_->enrol.conexion != k.id) return simpleSlot(k, ack::ERROR, enrol::ERR_ESTADO, rid);
      const Usuario* u = tft ? e.usuarioPorId(ie.id.texto()) : e.usuarioPorUid(ie.uid);
      // A TFT unit creates an unknown user when the enrolment succeeds; a BW unit needs the slot.
      if (!tft && !u) return simpleSlot(k, ack::ERROR, enrol::ERR_PARAMETRO, rid);
      if (u && e.plantilla(u->uid, ie.dedo)) return simpleSlot(k, ack::ERROR, enrol::ERR_YA_INSCRITO, rid);
      c_->enrol = {true, k.id, uint16_t(u ? u->uid : 0), ie.id.bytes(), ie.dedo, ie.bandera};
      if (!c_->enrolAuto.isEmpty()) {
        const QList<int> puntajes = c_->enrolAuto;
        const int resultado = c_->enrolAutoResultado;
        QTimer::singleShot(c_->enrolAutoPausa, this, [this, puntajes, resultado] { enrola(puntajes, resultado); });
      }
      return simple(k, ack::OK, rid);
    }
    case cmd::CANCELCAPTURE:
      if (c_->enrol.conexion == k.id) c_->enrol.activo = false;
      return simple(k, ack::OK, rid);
    case cmd::STARTVERIFY: return simple(k, ack::OK, rid);
    default: break;
  }
  atendido = false;
  return {};
}

bool Motor::enrola(const QList<int>& puntajes, int resultado) {
  Emulador::Compartido::Enrol en;
  QList<Evento> eventos;
  {
    QMutexLocker l(&c_->m);
    en = c_->enrol;
    if (!en.activo) return false;
    c_->enrol.activo = false;
    EstadoTerminal& e = c_->estado;
    for (int puntaje : puntajes) {
      eventos << Evento{uint16_t(evento::FINGER), 0, {}};
      eventos << Evento{uint16_t(evento::FPFTR), 0, QByteArray(1, char(std::clamp(puntaje, 0, 255)))};
    }
    ResultadoEnrol r;
    r.resultado = uint16_t(resultado);
    if (resultado == enrol::OK) {
      uint16_t uid = en.uid;
      if (e.generacion == Generacion::TFT) {
        if (const Usuario* u = e.usuarioPorId(QString::fromLatin1(en.id))) {
          uid = u->uid;
        } else if ((uid = e.uidLibre()) != 0) {
          Usuario nuevo;
          nuevo.uid = uid;
          nuevo.id = en.id;
          e.ponUsuario(nuevo);
          eventos << Evento{uint16_t(evento::ENROLLUSER), 0, codificaUsuario(Generacion::TFT, nuevo)};
        }
      }
      if (uid == 0 || !e.usuarioPorUid(uid)) {
        r.resultado = enrol::FALLA_GUARDAR;
      } else {
        const QByteArray t = plantillaSintetica(e.algoritmo(), 0x10000u + c_->plantillasHechas++);
        e.ponPlantilla(uid, en.dedo, EstadoTerminal::Plantilla{en.bandera, t});
        r.conDatos = true;
        r.longitud = uint16_t(t.size());
        r.id = en.id;
        r.uid = uid;
        r.dedo = en.dedo;
      }
    }
    const int ancho = std::clamp(e.opciones.value("~PIN2Width", "9").toInt(), 1, 24);
    eventos << Evento{uint16_t(evento::ENROLLFINGER), 0, codificaResultadoEnrol(e.generacion, r, ancho)};
  }
  // The enrolling session gets these events whatever its mask.
  auto it = conexiones_.find(en.conexion);
  if (it != conexiones_.end())
    for (const Evento& ev : eventos) entregaEvento(it->second, ev);
  actualizaCuentas();
  return true;
}

// ---- access control and short messages -------------------------------------------------------

Respuesta Motor::ejecutaAcceso(Conexion& k, const Paquete& p, EstadoTerminal& e, bool& atendido) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  const bool tft = e.generacion == Generacion::TFT;
  // Access-control writes need the advanced access function.
  const bool conAcceso = e.opciones.value("~LockFunOn").toInt() >= 2;
  auto uidDe = [&d] { return d.size() >= 4 ? le32(d.constData()) : d.size() >= 2 ? le16(d.constData()) : 0u; };
  auto noCero = [](const TresZonas& z) {
    QVector<uint32_t> l;
    for (uint16_t v : z)
      if (v) l.push_back(v);
    return l;
  };
  switch (p.comando) {
    case cmd::TZ_RRQ: {
      if (d.isEmpty()) return simple(k, ack::ERROR, rid);
      const uint32_t i = d.size() >= 4 ? le32(d.constData()) : uint8_t(d[0]);
      auto it = e.zonasHorarias.find(int(i));
      if (it == e.zonasHorarias.end()) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, respuestaZona(e.generacion, uint16_t(i), it->second));
    }
    case cmd::TZ_WRQ: {
      uint32_t i = 0;
      ZonaHoraria z;
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      if (!leeEscrituraZona(d, i, z) || i < 1 || i > uint32_t(kMaxZonaHoraria))
        return simpleSlot(k, ack::ERROR, 1, rid);
      e.zonasHorarias[int(i)] = z;
      return simple(k, ack::OK, rid);
    }
    case cmd::USERGRP_RRQ: {
      const Usuario* u = e.usuarioPorUid(uint16_t(uidDe()));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, QByteArray(1, char(u->grupo)));
    }
    case cmd::USERGRP_WRQ: {
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      if (d.size() < 5) return simpleSlot(k, ack::ERROR, 1, rid);
      const Usuario* u = e.usuarioPorUid(uint16_t(le32(d.constData())));
      const int grupo = uint8_t(d[4]);
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      if (grupo < 1 || grupo > e.maxGrupo()) return simpleSlot(k, ack::ERROR, 1, rid);
      Usuario nuevo = *u;
      nuevo.grupo = uint8_t(grupo);
      e.ponUsuario(nuevo);
      return simple(k, ack::OK, rid);
    }
    case cmd::USERTZ_RRQ: {
      const Usuario* u = e.usuarioPorUid(uint16_t(uidDe()));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      const TresZonas z{u->tz1, u->tz2, u->tz3};
      if (!tft) return simple(k, ack::OK, rid, listaZonas(noCero(z)));
      QByteArray r(8, '\0');
      pon16(r.data(), u->zonas);
      for (int i = 0; i < 3; ++i) pon16(r.data() + 2 + i * 2, z[size_t(i)]);
      return simple(k, ack::OK, rid, r);
    }
    case cmd::USERTZ_WRQ: {
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      ZonasUsuario z;
      if (!leeEscrituraZonasUsuario(e.generacion, d, z)) return simpleSlot(k, ack::ERROR, 1, rid);
      const Usuario* u = e.usuarioPorUid(uint16_t(z.uid));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      Usuario nuevo = *u;
      nuevo.tz1 = z.zonas[0];
      nuevo.tz2 = z.zonas[1];
      nuevo.tz3 = z.zonas[2];
      if (tft) nuevo.zonas = z.propias ? 1 : 0;
      e.ponUsuario(nuevo);
      return simple(k, ack::OK, rid);
    }
    case cmd::GRPTZ_RRQ: {
      if (d.isEmpty()) return simple(k, ack::ERROR, rid);
      const int n = tft ? uint8_t(d[0]) : int(uidDe());
      if (n < 1 || n > e.maxGrupo()) return simpleSlot(k, ack::ERROR, 1, rid);
      const GrupoZonas g = e.grupo(n);
      return simple(k, ack::OK, rid, tft ? codificaGrupo(g) : listaZonas(noCero(g.zonas)));
    }
    case cmd::GRPTZ_WRQ: {
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      GrupoZonas g;
      if (tft) {
        if (!decodificaGrupo(d, g)) return simpleSlot(k, ack::ERROR, 1, rid);
      } else {
        uint32_t n = 0;
        QVector<uint32_t> zonas;
        if (!leeEscrituraGrupoBW(d, n, zonas) || n > 0xFF) return simpleSlot(k, ack::ERROR, 1, rid);
        g.grupo = uint8_t(n);
        for (int i = 0; i < zonas.size(); ++i) g.zonas[size_t(i)] = uint16_t(zonas[i]);
      }
      if (g.grupo < 1 || g.grupo > e.maxGrupo()) return simpleSlot(k, ack::ERROR, 1, rid);
      // Every zone a group names must exist.
      for (uint16_t z : g.zonas)
        if (z && !e.zonasHorarias.count(z)) return simpleSlot(k, ack::ERROR, 1, rid);
      e.grupos[g.grupo] = g;
      return simple(k, ack::OK, rid);
    }

    case cmd::SMS_WRQ: {
      Sms m;
      if (d.size() != e.tamanoSms || !decodificaSms(d, m) || m.id == 0) return simpleSlot(k, ack::ERROR, 1, rid);
      e.mensajes[m.id] = m;
      return simple(k, ack::OK, rid);
    }
    case cmd::SMS_RRQ: {
      auto it = d.size() >= 2 ? e.mensajes.find(le16(d.constData())) : e.mensajes.end();
      if (it == e.mensajes.end()) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, codificaSms(it->second, e.tamanoSms));
    }
    case cmd::DELETE_SMS: {
      if (d.size() < 2) return simple(k, ack::ERROR, rid);
      const uint16_t id = le16(d.constData());
      if (e.mensajes.erase(id) == 0) return simpleSlot(k, ack::ERROR, 2, rid);
      for (auto it = e.enlacesSms.begin(); it != e.enlacesSms.end();)
        it = it->second == id ? e.enlacesSms.erase(it) : std::next(it);
      return simple(k, ack::OK, rid);
    }
    case cmd::UDATA_WRQ: {
      if (d.size() < 4) return simple(k, ack::ERROR, rid);
      const uint16_t uid = le16(d.constData()), id = le16(d.constData() + 2);
      if ((tft && !e.usuarioPorUid(uid)) || !e.mensajes.count(id)) return simpleSlot(k, ack::ERROR, 2, rid);
      e.enlacesSms.insert({uid, id});
      return simple(k, ack::OK, rid);
    }
    case cmd::DELETE_UDATA: {
      if (d.size() < 4) return simple(k, ack::ERROR, rid);
      const uint16_t uid = le16(d.constData()), id = le16(d.constData() + 2);
      // TFT units remove every link of the user, BW units that one.
      size_t n = 0;
      for (auto it = e.enlacesSms.begin(); it != e.enlacesSms.end();) {
        if (it->first == uid && (tft || it->second == id)) {
          it = e.enlacesSms.erase(it);
          ++n;
        } else {
          ++it;
        }
      }
      return n ? simple(k, ack::OK, rid) : simpleSlot(k, ack::ERROR, 2, rid);
    }
    default: break;
  }
  atendido = false;
  return {};
}

// ---- hostile bulk answers -------------------------------------------------------------------

Respuesta Motor::respuestaTabla(Conexion& k, uint16_t respuesta, const char* d, qsizetype n, uint16_t slot) {
  if (!c_->datosSinFin && c_->goteoMs <= 0) return bulk(k, respuesta, d, n, slot);
  iniciaFlujo(k, respuesta, n, c_->datosSinFin, c_->goteoMs);
  const QByteArray prep = datosPreparacion(uint32_t(n), uint32_t(k.tcp ? kMaxTramaDatos : kMaxDatosUdp));
  return {trama(k, cmd::PREPARE_DATA, slot, respuesta, prep.constData(), prep.size())};
}

void Motor::iniciaFlujo(Conexion& k, uint16_t respuesta, qsizetype total, bool sinFin, int periodoMs) {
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
      for (int i = 0; i < 16 && !(c.tcp && c.tcp->bytesToWrite() > (1 << 20)); ++i)
        escribe(c, trama(c, cmd::DATA, (*pieza)++, respuesta, relleno.constData(), relleno.size()).bytes);
      return;
    }
    const char gota = 'g';
    escribe(c, trama(c, cmd::DATA, (*pieza)++, respuesta, &gota, 1).bytes);
    if (++*enviados < total) return;
    escribe(c, trama(c, ack::OK, c.sesion, respuesta).bytes);
    c.flujo->stop();
    c.flujo->deleteLater();
    c.flujo = nullptr;
  });
  k.flujo->start();
}

// ---- tables ---------------------------------------------------------------------------------

bool Motor::tabla(uint16_t interno, uint32_t parametro, QByteArray& out) const {
  switch (interno) {
    case cmd::ATTLOG_RRQ: out = tablaAsistencia(); return true;
    case cmd::OPLOG_RRQ: out = tablaOperaciones(); return true;
    case cmd::USERTEMP_RRQ:
    case cmd::DB_RRQ:
      if ((parametro & 0xFF) == tabla::USUARIOS) {
        out = tablaUsuarios();
        return true;
      }
      if ((parametro & 0xFF) == tabla::HUELLAS) {
        out = tablaHuellas();
        return true;
      }
      return false;
    default: return false;
  }
}

QByteArray Motor::tablaAsistencia() const {
  const EstadoTerminal& e = c_->estado;
  const FormatoChecada f = e.formato();
  const int tam = tamanoChecada(f);
  QByteArray t;
  char* p = preparaTabla(t, qsizetype(e.asistencia.size()), tam);
  for (const Checada& c : e.asistencia) {
    codificaChecada(f, c, p);
    p += tam;
  }
  return t;
}

QByteArray Motor::tablaUsuarios() const {
  const EstadoTerminal& e = c_->estado;
  const int tam = tamanoUsuario(e.generacion);
  QByteArray t;
  char* p = preparaTabla(t, qsizetype(e.usuarios.size()), tam);
  for (const Usuario& u : e.usuarios) {
    codificaUsuario(e.generacion, u, p);
    p += tam;
  }
  return t;
}

QByteArray Motor::tablaOperaciones() const {
  const EstadoTerminal& e = c_->estado;
  QByteArray t;
  char* p = preparaTabla(t, qsizetype(e.operaciones.size()), kTamanoOperacion);
  for (const Operacion& o : e.operaciones) {
    codificaOperacion(o, p);
    p += kTamanoOperacion;
  }
  return t;
}

QByteArray Motor::tablaHuellas() const {
  const EstadoTerminal& e = c_->estado;
  const int alg = e.algoritmo();
  QByteArray registros;
  for (const auto& [clave, p] : e.huellas)
    if (std::get<2>(clave) == alg)
      anexaHuella(registros, Huella{std::get<0>(clave), std::get<1>(clave), p.bandera, p.datos});
  return u32(uint32_t(registros.size())) + registros;
}

// ---- events ---------------------------------------------------------------------------------

void Motor::difundePorGeneracion(QList<Evento> eventos) {
  for (auto& [id, k] : conexiones_) {
    if (!k.abierta || !k.autenticada) continue;
    for (const Evento& ev : eventos)
      if (k.mascara & ev.bandera) entregaEvento(k, ev);
  }
  actualizaCuentas();
}

void Motor::entregaEvento(Conexion& k, Evento e) {
  e.respuesta = k.sigEvento++;
  if (!k.enCola) {
    enviaEvento(k, e);  // one shot: sent once, not kept
    return;
  }
  if (int(k.cola.size()) >= kMaxEventosEnCola) return;
  k.cola.push_back(e);
  if (!k.esperaAcuse) {
    k.esperaAcuse = true;
    enviaEvento(k, k.cola.front());
  }
}

void Motor::enviaEvento(Conexion& k, const Evento& e) {
  const Trama t = trama(k, cmd::REG_EVENT, e.bandera, e.respuesta, e.datos.constData(), e.datos.size());
  if (lcZkTrama().isDebugEnabled()) trazaBytes(lado("->").constData(), t.bytes, k.tcp != nullptr, cmd::REG_EVENT);
  escribe(k, t.bytes);
  k.envioCabeza.restart();
}

void Motor::acuse(Conexion& k, uint16_t respuesta) {
  {
    QMutexLocker l(&c_->m);
    ++c_->acuses;
  }
  if (!k.enCola) {
    k.enCola = true;
    return;
  }
  if (k.esperaAcuse && !k.cola.empty() && k.cola.front().respuesta == respuesta) {
    k.cola.pop_front();
    k.esperaAcuse = !k.cola.empty();
    if (k.esperaAcuse) enviaEvento(k, k.cola.front());
    actualizaCuentas();
  }
}

void Motor::tic() {
  int reenvio;
  {
    QMutexLocker l(&c_->m);
    reenvio = c_->reenvioMs;
    if (c_->deshabilitado && c_->reactivaEnMs > 0 && c_->ultimoTrafico.isValid() &&
        c_->ultimoTrafico.elapsed() >= c_->reactivaEnMs) {
      c_->deshabilitado = false;
      c_->reactivaEnMs = 0;
    }
  }
  for (auto& [id, k] : conexiones_)
    if (k.esperaAcuse && !k.cola.empty() && k.envioCabeza.isValid() && k.envioCabeza.elapsed() >= reenvio)
      enviaEvento(k, k.cola.front());
}

// ---- Emulador ---------------------------------------------------------------------------------

Emulador::Emulador(EstadoTerminal estado, QObject* parent) : QObject(parent), c_(new Compartido) {
  c_->estado = std::move(estado);
}

Emulador::~Emulador() { detiene(); }

bool Emulador::inicia(const QHostAddress& ip, quint16 puerto, bool udp, QString* error) {
  detiene();
  if (!ip.isLoopback()) {
    if (error) *error = QStringLiteral("%1 no es una dirección de loopback").arg(ip.toString());
    return false;
  }
  c_->hilo = new QThread;
  c_->hilo->setObjectName(QStringLiteral("zkemu %1").arg(ip.toString()));
  c_->motor = new Motor(c_.get());
  c_->motor->moveToThread(c_->hilo);
  c_->hilo->start();
  bool ok = false;
  QString err;
  QMetaObject::invokeMethod(
      c_->motor, [&] { ok = c_->motor->escucha(ip, puerto, udp, &err); }, Qt::BlockingQueuedConnection);
  if (!ok) {
    if (error) *error = err;
    detiene();
    return false;
  }
  c_->ip = ip;
  c_->puerto = puerto;
  QMutexLocker l(&c_->m);
  c_->estado.opciones["IPAddress"] = ip.toString().toLatin1();
  return true;
}

void Emulador::detiene() {
  if (!c_->hilo) return;
  QMetaObject::invokeMethod(
      c_->motor, [this] { c_->motor->cierra(); }, Qt::BlockingQueuedConnection);
  c_->hilo->quit();
  c_->hilo->wait();
  delete c_->motor;
  delete c_->hilo;
  c_->motor = nullptr;
  c_->hilo = nullptr;
  QMutexLocker l(&c_->m);
  c_->sesiones = 0;
  c_->pendientes = 0;
  c_->deshabilitado = false;
}

bool Emulador::activo() const { return c_->hilo != nullptr; }
QHostAddress Emulador::direccion() const { return c_->ip; }
quint16 Emulador::puerto() const { return c_->puerto; }

EstadoTerminal Emulador::estado() const {
  QMutexLocker l(&c_->m);
  return c_->estado;
}

void Emulador::ponEstado(EstadoTerminal e) {
  QMutexLocker l(&c_->m);
  c_->estado = std::move(e);
}

void Emulador::modifica(const std::function<void(EstadoTerminal&)>& f) {
  QMutexLocker l(&c_->m);
  f(c_->estado);
}

bool Emulador::carga(const QString& ruta, QString* error) {
  EstadoTerminal e;
  if (!EstadoTerminal::carga(ruta, e, error)) return false;
  ponEstado(std::move(e));
  return true;
}

bool Emulador::guarda(const QString& ruta, QString* error) const { return estado().guarda(ruta, error); }

#define TORNIX_EMU_SWITCH(metodo, campo, tipo) \
  void Emulador::metodo(tipo v) {              \
    QMutexLocker l(&c_->m);                    \
    c_->campo = v;                             \
  }
TORNIX_EMU_SWITCH(ponNoAutorizadoSinClave, noAutorizadoSinClave, bool)
TORNIX_EMU_SWITCH(ponSinBuffer, sinBuffer, bool)
TORNIX_EMU_SWITCH(ponTablaPequenaEnLinea, tablaEnLinea, bool)
TORNIX_EMU_SWITCH(ponSiempreBulk, siempreBulk, bool)
TORNIX_EMU_SWITCH(ponTramas, tramas, Tramas)
TORNIX_EMU_SWITCH(ponVerificaConUid, verificaConUid, bool)
TORNIX_EMU_SWITCH(ponReenvioEventos, reenvioMs, int)
TORNIX_EMU_SWITCH(fallaClave, claveFalla, bool)
TORNIX_EMU_SWITCH(cortaTransferencia, corte, qint64)
TORNIX_EMU_SWITCH(ponRetardo, retardoMs, int)
TORNIX_EMU_SWITCH(ponTablaDeclarada, tablaDeclarada, qint64)
TORNIX_EMU_SWITCH(ponDatosSinFin, datosSinFin, bool)
TORNIX_EMU_SWITCH(ponGoteo, goteoMs, int)
TORNIX_EMU_SWITCH(ponChecksumErroneo, checksumErroneo, bool)
#undef TORNIX_EMU_SWITCH

void Emulador::cierraTcp() {
  if (!c_->motor) return;
  QMetaObject::invokeMethod(
      c_->motor, [this] { c_->motor->cierraTcp(); }, Qt::BlockingQueuedConnection);
}

void Emulador::rechazaComando(uint16_t comando, int codigo, int subcodigo) {
  QMutexLocker l(&c_->m);
  c_->rechazos[comando] = {codigo, subcodigo};
}

void Emulador::aceptaComando(uint16_t comando) {
  QMutexLocker l(&c_->m);
  c_->rechazos.remove(comando);
}

void Emulador::emiteChecada(const QString& idUsuario, int verificacion, int estado, const QDateTime& hora,
                            uint32_t workCode) {
  QList<Evento> eventos;
  {
    QMutexLocker l(&c_->m);
    EstadoTerminal& e = c_->estado;
    const QDateTime t = hora.isValid() ? hora : e.ahora();
    const Checada c = e.checada(idUsuario, uint8_t(verificacion), uint8_t(estado), t, workCode);
    e.asistencia.push_back(c);
    const uint32_t numero = c_->verificaConUid ? c.uid : c.numero;
    eventos << Evento{uint16_t(evento::VERIFY), 0, codificaEventoVerifica(numero)};
    EventoChecada ev;
    ev.uid = c.uid;
    ev.numero = c.numero;
    ev.id = c.id;
    ev.verificacion = c.verificacion;
    ev.estado = c.estado;
    ev.hora = HoraZk::de(t);
    ev.workCode = workCode;
    ev.conWorkCode = workCode != 0 && !(e.generacion == Generacion::BW && e.extendido);
    ev.conNumero = e.generacion == Generacion::BW && e.extendido;
    eventos << Evento{uint16_t(evento::ATTLOG), 0, codificaEventoChecada(e.generacion, ev)};
  }
  if (c_->motor)
    QMetaObject::invokeMethod(
        c_->motor, [m = c_->motor, eventos] { m->difundePorGeneracion(eventos); }, Qt::QueuedConnection);
}

void Emulador::emiteNoIdentificado() {
  const QList<Evento> eventos{Evento{uint16_t(evento::VERIFY), 0, codificaEventoVerifica(kNoIdentificado)}};
  if (c_->motor)
    QMetaObject::invokeMethod(
        c_->motor, [m = c_->motor, eventos] { m->difundePorGeneracion(eventos); }, Qt::QueuedConnection);
}

void Emulador::emiteTarjeta(uint32_t numero) {
  const QList<Evento> eventos{Evento{uint16_t(evento::HIDNUM), 0, u32(numero) + QByteArray(1, '\0')}};
  if (c_->motor)
    QMetaObject::invokeMethod(
        c_->motor, [m = c_->motor, eventos] { m->difundePorGeneracion(eventos); }, Qt::QueuedConnection);
}

bool Emulador::enrola(const QList<int>& puntajes, int resultado) {
  if (!c_->motor) return false;
  bool hubo = false;
  QMetaObject::invokeMethod(
      c_->motor, [&] { hubo = c_->motor->enrola(puntajes, resultado); }, Qt::BlockingQueuedConnection);
  return hubo;
}

void Emulador::ponEnrolAutomatico(const QList<int>& puntajes, int resultado, int pausaMs) {
  QMutexLocker l(&c_->m);
  c_->enrolAuto = puntajes;
  c_->enrolAutoResultado = resultado;
  c_->enrolAutoPausa = pausaMs;
}

bool Emulador::enrolando() const {
  QMutexLocker l(&c_->m);
  return c_->enrol.activo;
}

int Emulador::sesiones() const {
  QMutexLocker l(&c_->m);
  return c_->sesiones;
}

bool Emulador::deshabilitado() const {
  QMutexLocker l(&c_->m);
  return c_->deshabilitado;
}

int Emulador::cuenta(uint16_t comando) const {
  QMutexLocker l(&c_->m);
  return c_->cuentas.value(comando);
}

int Emulador::acusesEventos() const {
  QMutexLocker l(&c_->m);
  return c_->acuses;
}

int Emulador::eventosPendientes() const {
  QMutexLocker l(&c_->m);
  return c_->pendientes;
}

void Emulador::reiniciaCuentas() {
  QMutexLocker l(&c_->m);
  c_->cuentas.clear();
  c_->acuses = 0;
}

}  // namespace tornix::zk
