/*
 * Keeps a copy of the terminal's user table in memory and uses it to read, write and delete users,
 * cards, fingerprint templates and faces, and to start enrolments. cargaUsuarios fills usuarios_
 * and pin2PorUid_ once, and calls that need a user's record or slot number look there. Calls that
 * take a number or a text ID meet in shared workers, which check the input, choose the layout by
 * generation and send the command. The copy follows a write or delete only after the unit accepts
 * it, and a good enrolment marks it stale. Card numbers travel beside the user calls, in
 * tarjetaLeida_ and tarjetaPendiente_.
 */
#include "CZKEM.h"

#include "TransporteCliente.h"
#include "zkem/protocol/Biometria.h"
#include "zkem/protocol/Traza.h"

namespace tornix {

using namespace zk;

namespace {

// Pads with zero bytes but does not cut here, so callers check the 24-byte limit first.
QByteArray id24(const QString& id) { return IdTexto::de(id.trimmed().toLatin1()).bytes().leftJustified(24, '\0'); }

QByteArray idBytes(const QString& id) { return id.trimmed().toLatin1(); }

}  // namespace

// ---- users ---------------------------------------------------------------------------------

Generacion CZKEM::generacion() { return esTFT() ? Generacion::TFT : Generacion::BW; }

bool CZKEM::cargaUsuarios() {
  if (usuariosLeidos_) return true;
  const Generacion g = generacion();
  // Tested after generacion(), so a link found closed at this point ends the load before anything
  // is requested.
  if (!conectado_) return false;
  Contadores c;
  if (!contadores(c)) return false;
  QByteArray tabla;
  if (!leeTabla(peticionUsuarios(), tabla, maximoTabla(c.v[contador::USUARIOS], kUsuarioTFT))) return false;
  // An empty table is an error only when the unit counts users; with a count of 0 the load goes on
  // and succeeds with an empty list.
  if (tabla.isEmpty() && c.v[contador::USUARIOS] > 0) return falla(ErrRechazado);
  const int tam = tamanoPorContador(tabla.size(), c.v[contador::USUARIOS], {kUsuarioBW, kUsuarioTFT}, tamanoUsuario(g));
  // The loop below steps by whole records, so a remainder would make the last decode read past the
  // end of the table.
  if (tabla.size() % tam != 0) return falla(ErrFormato);
  // The record size found decides the layout for the whole table, even where it differs from what
  // generacion() says.
  const Generacion gt = tam == kUsuarioTFT ? Generacion::TFT : Generacion::BW;
  // The old list is dropped only now, after the new table has been read and checked, so a failed
  // read leaves it in place.
  usuarios_.clear();
  usuarios_.reserve(tabla.size() / tam);
  pin2PorUid_.clear();
  for (qsizetype off = 0; off < tabla.size(); off += tam) {
    Usuario u;
    decodificaUsuario(gt, tabla.constData() + off, u.r);
    u.id = u.r.idUsuario(gt);
    bool ok = false;
    const uint numero = u.id.toUInt(&ok);
    // An ID that is not a number, such as "A12", is stored as 0. The slot is then known, and
    // numeroDeUid answers 0 for it instead of reading the table again.
    pin2PorUid_.insert(u.r.uid, ok ? numero : 0);
    usuarios_.push_back(std::move(u));
  }
  usuariosLeidos_ = true;
  return exito();
}

// Compares exact text after trimming the argument, so "007" does not find "7". It searches only
// what is loaded, so callers run cargaUsuarios first.
int CZKEM::buscaUsuario(const QString& id) {
  const QString buscado = id.trimmed();
  for (int i = 0; i < usuarios_.size(); ++i)
    if (usuarios_[i].id == buscado) return i;
  return -1;
}

// Also remembers the card of the user delivered, which is how GetStrCardNumber can answer
// afterwards. Card 0 becomes an empty text.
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
  // Without this, cargaUsuarios would return at once with the list already in memory.
  usuariosLeidos_ = false;
  return cargaUsuarios() && exito();
}

bool CZKEM::SSR_GetAllUserInfo(int, QString& enrollNumber, QString& nombre, QString& password, int& privilegio,
                               bool& habilitadoOut) {
  // The walk uses only the list in memory. Each call moves posUsuario_ one on, and ErrSinDatos
  // marks the end; ReadAllUserID rewinds it. GetAllUserInfo moves the same cursor, so mixing the
  // two skips users in each.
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
  // toInt() gives 0 when the ID is not a number or does not fit an int.
  enrollNumber = u.id.toInt();
  entregaUsuario(u, nombre, password, privilegio, habilitadoOut);
  return exito();
}

bool CZKEM::SSR_GetUserInfo(int, const QString& enrollNumber, QString& nombre, QString& password, int& privilegio,
                            bool& habilitadoOut) {
  // Loads the table when it is not current but leaves posUsuario_ alone, so a lookup does not
  // disturb a walk in progress.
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

// Creates or updates a user. An existing record is copied, changed and sent whole, and the list
// takes the copy only after the unit accepts it.
bool CZKEM::escribeUsuario(const QString& idTexto, const QString& nombre, const QString& password, int privilegio,
                           bool habilitadoIn) {
  if (!requiereConexion() || !cargaUsuarios()) return false;
  const Generacion g = generacion();
  const QString id = idTexto.trimmed();
  const bool tft = g == Generacion::TFT;
  bool numerico = false;
  const uint numero = id.toUInt(&numerico);
  // TFT takes a text ID of 1 to 24 bytes other than "0"; black-and-white units need a number above
  // 0.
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
    // One above the highest slot in use, so gaps are not filled: slots 1, 2 and 5 give 6, and an
    // empty table gives 1.
    for (const Usuario& v : usuarios_) maximo = std::max(maximo, v.r.uid);
    // Stopping at 65534 keeps 65535 from being given out as a slot.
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
  // Longer text is cut without an error: "123456" is sent as "12345" to a black-and-white unit.
  u.r.password = password.toLatin1().left(tft ? 8 : 5);
  u.r.privilegio = privilegioByte(privilegio, habilitadoIn);
  // A pending 0 is a value too: it clears the card, while no pending value leaves the stored card
  // as it is.
  if (tarjetaPendiente_) u.r.tarjeta = *tarjetaPendiente_;
  if (!ordena(cmd::USER_WRQ, codificaUsuario(g, u.r))) return false;
  // Used up only after the unit accepts the record, so a failed write keeps the card for the next
  // attempt.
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
  // Refused before the conversion to text, because "-5" would pass as a text ID on TFT.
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
    // Works on a copy, so the list still holds the password if the unit refuses the write.
    sin.r.password.clear();
    if (!ordena(cmd::USER_WRQ, codificaUsuario(g, sin.r))) return false;
    u = std::move(sin);
    return true;
  }
  // Reached after the lookup, so an unknown user gives ErrSinDatos even when the backup number is
  // also wrong.
  if (backup != 12) return falla(ErrParametro);
  // TFT deletes by the 24-byte ID, black-and-white units by slot number.
  const bool ok = g == Generacion::TFT ? ordena(cmd::SSRDELETE_USER, u.r.id.leftJustified(24, '\0', true))
                                       : ordena(cmd::DELETE_USER, zk::u16(u.r.uid));
  if (!ok) {
    // A plain refusal of the delete is reported as no such data; other errors pass through
    // unchanged.
    if (conectado_ && ultimoError_ == ErrRechazado) ultimoError_ = ErrSinDatos;
    return false;
  }
  // Must come before removeAt, since u refers to the element that call removes.
  pin2PorUid_.remove(u.r.uid);
  usuarios_.removeAt(i);
  // Users after the removed one move down a place. With the cursor at 5 and index 2 deleted, the
  // next user is now at 4; without this step the walk would skip one.
  if (posUsuario_ > i) --posUsuario_;
  return true;
}

bool CZKEM::SSR_DeleteEnrollData(int, const QString& enrollNumber, int backupNumber) {
  return borraUsuario(enrollNumber, backupNumber);
}

bool CZKEM::DeleteEnrollData(int, int enrollNumber, int, int backupNumber) {
  return borraUsuario(QString::number(enrollNumber), backupNumber);
}

// Gives the card of the user last delivered by a Get call, so it must be read before the next one.
bool CZKEM::GetStrCardNumber(QString& tarjeta) const {
  tarjeta = tarjetaLeida_;
  return true;
}

bool CZKEM::SetStrCardNumber(const QString& tarjeta) {
  const QString t = tarjeta.trimmed();
  if (t.isEmpty()) {
    // Empty text means "remove the card": the 0 waits here until the next user write sends it.
    tarjetaPendiente_ = 0;
    return exito();
  }
  bool ok = false;
  const quint32 n = t.toUInt(&ok);
  // Text that is not a decimal number within 32 bits is refused, and an earlier pending card
  // stays.
  if (!ok) return falla(ErrParametro);
  tarjetaPendiente_ = n;
  return exito();
}

// ---- enrolment ------------------------------------------------------------------------------

void CZKEM::eventoEnrol(const Paquete& p) {
  // Prefers the generation already known, and calls generacion() only when tft_ is unset.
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
  // Black-and-white events name a slot, which numeroDeUid turns into the user's number.
  const int numero = r.conDatos ? int(numeroDeUid(r.uid)) : enrolId_.toInt();
  emit OnEnrollFinger(numero, r.conDatos ? r.dedo : enrolDedo_, r.resultado, r.longitud);
}

quint32 CZKEM::numeroDeUid(quint16 uid) {
  // A slot unknown to the last user table read (a user enrolled since): read it again once.
  if (!pin2PorUid_.contains(uid) && conectado_) {
    // Clears the flag because cargaUsuarios does nothing while it is set. If the slot is still
    // unknown after that, the slot number itself is returned.
    usuariosLeidos_ = false;
    cargaUsuarios();
  }
  return pin2PorUid_.value(uid, uid);
}

bool CZKEM::StartEnrollEx(const QString& enrollNumber, int dedo, int flag) {
  if (!requiereConexion()) return false;
  const QString id = enrollNumber.trimmed();
  const QByteArray bytes = id.toLatin1();
  if (bytes.isEmpty() || bytes.size() > 24 || dedo < 0 || dedo >= kDedos) return falla(ErrParametro);
  const Generacion g = generacion();
  if (!conectado_) return false;
  quint16 uid = 0;
  // Black-and-white units enrol into a slot, so the user must already be in the table. On TFT uid
  // stays 0 and no lookup is made.
  if (g == Generacion::BW && !uidDe(id, uid)) return false;
  // The unit takes an enrolment only when idle.
  if (!ordena(cmd::CANCELCAPTURE)) return false;
  // Kept before the request goes out, so eventoEnrol has them for a failure that carries no user
  // or finger.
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
  // Asked once and then remembered. If the link drops during the question, 9 is returned but not
  // stored, so a later call asks again.
  if (!algoritmo_) {
    QString v;
    // Units without the option use algorithm 9.
    if (!opcion(QStringLiteral("~ZKFPVersion"), v) && !conectado_) return 9;
    algoritmo_ = v.trimmed() == QLatin1String("10") ? 10 : 9;
  }
  return *algoritmo_;
}

// Loads the table if needed, and leaves uid untouched on failure.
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
  // The extra byte leaves room for the flag that follows the template when conBandera is set.
  if (!leeRespuesta(r, datos, kMaxPlantilla10 + 1)) return false;
  int bandera = kHuellaNormal;
  if (conBandera && !datos.isEmpty()) {
    // The flag is the last byte: an answer of 513 bytes holds 512 of template and one of flag.
    bandera = uint8_t(datos.back());
    datos.chop(1);
  }
  // Tested after the flag is cut off, so an answer holding nothing but the flag also fails.
  if (datos.isEmpty()) return falla(ErrFormato);
  // The outputs change only once the whole template is here.
  if (conBandera) flag = bandera;
  tmpData = textoBiometrico(datos);
  // Counts the raw bytes, not the characters of tmpData.
  tmpLength = int(datos.size());
  return exito();
}

bool CZKEM::escribePlantilla(const QString& id, int dedo, int flag, const QString& tmpData, quint16 comando) {
  if (!requiereConexion()) return false;
  QByteArray raw;
  // The size limit is checked before the length is narrowed to 16 bits below.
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
  // Writing by ID needs no table lookup. If the template is too big for a datagram, the command
  // changes and the code goes on to the slot path below, where the user must exist.
  if (comando == cmd::SSRUSERTEMP_WRQ) {
    const QByteArray bytes = id.trimmed().toLatin1();
    if (bytes.isEmpty() || bytes.size() > 24) return falla(ErrParametro);
    w.id = IdTexto::de(bytes);
    w.plantilla = raw;
    const QByteArray d = codificaEscrituraPlantilla(comando, w);
    // One UDP datagram holds 1024 data bytes: a larger template goes through the buffer.
    if (!t_->porUdp() || d.size() <= kMaxDatosUdp) return ordena(comando, d);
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
  // The result is kept while the buffer is released, which happens whether or not the write was
  // accepted.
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
    // The mark for "nothing to delete" cannot be told from a session whose own number is 2, so in
    // that session OK counts as deleted.
    Paquete r;
    if (!solicita(cmd::SSRDELETE_USERTEMP, borraPlantillaPorId(IdTexto::de(bytes), uint8_t(dedo)), r)) return false;
    // "Nothing to delete" is ACK_OK with 2 in the session slot.
    if (r.comando == ack::OK) return r.sesion == 2 && t_->sesion() != 2 ? falla(ErrSinDatos) : exito();
    return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  }
  quint16 uid = 0;
  if (!uidDe(id, uid)) return false;
  if (dedo != kTodosLosDedos) return borra(cmd::DELETE_USERTEMP, pidePlantilla(uid, uint8_t(dedo)));
  // Black-and-white units are asked finger by finger. Empty fingers are passed over and one
  // deletion is enough for success; any other error stops the loop, with earlier fingers already
  // gone.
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
  // Only fills the parameter: without conBandera, leePlantilla does not write it.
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
  // Stricter than borraPlantilla, which also accepts kTodosLosDedos, so this call cannot delete
  // all fingers at once.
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
  // Decoded only to check the answer; the caller receives the raw records as text.
  QVector<Rostro> rostros;
  if (!decodificaRostros(datos, rostros)) return falla(ErrFormato);
  tmpData = textoBiometrico(datos);
  // Unlike the fingerprint calls, this is the length of the text, not of the raw bytes.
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
  // The records go up first, and the command then names only the user they belong to.
  if (!subeBuffer(raw)) return false;
  const bool ok = ordena(cmd::USERFACE_WRQ, id24(enrollNumber));
  liberaBuffer();
  return ok ? exito() : false;
}

// The last argument is ignored: the request carries the user ID alone, with no face index.
bool CZKEM::DelUserFace(int, const QString& enrollNumber, int) {
  const QByteArray bytes = enrollNumber.trimmed().toLatin1();
  if (bytes.isEmpty() || bytes.size() > 24) return falla(ErrParametro);
  return borra(cmd::DELETE_USERFACE, id24(enrollNumber));
}

}  // namespace tornix
