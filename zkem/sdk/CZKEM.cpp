#include "CZKEM.h"

#include "zkem/protocol/Biometria.h"
#include "zkem/protocol/Traza.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTime>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>

namespace tornix {

using namespace zk;

namespace {

constexpr auto kVersionSdk = "1.0.0";

// Bounds of what a terminal may send: no table above the ceiling, no TCP frame
// above 1 MiB (units send at most 64 KiB), and each transfer's deadline grows
// with its size at this rate.
constexpr qsizetype kMaxTabla = 64 << 20;
constexpr uint32_t kMaxTramaCliente = 1u << 20;
constexpr qint64 kRitmoMinimo = 32 * 1024;  // bytes a second

std::atomic<int> gConexion{4000}, gComando{5000}, gBloque{20000}, gTransferencia{30000};

QByteArray id24(const QString& id) { return IdTexto::de(id.trimmed().toLatin1()).bytes().leftJustified(24, '\0'); }

// Options read by GetDeviceInfo, by item number.
const QHash<int, QByteArray>& opcionesInfo() {
  static const QHash<int, QByteArray> t = [] {
    QHash<int, QByteArray> h{
        {2, "DeviceID"},          {3, "Language"},    {4, "IdleMinute"},    {5, "LockOn"},
        {6, "AlarmAttLog"},       {7, "AlarmOpLog"},  {8, "AlarmReRec"},    {9, "RS232BaudRate"},
        {13, "NetworkOn"},        {14, "RS232On"},    {15, "RS485On"},      {16, "VoiceOn"},
        {17, "MSpeed"},           {18, "IdlePower"},  {19, "AutoPowerOff"}, {20, "AutoPowerOn"},
        {21, "AutoPowerSuspend"}, {22, "AutoAlarm1"}, {23, "MThreshold"},   {24, "EThreshold"},
        {25, "VThreshold"},       {26, "ShowScore"},  {27, "UnlockPerson"}, {28, "OnlyPINCard"},
        {29, "HiSpeedNet"},       {30, "MustEnroll"}, {31, "TOState"},      {32, "TOPin"},
        {33, "TOMenu"},           {34, "DtFmt"},      {35, "Must1To1"},     {57, "WGFailedID"},
        {58, "WGDuressID"},       {59, "WGSiteCode"}, {60, "WGPulseWidth"}, {61, "WGPulseInterval"},
        {62, "~RFSStart"},        {63, "~RFSLen"},    {64, "~RFFPC"},       {66, "~ShowState"},
        {69, "TCPPort"},          {70, "UDPPort"},    {71, "~ZKFPVersion"}, {72, "~ZKFaceVersion"},
        {73, "~ZKFVVersion"},     {74, "~FaceFunOn"}, {75, "~PIN2Width"},   {76, "IsSupportABCPin"}};
    for (int i = 0; i < 5; ++i) h.insert(36 + i, "AutoAlarm" + QByteArray::number(i + 2));
    for (int i = 0; i < 16; ++i) h.insert(41 + i, "AS" + QByteArray::number(i + 1));
    return h;
  }();
  return t;
}

// Items the client answers itself: maximum administrators, parity, stop bits, date separator.
bool infoFija(int item, int& valor) {
  switch (item) {
    case 1: valor = 500; return true;
    case 10: valor = 0; return true;
    case 11: valor = 1; return true;
    case 12: valor = '/'; return true;
    default: return false;
  }
}

// RS232BaudRate as the index the programs expect (0 = 1200 ... 7 = 115200).
int indiceBaudios(int valor) {
  static constexpr int kBaudios[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (int i = 0; i < 8; ++i)
    if (kBaudios[i] == valor) return i;
  return valor;
}

QByteArray idBytes(const QString& id) { return id.trimmed().toLatin1(); }

}  // namespace

QString CZKEM::TextoError(int codigo) {
  switch (codigo) {
    case ErrOk: return QStringLiteral("Operación correcta");
    case ErrSinDatos: return QStringLiteral("No hay datos");
    case ErrNoConectado: return QStringLiteral("No hay conexión con la terminal");
    case ErrComunicacion: return QStringLiteral("Se perdió la comunicación con la terminal");
    case ErrRechazado: return QStringLiteral("La terminal rechazó la operación");
    case ErrParametro: return QStringLiteral("Parámetro inválido");
    case ErrFormato: return QStringLiteral("La terminal envió datos en un formato no soportado");
    case ErrClave: return QStringLiteral("La terminal rechazó la clave de comunicación");
    case ErrSinConexion: return QStringLiteral("No se pudo conectar con la terminal");
    case ErrSinUSB: return QStringLiteral("Las terminales USB no están disponibles en esta plataforma");
    default: return QStringLiteral("Error desconocido");
  }
}

CZKEM::CZKEM(QObject* parent)
    : QObject(parent),
      lector_(kMaxTramaCliente),
      tConexion_(gConexion),
      tComando_(gComando),
      tBloque_(gBloque),
      tTransferencia_(gTransferencia) {}

CZKEM::~CZKEM() { Disconnect(); }

void CZKEM::EstableceTiempos(int conexionMs, int comandoMs, int bloqueMs, int transferenciaMs) {
  tConexion_ = conexionMs;
  tComando_ = comandoMs;
  tBloque_ = bloqueMs;
  if (transferenciaMs >= 0) tTransferencia_ = transferenciaMs;
}

void CZKEM::TiemposPorOmision(int conexionMs, int comandoMs, int bloqueMs, int transferenciaMs) {
  gConexion = conexionMs;
  gComando = comandoMs;
  gBloque = bloqueMs;
  gTransferencia = transferenciaMs;
}

// The deadline of one transfer: the least deadline, plus the time the declared
// bytes take at the slowest rate a unit delivers.
struct CZKEM::Plazo {
  CZKEM& zk;
  QDeadlineTimer previo;
  Plazo(CZKEM& z, qsizetype bytes) : zk(z), previo(z.plazo_) {
    const QDeadlineTimer d(z.plazoDe(bytes));
    if (previo.isForever() || d < previo) zk.plazo_ = d;
  }
  ~Plazo() { zk.plazo_ = previo; }
};

qint64 CZKEM::plazoDe(qsizetype bytes) const { return tTransferencia_ + qint64(bytes) * 1000 / kRitmoMinimo; }

bool CZKEM::falla(int codigo) {
  ultimoError_ = codigo;
  if (codigo < 0 && lcZk().isInfoEnabled())
    qCInfo(lcZk).noquote() << "zk: comando" << peticion_ << "falló:" << codigo << TextoError(codigo);
  return false;
}

bool CZKEM::exito() {
  ultimoError_ = ErrOk;
  return true;
}

bool CZKEM::requiereConexion() {
  if (conectado_) return true;
  return falla(ErrNoConectado);
}

// ---- transport ---------------------------------------------------------------------

bool CZKEM::abreTcp(const QString& ip, int puerto) {
  tcp_ = new QTcpSocket(this);
  tcp_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(tcp_, &QTcpSocket::readyRead, this, &CZKEM::leeEntrada);
  tcp_->connectToHost(ip, quint16(puerto));
  if (tcp_->waitForConnected(tConexion_)) return true;
  cierraSocket();
  return false;
}

bool CZKEM::abreUdp(const QString& ip, int puerto) {
  udp_ = new QUdpSocket(this);
  connect(udp_, &QUdpSocket::readyRead, this, &CZKEM::leeEntrada);
  udp_->connectToHost(QHostAddress(ip), quint16(puerto));
  if (udp_->waitForConnected(tConexion_)) return true;
  cierraSocket();
  return false;
}

void CZKEM::cierraSocket() {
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
  conectado_ = false;
}

bool CZKEM::envia(quint16 comando, const QByteArray& datos, quint16 respuesta) {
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

void CZKEM::leeEntrada() {
  if (tcp_) {
    const qint64 n = tcp_->bytesAvailable();
    if (n > 0) lector_.agrega(tcp_->read(n));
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

void CZKEM::procesaPaquete(Paquete p) {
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
  if (!despachoPendiente_) {
    despachoPendiente_ = true;
    QMetaObject::invokeMethod(this, &CZKEM::despachaEventos, Qt::QueuedConnection);
  }
}

void CZKEM::despachaEventos() {
  despachoPendiente_ = false;
  // A handler may delete this object; stop then.
  const QPointer<CZKEM> vivo(this);
  while (vivo && !eventos_.empty()) {
    const Paquete p = std::move(eventos_.front());
    eventos_.pop_front();
    if (p.sesion == evento::VERIFY) {
      uint32_t numero = 0;
      if (decodificaEventoVerifica(p.datos, numero)) emit OnVerify(int(numero));
    } else if (p.sesion == evento::ATTLOG) {
      EventoChecada e;
      if (!decodificaEventoChecada(p.datos, e)) continue;
      QString id;
      if (e.id.longitud() > 0)
        id = e.id.texto();
      else if (e.conNumero)
        id = QString::number(e.numero);
      else
        id = QString::number(numeroDeUid(e.uid));
      emit OnAttTransactionEx(id, e.invalido ? 1 : 0, e.estado, e.verificacion, e.hora.anio, e.hora.mes, e.hora.dia,
                              e.hora.hora, e.hora.minuto, e.hora.segundo, int(e.workCode));
    } else if (p.sesion == evento::FPFTR) {
      if (!p.datos.isEmpty()) emit OnFingerFeature(uint8_t(p.datos[0]));
    } else if (p.sesion == evento::ENROLLFINGER) {
      eventoEnrol(p);
    } else if (p.sesion == evento::ENROLLUSER) {
      usuariosLeidos_ = false;  // the unit made a user of its own
    } else if (p.sesion == evento::HIDNUM) {
      if (p.datos.size() >= 4) emit OnHIDNum(le32(p.datos.constData()));
    }
  }
}

void CZKEM::eventoEnrol(const Paquete& p) {
  const Generacion g = tft_ ? (*tft_ ? Generacion::TFT : Generacion::BW) : generacion();
  ResultadoEnrol r;
  if (!decodificaResultadoEnrol(g, p.datos, r)) return;
  // A new template, and on TFT maybe a new user: the user table read is stale.
  if (r.resultado == enrol::OK) usuariosLeidos_ = false;
  // A failure carries the result alone: it belongs to the enrolment started last.
  if (g == Generacion::TFT) {
    const QString id = r.conDatos ? QString::fromLatin1(r.id) : enrolId_;
    emit OnEnrollFingerEx(id, r.conDatos ? r.dedo : enrolDedo_, r.resultado, r.longitud);
    return;
  }
  const int numero = r.conDatos ? int(numeroDeUid(r.uid)) : enrolId_.toInt();
  emit OnEnrollFinger(numero, r.conDatos ? r.dedo : enrolDedo_, r.resultado, r.longitud);
}

quint32 CZKEM::numeroDeUid(quint16 uid) {
  // A slot unknown to the last user table read (a user enrolled since): read it again once.
  if (!pin2PorUid_.contains(uid) && conectado_) {
    usuariosLeidos_ = false;
    cargaUsuarios();
  }
  return pin2PorUid_.value(uid, uid);
}

bool CZKEM::recibe(quint16 id, Paquete& p, int ms) {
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
    if (!plazo_.isForever()) {
      if (plazo_.hasExpired()) {
        qCInfo(lcZk) << "zk: venció el plazo de la transferencia";
        return false;
      }
      resta = std::min(resta, plazo_.remainingTime());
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

bool CZKEM::solicita(quint16 comando, const QByteArray& datos, Paquete& respuesta, int ms) {
  if (ms < 0) ms = tComando_;
  const quint16 id = (comando == cmd::CONNECT) ? 0 : quint16(ultimoId_ + 1);
  ultimoId_ = id;
  peticion_ = comando;
  if (udp_) reenvio_ = armaPaquete(comando, sesion_, id, datos);
  if (!envia(comando, datos, id) || !recibe(id, respuesta, ms)) {
    perdida();
    return false;
  }
  return true;
}

void CZKEM::perdida() {
  // No answer in time, or the link broke: the session is over.
  cierraSocket();
  ultimoError_ = ErrComunicacion;
}

bool CZKEM::ordena(quint16 comando, const QByteArray& datos) {
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(comando, datos, r)) return false;
  if (r.comando == ack::OK || r.comando == ack::DATA) return exito();
  return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
}

// ---- session -----------------------------------------------------------------------

bool CZKEM::SetCommPassword(int clave) {
  clave_ = std::max(clave, 0);
  return true;
}

bool CZKEM::Connect_Net(const QString& ip, int puerto) {
  Disconnect();
  sesion_ = 0;
  ultimoId_ = 0;
  tramaInvalida_ = false;
  ultimoEvento_.reset();
  tft_.reset();
  algoritmo_.reset();
  tamanoSms_ = 0;
  plazo_ = QDeadlineTimer(QDeadlineTimer::Forever);
  usuariosLeidos_ = false;
  usuarios_.clear();
  pin2PorUid_.clear();
  asistencia_.clear();
  operaciones_.clear();
  posAsist_ = posOper_ = posUsuario_ = 0;
  tarjetaPendiente_.reset();
  tarjetaLeida_.clear();

  if (QHostAddress(ip).isNull()) return falla(ErrSinConexion);
  const int espera = tConexion_;
  Paquete r;
  bool respondio = abreTcp(ip, puerto) && solicita(cmd::CONNECT, {}, r, espera);
  if (!respondio) {
    // A unit that offers only UDP is reached on the same port over UDP.
    cierraSocket();
    ultimoId_ = 0;
    respondio = abreUdp(ip, puerto) && solicita(cmd::CONNECT, {}, r, espera);
  }
  if (!respondio) {
    cierraSocket();
    return falla(ErrSinConexion);
  }
  if (r.comando == ack::UNAUTH) {
    sesion_ = r.sesion;
    if (!solicita(cmd::AUTH, claveAuth(uint32_t(clave_), sesion_), r, espera)) {
      cierraSocket();
      return falla(ErrSinConexion);
    }
    if (r.comando == ack::UNAUTH) {
      envia(cmd::EXIT, {}, quint16(ultimoId_ + 1));
      if (tcp_) tcp_->flush();
      cierraSocket();
      return falla(ErrClave);
    }
    if (r.comando != ack::OK) {
      cierraSocket();
      return falla(ErrSinConexion);
    }
  } else if (r.comando == ack::OK) {
    sesion_ = r.sesion;
  } else {
    cierraSocket();
    return falla(ErrSinConexion);
  }
  conectado_ = true;
  qCInfo(lcZk).noquote() << "zk: sesión" << sesion_ << "abierta con" << ip << (tcp_ ? "por TCP" : "por UDP");
  return exito();
}

bool CZKEM::Connect_USB(int) {
  Disconnect();
  return falla(ErrSinUSB);
}

void CZKEM::Disconnect() {
  if (conectado_) {
    qCInfo(lcZk) << "zk: sesión" << sesion_ << "cerrada";
    // Closing keeps the reason of an earlier failure readable.
    const int error = ultimoError_;
    Paquete r;
    solicita(cmd::EXIT, {}, r, std::min(tComando_, 1000));
    ultimoError_ = error;
  }
  cierraSocket();
}

bool CZKEM::GetLastError(int& codigo) const {
  codigo = ultimoError_;
  return true;
}

bool CZKEM::Conectado() const { return conectado_; }

bool CZKEM::EnableDevice(int, bool habilitar) { return ordena(habilitar ? cmd::ENABLEDEVICE : cmd::DISABLEDEVICE); }

bool CZKEM::RefreshData(int) { return ordena(cmd::REFRESHDATA); }

// ---- device facts ---------------------------------------------------------------------

bool CZKEM::opcion(const QString& nombre, QString& valor) {
  if (!requiereConexion()) return false;
  const QByteArray n = nombre.toLatin1();
  Paquete r;
  if (!solicita(cmd::OPTIONS_RRQ, pideOpcion(n), r)) return false;
  if (r.comando != ack::OK) return falla(ErrSinDatos);
  QByteArray leido, v;
  if (!decodificaOpcion(r.datos, leido, v)) return falla(ErrFormato);
  valor = QString::fromLatin1(v);
  return exito();
}

bool CZKEM::escribeOpcion(const QString& nombre, const QString& valor) {
  return ordena(cmd::OPTIONS_WRQ, codificaOpcion(nombre.toLatin1(), valor.toLatin1())) && ordena(cmd::REFRESHOPTION);
}

bool CZKEM::contadores(Contadores& c) {
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(cmd::GET_FREE_SIZES, {}, r)) return false;
  if (r.comando != ack::OK) return falla(ErrRechazado);
  if (!Contadores::decodifica(r.datos, c)) return falla(ErrFormato);
  return exito();
}

bool CZKEM::esTFT() {
  if (!tft_) {
    QString plataforma;
    if (!opcion(QStringLiteral("~Platform"), plataforma)) {
      if (!conectado_) return false;
      plataforma.clear();
    }
    tft_ = plataforma.trimmed().endsWith(QStringLiteral("_TFT"), Qt::CaseInsensitive);
  }
  return *tft_;
}

bool CZKEM::IsTFTMachine(int) {
  if (!requiereConexion()) return false;
  const bool tft = esTFT();
  if (conectado_) exito();
  return tft;
}

bool CZKEM::GetProductCode(int, QString& codigo) { return opcion(QStringLiteral("~DeviceName"), codigo); }

bool CZKEM::GetSerialNumber(int, QString& serial) { return opcion(QStringLiteral("~SerialNumber"), serial); }

bool CZKEM::GetFirmwareVersion(int, QString& version) {
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(cmd::GET_VERSION, {}, r)) return false;
  if (r.comando != ack::OK) return falla(ErrRechazado);
  const qsizetype fin = r.datos.indexOf('\0');
  version = QString::fromLatin1(fin < 0 ? r.datos : r.datos.left(fin));
  return exito();
}

bool CZKEM::GetSDKVersion(QString& version) {
  version = QString::fromLatin1(kVersionSdk);
  return exito();
}

bool CZKEM::GetSysOption(int, const QString& opcionNombre, QString& valor) { return opcion(opcionNombre, valor); }

bool CZKEM::GetDeviceStatus(int, int item, int& valor) {
  Contadores c;
  if (!contadores(c)) return false;
  uint32_t v = 0;
  if (!c.item(item, v)) return falla(ErrSinDatos);
  valor = int(v);
  return exito();
}

bool CZKEM::GetDeviceInfo(int, int item, int& valor) {
  if (!requiereConexion()) return false;
  if (infoFija(item, valor)) return exito();
  const auto it = opcionesInfo().constFind(item);
  if (it == opcionesInfo().constEnd()) return falla(ErrParametro);
  QString texto;
  if (!opcion(QString::fromLatin1(*it), texto)) return false;
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) return falla(ErrSinDatos);
  valor = item == 9 ? indiceBaudios(v) : v;
  return exito();
}

bool CZKEM::GetCardFun(int, int& valor) {
  if (!requiereConexion()) return false;
  QString rf, soloRf;
  const bool hayRf = opcion(QStringLiteral("~RFCardOn"), rf);
  if (!conectado_) return false;
  const bool haySolo = opcion(QStringLiteral("~IsOnlyRFMachine"), soloRf);
  if (!conectado_) return false;
  const int lector = hayRf ? rf.trimmed().toInt() : 0;
  const int solo = haySolo ? soloRf.trimmed().toInt() : 0;
  valor = lector ? (solo ? 1 : 2) : 0;
  return exito();
}

bool CZKEM::GetACFun(int& valor) {
  if (!requiereConexion()) return false;
  QString nivel;
  if (!opcion(QStringLiteral("~LockFunOn"), nivel)) {
    if (!conectado_) return false;
    nivel.clear();
  }
  valor = nivel.trimmed().toInt();
  return exito();
}

bool CZKEM::GetDeviceTime(int, int& anio, int& mes, int& dia, int& hora, int& minuto, int& segundo) {
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(cmd::GET_TIME, {}, r)) return false;
  if (r.comando != ack::OK) return falla(ErrRechazado);
  if (r.datos.size() < 4) return falla(ErrFormato);
  const HoraZk h = desempacaHora(le32(r.datos.constData()));
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  segundo = h.segundo;
  return exito();
}

bool CZKEM::SetDeviceTime2(int, int anio, int mes, int dia, int hora, int minuto, int segundo) {
  if (!requiereConexion()) return false;
  // The packed form holds years 2000-2099.
  if (anio < 2000 || anio > 2099 || !QDate(anio, mes, dia).isValid() || !QTime(hora, minuto, segundo).isValid())
    return falla(ErrParametro);
  return ordena(cmd::SET_TIME, u32(empacaHora(HoraZk{anio, mes, dia, hora, minuto, segundo})));
}

bool CZKEM::SetDeviceCommPwd(int, int clave) {
  if (!requiereConexion()) return false;
  if (clave < 0) return falla(ErrParametro);
  return escribeOpcion(QStringLiteral("COMKey"), QString::number(clave));
}

// ---- bulk reads -------------------------------------------------------------------------

qsizetype CZKEM::maximoTabla(uint32_t cuenta, int tamano) {
  // Room for records that arrive while the table is read.
  const qint64 registros = qint64(cuenta) + cuenta / 4 + 100;
  return qsizetype(std::min<qint64>(4 + registros * tamano, kMaxTabla));
}

bool CZKEM::leeMasivo(const Paquete& primero, quint16 id, QByteArray& datos, qsizetype maximo) {
  if (primero.comando == cmd::DATA) {
    if (primero.datos.size() > maximo) return falla(ErrFormato);
    datos.append(primero.datos);
    return true;
  }
  if (primero.comando != cmd::PREPARE_DATA) return falla(ErrRechazado);
  uint32_t total = 0;
  if (!totalPreparacion(primero.datos, total)) return falla(ErrFormato);
  if (qint64(total) > maximo) {
    // The unit sends what it declared anyway: the session cannot go on.
    qCInfo(lcZk) << "zk: la terminal declara" << total << "bytes, se admiten" << maximo;
    cierraSocket();
    return falla(ErrFormato);
  }
  const Plazo plazo(*this, qsizetype(total));
  const qsizetype inicio = datos.size();
  datos.reserve(inicio + qsizetype(total));
  for (;;) {
    Paquete p;
    if (!recibe(id, p, tBloque_)) {
      perdida();
      return false;
    }
    if (p.comando == cmd::DATA) {
      if (datos.size() - inicio + p.datos.size() > qsizetype(total)) {
        qCInfo(lcZk) << "zk: la terminal envía más de los" << total << "bytes que declaró";
        cierraSocket();
        return falla(ErrFormato);
      }
      datos.append(p.datos);
    } else if (p.comando == ack::OK) {
      break;
    } else {
      return falla(ErrRechazado);
    }
  }
  if (datos.size() - inicio != qsizetype(total)) return falla(ErrFormato);
  return true;
}

bool CZKEM::leeRespuesta(const Paquete& r, QByteArray& datos, qsizetype maximo) {
  datos.clear();
  switch (r.comando) {
    case ack::OK:
    case ack::DATA:
      if (r.datos.size() > maximo) return falla(ErrFormato);
      datos = r.datos;
      return true;
    case cmd::DATA:
    case cmd::PREPARE_DATA: return leeMasivo(r, r.respuesta, datos, maximo);
    case ack::ERROR: return falla(ErrSinDatos);
    case ack::UNAUTH: return falla(ErrClave);
    default: return falla(ErrRechazado);
  }
}

bool CZKEM::leeTabla(const PeticionBuffer& peticion, QByteArray& tabla, qsizetype maximo) {
  tabla.clear();
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(cmd::PREPARE_BUFFER, peticion.codifica(), r)) return false;
  QByteArray buffer;
  if (r.comando == ack::ERROR) return exito();  // empty table
  if (r.comando == ack::UNKNOWN) {
    // Firmware without the session buffer: ask for the table directly.
    QByteArray d;
    if (peticion.interno == cmd::USERTEMP_RRQ || peticion.interno == cmd::DB_RRQ) d.append(char(peticion.parametro1));
    if (!solicita(peticion.interno, d, r, tBloque_)) return false;
    if (r.comando == ack::ERROR) return exito();
    if (!leeMasivo(r, ultimoId_, buffer, maximo)) return false;
  } else if (r.comando == cmd::DATA) {
    if (r.datos.size() > maximo) {
      liberaBuffer();
      return falla(ErrFormato);
    }
    buffer = std::move(r.datos);
    ordena(cmd::FREE_DATA);
    if (!conectado_) return false;
  } else if (r.comando == ack::OK) {
    InfoBuffer info;
    if (!InfoBuffer::decodifica(r.datos, info)) return falla(ErrFormato);
    if (info.compresion != 0 || qint64(info.tamano) > maximo) {
      // Compressed, or larger than the unit's own counters allow: not read.
      if (info.compresion == 0)
        qCInfo(lcZk) << "zk: la terminal declara una tabla de" << info.tamano << "bytes, se admiten" << maximo;
      liberaBuffer();
      return falla(ErrFormato);
    }
    const Plazo plazo(*this, qsizetype(info.tamano));
    const uint32_t tramo = udp_ ? kTramoUdp : kTramoTcp;
    buffer.reserve(qsizetype(info.tamano));
    bool ok = true;
    for (uint32_t off = 0; ok && off < info.tamano; off += tramo) {
      const PeticionLectura pl{off, std::min(tramo, info.tamano - off)};
      Paquete t;
      ok = solicita(cmd::READ_BUFFER, pl.codifica(), t, tBloque_) &&
           leeMasivo(t, ultimoId_, buffer, qsizetype(pl.longitud));
    }
    // The buffer is released on every path the session survives.
    liberaBuffer();
    if (!ok) return false;
    if (buffer.size() != qsizetype(info.tamano)) return falla(ErrFormato);
  } else {
    return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  }
  if (buffer.isEmpty()) return exito();
  if (buffer.size() < 4) return falla(ErrFormato);
  const uint32_t n = le32(buffer.constData());
  if (qsizetype(n) > buffer.size() - 4) return falla(ErrFormato);
  buffer.remove(0, 4);
  buffer.truncate(qsizetype(n));
  tabla = std::move(buffer);
  return exito();
}

bool CZKEM::subeBuffer(const QByteArray& datos) {
  Paquete r;
  if (!solicita(cmd::PREPARE_DATA, u32(uint32_t(datos.size())), r)) return false;
  if (r.comando != ack::OK) return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  const qsizetype pieza = udp_ ? kMaxDatosUdp : kMaxTramaDatos;
  for (qsizetype o = 0; o < datos.size(); o += pieza) {
    if (!solicita(cmd::DATA, datos.mid(o, pieza), r)) return false;
    if (r.comando != ack::OK) {
      liberaBuffer();
      return falla(ErrRechazado);
    }
  }
  return true;
}

void CZKEM::liberaBuffer() {
  if (!conectado_) return;
  const int error = ultimoError_;
  ordena(cmd::FREE_DATA);
  if (conectado_) ultimoError_ = error;
}

// Record size of a table: the byte count divided by the unit's counter when that
// gives a known layout, else the generation's size.
static int tamanoPorContador(qsizetype bytes, uint32_t cuenta, std::initializer_list<int> validos, int defecto) {
  if (cuenta > 0 && bytes % cuenta == 0) {
    const int t = int(bytes / cuenta);
    for (int v : validos)
      if (v == t) return t;
  }
  return defecto;
}

// ---- attendance log --------------------------------------------------------------------

bool CZKEM::ReadGeneralLogData(int) {
  asistencia_.clear();
  posAsist_ = 0;
  if (!requiereConexion()) return false;
  const bool tft = esTFT();
  if (!conectado_) return false;
  int defecto = 40;
  if (!tft) {
    QString ext;
    const bool hay = opcion(QStringLiteral("~ExtendFmt"), ext);
    if (!conectado_) return false;
    defecto = (hay && ext.trimmed() == QLatin1String("1")) ? 16 : 8;
  }
  Contadores c;
  if (!contadores(c)) return false;
  QByteArray tabla;
  if (!leeTabla(peticionAsistencia(), tabla, maximoTabla(c.v[contador::ASISTENCIA], 40))) return false;
  // A unit that counts records but hands over none refused the read: not an empty log.
  if (tabla.isEmpty()) return falla(c.v[contador::ASISTENCIA] > 0 ? ErrRechazado : ErrSinDatos);
  const int tam = tamanoPorContador(tabla.size(), c.v[contador::ASISTENCIA], {8, 16, 40}, defecto);
  if (tabla.size() % tam != 0) return falla(ErrFormato);
  switch (tam) {
    case 8: formatoAsist_ = FormatoChecada::BW8; break;
    case 16: formatoAsist_ = FormatoChecada::BW16; break;
    default: formatoAsist_ = FormatoChecada::TFT40; break;
  }
  if (formatoAsist_ == FormatoChecada::BW8 && !cargaUsuarios()) return false;
  asistencia_ = std::move(tabla);
  tamAsist_ = tam;
  return exito();
}

bool CZKEM::siguienteChecada(Checada& c, HoraZk& h) {
  if (posAsist_ + tamAsist_ > asistencia_.size() || tamAsist_ == 0) return falla(ErrSinDatos);
  decodificaChecada(formatoAsist_, asistencia_.constData() + posAsist_, c);
  posAsist_ += tamAsist_;
  h = desempacaHora(c.hora);
  return exito();
}

QString CZKEM::idChecada(const Checada& c) const {
  switch (formatoAsist_) {
    case FormatoChecada::TFT40: return c.id.texto();
    case FormatoChecada::BW8: return QString::number(pin2PorUid_.value(c.uid, c.uid));
    default: return QString::number(c.numero);
  }
}

bool CZKEM::SSR_GetGeneralLogData(int, QString& enrollNumber, int& verifyMode, int& inOutMode, int& anio, int& mes,
                                  int& dia, int& hora, int& minuto, int& segundo, int& workCode) {
  Checada c;
  HoraZk h;
  if (!siguienteChecada(c, h)) return false;
  enrollNumber = idChecada(c);
  verifyMode = c.verificacion;
  inOutMode = c.estado;
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  segundo = h.segundo;
  workCode = int(c.workCode);
  return true;
}

bool CZKEM::GetGeneralLogData(int, int& tMachineNumber, int& enrollNumber, int& eMachineNumber, int& verifyMode,
                              int& inOutMode, int& anio, int& mes, int& dia, int& hora, int& minuto) {
  Checada c;
  HoraZk h;
  if (!siguienteChecada(c, h)) return false;
  tMachineNumber = 1;
  eMachineNumber = 1;
  switch (formatoAsist_) {
    case FormatoChecada::TFT40: enrollNumber = c.id.texto().toInt(); break;
    case FormatoChecada::BW8: enrollNumber = int(pin2PorUid_.value(c.uid, c.uid)); break;
    default: enrollNumber = int(c.numero); break;
  }
  verifyMode = c.verificacion;
  inOutMode = c.estado;
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  return true;
}

bool CZKEM::ClearGLog(int) { return ordena(cmd::CLEAR_ATTLOG) && ordena(cmd::REFRESHDATA); }

// ---- operation log ----------------------------------------------------------------------

bool CZKEM::ReadSuperLogData(int) {
  operaciones_.clear();
  posOper_ = 0;
  Contadores c;
  if (!contadores(c)) return false;
  QByteArray tabla;
  if (!leeTabla(peticionOperaciones(), tabla, maximoTabla(c.v[contador::OPERACIONES], kTamanoOperacion))) return false;
  if (tabla.isEmpty()) return falla(c.v[contador::OPERACIONES] > 0 ? ErrRechazado : ErrSinDatos);
  if (tabla.size() % kTamanoOperacion != 0) return falla(ErrFormato);
  // Administrators are reported by user number, as the unit shows them.
  if (!cargaUsuarios()) return false;
  operaciones_ = std::move(tabla);
  return exito();
}

bool CZKEM::GetSuperLogData2(int, int& tMachineNumber, int& seEnrollNumber, int& params4, int& params1, int& params2,
                             int& manipulation, int& params3, int& anio, int& mes, int& dia, int& hora, int& minuto,
                             int& segundo) {
  if (posOper_ + kTamanoOperacion > operaciones_.size()) return falla(ErrSinDatos);
  Operacion o;
  decodificaOperacion(operaciones_.constData() + posOper_, o);
  posOper_ += kTamanoOperacion;
  const HoraZk h = desempacaHora(o.hora);
  tMachineNumber = 1;
  seEnrollNumber = o.admin == 0 ? 0 : int(pin2PorUid_.value(o.admin, o.admin));
  params1 = o.p1;
  params2 = o.p2;
  params3 = o.p3;
  params4 = o.p4;
  manipulation = o.operacion;
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  segundo = h.segundo;
  return exito();
}

bool CZKEM::ClearSLog(int) { return ordena(cmd::CLEAR_OPLOG); }

// ---- users ---------------------------------------------------------------------------------

Generacion CZKEM::generacion() { return esTFT() ? Generacion::TFT : Generacion::BW; }

bool CZKEM::cargaUsuarios() {
  if (usuariosLeidos_) return true;
  const Generacion g = generacion();
  if (!conectado_) return false;
  Contadores c;
  if (!contadores(c)) return false;
  QByteArray tabla;
  if (!leeTabla(peticionUsuarios(), tabla, maximoTabla(c.v[contador::USUARIOS], kUsuarioTFT))) return false;
  if (tabla.isEmpty() && c.v[contador::USUARIOS] > 0) return falla(ErrRechazado);
  const int tam = tamanoPorContador(tabla.size(), c.v[contador::USUARIOS], {kUsuarioBW, kUsuarioTFT}, tamanoUsuario(g));
  if (tabla.size() % tam != 0) return falla(ErrFormato);
  const Generacion gt = tam == kUsuarioTFT ? Generacion::TFT : Generacion::BW;
  usuarios_.clear();
  usuarios_.reserve(tabla.size() / tam);
  pin2PorUid_.clear();
  for (qsizetype off = 0; off < tabla.size(); off += tam) {
    Usuario u;
    decodificaUsuario(gt, tabla.constData() + off, u.r);
    u.id = u.r.idUsuario(gt);
    bool ok = false;
    const uint numero = u.id.toUInt(&ok);
    pin2PorUid_.insert(u.r.uid, ok ? numero : 0);
    usuarios_.push_back(std::move(u));
  }
  usuariosLeidos_ = true;
  return exito();
}

int CZKEM::buscaUsuario(const QString& id) {
  const QString buscado = id.trimmed();
  for (int i = 0; i < usuarios_.size(); ++i)
    if (usuarios_[i].id == buscado) return i;
  return -1;
}

void CZKEM::entregaUsuario(const Usuario& u, QString& nombre, QString& password, int& privilegio, bool& habilitadoOut) {
  nombre = QString::fromLatin1(u.r.nombre);
  password = QString::fromLatin1(u.r.password);
  privilegio = privilegioSdk(u.r.privilegio);
  habilitadoOut = habilitado(u.r.privilegio);
  tarjetaLeida_ = u.r.tarjeta ? QString::number(u.r.tarjeta) : QString();
}

bool CZKEM::ReadAllUserID(int) {
  posUsuario_ = 0;
  if (!requiereConexion()) return false;
  usuariosLeidos_ = false;
  return cargaUsuarios() && exito();
}

bool CZKEM::SSR_GetAllUserInfo(int, QString& enrollNumber, QString& nombre, QString& password, int& privilegio,
                               bool& habilitadoOut) {
  if (posUsuario_ >= usuarios_.size()) return falla(ErrSinDatos);
  const Usuario& u = usuarios_[posUsuario_++];
  enrollNumber = u.id;
  entregaUsuario(u, nombre, password, privilegio, habilitadoOut);
  return exito();
}

bool CZKEM::GetAllUserInfo(int, int& enrollNumber, QString& nombre, QString& password, int& privilegio,
                           bool& habilitadoOut) {
  if (posUsuario_ >= usuarios_.size()) return falla(ErrSinDatos);
  const Usuario& u = usuarios_[posUsuario_++];
  enrollNumber = u.id.toInt();
  entregaUsuario(u, nombre, password, privilegio, habilitadoOut);
  return exito();
}

bool CZKEM::SSR_GetUserInfo(int, const QString& enrollNumber, QString& nombre, QString& password, int& privilegio,
                            bool& habilitadoOut) {
  if (!requiereConexion() || !cargaUsuarios()) return false;
  const int i = buscaUsuario(enrollNumber);
  if (i < 0) return falla(ErrSinDatos);
  entregaUsuario(usuarios_[i], nombre, password, privilegio, habilitadoOut);
  return exito();
}

bool CZKEM::GetUserInfo(int m, int enrollNumber, QString& nombre, QString& password, int& privilegio,
                        bool& habilitadoOut) {
  return SSR_GetUserInfo(m, QString::number(enrollNumber), nombre, password, privilegio, habilitadoOut);
}

bool CZKEM::escribeUsuario(const QString& idTexto, const QString& nombre, const QString& password, int privilegio,
                           bool habilitadoIn) {
  if (!requiereConexion() || !cargaUsuarios()) return false;
  const Generacion g = generacion();
  const QString id = idTexto.trimmed();
  const bool tft = g == Generacion::TFT;
  bool numerico = false;
  const uint numero = id.toUInt(&numerico);
  if (tft ? (id.isEmpty() || id == QLatin1String("0") || idBytes(id).size() > 24) : (!numerico || numero == 0))
    return falla(ErrParametro);
  if (privilegio < 0 || privilegio > 3) return falla(ErrParametro);

  const int i = buscaUsuario(id);
  Usuario u;
  if (i >= 0) {
    u = usuarios_[i];
  } else {
    // A new user takes the next free slot number.
    quint16 maximo = 0;
    for (const Usuario& v : usuarios_) maximo = std::max(maximo, v.r.uid);
    if (maximo == 0xFFFE) return falla(ErrRechazado);
    u.r.uid = quint16(maximo + 1);
    u.r.grupo = 1;
    u.id = id;
    if (tft)
      u.r.id = idBytes(id);
    else
      u.r.pin2 = numero;
  }
  // Fields this call does not set (card unless given, group, time zones) keep their values.
  u.r.nombre = nombre.toLatin1().left(tft ? 23 : 8);
  u.r.password = password.toLatin1().left(tft ? 8 : 5);
  u.r.privilegio = privilegioByte(privilegio, habilitadoIn);
  if (tarjetaPendiente_) u.r.tarjeta = *tarjetaPendiente_;
  if (!ordena(cmd::USER_WRQ, codificaUsuario(g, u.r))) return false;
  tarjetaPendiente_.reset();
  pin2PorUid_.insert(u.r.uid, numerico ? numero : 0);
  if (i >= 0)
    usuarios_[i] = std::move(u);
  else
    usuarios_.push_back(std::move(u));
  return true;
}

bool CZKEM::SSR_SetUserInfo(int, const QString& enrollNumber, const QString& nombre, const QString& password,
                            int privilegio, bool habilitadoIn) {
  return escribeUsuario(enrollNumber, nombre, password, privilegio, habilitadoIn);
}

bool CZKEM::SetUserInfo(int, int enrollNumber, const QString& nombre, const QString& password, int privilegio,
                        bool habilitadoIn) {
  if (enrollNumber <= 0) return falla(ErrParametro);
  return escribeUsuario(QString::number(enrollNumber), nombre, password, privilegio, habilitadoIn);
}

bool CZKEM::borraUsuario(const QString& idTexto, int backup) {
  // 0-9: one finger; 11: every finger; 10: the password; 12: the whole user.
  if (backup >= 0 && backup < kDedos) return borraPlantilla(idTexto, backup);
  if (backup == 11) return borraPlantilla(idTexto, kTodosLosDedos);
  if (!requiereConexion() || !cargaUsuarios()) return false;
  const int i = buscaUsuario(idTexto);
  if (i < 0) return falla(ErrSinDatos);
  const Generacion g = generacion();
  Usuario& u = usuarios_[i];
  if (backup == 10) {
    // Password only: the record is written back without it.
    Usuario sin = u;
    sin.r.password.clear();
    if (!ordena(cmd::USER_WRQ, codificaUsuario(g, sin.r))) return false;
    u = std::move(sin);
    return true;
  }
  if (backup != 12) return falla(ErrParametro);
  const bool ok = g == Generacion::TFT ? ordena(cmd::SSRDELETE_USER, u.r.id.leftJustified(24, '\0', true))
                                       : ordena(cmd::DELETE_USER, zk::u16(u.r.uid));
  if (!ok) {
    if (conectado_ && ultimoError_ == ErrRechazado) ultimoError_ = ErrSinDatos;
    return false;
  }
  pin2PorUid_.remove(u.r.uid);
  usuarios_.removeAt(i);
  if (posUsuario_ > i) --posUsuario_;
  return true;
}

bool CZKEM::SSR_DeleteEnrollData(int, const QString& enrollNumber, int backupNumber) {
  return borraUsuario(enrollNumber, backupNumber);
}

bool CZKEM::DeleteEnrollData(int, int enrollNumber, int, int backupNumber) {
  return borraUsuario(QString::number(enrollNumber), backupNumber);
}

bool CZKEM::GetStrCardNumber(QString& tarjeta) const {
  tarjeta = tarjetaLeida_;
  return true;
}

bool CZKEM::SetStrCardNumber(const QString& tarjeta) {
  const QString t = tarjeta.trimmed();
  if (t.isEmpty()) {
    tarjetaPendiente_ = 0;
    return exito();
  }
  bool ok = false;
  const quint32 n = t.toUInt(&ok);
  if (!ok) return falla(ErrParametro);
  tarjetaPendiente_ = n;
  return exito();
}

// ---- live events ------------------------------------------------------------------------------

bool CZKEM::RegEvent(int, int mascara) {
  if (!ordena(cmd::REG_EVENT, zk::u32(uint32_t(mascara)))) return false;
  // Black-and-white units report punches by slot number: keep the user numbers at hand.
  if (!esTFT() && conectado_) cargaUsuarios();
  return conectado_ ? exito() : false;
}

bool CZKEM::StartIdentify() { return ordena(cmd::STARTVERIFY); }

bool CZKEM::CancelOperation() { return ordena(cmd::CANCELCAPTURE); }

bool CZKEM::StartEnrollEx(const QString& enrollNumber, int dedo, int flag) {
  if (!requiereConexion()) return false;
  const QString id = enrollNumber.trimmed();
  const QByteArray bytes = id.toLatin1();
  if (bytes.isEmpty() || bytes.size() > 24 || dedo < 0 || dedo >= kDedos) return falla(ErrParametro);
  const Generacion g = generacion();
  if (!conectado_) return false;
  quint16 uid = 0;
  if (g == Generacion::BW && !uidDe(id, uid)) return false;
  // The unit takes an enrolment only when idle.
  if (!ordena(cmd::CANCELCAPTURE)) return false;
  enrolId_ = id;
  enrolDedo_ = dedo;
  Paquete r;
  if (!solicita(cmd::STARTENROLL, inicioEnrol(g, IdTexto::de(bytes), uid, uint8_t(dedo), uint8_t(flag)), r))
    return false;
  if (r.comando == ack::OK) return exito();
  qCInfo(lcZk) << "zk: la terminal no inicia el enrolamiento, código" << r.sesion;
  return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
}

bool CZKEM::StartEnroll(int enrollNumber, int dedo) {
  if (enrollNumber <= 0) return falla(ErrParametro);
  return StartEnrollEx(QString::number(enrollNumber), dedo, 0);
}

// ---- fingerprint templates ---------------------------------------------------------------------

int CZKEM::algoritmo() {
  if (!algoritmo_) {
    QString v;
    // Units without the option use algorithm 9.
    if (!opcion(QStringLiteral("~ZKFPVersion"), v) && !conectado_) return 9;
    algoritmo_ = v.trimmed() == QLatin1String("10") ? 10 : 9;
  }
  return *algoritmo_;
}

bool CZKEM::uidDe(const QString& id, quint16& uid) {
  if (!cargaUsuarios()) return false;
  const int i = buscaUsuario(id);
  if (i < 0) return falla(ErrSinDatos);
  uid = usuarios_[i].r.uid;
  return true;
}

bool CZKEM::borra(quint16 comando, const QByteArray& datos) {
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(comando, datos, r)) return false;
  if (r.comando == ack::OK) return exito();
  if (r.comando == ack::UNAUTH) return falla(ErrClave);
  // Sub-code 2: nothing to delete.
  return falla(r.comando == ack::ERROR && r.sesion == 2 ? ErrSinDatos : ErrRechazado);
}

bool CZKEM::leePlantilla(const QString& id, int dedo, bool conBandera, int& flag, QString& tmpData, int& tmpLength) {
  if (!requiereConexion()) return false;
  if (dedo < 0 || dedo >= kDedos) return falla(ErrParametro);
  quint16 uid = 0;
  if (!uidDe(id, uid)) return false;
  Paquete r;
  if (!solicita(conBandera ? cmd::USERTEMP_EX_RRQ : cmd::USERTEMP_RRQ, pidePlantilla(uid, uint8_t(dedo)), r, tBloque_))
    return false;
  QByteArray datos;
  if (!leeRespuesta(r, datos, kMaxPlantilla10 + 1)) return false;
  int bandera = kHuellaNormal;
  if (conBandera && !datos.isEmpty()) {
    bandera = uint8_t(datos.back());
    datos.chop(1);
  }
  if (datos.isEmpty()) return falla(ErrFormato);
  // The outputs change only once the whole template is here.
  if (conBandera) flag = bandera;
  tmpData = textoBiometrico(datos);
  tmpLength = int(datos.size());
  return exito();
}

bool CZKEM::escribePlantilla(const QString& id, int dedo, int flag, const QString& tmpData, quint16 comando) {
  if (!requiereConexion()) return false;
  QByteArray raw;
  if (dedo < 0 || dedo >= kDedos || !biometricoDeTexto(tmpData, raw) || raw.size() > kMaxPlantilla10)
    return falla(ErrParametro);
  const Generacion g = generacion();
  if (!conectado_) return false;
  const int alg = algoritmo();
  if (!conectado_) return false;
  EscrituraPlantilla w;
  w.dedo = uint8_t(dedo);
  w.bandera = banderaHuella(flag);
  w.longitud = uint16_t(raw.size());
  // Black-and-white units know no writes by user ID.
  if (comando == cmd::SSRUSERTEMP_WRQ && g == Generacion::BW) comando = cmd::USERTEMP_WRQ;
  if (comando == cmd::SSRUSERTEMP_WRQ) {
    const QByteArray bytes = id.trimmed().toLatin1();
    if (bytes.isEmpty() || bytes.size() > 24) return falla(ErrParametro);
    w.id = IdTexto::de(bytes);
    w.plantilla = raw;
    const QByteArray d = codificaEscrituraPlantilla(comando, w);
    // One UDP datagram holds 1024 data bytes: a larger template goes through the buffer.
    if (!udp_ || d.size() <= kMaxDatosUdp) return ordena(comando, d);
    comando = cmd::USERTEMP_EX_WRQ;
    w.plantilla.clear();
  }
  quint16 uid = 0;
  if (!uidDe(id, uid)) return false;
  w.uid = uid;
  if (alg != 10) {
    w.plantilla = raw;
    return ordena(comando, codificaEscrituraPlantilla(comando, w));
  }
  // Algorithm-10 units take the template from the session buffer.
  if (!subeBuffer(raw)) return false;
  const bool ok = ordena(comando, codificaEscrituraPlantilla(comando, w));
  liberaBuffer();
  return ok ? exito() : false;
}

bool CZKEM::borraPlantilla(const QString& id, int dedo) {
  if (!requiereConexion()) return false;
  if ((dedo < 0 || dedo >= kDedos) && dedo != kTodosLosDedos) return falla(ErrParametro);
  const Generacion g = generacion();
  if (!conectado_) return false;
  if (g == Generacion::TFT) {
    const QByteArray bytes = id.trimmed().toLatin1();
    if (bytes.isEmpty() || bytes.size() > 24) return falla(ErrParametro);
    Paquete r;
    if (!solicita(cmd::SSRDELETE_USERTEMP, borraPlantillaPorId(IdTexto::de(bytes), uint8_t(dedo)), r)) return false;
    // "Nothing to delete" is ACK_OK with 2 in the session slot.
    if (r.comando == ack::OK) return r.sesion == 2 && sesion_ != 2 ? falla(ErrSinDatos) : exito();
    return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  }
  quint16 uid = 0;
  if (!uidDe(id, uid)) return false;
  if (dedo != kTodosLosDedos) return borra(cmd::DELETE_USERTEMP, pidePlantilla(uid, uint8_t(dedo)));
  bool alguno = false;
  for (int d = 0; d < kDedos; ++d) {
    if (borra(cmd::DELETE_USERTEMP, pidePlantilla(uid, uint8_t(d))))
      alguno = true;
    else if (ultimoError_ != ErrSinDatos)
      return false;
  }
  return alguno ? exito() : falla(ErrSinDatos);
}

bool CZKEM::GetUserTmpExStr(int, const QString& enrollNumber, int dedo, int& flag, QString& tmpData, int& tmpLength) {
  return leePlantilla(enrollNumber, dedo, true, flag, tmpData, tmpLength);
}

bool CZKEM::SSR_GetUserTmpStr(int, const QString& enrollNumber, int dedo, QString& tmpData, int& tmpLength) {
  int flag = 0;
  return leePlantilla(enrollNumber, dedo, false, flag, tmpData, tmpLength);
}

bool CZKEM::GetUserTmpStr(int m, int enrollNumber, int dedo, QString& tmpData, int& tmpLength) {
  return SSR_GetUserTmpStr(m, QString::number(enrollNumber), dedo, tmpData, tmpLength);
}

bool CZKEM::SetUserTmpExStr(int, const QString& enrollNumber, int dedo, int flag, const QString& tmpData) {
  return escribePlantilla(enrollNumber, dedo, flag, tmpData, cmd::USERTEMP_EX_WRQ);
}

bool CZKEM::SSR_SetUserTmpStr(int, const QString& enrollNumber, int dedo, const QString& tmpData) {
  return escribePlantilla(enrollNumber, dedo, kHuellaNormal, tmpData, cmd::SSRUSERTEMP_WRQ);
}

bool CZKEM::SetUserTmpStr(int, int enrollNumber, int dedo, const QString& tmpData) {
  return escribePlantilla(QString::number(enrollNumber), dedo, kHuellaNormal, tmpData, cmd::USERTEMP_WRQ);
}

bool CZKEM::SSR_DelUserTmpExt(int, const QString& enrollNumber, int dedo) {
  if (dedo < 0 || dedo >= kDedos) return falla(ErrParametro);
  return borraPlantilla(enrollNumber, dedo);
}

bool CZKEM::DelUserTmp(int m, int enrollNumber, int dedo) {
  return SSR_DelUserTmpExt(m, QString::number(enrollNumber), dedo);
}

// ---- faces -------------------------------------------------------------------------------------

bool CZKEM::GetUserFaceStr(int, const QString& enrollNumber, int faceIndex, QString& tmpData, int& tmpLength) {
  if (!requiereConexion()) return false;
  const QByteArray bytes = enrollNumber.trimmed().toLatin1();
  if (bytes.isEmpty() || bytes.size() > 24 || faceIndex < 0 || faceIndex > 0xFF) return falla(ErrParametro);
  Paquete r;
  if (!solicita(cmd::USERFACE_RRQ, pideRostro(IdTexto::de(bytes), uint8_t(faceIndex)), r, tBloque_)) return false;
  QByteArray datos;
  if (!leeRespuesta(r, datos, kMaxRostros * kTamanoRostro)) return false;
  QVector<Rostro> rostros;
  if (!decodificaRostros(datos, rostros)) return falla(ErrFormato);
  tmpData = textoBiometrico(datos);
  tmpLength = int(tmpData.size());
  return exito();
}

bool CZKEM::SetUserFaceStr(int, const QString& enrollNumber, int, const QString& tmpData, int) {
  if (!requiereConexion()) return false;
  // The records carry their own face indexes; the text is taken whole.
  const QByteArray bytes = enrollNumber.trimmed().toLatin1();
  QByteArray raw;
  QVector<Rostro> rostros;
  if (bytes.isEmpty() || bytes.size() > 24 || !biometricoDeTexto(tmpData, raw) ||
      raw.size() > kMaxRostros * kTamanoRostro || !decodificaRostros(raw, rostros))
    return falla(ErrParametro);
  if (!subeBuffer(raw)) return false;
  const bool ok = ordena(cmd::USERFACE_WRQ, id24(enrollNumber));
  liberaBuffer();
  return ok ? exito() : false;
}

bool CZKEM::DelUserFace(int, const QString& enrollNumber, int) {
  const QByteArray bytes = enrollNumber.trimmed().toLatin1();
  if (bytes.isEmpty() || bytes.size() > 24) return falla(ErrParametro);
  return borra(cmd::DELETE_USERFACE, id24(enrollNumber));
}

// ---- time zones and groups ---------------------------------------------------------------------

bool CZKEM::GetTZInfo(int, int indice, QString& zh) {
  if (!requiereConexion()) return false;
  if (indice < 0) return falla(ErrParametro);
  Paquete r;
  if (!solicita(cmd::TZ_RRQ, u32(uint32_t(indice)), r)) return false;
  if (r.comando == ack::ERROR) return falla(ErrSinDatos);
  if (r.comando != ack::OK) return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  ZonaHoraria z;
  if (!leeRespuestaZona(r.datos, z)) return falla(ErrFormato);
  zh = textoZona(z);
  return exito();
}

bool CZKEM::SetTZInfo(int, int indice, const QString& zh) {
  if (!requiereConexion()) return false;
  ZonaHoraria z;
  // The index goes as given: the unit knows its range.
  if (indice < 0 || !zonaDeTexto(zh.trimmed(), z)) return falla(ErrParametro);
  return ordena(cmd::TZ_WRQ, escrituraZona(uint32_t(indice), z));
}

bool CZKEM::leeGrupo(int grupo, GrupoZonas& g) {
  if (!requiereConexion()) return false;
  if (grupo < 1 || grupo > 0xFF) return falla(ErrParametro);
  const bool tft = esTFT();
  if (!conectado_) return false;
  QByteArray pide = tft ? QByteArray(8, '\0') : u32(uint32_t(grupo));
  if (tft) pide[0] = char(grupo);
  Paquete r;
  if (!solicita(cmd::GRPTZ_RRQ, pide, r)) return false;
  if (r.comando == ack::ERROR) return falla(ErrSinDatos);
  if (r.comando != ack::OK) return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  g = GrupoZonas{uint8_t(grupo), {}, 0, false};
  if (tft) {
    if (!decodificaGrupo(r.datos, g)) return falla(ErrFormato);
    return exito();
  }
  QVector<uint32_t> zonas;
  if (!leeListaZonas(r.datos.constData(), r.datos.size(), zonas)) return falla(ErrFormato);
  for (int i = 0; i < zonas.size(); ++i) g.zonas[size_t(i)] = uint16_t(zonas[i]);
  return exito();
}

bool CZKEM::escribeGrupo(const GrupoZonas& g) {
  const bool tft = esTFT();
  if (!conectado_) return false;
  if (tft) return ordena(cmd::GRPTZ_WRQ, codificaGrupo(g));
  QVector<uint32_t> zonas;
  for (uint16_t z : g.zonas)
    if (z) zonas.push_back(z);
  return ordena(cmd::GRPTZ_WRQ, escrituraGrupoBW(g.grupo, zonas));
}

bool CZKEM::SSR_GetGroupTZ(int, int grupo, int& tz1, int& tz2, int& tz3, int& festivos, int& verifyStyle) {
  GrupoZonas g;
  if (!leeGrupo(grupo, g)) return false;
  tz1 = g.zonas[0];
  tz2 = g.zonas[1];
  tz3 = g.zonas[2];
  festivos = g.festivos ? 1 : 0;
  verifyStyle = g.verificacion;
  return true;
}

bool CZKEM::SSR_SetGroupTZ(int, int grupo, int tz1, int tz2, int tz3, int festivos, int verifyStyle) {
  if (!requiereConexion()) return false;
  for (int z : {tz1, tz2, tz3})
    if (z < 0 || z > 0xFFFF) return falla(ErrParametro);
  if (grupo < 1 || grupo > 0xFF || verifyStyle < 0 || verifyStyle > 0x7F) return falla(ErrParametro);
  return escribeGrupo(
      GrupoZonas{uint8_t(grupo), {uint16_t(tz1), uint16_t(tz2), uint16_t(tz3)}, uint8_t(verifyStyle), festivos != 0});
}

bool CZKEM::GetGroupTZStr(int, int grupo, QString& zonas) {
  GrupoZonas g;
  if (!leeGrupo(grupo, g)) return false;
  zonas = textoZonas(g.zonas);
  return true;
}

bool CZKEM::SetGroupTZStr(int, int grupo, const QString& zonas) {
  if (!requiereConexion()) return false;
  TresZonas z{};
  if (grupo < 1 || grupo > 0xFF || !zonasDeTexto(zonas, z)) return falla(ErrParametro);
  return escribeGrupo(GrupoZonas{uint8_t(grupo), z, 0, false});
}

bool CZKEM::SetUserGroup(int, int enrollNumber, int grupo) {
  if (!requiereConexion()) return false;
  if (grupo < 1 || grupo > 0xFF) return falla(ErrParametro);
  quint16 uid = 0;
  if (!uidDe(QString::number(enrollNumber), uid)) return false;
  if (!ordena(cmd::USERGRP_WRQ, escrituraGrupoUsuario(uid, uint8_t(grupo)))) return false;
  // A later write of the user record carries the new group.
  usuarios_[buscaUsuario(QString::number(enrollNumber))].r.grupo = uint8_t(grupo);
  return true;
}

bool CZKEM::SetUserTZStr(int, int enrollNumber, const QString& zonas) {
  if (!requiereConexion()) return false;
  TresZonas z{};
  if (!zonasDeTexto(zonas, z)) return falla(ErrParametro);
  quint16 uid = 0;
  if (!uidDe(QString::number(enrollNumber), uid)) return false;
  const Generacion g = generacion();
  if (!conectado_) return false;
  const bool propias = z[0] || z[1] || z[2];
  if (!ordena(cmd::USERTZ_WRQ, escrituraZonasUsuario(g, ZonasUsuario{uid, propias, z}))) return false;
  zk::Usuario& r = usuarios_[buscaUsuario(QString::number(enrollNumber))].r;
  if (g == Generacion::TFT) r.zonas = propias ? 1 : 0;
  r.tz1 = z[0];
  r.tz2 = z[1];
  r.tz3 = z[2];
  return true;
}

// ---- short messages ----------------------------------------------------------------------------

bool CZKEM::SetSMS(int, int id, int tag, int validMinutes, const QString& inicio, const QString& contenido) {
  if (!requiereConexion()) return false;
  if (id < 1 || id > 0xFFFF || tag < kSmsPublico || tag > kSmsReservado || validMinutes < 0 || validMinutes > 0xFFFF)
    return falla(ErrParametro);
  Sms m{uint8_t(tag), uint16_t(id), uint16_t(validMinutes), kSmsSinLimite, contenido.toLatin1()};
  if (!inicio.trimmed().isEmpty()) {
    const QDateTime h = QDateTime::fromString(inicio.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!h.isValid() || h.date().year() < 2000 || h.date().year() > 2099) return falla(ErrParametro);
    m.inicio = empacaHora(h);
  }
  const bool tft = esTFT();
  if (!conectado_) return false;
  // The record size differs by firmware: the generation's first, then the other.
  const int primero = tamanoSms_ ? tamanoSms_ : (tft ? kSmsTFT : kSmsBW);
  for (int tam : {primero, primero == kSmsTFT ? kSmsBW : kSmsTFT}) {
    Paquete r;
    if (!solicita(cmd::SMS_WRQ, codificaSms(m, tam), r)) return false;
    if (r.comando == ack::OK) {
      tamanoSms_ = tam;
      return exito();
    }
    if (r.comando != ack::ERROR || tamanoSms_) break;
  }
  return falla(ErrRechazado);
}

bool CZKEM::DeleteSMS(int, int id) {
  if (id < 1 || id > 0xFFFF) return falla(ErrParametro);
  return borra(cmd::DELETE_SMS, u16(uint16_t(id)));
}

bool CZKEM::enlazaSms(const QString& id, int sms, bool quitar) {
  if (!requiereConexion()) return false;
  if (sms < 1 || sms > 0xFFFF) return falla(ErrParametro);
  quint16 uid = 0;
  if (!uidDe(id, uid)) return false;
  return quitar ? borra(cmd::DELETE_UDATA, enlaceSms(uid, uint16_t(sms)))
                : ordena(cmd::UDATA_WRQ, enlaceSms(uid, uint16_t(sms)));
}

bool CZKEM::SSR_SetUserSMS(int, const QString& enrollNumber, int id) { return enlazaSms(enrollNumber, id, false); }

bool CZKEM::SSR_DeleteUserSMS(int, const QString& enrollNumber, int id) { return enlazaSms(enrollNumber, id, true); }

bool CZKEM::SetUserSMS(int, int enrollNumber, int id) { return enlazaSms(QString::number(enrollNumber), id, false); }

bool CZKEM::DeleteUserSMS(int, int enrollNumber, int id) { return enlazaSms(QString::number(enrollNumber), id, true); }

}  // namespace tornix
