#include "CZKEM.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTime>
#include <QUdpSocket>

#include <algorithm>

namespace tornix {

using namespace zk;

namespace {

constexpr auto kVersionSdk = "1.0.0";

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

CZKEM::CZKEM(QObject* parent) : QObject(parent) {}

CZKEM::~CZKEM() { Disconnect(); }

void CZKEM::EstableceTiempos(int conexionMs, int comandoMs, int bloqueMs) {
  tConexion_ = conexionMs;
  tComando_ = comandoMs;
  tBloque_ = bloqueMs;
}

bool CZKEM::falla(int codigo) {
  ultimoError_ = codigo;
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
      if (r == LectorTramas::Resultado::Error) {
        // A stream that no longer frames cannot be trusted: drop the session.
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
      if (n > 0 && leePaquete(d.constData(), n, p)) procesaPaquete(std::move(p));
    }
  }
}

void CZKEM::procesaPaquete(Paquete p) {
  if (p.comando != cmd::REG_EVENT) {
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
    }
  }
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
    }
    if (tramaInvalida_) return false;
    const qint64 resta = ms - reloj.elapsed();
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
  return exito();
}

bool CZKEM::Connect_USB(int) {
  Disconnect();
  return falla(ErrSinUSB);
}

void CZKEM::Disconnect() {
  if (conectado_) {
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

// Collects an answer that is either one DATA frame or PREPARE_DATA, DATA..., ACK_OK.
bool CZKEM::leeMasivo(const Paquete& primero, quint16 id, QByteArray& datos, int ms) {
  if (primero.comando == cmd::DATA) {
    datos.append(primero.datos);
    return true;
  }
  if (primero.comando != cmd::PREPARE_DATA) return falla(ErrRechazado);
  uint32_t total = 0;
  if (!totalPreparacion(primero.datos, total)) return falla(ErrFormato);
  const qsizetype inicio = datos.size();
  datos.reserve(inicio + qsizetype(total));
  for (;;) {
    Paquete p;
    if (!recibe(id, p, ms)) {
      perdida();
      return false;
    }
    if (p.comando == cmd::DATA) {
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

bool CZKEM::leeTabla(const PeticionBuffer& peticion, QByteArray& tabla) {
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
    if (!leeMasivo(r, ultimoId_, buffer, tBloque_)) return false;
  } else if (r.comando == cmd::DATA) {
    buffer = std::move(r.datos);
    ordena(cmd::FREE_DATA);
    if (!conectado_) return false;
  } else if (r.comando == ack::OK) {
    InfoBuffer info;
    if (!InfoBuffer::decodifica(r.datos, info)) return falla(ErrFormato);
    if (info.compresion != 0) {
      ordena(cmd::FREE_DATA);
      return falla(ErrFormato);
    }
    const uint32_t tramo = udp_ ? kTramoUdp : kTramoTcp;
    buffer.reserve(qsizetype(info.tamano));
    bool ok = true;
    for (uint32_t off = 0; ok && off < info.tamano; off += tramo) {
      const PeticionLectura pl{off, std::min(tramo, info.tamano - off)};
      Paquete t;
      ok = solicita(cmd::READ_BUFFER, pl.codifica(), t, tBloque_) && leeMasivo(t, ultimoId_, buffer, tBloque_);
    }
    // The buffer is released on every path the session survives.
    if (conectado_) {
      const int error = ultimoError_;
      ordena(cmd::FREE_DATA);
      if (!ok) ultimoError_ = error;
    }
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
  if (!leeTabla(peticionAsistencia(), tabla)) return false;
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
  if (!leeTabla(peticionOperaciones(), tabla)) return false;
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
  if (!leeTabla(peticionUsuarios(), tabla)) return false;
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

}  // namespace tornix
