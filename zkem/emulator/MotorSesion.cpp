/*
 * Handles the commands about the session and the device itself: authentication, enabling, closing,
 * clock, options, counters and the event mask. Session facts go into the connection, switches
 * shared with the rest of the emulator into c_, and device facts into the terminal state. Several
 * commands are acknowledged without any effect. An unknown command returns nothing, which leaves
 * it to the other areas.
 */
#include "Motor.h"

namespace tornix::zk {

// Leaving and restarting set cerrar but still return an acknowledgement, so the caller has both a
// reply to send and the request to close.
std::optional<Respuesta> Motor::ejecutaSesion(Conexion& k, const Paquete& p, EstadoTerminal& e, bool& cerrar) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  switch (p.comando) {
    case cmd::EXIT: cerrar = true; return simple(k, ack::OK, rid);
    case cmd::AUTH: {
      // The key is checked together with the session id, so the same key gives a different proof
      // in another session. claveFalla forces the refusal whatever the client sends.
      if (c_->claveFalla || !claveCorrecta(d, e.clave(), k.sesion)) return simple(k, ack::UNAUTH, rid);
      k.autenticada = true;
      return simple(k, ack::OK, rid);
    }
    case cmd::ENABLEDEVICE:
      c_->deshabilitado = false;
      c_->reactivaEnMs = 0;
      return simple(k, ack::OK, rid);
    case cmd::DISABLEDEVICE:
      c_->deshabilitado = true;
      // The payload is in seconds and is widened before the multiplication, because a large 32-bit
      // count times 1000 would overflow. 5 becomes 5000; a payload under four bytes stores 0.
      c_->reactivaEnMs = d.size() >= 4 ? qint64(le32(d.constData())) * 1000 : 0;
      return simple(k, ack::OK, rid);
    case cmd::RESTART:
    case cmd::POWEROFF:
      // The unit comes back enabled.
      c_->deshabilitado = false;
      c_->reactivaEnMs = 0;
      cerrar = true;
      return simple(k, ack::OK, rid);
    case cmd::REFRESHDATA:
    case cmd::REFRESHOPTION:
    case cmd::SLEEP:
    case cmd::ENABLE_CLOCK:
    case cmd::WRITE_LCD:
    case cmd::CLEAR_LCD:
    case cmd::TESTVOICE:
    case cmd::CHANGE_SPEED: return simple(k, ack::OK, rid);
    case cmd::GET_TIME: return simple(k, ack::OK, rid, u32(empacaHora(e.ahora())));
    case cmd::SET_TIME: {
      if (d.size() < 4) return simple(k, ack::ERROR, rid);
      const QDateTime t = desempacaHora(le32(d.constData())).aDateTime();
      if (!t.isValid()) return simple(k, ack::ERROR, rid);
      // The host clock is not touched: only the distance to it is kept, in seconds. Setting
      // 10:05:00 when the host says 10:00:00 stores 300.
      e.desfaseReloj = QDateTime::currentDateTime().secsTo(t);
      return simple(k, ack::OK, rid);
    }
    case cmd::GET_VERSION: return simple(k, ack::OK, rid, e.firmware + '\0');
    case cmd::OPTIONS_RRQ: {
      const QByteArray nombre = nombreOpcion(d);
      auto it = e.opciones.constFind(nombre);
      // For an option it does not have, TFT reports an error while BW acknowledges with the name
      // and an empty value.
      if (it == e.opciones.cend()) {
        if (e.generacion == Generacion::TFT) return simple(k, ack::ERROR, rid);
        return simple(k, ack::OK, rid, codificaOpcion(nombre, {}));
      }
      return simple(k, ack::OK, rid, codificaOpcion(nombre, it.value()));
    }
    case cmd::OPTIONS_WRQ: {
      QByteArray nombre, valor;
      if (!decodificaOpcion(d, nombre, valor) || nombre.isEmpty()) return simpleSlot(k, ack::ERROR, 1, rid);
      e.opciones[nombre] = valor;
      // On BW this option also drives a field of the state, which must follow each write. Only the
      // value 1 turns it on; text that is no number counts as 0.
      if (nombre == "~ExtendFmt" && e.generacion == Generacion::BW) e.extendido = valor.toInt() == 1;
      return simple(k, ack::OK, rid);
    }
    case cmd::GET_FREE_SIZES: {
      const QByteArray bloque = e.contadores().codifica();
      if (d.size() >= 1) {
        const int i = uint8_t(d[0]);
        // The index counts four-byte fields: index 3 takes bytes 12 to 15 and needs a block of at
        // least 16.
        if (i * 4 + 4 > bloque.size()) return simple(k, ack::ERROR, rid);
        return simple(k, ack::OK, rid, bloque.mid(i * 4, 4));
      }
      return simple(k, ack::OK, rid, bloque);
    }
    case cmd::STATE_RRQ: return simpleSlot(k, ack::OK, 0, rid);
    case cmd::GET_PINWIDTH:
      return simple(k, ack::OK, rid, QByteArray(1, char(e.opciones.value("~PIN2Width", "9").toInt())));
    case cmd::REG_EVENT:
      // A new registration replaces the mask; one without a payload sets it to 0.
      k.mascara = d.size() >= 4 ? le32(d.constData()) : d.size() >= 2 ? le16(d.constData()) : 0;
      return simple(k, ack::OK, rid);
    default: return std::nullopt;
  }
}

}  // namespace tornix::zk
