#include "ServidorPush.h"

#include "LecturaRegistros.h"
#include "shared/Transaccion.h"
#include "ThreadRegistros.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QBuffer>
#include <QImageReader>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace tornix::server::push {

namespace {
const QString kContexto = QStringLiteral("Web Server");
const QString kOrigen = QStringLiteral("Web Server");
// Reads of a connection are taken in pieces of at most this size.
constexpr qint64 kBufferSocket = 64 * 1024;
// Whether the bytes decode as a JPEG picture; decoded at an eighth of its size,
// which reads the whole stream at a fraction of the work.
bool EsJpeg(const QByteArray& bytes) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  QImageReader r(&b, "jpeg");
  const QSize lado = r.size();
  if (!lado.isValid()) return false;
  r.setScaledSize(QSize(qMax(1, lado.width() / 8), qMax(1, lado.height() / 8)));
  return !r.read().isNull();
}

}  // namespace

AjustesPush AjustesPush::Lee() {
  AjustesPush a;
  a.ip = TraeIPLocal();
  if (!QFile::exists(rutaTornixIni())) return a;
  QSettings ini(rutaTornixIni(), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("WebServer"));
  const QString ip = ini.value(QStringLiteral("IP")).toString().trimmed();
  if (!ip.isEmpty()) a.ip = ip;
  bool ok = false;
  const int puerto = ini.value(QStringLiteral("Puerto")).toString().trimmed().toInt(&ok);
  if (ok && puerto > 0 && puerto < 65536) a.puerto = quint16(puerto);
  const QString serial = ini.value(QStringLiteral("SerialOpciones")).toString().trimmed();
  if (!serial.isEmpty()) a.serialOpciones = serial;
  return a;
}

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
  QByteArray cuerpo;
  qint64 contados = 0;  // bytes counted as held
  QTimer espera, plazo;
  bool liberado = false;
};

class Motor : public QObject {
 public:
  explicit Motor(ServidorPush* s, std::shared_ptr<Contadores> c) : s_(s), cont_(std::move(c)) {}
  ~Motor() override { Cierra(); }

  ResultadoConexion ConnectDB() {
    if (!con_) con_ = std::make_unique<Conexion>(QStringLiteral("WebServer"));
    estacion_.reset();
    return tornix::ConnectDB(*con_, kContexto);
  }

  bool Abre(const QHostAddress& dir, quint16 puerto, const QString& serial, const Limites& l, ServidorPush::Reloj reloj,
            QString* error) {
    Cierra();
    serial_ = serial;
    lim_ = l;
    reloj_ = reloj ? std::move(reloj) : ServidorPush::Reloj([] { return QDateTime::currentDateTime(); });
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &Motor::NuevaConexion);
    if (server_->listen(dir, puerto)) return true;
    if (error) *error = server_->errorString();
    delete server_;
    server_ = nullptr;
    return false;
  }

  void Cierra() {
    if (server_) {
      server_->close();
      delete server_;
      server_ = nullptr;
    }
    const auto abiertos = clientes_;
    for (Cliente* c : abiertos) Corta(c);
  }

  bool escuchando() const { return server_ && server_->isListening(); }

 private:
  void NuevaConexion() {
    while (server_ && server_->hasPendingConnections()) {
      QTcpSocket* s = server_->nextPendingConnection();
      if (int(clientes_.size()) >= lim_.maxConexiones) {
        ++cont_->rechazadas;
        ++cont_->atendidas;
        s->abort();
        s->deleteLater();
        continue;
      }
      auto* c = new Cliente(s, lim_, reloj_());
      c->setParent(this);
      c->peer = s->peerAddress();
      s->setReadBufferSize(kBufferSocket);
      clientes_.insert(c);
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

  void Cuenta(Cliente* c) {
    const qint64 ahora = c->liberado ? 0 : c->lector.retenidos() + c->cuerpo.capacity();
    const qint64 total = cont_->retenidos += ahora - c->contados;
    c->contados = ahora;
    qint64 max = cont_->maxRetenidos.load();
    while (total > max && !cont_->maxRetenidos.compare_exchange_weak(max, total)) {
    }
  }

  void Lee(Cliente* c) {
    if (c->liberado) return;
    c->espera.start(lim_.esperaMs);
    while (!c->liberado && c->socket->bytesAvailable() > 0) {
      const QByteArray datos = c->socket->read(kBufferSocket);
      if (datos.isEmpty()) break;
      Toma(c, datos);
    }
  }

  // Bytes of the connection in its current phase.
  void Toma(Cliente* c, QByteArrayView datos) {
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

  void TomaCuerpo(Cliente* c, QByteArrayView datos) {
    const qint64 falta = c->peticion.longitud - c->cuerpo.size();
    c->cuerpo.append(datos.first(qMin<qint64>(falta, datos.size())));
    Cuenta(c);
    if (c->cuerpo.size() < c->peticion.longitud) return;
    GuardaFoto(c);
    Termina(c);
  }

  void AlCerrar(Cliente* c) {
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

  void Vence(Cliente* c) {
    if (c->liberado) return;
    ++cont_->rechazadas;
    Corta(c);
  }

  // Ends a connection without a further word.
  void Corta(Cliente* c) {
    if (c->liberado) return;
    c->fase = Cliente::Fase::Fin;
    c->socket->abort();
    Libera(c);
  }

  // Ends a connection once what was written has left.
  void Termina(Cliente* c) {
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

  void Libera(Cliente* c) {
    if (c->liberado) return;
    c->liberado = true;
    c->espera.stop();
    c->plazo.stop();
    c->cuerpo = QByteArray();
    Cuenta(c);
    clientes_.remove(c);
    --cont_->abiertas;
    ++cont_->atendidas;
    c->deleteLater();
    emit s_->Atendida();
  }

  void Despacha(Cliente* c, QByteArrayView resto) {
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
    Escribe(c, RespuestaOk());
    c->socket->flush();
    int estacion = 0;
    if (!Admite(c, estacion)) {
      Termina(c);
      return;
    }
    if (p.pin > 0) UpdateRegistro(p.pin, estacion, p.instante);
    if (p.longitud <= 0) {
      Termina(c);
      return;
    }
    c->fase = Cliente::Fase::Cuerpo;
    if (!resto.isEmpty()) TomaCuerpo(c, resto);
  }

  static void Escribe(Cliente* c, const QByteArray& texto) {
    if (c->socket->state() == QAbstractSocket::ConnectedState) c->socket->write(texto);
  }

  static QString TextoIP(const QHostAddress& a) {
    bool v4 = false;
    const quint32 n = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(n).toString() : a.toString();
  }

  // Only the station that the serial names, from its own address, may store anything.
  bool Admite(Cliente* c, int& estacion) {
    const QString& serial = c->peticion.serial;
    QString ipEstacion;
    if (!TraeEstacion(serial, estacion, ipEstacion) || estacion == 0) {
      Rechaza(c->peer, QStringLiteral("El serial ") + serial + QStringLiteral(" no existe"));
      return false;
    }
    const QHostAddress registrada(ipEstacion.trimmed());
    if (registrada.isNull() || !registrada.isEqual(c->peer, QHostAddress::TolerantConversion)) {
      Rechaza(c->peer, QStringLiteral("El serial %1 es de la estación %2 con IP %3, la petición llegó de %4")
                           .arg(serial)
                           .arg(estacion)
                           .arg(ipEstacion.trimmed(), TextoIP(c->peer)));
      return false;
    }
    return true;
  }

  // Refused requests are logged once per peer and minute.
  void Rechaza(const QHostAddress& peer, const QString& mensaje) {
    const qint64 minuto = reloj_().toSecsSinceEpoch() / 60;
    const QString clave = TextoIP(peer);
    auto it = avisados_.find(clave);
    if (it != avisados_.end() && it.value() == minuto) return;
    if (avisados_.size() >= 1024) {
      avisados_.removeIf([minuto](const auto& e) { return e.value() != minuto; });
      if (avisados_.size() >= 4096) avisados_.clear();
    }
    avisados_.insert(clave, minuto);
    Bitacora(kContexto, mensaje);
  }

  QSqlDatabase db() const { return con_ ? con_->db() : QSqlDatabase(); }

  bool TraeEstacion(const QString& serial, int& estacion, QString& ip) {
    estacion = 0;
    if (serial.trimmed().isEmpty()) return true;  // an empty serial names no station
    // Prepared once per connection: every upload asks.
    if (!estacion_) {
      estacion_ = std::make_unique<QSqlQuery>(db());
      estacion_->setForwardOnly(true);
      if (!estacion_->prepare(
              QStringLiteral("SELECT FIRST 1 Estacion, IP FROM TSTerminales WHERE Serial = ? ORDER BY Estacion"))) {
        Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSTerminales|Error: "),
                 estacion_->lastError().text());
        estacion_.reset();
        return false;
      }
    }
    QSqlQuery& q = *estacion_;
    q.addBindValue(serial);
    if (!q.exec()) {
      Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSTerminales|Error: "), q.lastError().text());
      q.finish();
      return false;
    }
    if (q.next()) {
      estacion = q.value(0).toInt();
      ip = q.value(1).toString();
    }
    q.finish();
    return true;
  }

  void UpdateRegistro(int pin, int estacion, const QDateTime& instante) {
    Checada ch;
    ch.ID = pin;
    ch.Fecha = instante;
    const OrigenChecada o{kOrigen, kOrigen, kOrigen, estacion, 0, 0, 0};
    const Resultado<> r = [&] {
      QMutexLocker candado(&CandadoChecadas());
      return RegistraChecada(db(), ch, o);
    }();
    if (!r) {
      Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), r.error());
      return;
    }
    ++cont_->checadas;
  }

  void GuardaFoto(Cliente* c) {
    const qsizetype inicio = InicioJpeg(c->cuerpo);
    if (inicio < 0) return;
    const QByteArray jpeg = c->cuerpo.sliced(inicio);
    if (!EsJpeg(jpeg)) return;
    emit s_->Foto(jpeg);
    const Resultado<> r = ejecutaEnTransaccion(
        db(),
        QStringLiteral(
            "INSERT INTO RegFotoHuella (NumReg, ID, Fecha, Foto) VALUES (GEN_ID(NumRegFotoHuella, 1), ?, ?, ?)"),
        {c->peticion.pin, c->peticion.instante, jpeg});
    if (!r) {
      Bitacora(kContexto, QStringLiteral("Error al actualizar la foto del usuario|Error: "), r.error());
      return;
    }
    ++cont_->fotos;
  }

  ServidorPush* s_;
  std::shared_ptr<Contadores> cont_;
  std::unique_ptr<Conexion> con_;
  std::unique_ptr<QSqlQuery> estacion_;  // on con_
  QTcpServer* server_ = nullptr;
  QSet<Cliente*> clientes_;
  QHash<QString, qint64> avisados_;
  QString serial_;
  Limites lim_;
  ServidorPush::Reloj reloj_;
};

ServidorPush::ServidorPush(QObject* parent)
    : QObject(parent), hilo_(std::make_unique<QThread>()), contadores_(std::make_shared<Contadores>()) {
  hilo_->setObjectName(QStringLiteral("ServidorPush"));
  motor_ = new Motor(this, contadores_);
  motor_->moveToThread(hilo_.get());
  hilo_->start();
}

ServidorPush::~ServidorPush() {
  QMetaObject::invokeMethod(
      motor_, [this] { delete motor_; }, Qt::BlockingQueuedConnection);
  motor_ = nullptr;
  hilo_->quit();
  hilo_->wait();
}

ResultadoConexion ServidorPush::ConnectDB() {
  ResultadoConexion r;
  QMetaObject::invokeMethod(
      motor_, [&] { r = motor_->ConnectDB(); }, Qt::BlockingQueuedConnection);
  return r;
}

bool ServidorPush::Abre(const QHostAddress& direccion, quint16 puerto, const QString& serialOpciones, QString* error) {
  bool ok = false;
  QMetaObject::invokeMethod(
      motor_, [&] { ok = motor_->Abre(direccion, puerto, serialOpciones, limites_, reloj_, error); },
      Qt::BlockingQueuedConnection);
  return ok;
}

void ServidorPush::Cierra() {
  QMetaObject::invokeMethod(
      motor_, [this] { motor_->Cierra(); }, Qt::BlockingQueuedConnection);
}

bool ServidorPush::escuchando() const {
  bool r = false;
  QMetaObject::invokeMethod(
      motor_, [&] { r = motor_->escuchando(); }, Qt::BlockingQueuedConnection);
  return r;
}

}  // namespace tornix::server::push
