/*
 * Starts and stops the emulated device on a thread of its own, and lets callers change and observe
 * it. Calls that need the Motor's answer run on its thread while the caller waits; punches, cards
 * and unmatched fingers are queued to it and the caller goes on. State, switches and counters live
 * in the shared block and, once the object is built, go through its mutex m. Code here that edits
 * the state calls cambiaEstado under the same lock, so no encoded table outlives the data it was
 * made from.
 */
#include "Motor.h"

#include <QThread>

namespace tornix::zk {

Emulador::Emulador(EstadoTerminal estado, QObject* parent) : QObject(parent), c_(new Compartido) {
  c_->estado = std::move(estado);
}

Emulador::~Emulador() { detiene(); }

bool Emulador::inicia(const QHostAddress& ip, quint16 puerto, bool udp, QString* error) {
  // An earlier run is stopped before anything is checked, so a call that fails leaves the emulator
  // stopped.
  detiene();
  if (!ip.isLoopback()) {
    if (error) *error = QStringLiteral("%1 no es una dirección de loopback").arg(ip.toString());
    return false;
  }
  c_->hilo = new QThread;
  c_->hilo->setObjectName(QStringLiteral("zkemu %1").arg(ip.toString()));
  c_->motor = new Motor(c_.get());
  c_->motor->moveToThread(c_->hilo);
  c_->hilo->start();
  bool ok = false;
  QString err;
  // The lambda writes to locals by reference, which works because the call blocks until it has
  // run. From the emulator's own thread it would deadlock.
  QMetaObject::invokeMethod(
      c_->motor, [&] { ok = c_->motor->escucha(ip, puerto, udp, &err); }, Qt::BlockingQueuedConnection);
  if (!ok) {
    if (error) *error = err;
    // The thread is already running here, so a failed bind has to take it and the Motor down
    // again.
    detiene();
    return false;
  }
  c_->ip = ip;
  c_->puerto = puerto;
  QMutexLocker l(&c_->m);
  c_->estado.opciones["IPAddress"] = ip.toString().toLatin1();
  c_->cambiaEstado();
  return true;
}

void Emulador::detiene() {
  if (!c_->hilo) return;
  // Order matters: cierra runs while the thread still has an event loop, then the loop ends, and
  // the Motor is deleted only after wait() has returned, when nothing can be running in it.
  QMetaObject::invokeMethod(
      c_->motor, [this] { c_->motor->cierra(); }, Qt::BlockingQueuedConnection);
  c_->hilo->quit();
  c_->hilo->wait();
  delete c_->motor;
  delete c_->hilo;
  c_->motor = nullptr;
  c_->hilo = nullptr;
  QMutexLocker l(&c_->m);
  // Only what belongs to the run is reset here; the state and the switches are left for the next
  // inicia.
  c_->sesiones = 0;
  c_->pendientes = 0;
  c_->deshabilitado = false;
}

bool Emulador::activo() const { return c_->hilo != nullptr; }
QHostAddress Emulador::direccion() const { return c_->ip; }
quint16 Emulador::puerto() const { return c_->puerto; }

EstadoTerminal Emulador::estado() const {
  QMutexLocker l(&c_->m);
  return c_->estado;
}

void Emulador::ponEstado(EstadoTerminal e) {
  QMutexLocker l(&c_->m);
  c_->estado = std::move(e);
  c_->cambiaEstado();
}

void Emulador::modifica(const std::function<void(EstadoTerminal&)>& f) {
  QMutexLocker l(&c_->m);
  // f runs with m held, and QMutex is not recursive: calling a locking method of this Emulador
  // from inside f would deadlock.
  f(c_->estado);
  c_->cambiaEstado();
}

bool Emulador::carga(const QString& ruta, QString* error) {
  EstadoTerminal e;
  // Loaded into a local first, so a file that fails leaves the current state in place.
  if (!EstadoTerminal::carga(ruta, e, error)) return false;
  ponEstado(std::move(e));
  return true;
}

// Works on a copy taken under the lock; the disk is written with the lock released.
bool Emulador::guarda(const QString& ruta, QString* error) const { return estado().guarda(ruta, error); }

// Each setter changes one switch under the lock. None touches the state, so the encoded tables are
// kept.
#define TORNIX_EMU_SWITCH(metodo, campo, tipo) \
  void Emulador::metodo(tipo v) {              \
    QMutexLocker l(&c_->m);                    \
    c_->campo = v;                             \
  }
TORNIX_EMU_SWITCH(ponNoAutorizadoSinClave, noAutorizadoSinClave, bool)
TORNIX_EMU_SWITCH(ponSinBuffer, sinBuffer, bool)
TORNIX_EMU_SWITCH(ponTablaPequenaEnLinea, tablaEnLinea, bool)
TORNIX_EMU_SWITCH(ponSiempreBulk, siempreBulk, bool)
TORNIX_EMU_SWITCH(ponTramas, tramas, Tramas)
TORNIX_EMU_SWITCH(ponVerificaConUid, verificaConUid, bool)
TORNIX_EMU_SWITCH(ponReenvioEventos, reenvioMs, int)
TORNIX_EMU_SWITCH(fallaClave, claveFalla, bool)
TORNIX_EMU_SWITCH(cortaTransferencia, corte, qint64)
TORNIX_EMU_SWITCH(ponRetardo, retardoMs, int)
TORNIX_EMU_SWITCH(ponTablaDeclarada, tablaDeclarada, qint64)
TORNIX_EMU_SWITCH(ponDatosSinFin, datosSinFin, bool)
TORNIX_EMU_SWITCH(ponGoteo, goteoMs, int)
TORNIX_EMU_SWITCH(ponChecksumErroneo, checksumErroneo, bool)
#undef TORNIX_EMU_SWITCH

void Emulador::cierraTcp() {
  if (!c_->motor) return;
  QMetaObject::invokeMethod(
      c_->motor, [this] { c_->motor->cierraTcp(); }, Qt::BlockingQueuedConnection);
}

void Emulador::rechazaComando(uint16_t comando, int codigo, int subcodigo) {
  QMutexLocker l(&c_->m);
  // One refusal per command: a second call replaces the first.
  c_->rechazos[comando] = {codigo, subcodigo};
}

void Emulador::aceptaComando(uint16_t comando) {
  QMutexLocker l(&c_->m);
  c_->rechazos.remove(comando);
}

void Emulador::emiteChecada(const QString& idUsuario, int verificacion, int estado, const QDateTime& hora,
                            uint32_t workCode) {
  QList<Evento> eventos;
  {
    QMutexLocker l(&c_->m);
    EstadoTerminal& e = c_->estado;
    const QDateTime t = hora.isValid() ? hora : e.ahora();
    const Checada c = e.checada(idUsuario, uint8_t(verificacion), uint8_t(estado), t, workCode);
    e.asistencia.push_back(c);
    c_->cambiaEstado();
    // For a BW user with uid 3 and pin2 1001, EF_VERIFY carries 1001, or 3 with the switch on.
    const uint32_t numero = c_->verificaConUid ? c.uid : c.numero;
    eventos << Evento{uint16_t(evento::VERIFY), 0, codificaEventoVerifica(numero)};
    EventoChecada ev;
    ev.uid = c.uid;
    ev.numero = c.numero;
    ev.id = c.id;
    ev.verificacion = c.verificacion;
    ev.estado = c.estado;
    ev.hora = HoraZk::de(t);
    ev.workCode = workCode;
    // An extended BW unit sends the numeric ID and no work code; the others send the work code
    // only when it is not 0.
    ev.conWorkCode = workCode != 0 && !(e.generacion == Generacion::BW && e.extendido);
    ev.conNumero = e.generacion == Generacion::BW && e.extendido;
    eventos << Evento{uint16_t(evento::ATTLOG), 0, codificaEventoChecada(e.generacion, ev)};
  }
  // Queued after the lock is released, with the events captured by value because the lambda runs
  // after this method returns. On a stopped emulator the punch is still stored.
  if (c_->motor)
    QMetaObject::invokeMethod(
        c_->motor, [m = c_->motor, eventos] { m->difundePorGeneracion(eventos); }, Qt::QueuedConnection);
}

void Emulador::emiteNoIdentificado() {
  const QList<Evento> eventos{Evento{uint16_t(evento::VERIFY), 0, codificaEventoVerifica(kNoIdentificado)}};
  if (c_->motor)
    QMetaObject::invokeMethod(
        c_->motor, [m = c_->motor, eventos] { m->difundePorGeneracion(eventos); }, Qt::QueuedConnection);
}

void Emulador::emiteTarjeta(uint32_t numero) {
  const QList<Evento> eventos{Evento{uint16_t(evento::HIDNUM), 0, u32(numero) + QByteArray(1, '\0')}};
  if (c_->motor)
    QMetaObject::invokeMethod(
        c_->motor, [m = c_->motor, eventos] { m->difundePorGeneracion(eventos); }, Qt::QueuedConnection);
}

bool Emulador::enrola(const QList<int>& puntajes, int resultado) {
  if (!c_->motor) return false;
  bool hubo = false;
  QMetaObject::invokeMethod(
      c_->motor, [&] { hubo = c_->motor->enrola(puntajes, resultado); }, Qt::BlockingQueuedConnection);
  return hubo;
}

void Emulador::ponEnrolAutomatico(const QList<int>& puntajes, int resultado, int pausaMs) {
  // One lock for the three values, so no reader under m sees new scores with an old result.
  QMutexLocker l(&c_->m);
  c_->enrolAuto = puntajes;
  c_->enrolAutoResultado = resultado;
  c_->enrolAutoPausa = pausaMs;
}

bool Emulador::enrolando() const {
  QMutexLocker l(&c_->m);
  return c_->enrol.activo;
}

int Emulador::sesiones() const {
  QMutexLocker l(&c_->m);
  return c_->sesiones;
}

bool Emulador::deshabilitado() const {
  QMutexLocker l(&c_->m);
  return c_->deshabilitado;
}

int Emulador::cuenta(uint16_t comando) const {
  QMutexLocker l(&c_->m);
  // value() gives 0 for a command not yet counted.
  return c_->cuentas.value(comando);
}

int Emulador::acusesEventos() const {
  QMutexLocker l(&c_->m);
  return c_->acuses;
}

int Emulador::eventosPendientes() const {
  QMutexLocker l(&c_->m);
  return c_->pendientes;
}

void Emulador::reiniciaCuentas() {
  QMutexLocker l(&c_->m);
  // Sessions and pending events describe the present, so they are not reset.
  c_->cuentas.clear();
  c_->acuses = 0;
}

}  // namespace tornix::zk
