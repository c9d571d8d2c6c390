#include "EstadoTerminal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace tornix::zk {

namespace {

QString horaTexto(uint32_t empacada) {
  const HoraZk h = desempacaHora(empacada);
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", h.anio, h.mes, h.dia, h.hora, h.minuto, h.segundo);
}

bool horaDeTexto(const QString& t, uint32_t& out) {
  // Parsed by hand: packed times may hold days no calendar has (Feb 30).
  const QStringList p = t.split(QRegularExpression("[- :]"));
  if (p.size() != 6) return false;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    v[i] = p[i].toInt(&ok);
    if (!ok) return false;
  }
  if (v[0] < 2000 || v[0] > 2099 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 || v[3] > 23 ||
      v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59)
    return false;
  out = empacaHora(HoraZk{v[0], v[1], v[2], v[3], v[4], v[5]});
  return true;
}

QByteArray latin1(const QJsonValue& v) { return v.toString().toLatin1(); }

bool esNumero(const QString& s, uint32_t& n) {
  bool ok = false;
  n = s.toUInt(&ok);
  return ok;
}

}  // namespace

EstadoTerminal EstadoTerminal::nuevo(Generacion g, bool extendido) {
  EstadoTerminal e;
  e.generacion = g;
  e.extendido = g == Generacion::BW && extendido;
  const bool tft = g == Generacion::TFT;
  e.firmware = tft ? "Ver 6.60 Apr 28 2015" : "Ver 6.4.1(build 99) Mar 3 2011";
  e.opciones = {
      {"~SerialNumber", tft ? "EMU0000001" : "EMB0000001"},
      {"~DeviceName", tft ? "T-100" : "B-20"},
      {"~Platform", tft ? "ZEM560_TFT" : "ZEM510"},
      {"~OEMVendor", "Tornix Emulado"},
      {"~ProductTime", "2015-04-28 10:00:00"},
      {"~ZKFPVersion", "10"},
      {"~PIN2Width", tft ? "9" : "9"},
      {"~IsABCPinEnable", tft ? "1" : "0"},
      {"IsSupportABCPin", tft ? "1" : "0"},
      {"~ExtendFmt", e.extendido ? "1" : "0"},
      {"~IsOnlyRFMachine", "0"},
      {"~RFCardOn", "1"},
      {"~LockFunOn", "15"},
      {"~OS", "1"},
      {"COMKey", "0"},
      {"DeviceID", "1"},
      {"Language", "1"},
      {"IdleMinute", "0"},
      {"LockOn", "150"},
      {"AlarmAttLog", "99"},
      {"AlarmOpLog", "99"},
      {"AlarmReRec", "0"},
      {"RS232BaudRate", "3"},
      {"NetworkOn", "1"},
      {"RS232On", "0"},
      {"RS485On", "0"},
      {"VoiceOn", "1"},
      {"MSpeed", "1"},
      {"IdlePower", "88"},
      {"AutoPowerOff", "255"},
      {"AutoPowerOn", "255"},
      {"AutoPowerSuspend", "255"},
      {"AutoAlarm1", "65535"},
      {"MThreshold", "35"},
      {"EThreshold", "45"},
      {"VThreshold", "15"},
      {"ShowScore", "0"},
      {"UnlockPerson", "1"},
      {"OnlyPINCard", "0"},
      {"HiSpeedNet", "8"},
      {"MustEnroll", "1"},
      {"TOState", "10"},
      {"TOPin", "10"},
      {"TOMenu", "60"},
      {"DtFmt", "0"},
      {"Must1To1", "0"},
      {"AS1", "-1"},
      {"WGFailedID", "0"},
      {"WGDuressID", "0"},
      {"WGSiteCode", "0"},
      {"WGPulseWidth", "100"},
      {"WGPulseInterval", "1000"},
      {"~RFSStart", "0"},
      {"~RFSLen", "0"},
      {"~RFFPC", "0"},
      {"~ShowState", "1"},
      {"TCPPort", "4370"},
      {"UDPPort", "4370"},
      {"WorkCode", "0"},
      {"MAC", "00:17:61:00:00:01"},
      {"IPAddress", "127.0.0.2"},
      {"NetMask", "255.0.0.0"},
      {"GATEIPAddress", "127.0.0.1"},
  };
  return e;
}

FormatoChecada EstadoTerminal::formato() const {
  if (generacion == Generacion::TFT) return FormatoChecada::TFT40;
  if (!extendido) return FormatoChecada::BW8;
  return invertido16 ? FormatoChecada::BW16Invertido : FormatoChecada::BW16;
}

const Usuario* EstadoTerminal::usuarioPorUid(uint16_t uid) const {
  auto it =
      std::lower_bound(usuarios.begin(), usuarios.end(), uid, [](const Usuario& u, uint16_t v) { return u.uid < v; });
  return it != usuarios.end() && it->uid == uid ? &*it : nullptr;
}

const Usuario* EstadoTerminal::usuarioPorId(const QString& id) const {
  const QByteArray b = id.toLatin1();
  uint32_t n = 0;
  const bool numerico = esNumero(id, n);
  for (const Usuario& u : usuarios) {
    if (generacion == Generacion::TFT ? u.id == b : (numerico && u.pin2 == n)) return &u;
  }
  return nullptr;
}

void EstadoTerminal::ponUsuario(const Usuario& u) {
  auto it =
      std::lower_bound(usuarios.begin(), usuarios.end(), u.uid, [](const Usuario& x, uint16_t v) { return x.uid < v; });
  if (it != usuarios.end() && it->uid == u.uid)
    *it = u;
  else
    usuarios.insert(it, u);
}

bool EstadoTerminal::quitaUsuario(uint16_t uid) {
  auto it =
      std::lower_bound(usuarios.begin(), usuarios.end(), uid, [](const Usuario& x, uint16_t v) { return x.uid < v; });
  if (it == usuarios.end() || it->uid != uid) return false;
  usuarios.erase(it);
  return true;
}

uint16_t EstadoTerminal::uidLibre() const {
  uint32_t esperado = 1;
  for (const Usuario& u : usuarios) {
    if (u.uid > esperado) break;
    if (u.uid == esperado) ++esperado;
  }
  return esperado <= 65534 ? uint16_t(esperado) : 0;
}

Checada EstadoTerminal::checada(const QString& id, uint8_t verificacion, uint8_t estado, const QDateTime& hora,
                                uint32_t workCode) const {
  Checada c;
  c.verificacion = verificacion;
  c.estado = estado;
  c.hora = empacaHora(hora);
  c.workCode = workCode;
  c.reservado = 0xFF;
  if (const Usuario* u = usuarioPorId(id)) {
    c.uid = u->uid;
    c.numero = generacion == Generacion::BW ? (u->pin2 ? u->pin2 : u->uid) : id.toUInt();
    c.id = IdTexto::de(generacion == Generacion::TFT ? u->id : QByteArray::number(c.numero));
  } else {
    c.numero = id.toUInt();
    c.id = IdTexto::de(id);
  }
  return c;
}

Contadores EstadoTerminal::contadores() const {
  Contadores c;
  c.n = rostros ? 23 : 20;
  uint32_t admins = 0, conPassword = 0;
  for (const Usuario& u : usuarios) {
    if (u.privilegio & 0x0E) ++admins;
    if (!u.password.isEmpty()) ++conPassword;
  }
  const uint32_t huellas = uint32_t(otros.value("huellas").toArray().size());
  const uint32_t caras = uint32_t(otros.value("rostros").toArray().size());
  auto libre = [](uint32_t cap, size_t usados) { return cap > usados ? cap - uint32_t(usados) : 0u; };
  c.v[contador::USUARIOS] = uint32_t(usuarios.size());
  c.v[contador::HUELLAS] = huellas;
  c.v[contador::ASISTENCIA] = uint32_t(asistencia.size());
  c.v[contador::OPERACIONES] = uint32_t(operaciones.size());
  c.v[contador::ADMINISTRADORES] = admins;
  c.v[contador::CON_PASSWORD] = conPassword;
  c.v[contador::CAP_HUELLAS] = capHuellas;
  c.v[contador::CAP_USUARIOS] = capUsuarios;
  c.v[contador::CAP_ASISTENCIA] = capAsistencia;
  c.v[contador::HUELLAS_LIBRES] = libre(capHuellas, huellas);
  c.v[contador::USUARIOS_LIBRES] = libre(capUsuarios, usuarios.size());
  c.v[contador::ASISTENCIA_LIBRE] = libre(capAsistencia, asistencia.size());
  if (rostros) {
    c.v[contador::ROSTROS] = caras;
    c.v[contador::CAP_ROSTROS] = capRostros;
  }
  return c;
}

// ---- JSON ----------------------------------------------------------------------

QJsonObject EstadoTerminal::aJson() const {
  QJsonObject o = otros;
  o["generacion"] = generacion == Generacion::TFT ? "TFT" : "BW";
  o["extendido"] = extendido;
  o["invertido16"] = invertido16;
  o["rostros"] = rostros;
  o["firmware"] = QString::fromLatin1(firmware);
  o["desfaseReloj"] = double(desfaseReloj);
  QJsonObject op;
  for (auto it = opciones.cbegin(); it != opciones.cend(); ++it)
    op[QString::fromLatin1(it.key())] = QString::fromLatin1(it.value());
  o["opciones"] = op;
  o["capacidad"] = QJsonObject{{"usuarios", double(capUsuarios)},
                               {"huellas", double(capHuellas)},
                               {"asistencia", double(capAsistencia)},
                               {"rostros", double(capRostros)}};
  QJsonArray us;
  for (const Usuario& u : usuarios) {
    QJsonObject j{{"uid", u.uid},
                  {"id", u.idUsuario(generacion)},
                  {"nombre", QString::fromLatin1(u.nombre)},
                  {"password", QString::fromLatin1(u.password)},
                  {"privilegio", u.privilegio},
                  {"tarjeta", double(u.tarjeta)},
                  {"grupo", u.grupo},
                  {"zonas", u.zonas}};
    if (generacion == Generacion::TFT) j["tz"] = QJsonArray{u.tz1, u.tz2, u.tz3};
    us.append(j);
  }
  o["usuarios"] = us;
  QJsonArray as;
  for (const Checada& c : asistencia) {
    const QString id = generacion == Generacion::TFT ? c.id.texto() : QString::number(c.numero);
    as.append(QJsonArray{c.uid, id, c.verificacion, c.estado, horaTexto(c.hora), double(c.workCode)});
  }
  o["asistencia"] = as;
  QJsonArray ops;
  for (const Operacion& p : operaciones)
    ops.append(QJsonArray{p.admin, p.operacion, horaTexto(p.hora), p.p1, p.p2, p.p3, p.p4});
  o["operaciones"] = ops;
  return o;
}

bool EstadoTerminal::deJson(const QJsonObject& o, EstadoTerminal& out, QString* error) {
  auto falla = [error](const QString& m) {
    if (error) *error = m;
    return false;
  };
  const QString gen = o.value("generacion").toString("TFT");
  if (gen != "TFT" && gen != "BW") return falla(QStringLiteral("generación desconocida: %1").arg(gen));
  EstadoTerminal e = nuevo(gen == "TFT" ? Generacion::TFT : Generacion::BW, o.value("extendido").toBool());
  e.invertido16 = o.value("invertido16").toBool();
  e.rostros = o.value("rostros").toBool();
  if (o.contains("firmware")) e.firmware = latin1(o.value("firmware"));
  e.desfaseReloj = qint64(o.value("desfaseReloj").toDouble());
  const QJsonObject op = o.value("opciones").toObject();
  for (auto it = op.begin(); it != op.end(); ++it) {
    const QJsonValue v = it.value();
    e.opciones[it.key().toLatin1()] = v.isDouble() ? QByteArray::number(qint64(v.toDouble())) : latin1(v);
  }
  if (e.generacion == Generacion::BW) e.opciones["~ExtendFmt"] = e.extendido ? "1" : "0";
  const QJsonObject cap = o.value("capacidad").toObject();
  e.capUsuarios = uint32_t(cap.value("usuarios").toDouble(e.capUsuarios));
  e.capHuellas = uint32_t(cap.value("huellas").toDouble(e.capHuellas));
  e.capAsistencia = uint32_t(cap.value("asistencia").toDouble(e.capAsistencia));
  e.capRostros = uint32_t(cap.value("rostros").toDouble(e.capRostros));

  const QJsonArray us = o.value("usuarios").toArray();
  e.usuarios.reserve(size_t(us.size()));
  for (const QJsonValue& v : us) {
    const QJsonObject j = v.toObject();
    Usuario u;
    const int uid = j.value("uid").toInt();
    if (uid < 1 || uid > 65534) return falla(QStringLiteral("usuario con uid fuera de rango: %1").arg(uid));
    if (e.usuarioPorUid(uint16_t(uid))) return falla(QStringLiteral("uid repetido: %1").arg(uid));
    u.uid = uint16_t(uid);
    const QString id = j.value("id").toVariant().toString();
    if (e.generacion == Generacion::TFT) {
      if (id.isEmpty()) return falla(QStringLiteral("usuario %1 sin ID").arg(uid));
      u.id = id.toLatin1();
    } else {
      uint32_t n = 0;
      if (!id.isEmpty() && !esNumero(id, n)) return falla(QStringLiteral("ID no numérico: %1").arg(id));
      u.pin2 = id.isEmpty() ? u.uid : n;
    }
    u.nombre = latin1(j.value("nombre"));
    u.password = latin1(j.value("password"));
    u.privilegio = uint8_t(j.value("privilegio").toInt());
    u.tarjeta = uint64_t(j.value("tarjeta").toDouble());
    u.grupo = uint8_t(j.value("grupo").toInt(1));
    u.zonas = uint16_t(j.value("zonas").toInt());
    const QJsonArray tz = j.value("tz").toArray();
    u.tz1 = uint16_t(tz.at(0).toInt());
    u.tz2 = uint16_t(tz.at(1).toInt());
    u.tz3 = uint16_t(tz.at(2).toInt());
    e.ponUsuario(u);
  }

  const QJsonArray as = o.value("asistencia").toArray();
  e.asistencia.reserve(size_t(as.size()));
  for (const QJsonValue& v : as) {
    const QJsonArray a = v.toArray();
    uint32_t hora = 0;
    if (a.size() < 5 || !horaDeTexto(a.at(4).toString(), hora))
      return falla(QStringLiteral("checada inválida en la posición %1").arg(e.asistencia.size()));
    Checada c;
    c.uid = uint16_t(a.at(0).toInt());
    const QString id = a.at(1).toVariant().toString();
    c.id = IdTexto::de(id);
    c.numero = id.toUInt();
    c.verificacion = uint8_t(a.at(2).toInt());
    c.estado = uint8_t(a.at(3).toInt());
    c.hora = hora;
    c.workCode = uint32_t(a.at(5).toDouble());
    c.reservado = 0xFF;
    e.asistencia.push_back(c);
  }

  const QJsonArray ops = o.value("operaciones").toArray();
  e.operaciones.reserve(size_t(ops.size()));
  for (const QJsonValue& v : ops) {
    const QJsonArray a = v.toArray();
    uint32_t hora = 0;
    if (a.size() < 7 || !horaDeTexto(a.at(2).toString(), hora))
      return falla(QStringLiteral("operación inválida en la posición %1").arg(e.operaciones.size()));
    e.operaciones.push_back({uint16_t(a.at(0).toInt()), uint8_t(a.at(1).toInt()), hora, uint16_t(a.at(3).toInt()),
                             uint16_t(a.at(4).toInt()), uint16_t(a.at(5).toInt()), uint16_t(a.at(6).toInt())});
  }

  static const QStringList kPropias = {"generacion", "extendido",    "invertido16", "rostros",
                                       "firmware",   "desfaseReloj", "opciones",    "capacidad",
                                       "usuarios",   "asistencia",   "operaciones"};
  for (auto it = o.begin(); it != o.end(); ++it)
    if (!kPropias.contains(it.key())) e.otros[it.key()] = it.value();
  out = std::move(e);
  return true;
}

bool EstadoTerminal::guarda(const QString& ruta, QString* error) const {
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("no se puede escribir %1: %2").arg(ruta, f.errorString());
    return false;
  }
  f.write(QJsonDocument(aJson()).toJson(QJsonDocument::Indented));
  if (!f.commit()) {
    if (error) *error = QStringLiteral("no se puede escribir %1: %2").arg(ruta, f.errorString());
    return false;
  }
  return true;
}

bool EstadoTerminal::carga(const QString& ruta, EstadoTerminal& out, QString* error) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("no se puede leer %1: %2").arg(ruta, f.errorString());
    return false;
  }
  QJsonParseError pe;
  const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &pe);
  if (!d.isObject()) {
    if (error) *error = QStringLiteral("%1 no es un estado válido: %2").arg(ruta, pe.errorString());
    return false;
  }
  QString err;
  if (!deJson(d.object(), out, &err)) {
    if (error) *error = QStringLiteral("%1: %2").arg(ruta, err);
    return false;
  }
  return true;
}

// ---- generated data -------------------------------------------------------------

void EstadoTerminal::generaUsuarios(int n, int primerId) {
  for (int i = 0; i < n; ++i) {
    const uint16_t uid = uidLibre();
    if (!uid) return;
    Usuario u;
    u.uid = uid;
    const int id = primerId + i;
    // BW names hold 8 bytes.
    u.nombre = (generacion == Generacion::TFT ? QByteArray("Empleado ") : QByteArray("Emp ")) + QByteArray::number(id);
    u.privilegio = 0;
    u.grupo = 1;
    u.tarjeta = 0;
    if (generacion == Generacion::TFT)
      u.id = QByteArray::number(id);
    else
      u.pin2 = uint32_t(id);
    ponUsuario(u);
  }
}

void EstadoTerminal::generaChecadas(int porDia, int dias, const QDate& hasta) {
  if (porDia <= 0 || dias <= 0 || usuarios.empty()) return;
  asistencia.reserve(asistencia.size() + size_t(porDia) * size_t(dias) * usuarios.size());
  const int ventana = 12 * 3600;  // 07:00 .. 19:00
  for (int d = dias - 1; d >= 0; --d) {
    const QDate dia = hasta.addDays(-d);
    for (int k = 0; k < porDia; ++k) {
      for (const Usuario& u : usuarios) {
        // Spread the day's punches over the window, a few minutes apart per user.
        const int seg = 7 * 3600 + (ventana / porDia) * k + int(u.uid % 600);
        const QDateTime t(dia, QTime(0, 0).addSecs(seg));
        Checada c;
        c.uid = u.uid;
        c.numero = generacion == Generacion::BW ? (u.pin2 ? u.pin2 : u.uid) : u.id.toUInt();
        c.id = IdTexto::de(generacion == Generacion::TFT ? u.id : QByteArray::number(c.numero));
        c.verificacion = 1;
        c.estado = uint8_t(k % 2);
        c.hora = empacaHora(t);
        c.reservado = 0xFF;
        asistencia.push_back(c);
      }
    }
  }
  std::stable_sort(asistencia.begin(), asistencia.end(),
                   [](const Checada& a, const Checada& b) { return a.hora < b.hora; });
}

}  // namespace tornix::zk
