#include "ConexionesPush.h"

#include "EscritorPush.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tornix::server::push {

namespace {
// Reads of a connection are taken in pieces of at most this size.
constexpr qint64 kBufferSocket = 64 * 1024;
}  // namespace

// One connection: its header reader, then the body of an upload.
class Cliente : public QObject {
 public:
  enum class Fase { Cabeceras, Cuerpo, Fin };
  Cliente(QTcpSocket* s, const Limites& l, const QDateTime& ahora) : socket(s), lector(l, ahora) {
    s->setParent(this);
    espera.setSingleShot(true);
    plazo.setSingleShot(true);
  }
  QTcpSocket* socket;
  LectorPeticion lector;
  Fase fase = Fase::Cabeceras;
  Peticion peticion;
  QHostAddress peer;
  QString direccion;        // the peer's address as a key
  bool deEstacion = false;  // from a registered station's address
  int estacion = 0;         // the station an admitted upload comes from
  bool checada = false;     // the punch its header lines name, not yet handed to a group
  QByteArray cuerpo;
  qint64 contados = 0;  // bytes counted as held
  QTimer espera, plazo;
  bool liberado = false;
};

Conexiones::Conexiones(ServidorPush* s, std::shared_ptr<Contadores> c)
    : s_(s), cont_(std::move(c)), admision_(s, base_), escritor_(new EscritorGrupos(base_, *cont_, this)) {}

Conexiones::~Conexiones() { Cierra(); }

bool Conexiones::Abre(const QHostAddress& dir, quint16 puerto, const QString& serial, const Limites& l,
                      const Agrupacion& a, ServidorPush::Reloj reloj, QString* error) {
  Cierra();
  serial_ = serial;
  lim_ = l;
  escritor_->setAgrupacion(a);
  reloj_ = reloj ? std::move(reloj) : ServidorPush::Reloj([] { return QDateTime::currentDateTime(); });
  base_.setReloj(reloj_);
  admision_.Abre(l, reloj_);
  server_ = new QTcpServer(this);
  connect(server_, &QTcpServer::newConnection, this, &Conexiones::NuevaConexion);
  if (server_->listen(dir, puerto)) return true;
  if (error) *error = server_->errorString();
  delete server_;
  server_ = nullptr;
  return false;
}

void Conexiones::Cierra() {
  if (server_) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  // Those waiting are answered, then the punches of uploads cut in their body are written.
  escritor_->Vacia();
  const auto abiertos = clientes_;
  for (Cliente* c : abiertos) Corta(c);
  escritor_->Vacia();
}

bool Conexiones::escuchando() const { return server_ && server_->isListening(); }

void Conexiones::NuevaConexion() {
  while (server_ && server_->hasPendingConnections()) {
    QTcpSocket* s = server_->nextPendingConnection();
    const QHostAddress peer = s->peerAddress();
    const QString direccion = TextoIP(peer);
    bool deEstacion = false;
    const QString motivo = admision_.AdmiteConexion(direccion, deEstacion);
    if (!motivo.isEmpty()) {
      ++cont_->rechazadas;
      ++cont_->atendidas;
      s->abort();
      s->deleteLater();
      admision_.Rechaza(peer, Admision::Aviso::Conexiones, motivo);
      continue;
    }
    auto* c = new Cliente(s, lim_, reloj_());
    c->setParent(this);
    c->peer = peer;
    c->direccion = direccion;
    c->deEstacion = deEstacion;
    s->setReadBufferSize(kBufferSocket);
    clientes_.insert(c);
    admision_.Abierta(direccion, deEstacion);
    ++cont_->abiertas;
    connect(s, &QTcpSocket::readyRead, c, [this, c] { Lee(c); });
    connect(s, &QTcpSocket::disconnected, c, [this, c] { AlCerrar(c); });
    connect(&c->espera, &QTimer::timeout, c, [this, c] { Vence(c); });
    connect(&c->plazo, &QTimer::timeout, c, [this, c] { Vence(c); });
    c->espera.start(lim_.esperaMs);
    c->plazo.start(lim_.plazoMs);
    if (s->bytesAvailable() > 0) Lee(c);
  }
}

void Conexiones::Cuenta(Cliente* c) {
  const qint64 ahora = c->liberado ? 0 : c->lector.retenidos() + c->cuerpo.capacity();
  cont_->retiene(ahora - c->contados);
  c->contados = ahora;
}

void Conexiones::Lee(Cliente* c) {
  if (c->liberado) return;
  c->espera.start(lim_.esperaMs);
  while (!c->liberado && c->socket->bytesAvailable() > 0) {
    const QByteArray datos = c->socket->read(kBufferSocket);
    if (datos.isEmpty()) break;
    Toma(c, datos);
  }
}

void Conexiones::Toma(Cliente* c, QByteArrayView datos) {
  switch (c->fase) {
    case Cliente::Fase::Cabeceras: {
      const qsizetype usados = c->lector.Alimenta(datos);
      Cuenta(c);
      if (c->lector.estado() == LectorPeticion::Estado::Excedida) {
        ++cont_->rechazadas;
        Corta(c);
        return;
      }
      if (c->lector.estado() == LectorPeticion::Estado::Completa) Despacha(c, datos.sliced(usados));
      return;
    }
    case Cliente::Fase::Cuerpo: TomaCuerpo(c, datos); return;
    case Cliente::Fase::Fin: return;  // what follows the request is not read
  }
}

void Conexiones::TomaCuerpo(Cliente* c, QByteArrayView datos) {
  const qint64 falta = c->peticion.longitud - c->cuerpo.size();
  c->cuerpo.append(datos.first(qMin<qint64>(falta, datos.size())));
  Cuenta(c);
  if (c->cuerpo.size() < c->peticion.longitud) return;
  if (!c->peticion.hayFoto) FotoDelCuerpo(c);
  EncolaConFoto(c);
}

void Conexiones::FotoDelCuerpo(Cliente* c) {
  Peticion& p = c->peticion;
  const QDateTime llegada = p.instante;
  if (!FotoDeCuerpo(c->cuerpo, llegada, p.pin, p.instante)) return;
  p.hayFoto = true;
  emit s_->Pin(TextoIP(c->peer), p.pin, p.instante);
  c->checada = p.pin > 0;
}

void Conexiones::AlCerrar(Cliente* c) {
  if (c->liberado) return;
  if (c->fase == Cliente::Fase::Cabeceras) {
    // What arrived before the peer closed is read; the request then runs on it.
    const QByteArray resto = c->socket->readAll();
    const qsizetype usados = c->lector.Alimenta(resto);
    if (c->lector.estado() == LectorPeticion::Estado::Cabeceras) c->lector.Termina();
    if (c->lector.estado() == LectorPeticion::Estado::Excedida) {
      ++cont_->rechazadas;
    } else {
      Despacha(c, QByteArrayView(resto).sliced(usados));
    }
  } else if (c->fase == Cliente::Fase::Cuerpo) {
    const QByteArray resto = c->socket->readAll();
    if (!resto.isEmpty() && !c->liberado) {
      TomaCuerpo(c, resto);
      if (c->liberado) return;
    }
    // A body shorter than announced stores no photo.
  }
  Libera(c);
}

void Conexiones::Vence(Cliente* c) {
  if (c->liberado) return;
  ++cont_->rechazadas;
  // A body that stopped coming: the punch of its header lines stands, and the
  // terminal gets its answer before the cut.
  if (c->checada) {
    Encola(c, {}, true);
    return;
  }
  Corta(c);
}

void Conexiones::Corta(Cliente* c) {
  if (c->liberado) return;
  c->fase = Cliente::Fase::Fin;
  c->socket->abort();
  Libera(c);
}

void Conexiones::Termina(Cliente* c) {
  if (c->liberado) return;
  c->fase = Cliente::Fase::Fin;
  c->espera.stop();
  c->plazo.start(lim_.esperaMs);  // a peer that never reads the reply is cut
  if (c->socket->state() == QAbstractSocket::UnconnectedState) {
    Libera(c);
    return;
  }
  c->socket->disconnectFromHost();
}

void Conexiones::Libera(Cliente* c) {
  if (c->liberado) return;
  c->liberado = true;
  // The peer left in the middle of the body: its punch is written all the same.
  if (c->checada) Encola(c);
  c->espera.stop();
  c->plazo.stop();
  c->cuerpo = QByteArray();
  Cuenta(c);
  clientes_.remove(c);
  admision_.Cerrada(c->direccion, c->deEstacion);
  --cont_->abiertas;
  ++cont_->atendidas;
  c->deleteLater();
  emit s_->Atendida();
}

void Conexiones::Despacha(Cliente* c, QByteArrayView resto) {
  c->peticion = c->lector.peticion();
  const Peticion& p = c->peticion;
  const QString ip = TextoIP(c->peer);
  if (p.hayFoto) emit s_->Pin(ip, p.pin, p.instante);
  if (!p.esPost()) {
    Escribe(c, RespuestaOpciones(serial_));
    emit s_->Activa(ip, p.serial);
    Termina(c);
    return;
  }
  if (p.porPartes) {
    // Not read: the terminal keeps the upload.
    Escribe(c, RespuestaSinLongitud());
    admision_.Rechaza(
        c->peer, Admision::Aviso::PorPartes,
        QStringLiteral("Subida de %1 (serial %2) con el cuerpo por partes (Transfer-Encoding: chunked), no se "
                       "admite")
            .arg(ip, p.serial));
    Termina(c);
    return;
  }
  if (admision_.AdmiteSubida(c->peer, p.serial, c->estacion) != Admision::Veredicto::Admitida) {
    Responde(c, false, true);  // not "OK": the terminal keeps what it sent
    return;
  }
  c->checada = p.pin > 0;
  if (p.longitud <= 0) {
    Encola(c);
    return;
  }
  c->fase = Cliente::Fase::Cuerpo;
  if (!resto.isEmpty()) TomaCuerpo(c, resto);
}

void Conexiones::Escribe(Cliente* c, const QByteArray& texto) {
  if (c->socket->state() == QAbstractSocket::ConnectedState) c->socket->write(texto);
}

// The upload is queued with the picture of its body once the picture passed
// the checks, without it otherwise; the signal of the photo goes out then. The
// picture is decoded off this thread (at an eighth of its size, which reads
// the whole stream at a fraction of the work), so that no picture holds the
// other connections; meanwhile the connection reads nothing more.
void Conexiones::EncolaConFoto(Cliente* c) {
  const qsizetype inicio = InicioJpeg(c->cuerpo);
  if (inicio < 0) {
    Encola(c);
    return;
  }
  c->fase = Cliente::Fase::Fin;
  const QByteArray jpeg = c->cuerpo.sliced(inicio);
  QPointer<Cliente> cliente(c);
  imagenes::DecodificaAparte(
      this, jpeg, Admision::LimitesFoto(),
      [this, cliente, jpeg](const imagenes::Decodificada& d) {
        if (!cliente || cliente->liberado) return;
        if (!admision_.FotoAdmitida(cliente->peer, cliente->peticion.serial, jpeg, d)) {
          Encola(cliente);
          return;
        }
        emit s_->Foto(jpeg);
        Encola(cliente, jpeg);
      },
      "jpeg", 8);
}

void Conexiones::Responde(Cliente* c, bool corta, bool ocupada) {
  if (!c || c->liberado) return;
  // A punch not stored for now (another workstation held its rows, the server
  // could not be reached or refused the write) or an upload refused for who
  // sent it: the terminal keeps it and sends it again later.
  Escribe(c, ocupada ? RespuestaOcupado() : RespuestaOk());
  if (!corta) {
    Termina(c);
    return;
  }
  c->socket->flush();
  Corta(c);
}

void Conexiones::Encola(Cliente* c, const QByteArray& foto, bool corta) {
  Subida s{{}, c->checada, c->peticion.pin, c->estacion, c->peticion.instante, foto};
  c->checada = false;
  if (!s.checada && s.foto.isEmpty()) {
    Responde(c, corta);
    return;
  }
  c->fase = Cliente::Fase::Fin;
  c->espera.stop();
  c->plazo.stop();  // the group's write ends with the answer
  // The group holds the picture now; its bytes count as held until written.
  c->cuerpo = QByteArray();
  Cuenta(c);
  s.responde = [this, cliente = QPointer<Cliente>(c), corta](bool ocupada) { Responde(cliente, corta, ocupada); };
  escritor_->Encola(std::move(s));
}

}  // namespace tornix::server::push
