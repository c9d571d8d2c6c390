#include "ServidorPush.h"

#include "EscritorChecadas.h"
#include "shared/Transaccion.h"
#include "shared/Conflicto.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/TransaccionAcotada.h"
#include "ThreadRegistros.h"
#include "shared/EstacionesDB.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QMutexLocker>
#include <QPointer>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <iterator>
#include <optional>
#include <vector>

namespace tornix::server::push {

namespace {
const QString kContexto = QStringLiteral("Web Server");
const QString kOrigen = QStringLiteral("Web Server");
const QString kErrorChecada = QStringLiteral("Error al actualizar el Programa|Error: ");
const QString kErrorFoto = QStringLiteral("Error al actualizar la foto del usuario|Error: ");
const QString kInsertaFoto =
    QStringLiteral("INSERT INTO RegFotoHuella (NumReg, ID, Fecha, Foto) VALUES (GEN_ID(NumRegFotoHuella, 1), ?, ?, ?)");
// Reads of a connection are taken in pieces of at most this size.
constexpr qint64 kBufferSocket = 64 * 1024;
// The bounds of a terminal's photo for the bounded decoder.
imagenes::LimitesImagen LimitesFoto() {
  imagenes::LimitesImagen l;
  l.bytes = kMaxBytesFoto;
  l.pixeles = kMaxPixelesFoto;
  l.barridos = kMaxBarridosFoto;
  l.milisegundos = kMaxMsFoto;
  l.memoriaMb = kLimiteDecodificadorMb;
  return l;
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

Resultado<> AjustesPush::Escribe() const {
  const QString archivo = rutaTornixIni();
  if (!QFile::exists(archivo)) return Error{kMsgSinIni};
  if (!ArchivoPrivado(archivo)) return Error{QStringLiteral("No se pudo escribir el archivo Tornix.ini")};
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("WebServer"));
  ini.setValue(QStringLiteral("IP"), ip.trimmed());
  ini.setValue(QStringLiteral("Puerto"), QString::number(puerto));
  ini.endGroup();
  ini.sync();
  if (ini.status() != QSettings::NoError) return Error{QStringLiteral("No se pudo escribir el archivo Tornix.ini")};
  return {};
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
  QString direccion;        // the peer's address as a key
  bool deEstacion = false;  // from a registered station's address
  int estacion = 0;         // the station an admitted upload comes from
  bool checada = false;     // the punch its header lines name, not yet handed to a group
  QByteArray cuerpo;
  qint64 contados = 0;  // bytes counted as held
  QTimer espera, plazo;
  bool liberado = false;
};

class Motor : public QObject {
 public:
  explicit Motor(ServidorPush* s, std::shared_ptr<Contadores> c)
      : s_(s), cont_(std::move(c)), ventana_(new QTimer(this)) {
    ventana_->setSingleShot(true);
    connect(ventana_, &QTimer::timeout, this, &Motor::EscribeGrupo);
  }
  ~Motor() override { Cierra(); }

  ResultadoConexion ConnectDB() {
    if (!con_) con_ = std::make_unique<Conexion>(QStringLiteral("WebServer"));
    return tornix::ConnectDB(*con_, kContexto);
  }

  bool Abre(const QHostAddress& dir, quint16 puerto, const QString& serial, const Limites& l, const Agrupacion& a,
            ServidorPush::Reloj reloj, QString* error) {
    Cierra();
    serial_ = serial;
    lim_ = l;
    agrupacion_ = a;
    estaciones_.clear();
    estacionesLeidas_.invalidate();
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
    // Those waiting are answered, then the punches of uploads cut in their body are written.
    while (!grupo_.empty()) EscribeGrupo();
    const auto abiertos = clientes_;
    for (Cliente* c : abiertos) Corta(c);
    while (!grupo_.empty()) EscribeGrupo();
  }

  bool escuchando() const { return server_ && server_->isListening(); }

 private:
  // Connections are bounded per address, and those of addresses that no
  // station has are bounded together, so that a registered station's address
  // is served whatever other peers hold.
  void NuevaConexion() {
    while (server_ && server_->hasPendingConnections()) {
      QTcpSocket* s = server_->nextPendingConnection();
      const QHostAddress peer = s->peerAddress();
      const QString direccion = TextoIP(peer);
      bool deEstacion = false;
      QString motivo;
      if (porDireccion_.value(direccion) >= lim_.maxPorDireccion) {
        motivo = QStringLiteral("Conexiones desde %1 por encima del límite de %2 por dirección")
                     .arg(direccion)
                     .arg(lim_.maxPorDireccion);
      } else if (abiertasOtras_ >= lim_.maxConexiones) {
        deEstacion = EsDeEstacion(direccion);
        if (!deEstacion)
          motivo = QStringLiteral("Conexiones por encima del límite de %1; se cerró la de %2")
                       .arg(lim_.maxConexiones)
                       .arg(direccion);
      } else {
        deEstacion = estaciones_.contains(direccion);
      }
      if (!motivo.isEmpty()) {
        ++cont_->rechazadas;
        ++cont_->atendidas;
        s->abort();
        s->deleteLater();
        Rechaza(peer, Aviso::Conexiones, motivo);
        continue;
      }
      auto* c = new Cliente(s, lim_, reloj_());
      c->setParent(this);
      c->peer = peer;
      c->direccion = direccion;
      c->deEstacion = deEstacion;
      s->setReadBufferSize(kBufferSocket);
      clientes_.insert(c);
      ++porDireccion_[direccion];
      if (!deEstacion) ++abiertasOtras_;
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
    Retiene(ahora - c->contados);
    c->contados = ahora;
  }

  void Retiene(qint64 bytes) {
    const qint64 total = cont_->retenidos += bytes;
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
    if (!c->peticion.hayFoto) FotoDelCuerpo(c);
    EncolaConFoto(c);
  }

  // Terminals name the photo in the body's text header: the punch and the photo
  // row take the person and the time from there.
  void FotoDelCuerpo(Cliente* c) {
    Peticion& p = c->peticion;
    const QDateTime llegada = p.instante;
    if (!FotoDeCuerpo(c->cuerpo, llegada, p.pin, p.instante)) return;
    p.hayFoto = true;
    emit s_->Pin(TextoIP(c->peer), p.pin, p.instante);
    c->checada = p.pin > 0;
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
    // A body that stopped coming: the punch of its header lines stands, and the
    // terminal gets its answer before the cut.
    if (c->checada) {
      Encola(c, {}, true);
      return;
    }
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
    // The peer left in the middle of the body: its punch is written all the same.
    if (c->checada) Encola(c);
    c->espera.stop();
    c->plazo.stop();
    c->cuerpo = QByteArray();
    Cuenta(c);
    clientes_.remove(c);
    if (--porDireccion_[c->direccion] <= 0) porDireccion_.remove(c->direccion);
    if (!c->deEstacion) --abiertasOtras_;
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
    if (p.porPartes) {
      // Not read: the terminal keeps the upload.
      Escribe(c, RespuestaSinLongitud());
      Rechaza(c->peer, Aviso::PorPartes,
              QStringLiteral("Subida de %1 (serial %2) con el cuerpo por partes (Transfer-Encoding: chunked), no se "
                             "admite")
                  .arg(ip, p.serial));
      Termina(c);
      return;
    }
    if (Admite(c, c->estacion) != Admision::Admitida) {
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

  static void Escribe(Cliente* c, const QByteArray& texto) {
    if (c->socket->state() == QAbstractSocket::ConnectedState) c->socket->write(texto);
  }

  static QString TextoIP(const QHostAddress& a) {
    bool v4 = false;
    const quint32 n = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(n).toString() : a.toString();
  }

  // Only the station that the serial names, from its own address, may store
  // anything. An upload whose station cannot be read is kept by its terminal (SinBase).
  enum class Admision { Admitida, Rechazada, SinBase };
  Admision Admite(Cliente* c, int& estacion) {
    const QString& serial = c->peticion.serial;
    QString ipEstacion;
    if (!TraeEstacion(c->peer, serial, estacion, ipEstacion)) return Admision::SinBase;
    if (estacion == 0) {
      Rechaza(c->peer, Aviso::Subida, QStringLiteral("El serial ") + serial + QStringLiteral(" no existe"));
      return Admision::Rechazada;
    }
    const QHostAddress registrada(ipEstacion.trimmed());
    if (registrada.isNull() || !registrada.isEqual(c->peer, QHostAddress::TolerantConversion)) {
      Rechaza(c->peer, Aviso::Subida,
              QStringLiteral("El serial %1 es de la estación %2 con IP %3, la petición llegó de %4")
                  .arg(serial)
                  .arg(estacion)
                  .arg(ipEstacion.trimmed(), TextoIP(c->peer)));
      return Admision::Rechazada;
    }
    return Admision::Admitida;
  }

  // Whether a registered station has the address. The addresses are read again
  // when the answer matters and they are older than kVigenciaEstacionesMs.
  bool EsDeEstacion(const QString& direccion) {
    if (!estacionesLeidas_.isValid() || estacionesLeidas_.hasExpired(kVigenciaEstacionesMs)) {
      estacionesLeidas_.start();
      const Resultado<QStringList> ips = estacionesdb::IPs(db());
      if (ips) {
        estaciones_.clear();
        for (const QString& ip : *ips) {
          const QHostAddress a(ip.trimmed());
          if (!a.isNull()) estaciones_.insert(TextoIP(a));
        }
      } else {
        Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSTerminales|Error: "), ips.error());
      }
    }
    return estaciones_.contains(direccion);
  }

  // What a refusal is about: each kind is logged once per peer and minute, and
  // an upload's refusal is shown as well.
  enum class Aviso { Subida, Conexiones, PorPartes, Base };
  void Rechaza(const QHostAddress& peer, Aviso aviso, const QString& mensaje) {
    const qint64 minuto = reloj_().toSecsSinceEpoch() / 60;
    const QString clave = TextoIP(peer) + QLatin1Char('|') + QString::number(int(aviso));
    auto it = avisados_.find(clave);
    if (it != avisados_.end() && it.value() == minuto) return;
    if (avisados_.size() >= 1024) {
      avisados_.removeIf([minuto](const auto& e) { return e.value() != minuto; });
      if (avisados_.size() >= 4096) avisados_.clear();
    }
    avisados_.insert(clave, minuto);
    Bitacora(kContexto, mensaje);
    if (aviso == Aviso::Subida) emit s_->Rechazada(TextoIP(peer), mensaje);
  }

  // The outcome of an upload's picture check; a picture over the bounds is logged.
  bool FotoAdmitida(Cliente* c, const QByteArray& jpeg, const imagenes::Decodificada& d) {
    if (d.falla != imagenes::Decodificada::Falla::Excede) return d.ok();
    if (jpeg.size() > kMaxBytesFoto || qint64(d.lado.width()) * d.lado.height() > kMaxPixelesFoto)
      Bitacora(kContexto, QStringLiteral("Foto de %1 x %2 píxeles y %3 bytes de %4 (serial %5) rechazada: el máximo "
                                         "es %6 píxeles y %7 bytes")
                              .arg(d.lado.width())
                              .arg(d.lado.height())
                              .arg(jpeg.size())
                              .arg(TextoIP(c->peer), c->peticion.serial)
                              .arg(kMaxPixelesFoto)
                              .arg(kMaxBytesFoto));
    else
      Bitacora(
          kContexto,
          QStringLiteral("Foto de %1 (serial %2) rechazada: %3").arg(TextoIP(c->peer), c->peticion.serial, d.motivo));
    return false;
  }

  QSqlDatabase db() const { return con_ ? con_->db() : QSqlDatabase(); }

  // Opens the listener's connection again (the server restarted); false, logged
  // once a minute, while the server cannot be reached.
  bool Reconecta() {
    if (!con_) return false;
    const Resultado<> r = con_->reabre();
    if (r) {
      Bitacora(kContexto, QStringLiteral("Se restableció la conexión con la DB"));
      return true;
    }
    AvisaSinBase(r.error());
    return false;
  }
  // The connection checked for the next write (asegura), the reason logged once a minute.
  bool Vigente() {
    if (!con_) return false;
    const Resultado<> r = con_->asegura();
    if (!r) AvisaSinBase(r.error());
    return r.ok();
  }
  void AvisaSinBase(const QString& error) {
    const qint64 minuto = reloj_().toSecsSinceEpoch() / 60;
    if (minuto != sinBaseAvisado_) Bitacora(kContexto, kMsgConexionDB + QStringLiteral("|Error: "), error);
    sinBaseAvisado_ = minuto;
  }

  // The station of a serial; false when it cannot be read (logged once per
  // peer and minute). A connection the server lost is opened again first.
  bool TraeEstacion(const QHostAddress& peer, const QString& serial, int& estacion, QString& ip) {
    estacion = 0;
    if (serial.trimmed().isEmpty()) return true;  // an empty serial names no station
    Resultado<std::optional<DatosEstacion>> r = estacionesdb::TraePorSerial(db(), serial);
    if (!r && (!db().isOpen() || EsConexionPerdida(r)) && Reconecta()) r = estacionesdb::TraePorSerial(db(), serial);
    if (!r) {
      Rechaza(peer, Aviso::Base, QStringLiteral("Error al leer la tabla TSTerminales|Error: ") + r.error());
      return false;
    }
    if (*r) {
      estacion = (*r)->estacion;
      ip = (*r)->ip;
    }
    return true;
  }

  // The upload is queued with the picture of its body once the picture passed
  // the checks, without it otherwise; the signal of the photo goes out then. The
  // picture is decoded off this thread (at an eighth of its size, which reads
  // the whole stream at a fraction of the work), so that no picture holds the
  // other connections; meanwhile the connection reads nothing more.
  void EncolaConFoto(Cliente* c) {
    const qsizetype inicio = InicioJpeg(c->cuerpo);
    if (inicio < 0) {
      Encola(c);
      return;
    }
    c->fase = Cliente::Fase::Fin;
    const QByteArray jpeg = c->cuerpo.sliced(inicio);
    QPointer<Cliente> cliente(c);
    imagenes::DecodificaAparte(
        this, jpeg, LimitesFoto(),
        [this, cliente, jpeg](const imagenes::Decodificada& d) {
          if (!cliente || cliente->liberado) return;
          if (!FotoAdmitida(cliente, jpeg, d)) {
            Encola(cliente);
            return;
          }
          emit s_->Foto(jpeg);
          Encola(cliente, jpeg);
        },
        "jpeg", 8);
  }

  // An upload stored or refused by the engine for good gets "OK" (the terminal
  // would keep and send again what got an error status); `corta` cuts the
  // connection right after it.
  void Responde(Cliente* c, bool corta = false, bool ocupada = false) {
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

  // What an admitted upload has to write, with the connection answered once it is
  // written. The connection reads nothing more meanwhile.
  struct Subida {
    QPointer<Cliente> cliente;
    bool corta = false;
    bool checada = false;
    int pin = 0, estacion = 0;
    QDateTime instante;
    QByteArray foto;
    bool aplazada = false;      // its punch is written alone after the group
    bool fotoHecha = false;     // its photo was stored or refused with the group
    bool ocupada = false;       // not stored for now: rows held elsewhere, the server failed
  };

  void Encola(Cliente* c, const QByteArray& foto = {}, bool corta = false) {
    Subida s{c, corta, c->checada, c->peticion.pin, c->estacion, c->peticion.instante, foto};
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
    Retiene(s.foto.size());
    grupo_.push_back(std::move(s));
    if (grupo_.size() == 1) abierto_.start();
    const qsizetype n = qsizetype(grupo_.size());
    if (n >= agrupacion_.maxSubidas || (anterior_ >= 2 && n >= anterior_)) {
      // Written once this call's caller is done with its connection.
      ventana_->start(0);
    } else {
      const qint64 resta = qMax<qint64>(0, agrupacion_.ventanaMs - abierto_.elapsed());
      ventana_->start(int(qMin<qint64>(resta, agrupacion_.pausaMs)));
    }
  }

  // The first maxSubidas waiting uploads; those beyond are written right after.
  void EscribeGrupo() {
    ventana_->stop();
    const qsizetype n = qMin<qsizetype>(grupo_.size(), qMax(1, agrupacion_.maxSubidas));
    if (n == 0) return;
    std::vector<Subida> grupo(std::make_move_iterator(grupo_.begin()), std::make_move_iterator(grupo_.begin() + n));
    grupo_.erase(grupo_.begin(), grupo_.begin() + n);
    anterior_ = n;
    if (!grupo_.empty()) ventana_->start(0);
    std::optional<qint64> vencida;  // a wait of this group already ran to the bound, this long (ms)
    const Juntas r = EscribeJuntas(grupo, vencida);
    if (r == Juntas::ConfirmacionRechazada) Reabre();
    // A connection the server lost is opened again for what is left of the group;
    // while the server cannot be reached, nothing more is tried.
    bool sinBase = r != Juntas::Escritas && !Vigente();
    for (Subida& s : grupo) {
      if (r != Juntas::Escritas) {
        s.aplazada = s.checada;
        s.fotoHecha = false;
      }
      if (s.aplazada || (!s.foto.isEmpty() && !s.fotoHecha)) EscribeSola(s, vencida, sinBase);
    }
    qint64 fotos = 0;
    for (const Subida& s : grupo) fotos += s.foto.size();
    Retiene(-fotos);
    for (const Subida& s : grupo) Responde(s.cliente, s.corta, s.ocupada);
  }

  // The group in one transaction, with each statement prepared once for it, its
  // waits for other transactions' locks bounded (the transaction's own lock
  // time-out, TransaccionAcotada, also while a table is reserved, and the cancel
  // of LimiteEspera for the group). Nothing is written when the
  // transaction, a statement or the commit is refused; the refusals of single
  // punches and photos are logged once it committed. A punch refused by a
  // conflict with another workstation is left for EscribeSola (aplazada). Once
  // the bound passed, the transaction is not committed (a statement cancelled
  // by it may have made the engine undo the transaction's earlier writes): the
  // uploads before the one it passed on are written again in a new one, and
  // that upload and the later ones are left for EscribeSola, `vencida` set to
  // how long the group had run.
  enum class Juntas { Escritas, Rechazadas, ConfirmacionRechazada };
  Juntas EscribeJuntas(std::vector<Subida>& grupo, std::optional<qint64>& vencida) {
    using Sentencia = db::TransaccionAcotada::Sentencia;
    QMutexLocker candado(&CandadoChecadas());
    size_t hasta = grupo.size();  // the uploads this transaction writes
    for (bool otraVez = true;; otraVez = false) {
      db::TransaccionAcotada t(db(), db::LimiteEsperaMs());
      if (!t.iniciada()) return Juntas::Rechazadas;
      QElapsedTimer reloj;
      reloj.start();
      db::LimiteEspera limite(db());
      QList<QPair<QString, QString>> fallas;
      qint64 checadas = 0, fotos = 0;
      size_t vencioEn = grupo.size();
      {
        Sentencia checada(t), punto(t), regreso(t), foto(t);
        if (!checada.prepara(LlamadaChecada()) || !punto.prepara(QStringLiteral("SAVEPOINT FOTO")) ||
            !regreso.prepara(QStringLiteral("ROLLBACK TO SAVEPOINT FOTO")) || !foto.prepara(kInsertaFoto))
          return Juntas::Rechazadas;
        for (size_t i = 0; i < hasta && vencioEn == grupo.size(); ++i) {
          Subida& s = grupo[i];
          s.aplazada = false;
          s.fotoHecha = false;
          // A refused call leaves nothing of itself: the engine undoes each statement whole.
          if (s.checada) {
            const Resultado<> r = checada.ejecuta(ArgumentosChecada(ChecadaDe(s), Origen(s)));
            if (limite.Vencio() || checada.llegoAlLimite()) {
              vencioEn = i;
              break;
            }
            if (r)
              ++checadas;
            else if (EsConflicto(r) || EsFallaDelServidor(r))
              s.aplazada = true;
            else
              fallas.append({kErrorChecada, r.error()});
          }
          // A punch left for later takes its photo with it: stored only with the punch.
          if (s.foto.isEmpty() || s.aplazada) continue;
          if (!punto.ejecuta()) return Juntas::Rechazadas;
          const Resultado<> r = foto.ejecuta({s.pin, s.instante, s.foto});
          if (limite.Vencio() || foto.llegoAlLimite()) {
            vencioEn = i;
            break;
          }
          if (r) {
            ++fotos;
            s.fotoHecha = true;
          } else {
            if (!regreso.ejecuta()) return Juntas::Rechazadas;
            // A photo the server could not take (a full disk) is left for EscribeSola,
            // whose refusal tells the terminal to keep it; another refusal is final.
            if (EsFallaDelServidor(r)) continue;
            s.fotoHecha = true;
            fallas.append({kErrorFoto, r.error()});
          }
        }
      }
      if (limite.Termina() && vencioEn == grupo.size()) vencioEn = hasta;
      if (vencioEn < grupo.size()) {
        t.revierte();
        vencida = reloj.elapsed();
        // What this transaction wrote before the bound passed goes again in a
        // new one (once); the rest is written alone, or kept by the terminals.
        hasta = otraVez ? vencioEn : 0;
        for (size_t i = hasta; i < grupo.size(); ++i) {
          grupo[i].aplazada = grupo[i].checada;
          grupo[i].fotoHecha = false;
        }
        if (hasta == 0) return Juntas::Escritas;
        continue;
      }
      if (!t.confirma()) return Juntas::ConfirmacionRechazada;
      for (const auto& [texto, error] : fallas) Bitacora(kContexto, texto, error);
      cont_->checadas += checadas;
      cont_->fotos += fotos;
      return Juntas::Escritas;
    }
  }

  // The driver lets go of a transaction whose commit the server refused, while
  // the server keeps it open with its locks, and an attachment with an open
  // transaction cannot be closed: the writes that follow would wait for it for
  // ever. A new attachment ends the old one, which undoes that transaction.
  void Reabre() {
    QSqlDatabase d = db();
    QVariant anterior;
    {
      QSqlQuery q(d);
      if (q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && q.next()) anterior = q.value(0);
    }
    d.close();
    if (!d.open()) {
      Bitacora(kContexto, kMsgConexionDB, d.lastError().text());
      return;
    }
    if (!anterior.isValid()) return;
    const Resultado<> r = ejecutaEnTransaccion(
        d, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {anterior});
    if (!r) Bitacora(kContexto, QStringLiteral("Error al cerrar la conexión anterior con la DB|Error: "), r.error());
  }

  // What the group left of one upload: its punch through RegistraChecada (tried
  // again on a conflict, its wait bounded), its photo in a transaction of its
  // own. Once a wait of the group ran to the bound (`vencida`), a punch is not
  // waited for again: the terminal is told to send it later.
  // While the server cannot be reached (`sinBase`), the upload is kept by its
  // terminal without a try; a try that finds the connection lost sets it.
  void EscribeSola(Subida& s, std::optional<qint64>& vencida, bool& sinBase) {
    if (sinBase) {
      s.ocupada = true;
      return;
    }
    if (s.aplazada) {
      const Resultado<> r = [&]() -> Resultado<> {
        if (vencida) return Error{db::TextoEsperaMedida(*vencida), kCodigoCancelada};
        QMutexLocker candado(&CandadoChecadas());
        return RegistraChecada(db(), ChecadaDe(s), Origen(s));
      }();
      if (r) {
        ++cont_->checadas;
      } else {
        s.ocupada = EsConflicto(r.error(), r.codigo()) || EsFallaDelServidor(r);
        if (!vencida && ClaseConflicto(r) == Conflicto::Cancelada) vencida = db::LimiteEsperaMs();
        sinBase = EsConexionPerdida(r) && !Reconecta();
        Bitacora(kContexto, kErrorChecada, r.error());
      }
    }
    if (s.foto.isEmpty() || s.fotoHecha || s.ocupada) return;
    const Resultado<> r = ejecutaEnTransaccion(db(), kInsertaFoto, {s.pin, s.instante, s.foto});
    if (r) {
      ++cont_->fotos;
    } else {
      // A photo alone (its punch stored with the group, or none) is kept by the terminal too.
      s.ocupada = EsFallaDelServidor(r);
      sinBase = EsConexionPerdida(r) && !Reconecta();
      Bitacora(kContexto, kErrorFoto, r.error());
    }
  }

  static Checada ChecadaDe(const Subida& s) {
    Checada ch;
    ch.ID = s.pin;
    ch.Fecha = s.instante;
    return ch;
  }
  static OrigenChecada Origen(const Subida& s) { return {kOrigen, kOrigen, kOrigen, s.estacion, 0, 0, 0}; }

  ServidorPush* s_;
  std::shared_ptr<Contadores> cont_;
  std::unique_ptr<Conexion> con_;
  QTcpServer* server_ = nullptr;
  QSet<Cliente*> clientes_;
  QHash<QString, int> porDireccion_;  // connections open by address
  int abiertasOtras_ = 0;             // connections open from addresses of no station
  static constexpr qint64 kVigenciaEstacionesMs = 10000;
  QSet<QString> estaciones_;  // the stations' addresses
  QElapsedTimer estacionesLeidas_;
  QHash<QString, qint64> avisados_;
  qint64 sinBaseAvisado_ = -1;  // the minute a failed reconnection was logged
  QString serial_;
  Limites lim_;
  ServidorPush::Reloj reloj_;
  Agrupacion agrupacion_;
  QTimer* ventana_;             // the window of the group being gathered
  QElapsedTimer abierto_;       // since the group's first upload
  std::vector<Subida> grupo_;  // admitted uploads waiting for their write
  qsizetype anterior_ = 0;     // uploads of the group written last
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
      motor_, [&] { ok = motor_->Abre(direccion, puerto, serialOpciones, limites_, agrupacion_, reloj_, error); },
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
