/*
 * Answers the access commands against the terminal state: time zones, a user's group and own
 * zones, the zones of a group, and short messages with their links to users. A write is decoded
 * and checked first and changes the state last, so a refused one leaves everything as it was.
 * Writes of zones and groups also need the access option; the message commands do not ask for it.
 * The generation selects the layout of user and group zones. In error replies, 1 in the session
 * slot marks rejected data and 2 something that was not found.
 */
#include "Motor.h"

namespace tornix::zk {

std::optional<Respuesta> Motor::ejecutaAcceso(Conexion& k, const Paquete& p, EstadoTerminal& e) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  const bool tft = e.generacion == Generacion::TFT;
  // Access-control writes need the advanced access function.
  const bool conAcceso = e.opciones.value("~LockFunOn").toInt() >= 2;
  // Reads a number whose width follows the payload: four bytes or more as 32 bits, two or three as
  // 16 bits, and less than that as 0.
  auto uidDe = [&d] { return d.size() >= 4 ? le32(d.constData()) : d.size() >= 2 ? le16(d.constData()) : 0u; };
  // A zero entry is an empty slot, so the zones {1, 0, 3} become the list 1, 3 with their order
  // kept.
  auto noCero = [](const TresZonas& z) {
    QVector<uint32_t> l;
    for (uint16_t v : z)
      if (v) l.push_back(v);
    return l;
  };
  switch (p.comando) {
    case cmd::TZ_RRQ: {
      if (d.isEmpty()) return simple(k, ack::ERROR, rid);
      // Requests under four bytes carry the index in the first one. The cast to uint8_t keeps an
      // index such as 200 from turning negative where char is signed.
      const uint32_t i = d.size() >= 4 ? le32(d.constData()) : uint8_t(d[0]);
      auto it = e.zonasHorarias.find(int(i));
      if (it == e.zonasHorarias.end()) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, respuestaZona(e.generacion, uint16_t(i), it->second));
    }
    case cmd::TZ_WRQ: {
      uint32_t i = 0;
      ZonaHoraria z;
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      // The range is tested on the unsigned value before it becomes a map key, so keys written
      // here lie between 1 and kMaxZonaHoraria.
      if (!leeEscrituraZona(d, i, z) || i < 1 || i > uint32_t(kMaxZonaHoraria))
        return simpleSlot(k, ack::ERROR, 1, rid);
      e.zonasHorarias[int(i)] = z;
      return simple(k, ack::OK, rid);
    }
    case cmd::USERGRP_RRQ: {
      const Usuario* u = e.usuarioPorUid(uint16_t(uidDe()));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, QByteArray(1, char(u->grupo)));
    }
    case cmd::USERGRP_WRQ: {
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      // Four bytes of uid come first and the group is the byte at offset 4, hence the minimum of
      // five.
      if (d.size() < 5) return simpleSlot(k, ack::ERROR, 1, rid);
      const Usuario* u = e.usuarioPorUid(uint16_t(le32(d.constData())));
      const int grupo = uint8_t(d[4]);
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      if (grupo < 1 || grupo > e.maxGrupo()) return simpleSlot(k, ack::ERROR, 1, rid);
      // The lookup gives a const record, so the change is made on a full copy and stored through
      // ponUsuario; the other fields keep their values.
      Usuario nuevo = *u;
      nuevo.grupo = uint8_t(grupo);
      e.ponUsuario(nuevo);
      return simple(k, ack::OK, rid);
    }
    case cmd::USERTZ_RRQ: {
      const Usuario* u = e.usuarioPorUid(uint16_t(uidDe()));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      const TresZonas z{u->tz1, u->tz2, u->tz3};
      // BW answers with the nonzero zones alone. TFT answers eight fixed bytes: the own-zones flag
      // at offset 0 and the three zones at offsets 2, 4 and 6, zeros included.
      if (!tft) return simple(k, ack::OK, rid, listaZonas(noCero(z)));
      QByteArray r(8, '\0');
      pon16(r.data(), u->zonas);
      for (int i = 0; i < 3; ++i) pon16(r.data() + 2 + i * 2, z[size_t(i)]);
      return simple(k, ack::OK, rid, r);
    }
    case cmd::USERTZ_WRQ: {
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      ZonasUsuario z;
      if (!leeEscrituraZonasUsuario(e.generacion, d, z)) return simpleSlot(k, ack::ERROR, 1, rid);
      const Usuario* u = e.usuarioPorUid(uint16_t(z.uid));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      Usuario nuevo = *u;
      nuevo.tz1 = z.zonas[0];
      nuevo.tz2 = z.zonas[1];
      nuevo.tz3 = z.zonas[2];
      // Only TFT writes carry over whether the zones are the user's own; on BW the flag keeps the
      // value it had.
      if (tft) nuevo.zonas = z.propias ? 1 : 0;
      e.ponUsuario(nuevo);
      return simple(k, ack::OK, rid);
    }
    case cmd::GRPTZ_RRQ: {
      if (d.isEmpty()) return simple(k, ack::ERROR, rid);
      // On BW a one-byte payload reads as 0, which the range check below refuses.
      const int n = tft ? uint8_t(d[0]) : int(uidDe());
      if (n < 1 || n > e.maxGrupo()) return simpleSlot(k, ack::ERROR, 1, rid);
      const GrupoZonas g = e.grupo(n);
      return simple(k, ack::OK, rid, tft ? codificaGrupo(g) : listaZonas(noCero(g.zonas)));
    }
    case cmd::GRPTZ_WRQ: {
      if (!conAcceso) return simple(k, ack::ERROR, rid);
      GrupoZonas g;
      if (tft) {
        if (!decodificaGrupo(d, g)) return simpleSlot(k, ack::ERROR, 1, rid);
      } else {
        uint32_t n = 0;
        QVector<uint32_t> zonas;
        // The limit is tested before n is narrowed to one byte; otherwise group 257 would be
        // stored as group 1.
        if (!leeEscrituraGrupoBW(d, n, zonas) || n > 0xFF) return simpleSlot(k, ack::ERROR, 1, rid);
        g.grupo = uint8_t(n);
        for (int i = 0; i < zonas.size(); ++i) g.zonas[size_t(i)] = uint16_t(zonas[i]);
      }
      if (g.grupo < 1 || g.grupo > e.maxGrupo()) return simpleSlot(k, ack::ERROR, 1, rid);
      // Every zone a group names must exist.
      for (uint16_t z : g.zonas)
        if (z && !e.zonasHorarias.count(z)) return simpleSlot(k, ack::ERROR, 1, rid);
      // Reached only when the group number and its nonzero zones have passed, so the old entry is
      // replaced as a whole or not at all.
      e.grupos[g.grupo] = g;
      return simple(k, ack::OK, rid);
    }

    case cmd::SMS_WRQ: {
      Sms m;
      // The length must match the unit's record size exactly, and id 0 is refused, so it never
      // becomes a key here.
      if (d.size() != e.tamanoSms || !decodificaSms(d, m) || m.id == 0) return simpleSlot(k, ack::ERROR, 1, rid);
      e.mensajes[m.id] = m;
      return simple(k, ack::OK, rid);
    }
    case cmd::SMS_RRQ: {
      // A payload too short for an id takes the same path as an unknown id.
      auto it = d.size() >= 2 ? e.mensajes.find(le16(d.constData())) : e.mensajes.end();
      if (it == e.mensajes.end()) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, codificaSms(it->second, e.tamanoSms));
    }
    case cmd::DELETE_SMS: {
      if (d.size() < 2) return simple(k, ack::ERROR, rid);
      const uint16_t id = le16(d.constData());
      if (e.mensajes.erase(id) == 0) return simpleSlot(k, ack::ERROR, 2, rid);
      // Links to the message go with it, or users would stay linked to an id that no longer
      // exists. The iterator moves on through the result of erase, since the erased one is no
      // longer valid.
      for (auto it = e.enlacesSms.begin(); it != e.enlacesSms.end();)
        it = it->second == id ? e.enlacesSms.erase(it) : std::next(it);
      return simple(k, ack::OK, rid);
    }
    case cmd::UDATA_WRQ: {
      if (d.size() < 4) return simple(k, ack::ERROR, rid);
      const uint16_t uid = le16(d.constData()), id = le16(d.constData() + 2);
      // Both generations need the message to exist; only TFT also needs the user, so a BW unit
      // accepts a link for a uid it does not hold.
      if ((tft && !e.usuarioPorUid(uid)) || !e.mensajes.count(id)) return simpleSlot(k, ack::ERROR, 2, rid);
      e.enlacesSms.insert({uid, id});
      return simple(k, ack::OK, rid);
    }
    case cmd::DELETE_UDATA: {
      if (d.size() < 4) return simple(k, ack::ERROR, rid);
      const uint16_t uid = le16(d.constData()), id = le16(d.constData() + 2);
      // TFT units remove every link of the user, BW units that one.
      size_t n = 0;
      // On TFT the message id plays no part in the match, though the payload must still have room
      // for it. The count n tells a removal from a request that matched nothing.
      for (auto it = e.enlacesSms.begin(); it != e.enlacesSms.end();) {
        if (it->first == uid && (tft || it->second == id)) {
          it = e.enlacesSms.erase(it);
          ++n;
        } else {
          ++it;
        }
      }
      return n ? simple(k, ack::OK, rid) : simpleSlot(k, ack::ERROR, 2, rid);
    }
    default: return std::nullopt;
  }
}

}  // namespace tornix::zk
