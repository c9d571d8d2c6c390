/*
 * Opens a terminal session, reads the facts that describe the machine, and wraps the SDK calls for
 * users, fingerprint templates and faces. AbreConHechos ties the first two steps together:
 * AbreTerminal finds the key and connects, then LeeHechos fills the facts requested. Callers hand
 * those facts (TFT or not, firmware number, algorithm) to the later functions, which choose the
 * SDK call from them. The SDK keeps its last error as state, so UltimoError has to follow the
 * refused call directly.
 */
#include "ConexionTerminal.h"

#include "terminales/TerminalEnroll.h"
#include "shared/Tools.h"
#include "terminales/UsuarioTerminal.h"

namespace tornix::enroll {

double NumeroFirmware(const QString& texto) {
  const qsizetype punto = texto.indexOf(QLatin1Char('.'));
  QString numero;
  if (punto < 0) {
    numero = texto.left(3);
  } else {
    qsizetype inicio = punto;
    while (inicio > 0 && texto.at(inicio - 1).isDigit()) --inicio;
    // Without digits before the dot the character before it starts the number, as ever.
    if (inicio == punto && punto > 0) --inicio;
    // In "Ver 6.60 Apr 28 2015" the dot is at 5 and `inicio` walks back to 4, so mid(4, 3) takes
    // "6.6"; in "Ver 10.2" mid(4, 4) takes "10.2". Further decimals are dropped: 6.65 also gives
    // 6.6.
    numero = texto.mid(inicio, punto - inicio + 2);
  }
  bool ok = false;
  const double v = numero.toDouble(&ok);
  return ok ? v : 0;
}

int AlgoritmoDeTexto(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// QString::number drops trailing zeros, so 7.0 is written "7".
QString TextoFirmware(double firmware) { return QString::number(firmware); }

// Facts whose bit is missing from `que` keep what `h` held before, so a reused struct can mix old
// and new values.
void LeeHechos(CZKEM& zk, HechosTerminal& h, unsigned que) {
  if (que & hModelo) zk.GetProductCode(1, h.Modelo);
  if (que & hSerial) zk.GetSerialNumber(1, h.Serial);
  if (que & hRostro) {
    // Starts below zero so that a call that leaves it untouched counts as no face support.
    int valor = -1;
    zk.GetDeviceStatus(1, 22, valor);
    h.isIFace = valor > 0;
  }
  if (que & hAlgoritmo) {
    // Emptied first, so that a failed read does not leave an earlier text to be parsed again as
    // the algorithm.
    h.AlgoritmoTexto.clear();
    zk.GetSysOption(1, QStringLiteral("~ZKFPVersion"), h.AlgoritmoTexto);
    h.ZKAlgoritmo = AlgoritmoDeTexto(h.AlgoritmoTexto);
  }
  if (que & hSDK) zk.GetSDKVersion(h.EngineVersion);
  if (que & hFirmware) {
    zk.GetFirmwareVersion(1, h.ProductVersion);
    h.FirmwareVersion = NumeroFirmware(h.ProductVersion);
  }
  if (que & hTFT) h.isTFTMachine = zk.IsTFTMachine(1);
  if (que & hTarjeta) {
    h.CardFun = 0;
    h.cardFunLeida = zk.GetCardFun(1, h.CardFun);
    // A refused call counts as 0 whatever it left in the variable, which makes LeeTarjetas()
    // false.
    if (!h.cardFunLeida) h.CardFun = 0;
  }
}

QString TextoFallaConexion(int codigo, const QString& ipEnTexto) {
  if (codigo == CZKEM::ErrClave) return QStringLiteral("Terminal protegida por password de seguridad");
  const QString ip = ipEnTexto.isEmpty() ? QString() : QLatin1Char(' ') + ipEnTexto;
  return TextoFallaTerminal(QStringLiteral("No se pudo establecer la conexión con la terminal") + ip, codigo);
}

void RegistraFallaConexion(const QString& contexto, const QString& texto, int estacion, const QString& ip) {
  Bitacora(contexto, texto + QStringLiteral("|%1|").arg(estacion) + ip);
}

SesionTerminal::Resultado AbreTerminal(SesionTerminal& sesion, const QSqlDatabase& db, const Apertura& a,
                                       QString& falla) {
  int clave = 0;
  if (a.usb) {
    clave = SesionTerminal::ClaveDeTexto(a.claveUSB);
  } else {
    const auto r = enrol::TraePassword(db, a.estacion);
    // A failed read does not stop the opening: the connection is still tried, with key 0.
    if (!r) Bitacora(a.contexto, QStringLiteral("Error al leer la tabla|Error: "), r.error());
    clave = r.valorO(0);
  }
  const SesionTerminal::Resultado r = a.usb ? sesion.ConectaUSB(clave) : sesion.Conecta(a.ip, clave);
  if (r == SesionTerminal::Resultado::Conectada) return r;
  // `falla` is written only on this path; after a successful connection it keeps what the caller
  // had in it.
  falla = TextoFallaConexion(sesion.CodigoError());
  if (a.registraFalla) RegistraFallaConexion(a.contexto, falla, a.estacion, a.ip);
  return r;
}

SesionAbierta AbreConHechos(SesionTerminal& sesion, const QSqlDatabase& db, const Apertura& a, unsigned que) {
  SesionAbierta s;
  if (AbreTerminal(sesion, db, a, s.falla) != SesionTerminal::Resultado::Conectada) return s;
  s.conectada = true;
  LeeHechos(sesion.zk(), s.hechos, que);
  return s;
}

QString TextoResultado(ResultadoTerminal r) {
  switch (r) {
    case ResultadoTerminal::Actualizada: return QStringLiteral("Actualizada");
    case ResultadoTerminal::Inconclusa: return QStringLiteral("Proceso inconluso");
    case ResultadoTerminal::ClaveRechazada: return QStringLiteral("Terminal protegida por password");
    case ResultadoTerminal::Error: return QStringLiteral("Error, consulte bitácora");
    case ResultadoTerminal::SinControlAcceso: return QStringLiteral("Esta terminal no soporta Zonas Horarias");
    case ResultadoTerminal::ConErrores: return QStringLiteral("Actualizada (hubo errores, consulte la bitácora)");
  }
  // Reached only by a value outside the enum, such as 2 cast to it.
  return {};
}

Deshabilitado::Deshabilitado(CZKEM& zk, bool refrescar) : zk_(zk), refrescar_(refrescar) { zk_.EnableDevice(1, false); }

Deshabilitado::~Deshabilitado() {
  // With the link gone there is no terminal to restore, so both calls are skipped. Otherwise the
  // refresh runs while the terminal is still disabled. The CZKEM is held by reference and must
  // outlive this object.
  if (!zk_.Conectado()) return;
  if (refrescar_) zk_.RefreshData(1);
  zk_.EnableDevice(1, true);
}

namespace {
// A read that answered false: no such template, or a broken link.
Lectura fallo(CZKEM& zk) {
  // The code is taken before another SDK call can replace it. A closed connection or either of the
  // two link errors gives Fallida; other codes give Ausente.
  const int codigo = UltimoError(zk);
  return !zk.Conectado() || codigo == CZKEM::ErrComunicacion || codigo == CZKEM::ErrNoConectado ? Lectura::Fallida
                                                                                                : Lectura::Ausente;
}
}  // namespace

int UltimoError(CZKEM& zk) {
  int codigo = 0;
  zk.GetLastError(codigo);
  return codigo;
}

Lectura LeePlantilla(CZKEM& zk, bool tft, int algoritmo, int id, int dedo, QString& plantilla) {
  const QString ids = QString::number(id);
  QString tmp;
  int largo = 0;
  bool ok;
  // Algorithm 10 is tested first and uses the extended call on both machine kinds. A TFT terminal
  // with an algorithm other than 9 or 10 falls to the last branch, which takes the ID as a number.
  if (algoritmo == 10) {
    int flag = 0;
    ok = zk.GetUserTmpExStr(1, ids, dedo, flag, tmp, largo);
  } else if (tft && algoritmo == 9) {
    ok = zk.SSR_GetUserTmpStr(1, ids, dedo, tmp, largo);
  } else {
    ok = zk.GetUserTmpStr(1, id, dedo, tmp, largo);
  }
  // `plantilla` is assigned only after a good read, so the caller's text survives both failures.
  if (!ok) return fallo(zk);
  plantilla = tmp;
  return Lectura::Leida;
}

bool EscribePlantilla(CZKEM& zk, bool tft, double firmware, int algoritmo, int id, int dedo, const QString& plantilla) {
  const QString ids = QString::number(id);
  if (tft) {
    // On TFT the firmware decides and `algoritmo` is not looked at. NumeroFirmware parses "6.6" to
    // the same double as this literal, so firmware 6.60 passes the test; an unreadable firmware,
    // 0, takes the other call.
    if (firmware >= 6.6) return zk.SetUserTmpExStr(1, ids, dedo, 1, plantilla);
    return zk.SSR_SetUserTmpStr(1, ids, dedo, plantilla);
  }
  if (algoritmo == 10) return zk.SetUserTmpExStr(1, ids, dedo, 1, plantilla);
  return zk.SetUserTmpStr(1, id, dedo, plantilla);
}

bool BorraPlantilla(CZKEM& zk, bool tft, int id, int dedo) {
  return tft ? zk.SSR_DelUserTmpExt(1, QString::number(id), dedo) : zk.DelUserTmp(1, id, dedo);
}

Lectura LeeRostro(CZKEM& zk, int id, QString& rostro) {
  QString tmp;
  int largo = 0;
  if (!zk.GetUserFaceStr(1, QString::number(id), usuarios::kIndiceRostro, tmp, largo)) return fallo(zk);
  rostro = tmp;
  return Lectura::Leida;
}

bool EscribeUsuario(CZKEM& zk, bool tft, int id, const QString& nombre, const QString& password, int privilegio,
                    bool habilitado) {
  return tft ? zk.SSR_SetUserInfo(1, QString::number(id), nombre, password, privilegio, habilitado)
             : zk.SetUserInfo(1, id, nombre, password, privilegio, habilitado);
}

bool BorraUsuario(CZKEM& zk, bool tft, int id) {
  return tft ? zk.SSR_DeleteEnrollData(1, QString::number(id), 12) : zk.DeleteEnrollData(1, id, 1, 12);
}

Resultado<QVector<UsuarioLeido>> LeeUsuarios(CZKEM& zk, bool tft, bool conTarjeta) {
  if (!zk.ReadAllUserID(1)) {
    const int codigo = UltimoError(zk);
    // A terminal without users answers "no data".
    if (codigo == CZKEM::ErrSinDatos && zk.Conectado()) return QVector<UsuarioLeido>();
    return Error{CZKEM::TextoError(codigo)};
  }
  QVector<UsuarioLeido> lista;
  for (;;) {
    // A new record each turn, so a card number that is not read stays empty instead of repeating
    // the previous user's.
    UsuarioLeido u;
    bool ok;
    if (tft) {
      QString id;
      ok = zk.SSR_GetAllUserInfo(1, id, u.nombre, u.password, u.privilegio, u.habilitado);
      u.id = id.trimmed().toInt();
    } else {
      ok = zk.GetAllUserInfo(1, u.id, u.nombre, u.password, u.privilegio, u.habilitado);
    }
    if (!ok) break;
    // The call takes no ID: it refers to the user just fetched, so it must come before the next
    // fetch.
    if (conTarjeta) zk.GetStrCardNumber(u.tarjeta);
    lista << u;
  }
  return lista;
}

}  // namespace tornix::enroll
