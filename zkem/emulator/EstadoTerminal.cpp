/*
 * Holds all the data of an emulated terminal and answers questions about it: users, templates,
 * faces, punches, operations, access settings, messages and options. The user list stays sorted by
 * uid because ponUsuario inserts in place; the binary searches and uidLibre depend on that order.
 * Single-template operations go through algoritmo(), which reads an option, so changing that
 * option changes which templates are seen. A state file is read on top of a factory state from
 * nuevo and handed over only when every section has passed. The generators fill in users, punches
 * and templates for trials. Nothing here locks, so callers sharing one object must serialise
 * access.
 */
#include "EstadoTerminal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace tornix::zk {

namespace {

// Writes the form horaDeTexto reads back, such as "2015-04-28 10:00:00".
QString horaTexto(uint32_t empacada) {
  const HoraZk h = desempacaHora(empacada);
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", h.anio, h.mes, h.dia, h.hora, h.minuto, h.segundo);
}

bool horaDeTexto(const QString& t, uint32_t& out) {
  // Parsed by hand: packed times may hold days no calendar has (Feb 30).
  const QStringList p = t.split(QRegularExpression("[- :]"));
  // The split must give exactly six fields, so a doubled space, which adds an empty one, is
  // refused. `out` is written only when the whole text passes.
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

// A JSON value that is not a string gives an empty array: a password written as the number 123
// loads as no password.
QByteArray latin1(const QJsonValue& v) { return v.toString().toLatin1(); }

// On failure n is 0. Values past 32 bits fail too, such as "4294967296".
bool esNumero(const QString& s, uint32_t& n) {
  bool ok = false;
  n = s.toUInt(&ok);
  return ok;
}

using Falla = std::function<bool(const QString&)>;

// One invalid character fails the whole text instead of being skipped. The decoded length is left
// for the caller to check.
bool base64(const QJsonValue& v, QByteArray& out) {
  auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return false;
  out = std::move(r.decoded);
  return true;
}

// Templates and faces of a state file.
bool biometriaDeJson(const QJsonObject& o, EstadoTerminal& e, const Falla& falla) {
  // i is the zero-based position named in the error message; it starts again for the faces.
  int i = 0;
  for (const QJsonValue& v : o.value("huellas").toArray()) {
    const QJsonObject j = v.toObject();
    // A missing uid reads as 0 and is refused below, while a missing algorithm means 9.
    const int uid = j.value("uid").toInt(), dedo = j.value("dedo").toInt(), alg = j.value("algoritmo").toInt(9);
    EstadoTerminal::Plantilla p;
    p.bandera = uint8_t(j.value("bandera").toInt(kHuellaNormal));
    // The ranges are checked on the ints, before the casts of the key: a uid of 65537 cast first
    // would pass as 1.
    if (uid < 1 || uid > 65534 || dedo < 0 || dedo >= kDedos || (alg != 9 && alg != 10) ||
        !base64(j.value("plantilla"), p.datos) || !plantillaAceptable(alg, p.datos))
      return falla(QStringLiteral("huella inválida en la posición %1").arg(i));
    // A repeated finger and algorithm replaces the earlier entry. Templates of both algorithms may
    // be loaded, though plantilla() finds only those of the current one. The user is not required
    // to exist.
    e.huellas[{uint16_t(uid), uint8_t(dedo), alg}] = p;
    ++i;
  }
  i = 0;
  for (const QJsonValue& v : o.value("caras").toArray()) {
    const QJsonObject j = v.toObject();
    const int uid = j.value("uid").toInt(), indice = j.value("indice").toInt();
    Rostro r;
    r.uid = uint16_t(uid);
    r.indice = uint8_t(indice);
    r.bandera = uint8_t(j.value("bandera").toInt(1));
    r.usado = j.value("usado").toInt();
    r.verificaciones = j.value("verificaciones").toInt();
    // The checks use the uncut ints, not the narrowed fields of r, and the decoded data must have
    // exactly the size of a face record.
    if (uid < 1 || uid > 65534 || indice < 0 || indice >= kMaxRostros || !base64(j.value("datos"), r.datos) ||
        r.datos.size() != kDatosRostro)
      return falla(QStringLiteral("rostro inválido en la posición %1").arg(i));
    e.caras[{r.uid, r.indice}] = r;
    ++i;
  }
  return true;
}

// Time zones, groups and short messages of a state file; a section present replaces the factory one.
bool accesoDeJson(const QJsonObject& o, EstadoTerminal& e, const Falla& falla) {
  // A section present but empty leaves no zones at all; an absent one keeps zone 1 from nuevo.
  // Groups work the same way.
  if (o.contains("zonasHorarias")) e.zonasHorarias.clear();
  for (const QJsonValue& v : o.value("zonasHorarias").toArray()) {
    const QJsonObject j = v.toObject();
    const int indice = j.value("indice").toInt();
    ZonaHoraria z;
    if (indice < 1 || indice > kMaxZonaHoraria || !zonaDeTexto(j.value("zh").toString(), z))
      return falla(QStringLiteral("zona horaria inválida: %1").arg(indice));
    e.zonasHorarias[indice] = z;
  }
  if (o.contains("grupos")) e.grupos.clear();
  for (const QJsonValue& v : o.value("grupos").toArray()) {
    const QJsonObject j = v.toObject();
    const int n = j.value("grupo").toInt();
    if (n < 1 || n > e.maxGrupo()) return falla(QStringLiteral("grupo inválido: %1").arg(n));
    GrupoZonas g;
    g.grupo = uint8_t(n);
    const QJsonArray tz = j.value("tz").toArray();
    // QJsonArray::at past the end gives an undefined value and toInt turns it into 0, so a short
    // or missing "tz" leaves the remaining zones at 0.
    for (int k = 0; k < 3; ++k) g.zonas[size_t(k)] = uint16_t(tz.at(k).toInt());
    // Keeps the low seven bits, so 129 loads as 1; the holiday flag has a field of its own.
    g.verificacion = uint8_t(j.value("verificacion").toInt() & 0x7F);
    g.festivos = j.value("festivos").toBool();
    e.grupos[n] = g;
  }
  if (o.contains("tamanoSms")) {
    // Only the two known message sizes pass. Without the key, the size nuevo chose for the
    // generation stays.
    e.tamanoSms = o.value("tamanoSms").toInt();
    if (e.tamanoSms != kSmsBW && e.tamanoSms != kSmsTFT)
      return falla(QStringLiteral("tamaño de mensaje inválido: %1").arg(e.tamanoSms));
  }
  for (const QJsonValue& v : o.value("sms").toArray()) {
    const QJsonObject j = v.toObject();
    Sms m;
    const int id = j.value("id").toInt();
    m.id = uint16_t(id);
    m.etiqueta = uint8_t(j.value("etiqueta").toInt(kSmsPublico));
    m.minutos = uint16_t(j.value("minutos").toInt());
    m.texto = latin1(j.value("texto"));
    const QString inicio = j.value("inicio").toString();
    // An empty start is legal and skips the parse; any other text must be a valid time.
    if (id < 1 || id > 65535 || (!inicio.isEmpty() && !horaDeTexto(inicio, m.inicio)))
      return falla(QStringLiteral("mensaje inválido: %1").arg(id));
    // aJson writes this value as an empty start, so the two directions agree.
    if (inicio.isEmpty()) m.inicio = kSmsSinLimite;
    e.mensajes[m.id] = m;
  }
  for (const QJsonValue& v : o.value("usuarioSms").toArray()) {
    const QJsonArray a = v.toArray();
    if (a.size() != 2) return falla(QStringLiteral("enlace de mensaje inválido"));
    // The pair is user uid, then message id. quitaUsuario relies on the uid coming first. Neither
    // is checked against the loaded users or messages.
    e.enlacesSms.insert({uint16_t(a.at(0).toInt()), uint16_t(a.at(1).toInt())});
  }
  return true;
}

}  // namespace

// The factory state, and also the base deJson starts from, so a default changed here also changes
// what files lacking that key load as. The lists of users, punches and templates are not filled.
EstadoTerminal EstadoTerminal::nuevo(Generacion g, bool extendido) {
  EstadoTerminal e;
  e.generacion = g;
  // The extended format exists only on BW; asking for it on TFT is ignored. It has to be settled
  // before the options, because "~ExtendFmt" is taken from it.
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
  // Factory access settings: zone 1 open all week, group 1 on zone 1.
  zonaDeTexto(QString(QStringLiteral("00002359")).repeated(7), e.zonasHorarias[1]);
  e.grupos[1] = GrupoZonas{1, {1, 0, 0}, 0, false};
  e.tamanoSms = tft ? kSmsTFT : kSmsBW;
  return e;
}

// The order of the tests sets the precedence: TFT ignores both flags, and invertido16 counts only
// on an extended BW unit.
FormatoChecada EstadoTerminal::formato() const {
  if (generacion == Generacion::TFT) return FormatoChecada::TFT40;
  if (!extendido) return FormatoChecada::BW8;
  return invertido16 ? FormatoChecada::BW16Invertido : FormatoChecada::BW16;
}

// Binary search, correct only while usuarios is sorted by uid. The pointer leads into the list, so
// it must not be kept across ponUsuario or quitaUsuario.
const Usuario* EstadoTerminal::usuarioPorUid(uint16_t uid) const {
  auto it =
      std::lower_bound(usuarios.begin(), usuarios.end(), uid, [](const Usuario& u, uint16_t v) { return u.uid < v; });
  return it != usuarios.end() && it->uid == uid ? &*it : nullptr;
}

// A linear scan, since the list is sorted by uid and not by ID. TFT compares the text, so "007"
// does not find "7"; BW compares numbers, so "007" finds pin2 7 and a non-numeric ID finds nobody.
const Usuario* EstadoTerminal::usuarioPorId(const QString& id) const {
  const QByteArray b = id.toLatin1();
  uint32_t n = 0;
  const bool numerico = esNumero(id, n);
  for (const Usuario& u : usuarios) {
    if (generacion == Generacion::TFT ? u.id == b : (numerico && u.pin2 == n)) return &u;
  }
  return nullptr;
}

// Replaces the user with that uid or inserts at the position that keeps the list sorted. Adding to
// usuarios in any other way can break the lookups. It does not check whether another uid already
// has the same ID.
void EstadoTerminal::ponUsuario(const Usuario& u) {
  auto it =
      std::lower_bound(usuarios.begin(), usuarios.end(), u.uid, [](const Usuario& x, uint16_t v) { return x.uid < v; });
  if (it != usuarios.end() && it->uid == u.uid)
    *it = u;
  else
    usuarios.insert(it, u);
}

// Also removes what hangs from the user: templates of both algorithms, faces and message links.
// Punches stay, as they are a record of the past. With no such user it returns false and removes
// nothing.
bool EstadoTerminal::quitaUsuario(uint16_t uid) {
  auto it =
      std::lower_bound(usuarios.begin(), usuarios.end(), uid, [](const Usuario& x, uint16_t v) { return x.uid < v; });
  if (it == usuarios.end() || it->uid != uid) return false;
  usuarios.erase(it);
  // erase returns the following iterator; advancing an erased one would be undefined.
  for (auto h = huellas.begin(); h != huellas.end();)
    h = std::get<0>(h->first) == uid ? huellas.erase(h) : std::next(h);
  quitaRostros(uid);
  for (auto e = enlacesSms.begin(); e != enlacesSms.end();) e = e->first == uid ? enlacesSms.erase(e) : std::next(e);
  return true;
}

// Any value other than "10", a missing option included, means 9. Changing the option converts
// nothing: templates stored under the other algorithm stay in huellas, out of sight of the methods
// below.
int EstadoTerminal::algoritmo() const { return opciones.value("~ZKFPVersion").trimmed() == "10" ? 10 : 9; }

// Null also when the finger has a template only under the other algorithm.
const EstadoTerminal::Plantilla* EstadoTerminal::plantilla(uint16_t uid, uint8_t dedo) const {
  auto it = huellas.find({uid, dedo, algoritmo()});
  return it == huellas.end() ? nullptr : &it->second;
}

// Overwrites the finger's template under the current algorithm. The data is not validated here, as
// it is when a file is loaded.
void EstadoTerminal::ponPlantilla(uint16_t uid, uint8_t dedo, const Plantilla& p) {
  huellas[{uid, dedo, algoritmo()}] = p;
}

bool EstadoTerminal::quitaPlantilla(uint16_t uid, uint8_t dedo) { return huellas.erase({uid, dedo, algoritmo()}) > 0; }

// Removes the current algorithm's templates only, unlike quitaUsuario, and returns how many there
// were.
int EstadoTerminal::quitaPlantillas(uint16_t uid) {
  int n = 0;
  for (int d = 0; d < kDedos; ++d) n += quitaPlantilla(uid, uint8_t(d)) ? 1 : 0;
  return n;
}

// Returns kDedos, which is not a valid finger, when all are taken; callers must test for it before
// using the result.
uint8_t EstadoTerminal::dedoLibre(uint16_t uid) const {
  for (int d = 0; d < kDedos; ++d)
    if (!plantilla(uid, uint8_t(d))) return uint8_t(d);
  return kDedos;
}

// Keys sort by uid, then index, so the first key not below {uid, 0} is the user's if the user has
// any face. With keys {3,2} and {5,0}, uid 3 lands on the first and gives true, uid 4 lands on
// {5,0} and gives false.
bool EstadoTerminal::tieneRostro(uint16_t uid) const {
  auto it = caras.lower_bound({uid, 0});
  return it != caras.end() && it->first.first == uid;
}

// A user's faces are contiguous in the map, so erasing from the first until the uid changes takes
// them all.
int EstadoTerminal::quitaRostros(uint16_t uid) {
  int n = 0;
  for (auto it = caras.lower_bound({uid, 0}); it != caras.end() && it->first.first == uid; ++n) it = caras.erase(it);
  return n;
}

// An undefined group comes back with its number and default settings. It is a copy and is not
// added to grupos, so asking does not alter what gets saved.
GrupoZonas EstadoTerminal::grupo(int numero) const {
  auto it = grupos.find(numero);
  if (it != grupos.end()) return it->second;
  GrupoZonas g;
  g.grupo = uint8_t(numero);
  return g;
}

// Finds the first gap in one pass over the sorted list: with uids 1, 2 and 4, esperado reaches 3
// and the loop stops at 4. Returns 0 when 1 to 65534 are all in use.
uint16_t EstadoTerminal::uidLibre() const {
  uint32_t esperado = 1;
  for (const Usuario& u : usuarios) {
    if (u.uid > esperado) break;
    if (u.uid == esperado) ++esperado;
  }
  return esperado <= 65534 ? uint16_t(esperado) : 0;
}

// Builds the record without storing it; Emulador::emiteChecada appends it.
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
    // A BW user without pin2 is known by uid. On TFT a non-numeric ID such as "A12" gives number
    // 0, and only the text identifies the user.
    c.numero = generacion == Generacion::BW ? (u->pin2 ? u->pin2 : u->uid) : id.toUInt();
    c.id = IdTexto::de(generacion == Generacion::TFT ? u->id : QByteArray::number(c.numero));
  } else {
    // An ID that matches nobody still makes a punch, with the ID as given and the uid left at its
    // default.
    c.numero = id.toUInt();
    c.id = IdTexto::de(id);
  }
  return c;
}

// Counts everything afresh on each call, so there are no stored totals to keep in step with the
// lists.
Contadores EstadoTerminal::contadores() const {
  Contadores c;
  c.n = rostros ? 23 : 20;
  uint32_t admins = 0, conPassword = 0;
  for (const Usuario& u : usuarios) {
    // Any of bits 1 to 3 makes an administrator: 14 counts, 1 does not.
    if (u.privilegio & 0x0E) ++admins;
    if (!u.password.isEmpty()) ++conPassword;
  }
  const int alg = algoritmo();
  uint32_t plantillas = 0;
  // Only the current algorithm's templates count, against both the total and the free space.
  for (const auto& [clave, p] : huellas) plantillas += std::get<2>(clave) == alg ? 1 : 0;
  uint32_t conRostro = 0;
  int ultimo = -1;
  for (const auto& [clave, r] : caras)
    if (clave.first != ultimo) {
      ++conRostro;
      ultimo = clave.first;
    }
  // Nothing here stops a list from growing past its capacity, and an unsigned 100 - 101 would wrap
  // to 4294967295, so the free space stops at 0.
  auto libre = [](uint32_t cap, size_t usados) { return cap > usados ? cap - uint32_t(usados) : 0u; };
  c.v[contador::USUARIOS] = uint32_t(usuarios.size());
  c.v[contador::HUELLAS] = plantillas;
  c.v[contador::ASISTENCIA] = uint32_t(asistencia.size());
  c.v[contador::OPERACIONES] = uint32_t(operaciones.size());
  c.v[contador::ADMINISTRADORES] = admins;
  c.v[contador::CON_PASSWORD] = conPassword;
  c.v[contador::CAP_HUELLAS] = capHuellas;
  c.v[contador::CAP_USUARIOS] = capUsuarios;
  c.v[contador::CAP_ASISTENCIA] = capAsistencia;
  c.v[contador::HUELLAS_LIBRES] = libre(capHuellas, plantillas);
  c.v[contador::USUARIOS_LIBRES] = libre(capUsuarios, usuarios.size());
  c.v[contador::ASISTENCIA_LIBRE] = libre(capAsistencia, asistencia.size());
  if (rostros) {
    c.v[contador::ROSTROS] = conRostro;
    c.v[contador::CAP_ROSTROS] = capRostros;
  }
  return c;
}

// ---- JSON ----------------------------------------------------------------------

QJsonObject EstadoTerminal::aJson() const {
  // Starting from the unknown keys kept by deJson lets the sections below win if a name coincides.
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
    // BW leaves out zones that are all 0; deJson reads a missing "tz" as zeros, so nothing is
    // lost.
    if (generacion == Generacion::TFT || u.tz1 || u.tz2 || u.tz3) j["tz"] = QJsonArray{u.tz1, u.tz2, u.tz3};
    us.append(j);
  }
  o["usuarios"] = us;
  QJsonArray as;
  for (const Checada& c : asistencia) {
    // The text ID is what identifies a TFT user and the number a BW one; deJson rebuilds both from
    // this single value.
    const QString id = generacion == Generacion::TFT ? c.id.texto() : QString::number(c.numero);
    // Punches and operations are saved as arrays, so the order of the elements is the file format;
    // deJson reads them by index.
    as.append(QJsonArray{c.uid, id, c.verificacion, c.estado, horaTexto(c.hora), double(c.workCode)});
  }
  o["asistencia"] = as;
  QJsonArray ops;
  for (const Operacion& p : operaciones)
    ops.append(QJsonArray{p.admin, p.operacion, horaTexto(p.hora), p.p1, p.p2, p.p3, p.p4});
  o["operaciones"] = ops;

  QJsonArray hs;
  // Templates of both algorithms are saved, not just the visible ones.
  for (const auto& [clave, p] : huellas)
    hs.append(QJsonObject{{"uid", std::get<0>(clave)},
                          {"dedo", std::get<1>(clave)},
                          {"algoritmo", std::get<2>(clave)},
                          {"bandera", p.bandera},
                          {"plantilla", QString::fromLatin1(p.datos.toBase64())}});
  o["huellas"] = hs;
  QJsonArray cs;
  for (const auto& [clave, r] : caras)
    cs.append(QJsonObject{{"uid", clave.first},
                          {"indice", clave.second},
                          {"bandera", r.bandera},
                          {"usado", r.usado},
                          {"verificaciones", r.verificaciones},
                          {"datos", QString::fromLatin1(r.datos.toBase64())}});
  o["caras"] = cs;
  QJsonArray zs;
  for (const auto& [indice, z] : zonasHorarias) zs.append(QJsonObject{{"indice", indice}, {"zh", textoZona(z)}});
  o["zonasHorarias"] = zs;
  QJsonArray gs;
  for (const auto& [n, g] : grupos)
    gs.append(QJsonObject{{"grupo", n},
                          {"tz", QJsonArray{g.zonas[0], g.zonas[1], g.zonas[2]}},
                          {"verificacion", g.verificacion},
                          {"festivos", g.festivos}});
  o["grupos"] = gs;
  QJsonArray ms;
  for (const auto& [id, m] : mensajes)
    ms.append(QJsonObject{{"id", id},
                          {"etiqueta", m.etiqueta},
                          {"minutos", m.minutos},
                          {"inicio", m.inicio == kSmsSinLimite ? QString() : horaTexto(m.inicio)},
                          {"texto", QString::fromLatin1(m.texto)}});
  o["sms"] = ms;
  QJsonArray es;
  for (const auto& [uid, id] : enlacesSms) es.append(QJsonArray{uid, id});
  o["usuarioSms"] = es;
  o["tamanoSms"] = tamanoSms;
  return o;
}

// Fills a local state and moves it to `out` at the very end, so a failure at any point leaves
// `out` as it was.
bool EstadoTerminal::deJson(const QJsonObject& o, EstadoTerminal& out, QString* error) {
  // Always returns false, so a check can report and leave in one statement.
  auto falla = [error](const QString& m) {
    if (error) *error = m;
    return false;
  };
  // A missing generation means TFT; any other unknown text is refused.
  const QString gen = o.value("generacion").toString("TFT");
  if (gen != "TFT" && gen != "BW") return falla(QStringLiteral("generación desconocida: %1").arg(gen));
  // The generation comes first because the defaults, the form of the user IDs and the group limit
  // depend on it.
  EstadoTerminal e = nuevo(gen == "TFT" ? Generacion::TFT : Generacion::BW, o.value("extendido").toBool());
  e.invertido16 = o.value("invertido16").toBool();
  e.rostros = o.value("rostros").toBool();
  if (o.contains("firmware")) e.firmware = latin1(o.value("firmware"));
  e.desfaseReloj = qint64(o.value("desfaseReloj").toDouble());
  const QJsonObject op = o.value("opciones").toObject();
  for (auto it = op.begin(); it != op.end(); ++it) {
    const QJsonValue v = it.value();
    // Options may be written as JSON numbers: 4370 is stored as "4370". The file's options are
    // laid over the factory ones, so those it does not name keep their defaults.
    e.opciones[it.key().toLatin1()] = v.isDouble() ? QByteArray::number(qint64(v.toDouble())) : latin1(v);
  }
  // After the file's options on purpose: on BW the "extendido" flag decides, even if the saved
  // option says otherwise.
  if (e.generacion == Generacion::BW) e.opciones["~ExtendFmt"] = e.extendido ? "1" : "0";
  const QJsonObject cap = o.value("capacidad").toObject();
  // A capacity missing from the file keeps its default.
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
    // ponUsuario would silently replace the earlier user, so a repeated uid has to be caught here.
    if (e.usuarioPorUid(uint16_t(uid))) return falla(QStringLiteral("uid repetido: %1").arg(uid));
    u.uid = uint16_t(uid);
    // Through QVariant, so that both 7 and "7" are accepted as an ID.
    const QString id = j.value("id").toVariant().toString();
    if (e.generacion == Generacion::TFT) {
      if (id.isEmpty()) return falla(QStringLiteral("usuario %1 sin ID").arg(uid));
      u.id = id.toLatin1();
    } else {
      uint32_t n = 0;
      if (!id.isEmpty() && !esNumero(id, n)) return falla(QStringLiteral("ID no numérico: %1").arg(id));
      // A BW user without an ID takes the uid as its number.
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
    // Five elements are enough: a missing sixth, the work code, reads as 0.
    if (a.size() < 5 || !horaDeTexto(a.at(4).toString(), hora))
      return falla(QStringLiteral("checada inválida en la posición %1").arg(e.asistencia.size()));
    Checada c;
    c.uid = uint16_t(a.at(0).toInt());
    const QString id = a.at(1).toVariant().toString();
    c.id = IdTexto::de(id);
    // A text ID that is not a number gives 0, as in checada().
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
    // All seven elements are required here, and the time is the third.
    if (a.size() < 7 || !horaDeTexto(a.at(2).toString(), hora))
      return falla(QStringLiteral("operación inválida en la posición %1").arg(e.operaciones.size()));
    e.operaciones.push_back({uint16_t(a.at(0).toInt()), uint8_t(a.at(1).toInt()), hora, uint16_t(a.at(3).toInt()),
                             uint16_t(a.at(4).toInt()), uint16_t(a.at(5).toInt()), uint16_t(a.at(6).toInt())});
  }

  if (!biometriaDeJson(o, e, falla)) return false;
  if (!accesoDeJson(o, e, falla)) return false;

  // The keys aJson writes itself. Whatever is not listed goes to `otros` and is written back on
  // saving, so fields unknown to this code survive a load and save. A section added to both
  // directions belongs in this list too.
  static const QStringList kPropias = {"generacion",   "extendido",  "invertido16", "rostros",       "firmware",
                                       "desfaseReloj", "opciones",   "capacidad",   "usuarios",      "asistencia",
                                       "operaciones",  "huellas",    "caras",       "zonasHorarias", "grupos",
                                       "sms",          "usuarioSms", "tamanoSms"};
  for (auto it = o.begin(); it != o.end(); ++it)
    if (!kPropias.contains(it.key())) e.otros[it.key()] = it.value();
  out = std::move(e);
  return true;
}

bool EstadoTerminal::guarda(const QString& ruta, QString* error) const {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
  // leaves the old file whole.
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("no se puede escribir %1: %2").arg(ruta, f.errorString());
    return false;
  }
  f.write(QJsonDocument(aJson()).toJson(QJsonDocument::Indented));
  // Write errors surface here as well: commit() fails if an earlier write did.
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
  // False both for broken JSON and for a document whose top level is an array.
  if (!d.isObject()) {
    if (error) *error = QStringLiteral("%1 no es un estado válido: %2").arg(ruta, pe.errorString());
    return false;
  }
  // Collected apart so the message can be prefixed with the path. `out` changes only if deJson
  // succeeds.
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
    // Asked on every turn, as the user just added changes the answer. New users fill the gaps
    // while the IDs simply count up: with uids 1, 2 and 4 taken, n = 2 and primerId = 10 give uid
    // 3 with ID 10 and uid 5 with ID 11. The IDs are not compared with existing ones.
    const uint16_t uid = uidLibre();
    // With no uid left it stops early, keeping the users already made.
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
  // Oldest day first, `hasta` included: dias = 2 covers the day before and `hasta` itself.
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
        // Alternates 0 and 1 through the day, starting each day at 0.
        c.estado = uint8_t(k % 2);
        c.hora = empacaHora(t);
        c.reservado = 0xFF;
        asistencia.push_back(c);
      }
    }
  }
  // Needed because the offset wraps at 600 uids and because older punches may already be in the
  // list. Being stable, it keeps the existing order among equal times.
  std::stable_sort(asistencia.begin(), asistencia.end(),
                   [](const Checada& a, const Checada& b) { return a.hora < b.hora; });
}

void EstadoTerminal::generaHuellas(int dedos) {
  // Both the key and the content must follow the same algorithm, so it is read once and used for
  // every template; ponPlantilla files them under it.
  const int alg = algoritmo();
  for (const Usuario& u : usuarios)
    for (int d = 0; d < std::min(dedos, kDedos); ++d)
      ponPlantilla(u.uid, uint8_t(d), Plantilla{kHuellaNormal, plantillaSintetica(alg, uint32_t(u.uid) * kDedos + d)});
}

}  // namespace tornix::zk
