/*
 * Reads and writes the terminal's access rules (time zones, group zones, a user's group and own
 * zones) and its short messages. Ranges and texts are checked before the request that uses them is
 * built; solicita carries requests whose answer is examined here, ordena those where only ACK_OK
 * counts. Group calls meet in leeGrupo and escribeGrupo, which pick the layout by generation, and
 * message links meet in enlazaSms. Calls about a user first turn the user ID into a slot with
 * uidDe; the group and zone ones then copy the accepted change into usuarios_.
 */
#include "CZKEM.h"

#include "TransporteCliente.h"

namespace tornix {

using namespace zk;

// ---- time zones and groups ---------------------------------------------------------------------

bool CZKEM::GetTZInfo(int, int indice, QString& zh) {
  if (!requiereConexion()) return false;
  // Without this check the unsigned cast would turn -1 into a request for zone 4294967295.
  if (indice < 0) return falla(ErrParametro);
  Paquete r;
  if (!solicita(cmd::TZ_RRQ, u32(uint32_t(indice)), r)) return false;
  if (r.comando == ack::ERROR) return falla(ErrSinDatos);
  if (r.comando != ack::OK) return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  ZonaHoraria z;
  // `zh` is assigned only after the answer decodes, so a failed call leaves the caller's text as
  // it was.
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

// Reads one group in either layout. TFT units take eight bytes with the group in the first one and
// answer a packed record; the others take a 32-bit group number and answer a list of zones.
bool CZKEM::leeGrupo(int grupo, GrupoZonas& g) {
  if (!requiereConexion()) return false;
  if (grupo < 1 || grupo > 0xFF) return falla(ErrParametro);
  const bool tft = esTFT();
  // esTFT may have to ask the unit, and its result cannot tell "not TFT" from a link lost while
  // asking, so the session is checked again.
  if (!conectado_) return false;
  QByteArray pide = tft ? QByteArray(8, '\0') : u32(uint32_t(grupo));
  if (tft) pide[0] = char(grupo);
  Paquete r;
  if (!solicita(cmd::GRPTZ_RRQ, pide, r)) return false;
  if (r.comando == ack::ERROR) return falla(ErrSinDatos);
  if (r.comando != ack::OK) return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  // Starting from zeros matters for the list form: a list holding only zone 5 reads as 5, 0, 0,
  // with style 0 and no holidays, which that list does not carry.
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
  // The list form has no place for unused zones: 1, 0, 3 is sent as 1, 3, so the order survives
  // but not the positions. Style and holidays are not sent in this form.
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
  // Checked before narrowing to 16 bits, where 65536 would turn into 0, that is, no zone.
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

// The text names zones only, so the group is written with style 0 and holidays off. SSR_SetGroupTZ
// is the call that sets those two along with the zones.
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
  // The cached record is touched only after the unit accepts, so a refused write leaves usuarios_
  // unchanged.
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
  // Any non-zero zone makes them the user's own: "0:2:0" gives true, "0:0:0" gives false and
  // returns the user to the group's zones.
  const bool propias = z[0] || z[1] || z[2];
  if (!ordena(cmd::USERTZ_WRQ, escrituraZonasUsuario(g, ZonasUsuario{uid, propias, z}))) return false;
  // Kept in step with the unit so that rewriting the whole user record later does not bring back
  // the old zones.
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
  // A blank start leaves kSmsSinLimite, set above, in the record.
  if (!inicio.trimmed().isEmpty()) {
    const QDateTime h = QDateTime::fromString(inicio.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // An impossible date such as 2024-02-30 parses to an invalid QDateTime and is refused here,
    // before it is packed.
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
      // Remembered so that later messages go out at once in the size that worked.
      tamanoSms_ = tam;
      return exito();
    }
    // The other size is worth trying only after ACK_ERROR and while no size is known. Once one has
    // worked, ACK_ERROR is a real refusal and the loop ends after a single request.
    if (r.comando != ack::ERROR || tamanoSms_) break;
  }
  return falla(ErrRechazado);
}

bool CZKEM::DeleteSMS(int, int id) {
  if (id < 1 || id > 0xFFFF) return falla(ErrParametro);
  return borra(cmd::DELETE_SMS, u16(uint16_t(id)));
}

// Setting and removing a link send the same payload under different commands. Removal goes through
// borra, so a link that does not exist reads as ErrSinDatos instead of a refusal.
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

// The number travels as its decimal text, so 25 here and "25" in SSR_SetUserSMS name the same
// user.
bool CZKEM::SetUserSMS(int, int enrollNumber, int id) { return enlazaSms(QString::number(enrollNumber), id, false); }

bool CZKEM::DeleteUserSMS(int, int enrollNumber, int id) { return enlazaSms(QString::number(enrollNumber), id, true); }

}  // namespace tornix
