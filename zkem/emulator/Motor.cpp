/*
 * Each incoming packet goes through atiende, which opens sessions, drops foreign or stale packets,
 * repeats cached answers and applies configured rejections before ejecuta offers the command to
 * the handlers. Device state, fault settings and counters sit behind the mutex in c_, which is
 * locked in short scopes, while session and event queue fields live in each Conexion. Events
 * travel the other way: difundePorGeneracion picks the listeners, entregaEvento sends or queues,
 * acuse advances the queue and tic resends its unacknowledged head.
 */
#include "Motor.h"

#include "zkem/protocol/Traza.h"

#include <QSet>

namespace tornix::zk {

namespace {

// Once a connection holds this many unacknowledged events, newer ones are dropped and the queued
// ones stay.
constexpr int kMaxEventosEnCola = 80;

// Commands that leave the unit's state as it is: the tables encoded stay good.
bool soloLee(uint16_t comando) {
  // An unlisted command counts as a write, which merely invalidates the tables without need.
  // Listing one that does write would leave old encoded tables in use.
  switch (comando) {
    case cmd::EXIT:
    case cmd::AUTH:
    case cmd::ENABLEDEVICE:
    case cmd::DISABLEDEVICE:
    case cmd::RESTART:
    case cmd::POWEROFF:
    case cmd::REFRESHDATA:
    case cmd::REFRESHOPTION:
    case cmd::SLEEP:
    case cmd::ENABLE_CLOCK:
    case cmd::WRITE_LCD:
    case cmd::CLEAR_LCD:
    case cmd::TESTVOICE:
    case cmd::CHANGE_SPEED:
    case cmd::GET_TIME:
    case cmd::GET_VERSION:
    case cmd::OPTIONS_RRQ:
    case cmd::GET_FREE_SIZES:
    case cmd::STATE_RRQ:
    case cmd::GET_PINWIDTH:
    case cmd::USER_RRQ:
    case cmd::FREEID_RRQ:
    case cmd::REG_EVENT:
    case cmd::PREPARE_BUFFER:
    case cmd::READ_BUFFER:
    case cmd::FREE_DATA:
    case cmd::ATTLOG_RRQ:
    case cmd::OPLOG_RRQ:
    case cmd::USERTEMP_RRQ:
    case cmd::USERTEMP_EX_RRQ:
    case cmd::DB_RRQ:
    case cmd::PREPARE_DATA:
    case cmd::DATA:
    case cmd::CHECKSUM_BUFFER:
    case cmd::USERFACE_RRQ:
    case cmd::STARTENROLL:
    case cmd::STARTVERIFY:
    case cmd::CANCELCAPTURE:
    case cmd::TZ_RRQ:
    case cmd::USERGRP_RRQ:
    case cmd::USERTZ_RRQ:
    case cmd::GRPTZ_RRQ:
    case cmd::SMS_RRQ: return true;
    default: return false;
  }
}

}  // namespace

// ---- session rules ----------------------------------------------------------------------------

void Motor::atiende(Conexion& k, const Paquete& p) {
  if (lcZkTrama().isDebugEnabled()) trazaTrama(lado("<-").constData(), p, p.comando);
  auto cuenta = [this, &p] {
    QMutexLocker l(&c_->m);
    ++c_->cuentas[p.comando];
  };
  // CONNECT comes before the session check because the client has no session id yet. On an open
  // connection it keeps the id but decides authentication again.
  if (p.comando == cmd::CONNECT) {
    cuenta();
    if (!k.abierta) {
      // Session id from the seconds clock, unique among open sessions.
      QSet<uint16_t> usadas;
      for (const auto& [id, o] : conexiones_)
        if (o.abierta) usadas.insert(o.sesion);
      // Zero is never given out. The 16-bit counter wraps, so if 65535 is taken the search skips 0
      // and tries 1.
      uint16_t s = uint16_t(QDateTime::currentSecsSinceEpoch());
      while (s == 0 || usadas.contains(s)) ++s;
      k.sesion = s;
      k.abierta = true;
    }
    bool pideClave;
    {
      QMutexLocker l(&c_->m);
      pideClave = c_->estado.clave() != 0 || c_->noAutorizadoSinClave;
    }
    k.autenticada = !pideClave;
    k.hayUltima = true;
    k.ultima = p.respuesta;
    k.cache = simple(k, pideClave ? ack::UNAUTH : ack::OK, p.respuesta);
    actualizaCuentas();
    envia(k, k.cache, p.comando);
    return;
  }
  if (!k.abierta || p.sesion != k.sesion) return;  // unknown session: dropped
  // Acknowledgements carry an event's number, not a request's, so they must leave before the
  // sequence checks below.
  if (p.comando == ack::OK) {
    acuse(k, p.respuesta);
    return;
  }
  if (k.hayUltima && p.respuesta == k.ultima) {
    envia(k, k.cache, p.comando);  // repeated request: the same answer, not executed again
    return;
  }
  if (k.hayUltima && p.respuesta < k.ultima) return;
  cuenta();

  Respuesta r;
  bool cerrar = false;
  std::pair<int, int> rechazo{0, -1};
  bool rechazado = false, cortar = false;
  {
    QMutexLocker l(&c_->m);
    auto it = c_->rechazos.find(p.comando);
    if (it != c_->rechazos.end()) {
      rechazado = true;
      rechazo = it.value();
    }
    // The cut fault on an upload: the connection drops once that much arrived.
    if (p.comando == cmd::DATA && k.haySubida && c_->corte >= 0) {
      // Bytes add up over pieces and the limit itself still passes: with corte 1000, a first piece
      // of 600 goes on and a second makes 1200 and cuts. Resetting corte to -1 makes the fault
      // fire once.
      k.recibidosSubida += p.datos.size();
      if (k.recibidosSubida > c_->corte) {
        c_->corte = -1;
        cortar = true;
      }
    }
  }
  if (cortar) {
    descarta(k.id);
    return;
  }
  if (rechazado) {
    k.ultima = p.respuesta;
    // A negative code means no answer. The number still counts as handled, so a repeat is not
    // executed either.
    if (rechazo.first < 0) {
      k.cache.clear();
      return;
    }
    r = rechazo.second >= 0 ? simpleSlot(k, uint16_t(rechazo.first), uint16_t(rechazo.second), p.respuesta)
                            : simple(k, uint16_t(rechazo.first), p.respuesta);
  } else if (!k.autenticada && p.comando != cmd::AUTH && p.comando != cmd::EXIT) {
    r = simple(k, ack::UNAUTH, p.respuesta);
  } else if (p.comando == cmd::DATA && k.hayUltima && p.respuesta != uint16_t(k.ultima + 1)) {
    // With ultima at 7, piece 8 runs but piece 9 gets ERROR; ultima then becomes 9, so piece 10 is
    // the next one accepted.
    r = simple(k, ack::ERROR, p.respuesta);  // an upload piece out of sequence
  } else {
    r = ejecuta(k, p, cerrar);
  }
  k.hayUltima = true;
  k.ultima = p.respuesta;
  k.cache = r;
  // The id is copied because k may be gone after the send; the lookup decides whether there is
  // still a session to close.
  const int id = k.id;
  envia(k, r, p.comando);
  if (cerrar && conexiones_.count(id)) cierraSesion(conexiones_[id]);
}

void Motor::cierraSesion(Conexion& k) {
  const int id = k.id;
  descarta(id, true);
  bool queda = false;
  for (const auto& [i, o] : conexiones_) queda = queda || o.abierta;
  // When the last open session ends, the unit is enabled again and any pending timed reactivation
  // is cancelled.
  if (!queda) {
    QMutexLocker l(&c_->m);
    c_->deshabilitado = false;
    c_->reactivaEnMs = 0;
  }
}

// Handlers run in order under the lock, and an empty result passes the command to the next one.
Respuesta Motor::ejecuta(Conexion& k, const Paquete& p, bool& cerrar) {
  QMutexLocker l(&c_->m);
  EstadoTerminal& e = c_->estado;
  // Short CMD_USERTEMP_RRQ is a direct table read: users before tables.
  std::optional<Respuesta> r = ejecutaUsuarios(k, p, e);
  if (!r) r = ejecutaAcceso(k, p, e);
  if (!r) r = ejecutaTablas(k, p, e);
  if (!r) r = ejecutaSesion(k, p, e, cerrar);
  if (!soloLee(p.comando)) c_->cambiaEstado();
  // Unknown commands, and reply codes sent back as requests.
  return r ? std::move(*r) : simple(k, ack::UNKNOWN, p.respuesta);
}

// An enrolment ends with the connection that it belongs to.
void Motor::alDescartar(Conexion& k) {
  QMutexLocker l(&c_->m);
  if (c_->enrol.conexion == k.id) c_->enrol.activo = false;
}

// ---- events ---------------------------------------------------------------------------------

void Motor::difundePorGeneracion(QList<Evento> eventos) {
  for (auto& [id, k] : conexiones_) {
    if (!k.abierta || !k.autenticada) continue;
    for (const Evento& ev : eventos)
      if (k.mascara & ev.bandera) entregaEvento(k, ev);
  }
  actualizaCuentas();
}

// The event is taken by value because each connection numbers its own copy. A number is used up
// even when the full queue then drops the event.
void Motor::entregaEvento(Conexion& k, Evento e) {
  e.respuesta = k.sigEvento++;
  if (!k.enCola) {
    enviaEvento(k, e);  // one shot: sent once, not kept
    return;
  }
  if (int(k.cola.size()) >= kMaxEventosEnCola) return;
  k.cola.push_back(e);
  if (!k.esperaAcuse) {
    k.esperaAcuse = true;
    enviaEvento(k, k.cola.front());
  }
}

void Motor::enviaEvento(Conexion& k, const Evento& e) {
  const Trama t = trama(k, cmd::REG_EVENT, e.bandera, e.respuesta, e.datos.constData(), e.datos.size());
  if (lcZkTrama().isDebugEnabled()) trazaBytes(lado("->").constData(), t.bytes, k.tcp != nullptr, cmd::REG_EVENT);
  escribe(k, t.bytes);
  k.envioCabeza.restart();
}

// The first acknowledgement only switches the connection from one-shot sending to queueing. Later
// ones must match the head: after a resend of event 4, a second acknowledgement of 4 finds 5 at
// the head and is ignored.
void Motor::acuse(Conexion& k, uint16_t respuesta) {
  {
    QMutexLocker l(&c_->m);
    ++c_->acuses;
  }
  if (!k.enCola) {
    k.enCola = true;
    return;
  }
  if (k.esperaAcuse && !k.cola.empty() && k.cola.front().respuesta == respuesta) {
    k.cola.pop_front();
    k.esperaAcuse = !k.cola.empty();
    if (k.esperaAcuse) enviaEvento(k, k.cola.front());
    actualizaCuentas();
  }
}

void Motor::tic() {
  int reenvio;
  {
    QMutexLocker l(&c_->m);
    reenvio = c_->reenvioMs;
    // A disabled unit comes back after reactivaEnMs without traffic; zero leaves it disabled.
    if (c_->deshabilitado && c_->reactivaEnMs > 0 && c_->ultimoTrafico.isValid() &&
        c_->ultimoTrafico.elapsed() >= c_->reactivaEnMs) {
      c_->deshabilitado = false;
      c_->reactivaEnMs = 0;
    }
  }
  // Only the head is resent, so events stay in order, and enviaEvento restarts the timer for the
  // next wait.
  for (auto& [id, k] : conexiones_)
    if (k.esperaAcuse && !k.cola.empty() && k.envioCabeza.isValid() && k.envioCabeza.elapsed() >= reenvio)
      enviaEvento(k, k.cola.front());
}

}  // namespace tornix::zk
