/*
 * Implements the client side of a session with an attendance terminal: connecting over TCP or UDP,
 * commands, option reads and writes, clock, counters and live events. Requests go through solicita
 * to the transport t_, and methods turn the reply into a result with falla or exito, which set the
 * error code that GetLastError reports. A request left without an answer ends the session through
 * perdida, so methods making several requests check conectado_ between them. Connect_Net must
 * succeed before any method that calls requiereConexion. Live events take another path: the
 * transport queues them and despachaEventos later emits them as signals from the event loop.
 */
#include "CZKEM.h"

#include "TransporteCliente.h"
#include "zkem/protocol/Traza.h"

#include <QDate>
#include <QHostAddress>
#include <QPointer>
#include <QTime>

#include <algorithm>
#include <atomic>

namespace tornix {

using namespace zk;

namespace {

constexpr auto kVersionSdk = "1.0.0";

// Process-wide default timeouts in milliseconds. The constructor copies them, so a change made by
// TiemposPorOmision reaches only objects built afterwards. They are atomic because objects may be
// built in one thread while another changes the defaults.
std::atomic<int> gConexion{4000}, gComando{5000}, gBloque{20000}, gTransferencia{30000};

// Options read by GetDeviceInfo, by item number.
const QHash<int, QByteArray>& opcionesInfo() {
  // Built on the first call and kept for the life of the program, so the returned reference and
  // iterators into it stay valid.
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
    // Items 36 to 40 become AutoAlarm2 to AutoAlarm6; AutoAlarm1 sits apart at item 22.
    for (int i = 0; i < 5; ++i) h.insert(36 + i, "AutoAlarm" + QByteArray::number(i + 2));
    // Items 41 to 56 become AS1 to AS16, filling the gap up to item 57.
    for (int i = 0; i < 16; ++i) h.insert(41 + i, "AS" + QByteArray::number(i + 1));
    return h;
  }();
  return t;
}

// Items the client answers itself: maximum administrators, parity, stop bits, date separator.
bool infoFija(int item, int& valor) {
  // valor is written only for the items handled here. A false return leaves it untouched, and the
  // caller goes on to the option table.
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
  // The position in the table is the result: 9600 is the fourth entry and gives 3.
  static constexpr int kBaudios[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (int i = 0; i < 8; ++i)
    if (kBaudios[i] == valor) return i;
  // A rate outside the table is returned unchanged rather than as an error.
  return valor;
}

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
      t_(new TransporteCliente(this)),
      tConexion_(gConexion),
      tComando_(gComando),
      tBloque_(gBloque),
      tTransferencia_(gTransferencia) {
  // Many events can arrive before the event loop runs, so despachoPendiente_ lets only the first
  // one queue a dispatch. The queued call also keeps signal handlers from running inside the
  // transport's own reading.
  t_->alLlegarEvento = [this] {
    if (despachoPendiente_) return;
    despachoPendiente_ = true;
    QMetaObject::invokeMethod(this, &CZKEM::despachaEventos, Qt::QueuedConnection);
  };
}

CZKEM::~CZKEM() { Disconnect(); }

void CZKEM::EstableceTiempos(int conexionMs, int comandoMs, int bloqueMs, int transferenciaMs) {
  tConexion_ = conexionMs;
  tComando_ = comandoMs;
  tBloque_ = bloqueMs;
  // A negative transfer time keeps the current one; the other three values are stored as given.
  if (transferenciaMs >= 0) tTransferencia_ = transferenciaMs;
}

void CZKEM::TiemposPorOmision(int conexionMs, int comandoMs, int bloqueMs, int transferenciaMs) {
  gConexion = conexionMs;
  gComando = comandoMs;
  gBloque = bloqueMs;
  gTransferencia = transferenciaMs;
}

// Always returns false, so callers can record the error and leave in one statement. Only negative
// codes are logged.
bool CZKEM::falla(int codigo) {
  ultimoError_ = codigo;
  if (codigo < 0 && lcZk().isInfoEnabled())
    qCInfo(lcZk).noquote() << "zk: comando" << t_->peticion() << "falló:" << codigo << TextoError(codigo);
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

// ---- requests -------------------------------------------------------------------------

bool CZKEM::solicita(quint16 comando, const QByteArray& datos, Paquete& respuesta, int ms) {
  // True means that a reply arrived, not that the terminal accepted: callers must still look at
  // respuesta.comando. A negative ms selects the normal command timeout.
  if (t_->solicita(comando, datos, respuesta, ms < 0 ? tComando_ : ms)) return true;
  perdida();
  return false;
}

// Unlike solicita, a failure here neither closes the session nor sets the error code; that is left
// to the caller.
bool CZKEM::recibe(quint16 id, Paquete& p, int ms) { return t_->recibe(id, p, ms); }

// Drops the link without telling the terminal and leaves ultimoError_ alone, so callers can set
// their own reason afterwards.
void CZKEM::cierraSocket() {
  t_->cierra();
  conectado_ = false;
}

void CZKEM::perdida() {
  // No answer in time, or the link broke: the session is over.
  cierraSocket();
  ultimoError_ = ErrComunicacion;
}

// Serves commands where only acceptance matters; data in the reply is discarded.
bool CZKEM::ordena(quint16 comando, const QByteArray& datos) {
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(comando, datos, r)) return false;
  if (r.comando == ack::OK || r.comando == ack::DATA) return exito();
  return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
}

void CZKEM::despachaEventos() {
  // Cleared before the loop, so an event that arrives while a handler runs can queue another pass.
  despachoPendiente_ = false;
  // A handler may delete this object; stop then.
  const QPointer<CZKEM> vivo(this);
  while (vivo && !t_->eventos().empty()) {
    // The packet is taken off the queue before any signal is emitted, so a handler that re-enters
    // the event loop cannot get the same event twice.
    const Paquete p = std::move(t_->eventos().front());
    t_->eventos().pop_front();
    // In event packets the session field carries the event code.
    if (p.sesion == evento::VERIFY) {
      uint32_t numero = 0;
      if (decodificaEventoVerifica(p.datos, numero)) emit OnVerify(int(numero));
    } else if (p.sesion == evento::ATTLOG) {
      EventoChecada e;
      if (!decodificaEventoChecada(p.datos, e)) continue;
      QString id;
      // The user is named by the best data present: the text id, then the number, and last the
      // slot number translated by numeroDeUid. That translation is why RegEvent loads the users on
      // some units.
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

// ---- session -----------------------------------------------------------------------

bool CZKEM::SetCommPassword(int clave) {
  // Only stored here, with negatives turned into 0. It is used by the next Connect_Net if the
  // terminal asks for authentication.
  clave_ = std::max(clave, 0);
  return true;
}

bool CZKEM::Connect_Net(const QString& ip, int puerto) {
  // The old session is closed first, while its state is still intact; everything cached below
  // belongs to the previous terminal and must not survive into the new one.
  Disconnect();
  t_->reinicia();
  tft_.reset();
  algoritmo_.reset();
  tamanoSms_ = 0;
  usuariosLeidos_ = false;
  usuarios_.clear();
  pin2PorUid_.clear();
  asistencia_.clear();
  operaciones_.clear();
  posAsist_ = posOper_ = posUsuario_ = 0;
  tarjetaPendiente_.reset();
  tarjetaLeida_.clear();

  // Only literal IP addresses pass; a host name is refused without touching the network.
  if (QHostAddress(ip).isNull()) return falla(ErrSinConexion);
  // Each step below gets this whole time, so a silent terminal can hold the call for several times
  // its value.
  const int espera = tConexion_;
  Paquete r;
  bool respondio = t_->abreTcp(ip, puerto, espera) && solicita(cmd::CONNECT, {}, r, espera);
  if (!respondio) {
    // A unit that offers only UDP is reached on the same port over UDP.
    cierraSocket();
    t_->reinicia();
    respondio = t_->abreUdp(ip, puerto, espera) && solicita(cmd::CONNECT, {}, r, espera);
  }
  if (!respondio) {
    cierraSocket();
    // Set after the close because a failed solicita has already left ErrComunicacion; the caller
    // sees a failed connection instead of a lost one.
    return falla(ErrSinConexion);
  }
  if (r.comando == ack::UNAUTH) {
    // The session number must be stored before the AUTH request, since claveAuth mixes it with the
    // password.
    t_->ponSesion(r.sesion);
    if (!solicita(cmd::AUTH, claveAuth(uint32_t(clave_), t_->sesion()), r, espera)) {
      cierraSocket();
      return falla(ErrSinConexion);
    }
    if (r.comando == ack::UNAUTH) {
      // Sent with envia, so no reply is awaited. The cast wraps the id from 65535 to 0.
      t_->envia(cmd::EXIT, {}, quint16(t_->ultimoId() + 1));
      t_->vacia();
      cierraSocket();
      return falla(ErrClave);
    }
    if (r.comando != ack::OK) {
      cierraSocket();
      return falla(ErrSinConexion);
    }
  } else if (r.comando == ack::OK) {
    t_->ponSesion(r.sesion);
  } else {
    cierraSocket();
    return falla(ErrSinConexion);
  }
  // Set only once the handshake is complete, so Disconnect sends EXIT only for sessions that were
  // really opened.
  conectado_ = true;
  qCInfo(lcZk).noquote() << "zk: sesión" << t_->sesion() << "abierta con" << ip
                         << (t_->porUdp() ? "por UDP" : "por TCP");
  return exito();
}

// Always fails, yet it still closes any session that was open.
bool CZKEM::Connect_USB(int) {
  Disconnect();
  return falla(ErrSinUSB);
}

void CZKEM::Disconnect() {
  if (conectado_) {
    qCInfo(lcZk) << "zk: sesión" << t_->sesion() << "cerrada";
    // Closing keeps the reason of an earlier failure readable.
    const int error = ultimoError_;
    Paquete r;
    // The wait is capped at one second: a 5000 ms command timeout becomes 1000, while 300 stays
    // 300. The result is ignored because the socket is closed either way.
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
  // A refused option leaves the session open, so callers can tell it from a lost link by checking
  // conectado_.
  if (r.comando != ack::OK) return falla(ErrSinDatos);
  QByteArray leido, v;
  if (!decodificaOpcion(r.datos, leido, v)) return falla(ErrFormato);
  valor = QString::fromLatin1(v);
  return exito();
}

bool CZKEM::escribeOpcion(const QString& nombre, const QString& valor) {
  // The refresh is sent only if the write was accepted. If the refresh then fails, the result is
  // false although the terminal has already taken the value.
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

// The answer is cached in tft_ until the next Connect_Net. A terminal that refuses the option
// counts as not TFT and that is cached too, but a lost link returns false without caching, since
// nothing was learned.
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
  // Clears the error a refused option may have left. False can mean either "not TFT" or a failure,
  // and GetLastError tells them apart.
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
  // The text ends at the first zero byte, or at the end of the data if there is none.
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
  // Even these fixed answers need an open session, because the connection check comes first.
  if (infoFija(item, valor)) return exito();
  const auto it = opcionesInfo().constFind(item);
  if (it == opcionesInfo().constEnd()) return falla(ErrParametro);
  QString texto;
  if (!opcion(QString::fromLatin1(*it), texto)) return false;
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) return falla(ErrSinDatos);
  // Item 9 is converted to an index, so an option text of "115200" gives 7; other items return the
  // number as read.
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
  // Gives 0 without a card reader, 1 for a card-only unit and 2 when cards are one method among
  // others. Refused or non-numeric options count as 0.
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
  // The time travels as one packed 32-bit little-endian number.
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
  // Dates that do not exist, such as 29 February 2023, have been refused by this point, so only
  // real times are packed.
  return ordena(cmd::SET_TIME, u32(empacaHora(HoraZk{anio, mes, dia, hora, minuto, segundo})));
}

bool CZKEM::SetDeviceCommPwd(int, int clave) {
  if (!requiereConexion()) return false;
  if (clave < 0) return falla(ErrParametro);
  // Changes the password in the terminal only; clave_ keeps its value, so SetCommPassword must be
  // called with the new one before reconnecting.
  return escribeOpcion(QStringLiteral("COMKey"), QString::number(clave));
}

// ---- live events ------------------------------------------------------------------------------

bool CZKEM::RegEvent(int, int mascara) {
  if (!ordena(cmd::REG_EVENT, zk::u32(uint32_t(mascara)))) return false;
  // Black-and-white units report punches by slot number: keep the user numbers at hand.
  if (!esTFT() && conectado_) cargaUsuarios();
  // Registration has already been accepted, so a refused platform option or user load does not
  // make the call fail; only a lost link does.
  return conectado_ ? exito() : false;
}

bool CZKEM::StartIdentify() { return ordena(cmd::STARTVERIFY); }

bool CZKEM::CancelOperation() { return ordena(cmd::CANCELCAPTURE); }

}  // namespace tornix
