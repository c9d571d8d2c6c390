/*
 * Keeps users, templates and faces, and plays out enrolments. Templates and faces are tied to a
 * uid, so commands that name a text ID resolve it to the user first. Large data for a write comes
 * from the session's upload, which must be complete before the command arrives. STARTENROLL only
 * records who is enrolling and which finger; enrola, called from outside or by a timer, later
 * stores the result and tells that session. Commands not handled here return nothing, so another
 * area can take them.
 */
#include "Motor.h"

#include <QTimer>

namespace tornix::zk {

std::optional<Respuesta> Motor::ejecutaUsuarios(Conexion& k, const Paquete& p, EstadoTerminal& e) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  const bool tft = e.generacion == Generacion::TFT;
  // The ID is a field of 24 bytes at the start of the payload. An empty one finds nobody, without
  // a lookup.
  auto porId = [&e](const QByteArray& datos) -> const Usuario* {
    const QByteArray id = IdTexto::de(datos.left(24)).bytes();
    return id.isEmpty() ? nullptr : e.usuarioPorId(QString::fromLatin1(id));
  };
  switch (p.comando) {
    case cmd::CLEAR_ADMIN:
      // Only the lowest bit survives: privilege 14 becomes 0 and 3 becomes 1.
      for (Usuario& u : e.usuarios) u.privilegio &= 1;
      return simple(k, ack::OK, rid);
    case cmd::USER_WRQ: return escribeUsuario(k, p, e);
    case cmd::USER_RRQ: {
      if (d.size() < 2) return simple(k, ack::ERROR, rid);
      const Usuario* u = e.usuarioPorUid(le16(d.constData()));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid, codificaUsuario(e.generacion, *u));
    }
    case cmd::DELETE_USER: {
      if (d.size() < 2) return simple(k, ack::ERROR, rid);
      if (!e.quitaUsuario(le16(d.constData()))) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid);
    }
    case cmd::SSRDELETE_USER: {
      const QByteArray id = IdTexto::de(d.left(24)).bytes();
      const Usuario* u = id.isEmpty() ? nullptr : e.usuarioPorId(QString::fromLatin1(id));
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      e.quitaUsuario(u->uid);
      return simple(k, ack::OK, rid);
    }
    case cmd::FREEID_RRQ:
      // With a uid: the user's first free finger.
      return simpleSlot(k, ack::OK, d.size() >= 2 ? e.dedoLibre(le16(d.constData())) : e.uidLibre(), rid);

    case cmd::USERTEMP_RRQ:
    case cmd::USERTEMP_EX_RRQ: {
      // The same command code serves two requests, told apart by length. Leaving the switch
      // returns nothing, which lets ejecutaTablas answer the short form.
      if (p.comando == cmd::USERTEMP_RRQ && d.size() < 3) break;  // a whole table: a direct read
      uint16_t uid = 0;
      uint8_t dedo = 0;
      if (!leePidePlantilla(d, uid, dedo)) return simple(k, ack::ERROR, rid);
      const EstadoTerminal::Plantilla* t = e.plantilla(uid, dedo);
      if (!t) return simpleSlot(k, ack::ERROR, 2, rid);
      QByteArray datos = t->datos;
      // The flag byte follows the template but is not counted in the inline reply's length: a
      // template of 500 bytes goes out as 501 with 500 in the session slot.
      if (p.comando == cmd::USERTEMP_EX_RRQ) datos.append(char(t->bandera));
      // Algorithm 9 inline with the length in the session slot; algorithm 10 in the bulk sequence.
      if (e.algoritmo() != 10) return simpleSlot(k, ack::OK, uint16_t(t->datos.size()), rid, datos);
      k.enviadosTabla = 0;
      return bulk(k, rid, datos.constData(), datos.size(), k.sesion);
    }
    case cmd::USERTEMP_WRQ:
    case cmd::USERTEMP_EX_WRQ:
    case cmd::SSRUSERTEMP_WRQ: {
      // BW units do not know this command, so it is passed on as unhandled rather than refused.
      if (p.comando == cmd::SSRUSERTEMP_WRQ && !tft) break;
      EscrituraPlantilla w;
      if (!decodificaEscrituraPlantilla(p.comando, d, w) || w.dedo >= kDedos) return simpleSlot(k, ack::ERROR, 1, rid);
      // One command names the user by text ID, the other two by uid. From here on only the uid of
      // the record found is used.
      const Usuario* u = p.comando == cmd::SSRUSERTEMP_WRQ ? e.usuarioPorId(w.id.texto()) : e.usuarioPorUid(w.uid);
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      const QByteArray t = plantillaEscrita(k, w);
      if (!plantillaAceptable(e.algoritmo(), t)) return simpleSlot(k, ack::ERROR, 1, rid);
      // A finger that holds a template is deleted before it is written again.
      if (e.plantilla(u->uid, w.dedo)) return simpleSlot(k, ack::ERROR, 1, rid);
      // The plain write has no say over the flag and gets the normal one; the other two take it
      // from the request, passed through banderaHuella.
      const uint8_t bandera = p.comando == cmd::USERTEMP_WRQ ? kHuellaNormal : banderaHuella(w.bandera);
      e.ponPlantilla(u->uid, w.dedo, EstadoTerminal::Plantilla{bandera, t});
      return simple(k, ack::OK, rid);
    }
    case cmd::DELETE_USERTEMP: {
      uint16_t uid = 0;
      uint8_t dedo = 0;
      if (!leePidePlantilla(d, uid, dedo)) return simple(k, ack::ERROR, rid);
      if (!e.quitaPlantilla(uid, dedo)) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid);
    }
    case cmd::SSRDELETE_USERTEMP: {
      if (!tft) break;
      // 24 bytes of ID plus the finger at offset 24.
      if (d.size() < 25) return simple(k, ack::ERROR, rid);
      const Usuario* u = porId(d);
      const uint8_t dedo = uint8_t(d[24]);
      int n = 0;
      // An unknown user leaves n at 0 and is answered like a user without that template. The
      // special finger value removes all the user's templates.
      if (u) n = dedo == kTodosLosDedos ? e.quitaPlantillas(u->uid) : (e.quitaPlantilla(u->uid, dedo) ? 1 : 0);
      // Nothing to delete is answered ACK_OK with 2 in the session slot.
      return n ? simple(k, ack::OK, rid) : simpleSlot(k, ack::OK, 2, rid);
    }

    case cmd::USERFACE_RRQ: {
      if (!e.rostros) return simple(k, ack::ERROR, rid);
      PideRostro pr;
      if (!leePideRostro(d, pr)) return simple(k, ack::ERROR, rid);
      const Usuario* u = pr.porUid ? e.usuarioPorUid(pr.uid) : e.usuarioPorId(pr.id.texto());
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      QByteArray datos;
      // The faces are ordered by uid and then index, so the walk starts at the user's first and
      // stops at the next uid. It relies on an ordered container. An index of 15 or more asks for
      // all the faces, a lower one for that face alone.
      for (auto it = e.caras.lower_bound({u->uid, 0}); it != e.caras.end() && it->first.first == u->uid; ++it)
        if (pr.indice >= 15 || it->first.second == pr.indice) anexaRostro(datos, it->second);
      if (datos.isEmpty()) return simpleSlot(k, ack::ERROR, 2, rid);
      k.enviadosTabla = 0;
      return bulk(k, rid, datos.constData(), datos.size(), k.sesion);
    }
    case cmd::USERFACE_WRQ: {
      if (!e.rostros) return simple(k, ack::ERROR, rid);
      const Usuario* u = d.size() >= 24 ? porId(d) : nullptr;
      if (!u) return simpleSlot(k, ack::ERROR, 2, rid);
      QVector<Rostro> rs;
      // The faces are not in this payload, which only names the user: they must have been uploaded
      // in full before, with as many bytes as announced.
      if (!k.haySubida || k.subida.size() != qsizetype(k.totalSubida) || !decodificaRostros(k.subida, rs))
        return simpleSlot(k, ack::ERROR, 1, rid);
      // All records are checked before the first is stored, so one bad index leaves the user's
      // faces as they were.
      for (const Rostro& r : rs)
        if (r.indice >= kMaxRostros) return simpleSlot(k, ack::ERROR, 1, rid);
      // Each record replaces the face of its index; the uid is the unit's own.
      for (Rostro r : rs) {
        r.uid = u->uid;
        e.caras[{u->uid, r.indice}] = r;
      }
      return simple(k, ack::OK, rid);
    }
    case cmd::DELETE_USERFACE: {
      if (!e.rostros) return simple(k, ack::ERROR, rid);
      const Usuario* u = d.size() >= 24 ? porId(d) : nullptr;
      // The test for a missing user comes first, as the removal needs its uid. A user without
      // faces is answered like an unknown one.
      if (!u || e.quitaRostros(u->uid) == 0) return simpleSlot(k, ack::ERROR, 2, rid);
      return simple(k, ack::OK, rid);
    }

    case cmd::STARTENROLL: {
      InicioEnrol ie;
      if (!leeInicioEnrol(e.generacion, d, ie) || ie.dedo >= kDedos || (tft && ie.id.longitud() == 0))
        return simpleSlot(k, ack::ERROR, enrol::ERR_PARAMETRO, rid);
      // One enrolment runs at a time for the whole unit. Another session is turned away, while the
      // session that owns it may start again and replaces its own.
      if (c_->enrol.activo && c_->enrol.conexion != k.id) return simpleSlot(k, ack::ERROR, enrol::ERR_ESTADO, rid);
      const Usuario* u = tft ? e.usuarioPorId(ie.id.texto()) : e.usuarioPorUid(ie.uid);
      // A TFT unit creates an unknown user when the enrolment succeeds; a BW unit needs the slot.
      if (!tft && !u) return simpleSlot(k, ack::ERROR, enrol::ERR_PARAMETRO, rid);
      if (u && e.plantilla(u->uid, ie.dedo)) return simpleSlot(k, ack::ERROR, enrol::ERR_YA_INSCRITO, rid);
      // uid 0 stands for a TFT user that does not exist yet; enrola looks up the ID again when it
      // finishes.
      c_->enrol = {true, k.id, uint16_t(u ? u->uid : 0), ie.id.bytes(), ie.dedo, ie.bandera};
      if (!c_->enrolAuto.isEmpty()) {
        // The scores and the result are copied, so later changes to the settings do not alter this
        // run. The timer calls enrola after this command has returned, because enrola takes the
        // lock itself and the commands already run under it.
        const QList<int> puntajes = c_->enrolAuto;
        const int resultado = c_->enrolAutoResultado;
        QTimer::singleShot(c_->enrolAutoPausa, this, [this, puntajes, resultado] { enrola(puntajes, resultado); });
      }
      return simple(k, ack::OK, rid);
    }
    case cmd::CANCELCAPTURE:
      // Only the session that started the enrolment can stop it; a cancel from another is
      // acknowledged without effect.
      if (c_->enrol.conexion == k.id) c_->enrol.activo = false;
      return simple(k, ack::OK, rid);
    case cmd::STARTVERIFY: return simple(k, ack::OK, rid);
    default: break;
  }
  return std::nullopt;
}

// Creates or replaces a user. The record must agree with the state on two keys, the uid and the ID
// that applications use, so that one ID never ends up on two uids.
Respuesta Motor::escribeUsuario(Conexion& k, const Paquete& p, EstadoTerminal& e) {
  const uint16_t rid = p.respuesta;
  const int tam = tamanoUsuario(e.generacion);
  if (p.datos.size() < tam) return simpleSlot(k, ack::ERROR, 1, rid);
  Usuario u;
  decodificaUsuario(e.generacion, p.datos.constData(), u);
  if (u.uid == 0 || u.uid == 0xFFFF) return simpleSlot(k, ack::ERROR, 1, rid);
  // The key applications use: the text ID on TFT, PIN2 on BW (PIN2 0 means "same as uid").
  const Usuario* mismo = nullptr;
  if (e.generacion == Generacion::TFT) {
    if (u.id.isEmpty() || u.id == "0") return simpleSlot(k, ack::ERROR, 1, rid);
    mismo = e.usuarioPorId(QString::fromLatin1(u.id));
  } else {
    // Done before the lookup, so the number that will be stored is the one checked: uid 7 with
    // PIN2 0 is searched as 7.
    if (u.pin2 == 0) u.pin2 = u.uid;
    mismo = e.usuarioPorId(QString::number(u.pin2));
  }
  // The ID already belongs to another uid, and writing it here would duplicate it.
  if (mismo && mismo->uid != u.uid) return simpleSlot(k, ack::ERROR, 1, rid);
  if (!mismo) {
    // The ID is new. TFT refuses a uid that is taken, while BW replaces its record. The capacity
    // counts only when the uid is free, since a replacement adds no user.
    const Usuario* ocupado = e.usuarioPorUid(u.uid);
    if (e.generacion == Generacion::TFT && ocupado) return simpleSlot(k, ack::ERROR, 2, rid);
    if (!ocupado && e.usuarios.size() >= e.capUsuarios) return simpleSlot(k, ack::ERROR, 2, rid);
  }
  // The BW record has no room for the user's own zones: they stay as set.
  if (e.generacion == Generacion::BW && mismo) {
    // Copied before ponUsuario stores the new record, while the old one can still be read.
    u.tz1 = mismo->tz1;
    u.tz2 = mismo->tz2;
    u.tz3 = mismo->tz3;
  }
  e.ponUsuario(u);
  return simple(k, ack::OK, rid);
}

// An inline template wins over the upload. The upload counts only when complete and, if the
// request gives a length, when the two agree. Otherwise the result is empty and is left to the
// caller's acceptance check.
QByteArray Motor::plantillaEscrita(const Conexion& k, const EscrituraPlantilla& w) const {
  if (!w.plantilla.isEmpty()) return w.plantilla;
  if (!k.haySubida || k.subida.size() != qsizetype(k.totalSubida)) return {};
  if (w.longitud && w.longitud != k.subida.size()) return {};
  return k.subida;
}

// Finishes the pending enrolment with the given scores and result, and returns false when none is
// active. The state changes under the lock, while the events are gathered in a local list and
// delivered after it is released.
bool Motor::enrola(const QList<int>& puntajes, int resultado) {
  Emulador::Compartido::Enrol en;
  QList<Evento> eventos;
  {
    QMutexLocker l(&c_->m);
    en = c_->enrol;
    if (!en.activo) return false;
    // Cleared under the same lock as the test above, so one start cannot be finished twice.
    c_->enrol.activo = false;
    c_->cambiaEstado();
    EstadoTerminal& e = c_->estado;
    for (int puntaje : puntajes) {
      eventos << Evento{uint16_t(evento::FINGER), 0, {}};
      // The score travels in a single byte, so it is clamped: 300 is sent as 255 and -5 as 0.
      eventos << Evento{uint16_t(evento::FPFTR), 0, QByteArray(1, char(std::clamp(puntaje, 0, 255)))};
    }
    ResultadoEnrol r;
    r.resultado = uint16_t(resultado);
    if (resultado == enrol::OK) {
      uint16_t uid = en.uid;
      if (e.generacion == Generacion::TFT) {
        // The user is searched again because it may have been created or removed since the start.
        // If there is none, one is made on a free uid and announced; with no free uid, it stays 0
        // and the save fails below.
        if (const Usuario* u = e.usuarioPorId(QString::fromLatin1(en.id))) {
          uid = u->uid;
        } else if ((uid = e.uidLibre()) != 0) {
          Usuario nuevo;
          nuevo.uid = uid;
          nuevo.id = en.id;
          e.ponUsuario(nuevo);
          eventos << Evento{uint16_t(evento::ENROLLUSER), 0, codificaUsuario(Generacion::TFT, nuevo)};
        }
      }
      // Also catches a BW user deleted while the enrolment was pending, so no template is stored
      // without its user.
      if (uid == 0 || !e.usuarioPorUid(uid)) {
        r.resultado = enrol::FALLA_GUARDAR;
      } else {
        // The counter gives each template its own number, 0x10000, then 0x10001 and so on.
        const QByteArray t = plantillaSintetica(e.algoritmo(), 0x10000u + c_->plantillasHechas++);
        e.ponPlantilla(uid, en.dedo, EstadoTerminal::Plantilla{en.bandera, t});
        // The template's details are filled in on success only; after a failure the result code
        // goes out with the other fields at their defaults.
        r.conDatos = true;
        r.longitud = uint16_t(t.size());
        r.id = en.id;
        r.uid = uid;
        r.dedo = en.dedo;
      }
    }
    // The ID width comes from an option that clients can write, so it is limited to 1 to 24: a
    // missing option gives 9, and text that is no number gives 1.
    const int ancho = std::clamp(e.opciones.value("~PIN2Width", "9").toInt(), 1, 24);
    eventos << Evento{uint16_t(evento::ENROLLFINGER), 0, codificaResultadoEnrol(e.generacion, r, ancho)};
  }
  // The enrolling session gets these events whatever its mask.
  auto it = conexiones_.find(en.conexion);
  // The session may have closed in the meantime. The enrolment still stands, and the function
  // returns true without sending the events.
  if (it != conexiones_.end())
    for (const Evento& ev : eventos) entregaEvento(it->second, ev);
  actualizaCuentas();
  return true;
}

}  // namespace tornix::zk
