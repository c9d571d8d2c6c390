#pragma once
// A terminal emulator: the device side of the terminals' protocol on a TCP
// server and a UDP socket bound to one loopback address, run on its own
// thread. Every public method may be called from any thread.
//
//   Emulador emu(EstadoTerminal::nuevo(Generacion::TFT));
//   emu.inicia(QHostAddress("127.0.0.2"));          // port 4370
//   emu.modifica([](EstadoTerminal& e) { e.ponClave(123); e.generaUsuarios(10); });
//   emu.emiteChecada("7", 1, 0);                     // a punch: stored and pushed as events
//   emu.rechazaComando(cmd::CLEAR_ATTLOG);            // faults ...
//   emu.detiene();
//
// Sessions follow the protocol's rules: session ids from CMD_CONNECT, the
// communication key (CMD_AUTH), strict reply ids (a repeated id gets the
// cached reply, a lower one is dropped), silent drops of bad checksums and
// unknown sessions, buffered and direct table reads, uploads through the
// session buffer, and events acknowledged one shot or queued. Templates,
// faces, time zones, groups and short messages are served per generation;
// an enrolment started by a client is driven with enrola() (or by itself,
// ponEnrolAutomatico). Traffic goes to the tornix.zk categories (Traza.h).
//
// Table reads are answered as units answer them: a table of at most 1 KiB
// inline to CMD_PREPARE_BUFFER, every chunk of a larger one with the bulk
// sequence. The switches below give the other forms units use. A table is
// encoded, and its buffer hash computed, once per change of the state.

#include "EstadoTerminal.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

namespace tornix::zk {

class Emulador : public QObject {
  Q_OBJECT

 public:
  // Framing of what the emulator writes on TCP: one write per frame (as units
  // do), each frame split in two writes, or all frames of a reply in one write.
  enum class Tramas { Normal, Partidas, Juntas };

  explicit Emulador(EstadoTerminal estado = EstadoTerminal::nuevo(Generacion::TFT), QObject* parent = nullptr);
  ~Emulador() override;

  // Listens on ip:puerto over TCP (and UDP when `udp`). False, with the reason
  // in `error`, when the address cannot be bound or is not a loopback address.
  bool inicia(const QHostAddress& ip, quint16 puerto = kPuerto, bool udp = true, QString* error = nullptr);
  void detiene();
  bool activo() const;
  QHostAddress direccion() const;
  quint16 puerto() const;

  // ---- state ----
  EstadoTerminal estado() const;
  void ponEstado(EstadoTerminal e);
  void modifica(const std::function<void(EstadoTerminal&)>& f);
  bool carga(const QString& ruta, QString* error = nullptr);
  bool guarda(const QString& ruta, QString* error = nullptr) const;

  // ---- profile switches ----
  // Answer CMD_CONNECT with ACK_UNAUTH even without a key (CMD_AUTH with key 0 then connects).
  void ponNoAutorizadoSinClave(bool si);
  // No CMD_PREPARE_BUFFER (answered ACK_UNKNOWN): clients fall back to direct reads.
  void ponSinBuffer(bool si);
  // CMD_PREPARE_BUFFER of a table up to 1 KiB answered with one DATA frame
  // holding it (default); off, it gets the buffer's size like larger tables.
  void ponTablaPequenaEnLinea(bool si);
  // CMD_READ_BUFFER always answered with the bulk sequence (default); off, a
  // chunk up to 1 KiB comes as one lone DATA frame.
  void ponSiempreBulk(bool si);
  void ponTramas(Tramas modo);
  // EF_VERIFY carries the internal uid instead of the numeric user ID.
  void ponVerificaConUid(bool si);
  // How often the head of an event queue is re-sent until acknowledged.
  void ponReenvioEventos(int ms);

  // ---- faults ----
  // Refuse every key (CMD_AUTH answered ACK_UNAUTH).
  void fallaClave(bool si);
  // Answer command `comando` with `codigo` (ACK_ERROR by default; a negative
  // code leaves it unanswered) instead of executing it; `subcodigo` >= 0 goes
  // in the session slot (the refusal reason of writes and enrolments).
  void rechazaComando(uint16_t comando, int codigo = 2001, int subcodigo = -1);
  void aceptaComando(uint16_t comando);
  // Once: drop the connection (or UDP session) after `bytes` data bytes of the
  // next transfer: a table or template sent (in the middle of a frame if need
  // be) or an upload received (nothing of it is stored).
  void cortaTransferencia(qint64 bytes);
  // Wait this long before answering each request.
  void ponRetardo(int ms);
  // Stop accepting TCP connections, as a unit that offers only UDP (open sessions stay).
  void cierraTcp();
  // Every reply goes out with a wrong checksum: a unit that answers malformed frames.
  void ponChecksumErroneo(bool si);

  // ---- hostile units ----
  // CMD_PREPARE_BUFFER (and direct reads) declare a table of `bytes` whatever
  // the table holds; chunks past its end are zeros. -1: the true size.
  void ponTablaDeclarada(qint64 bytes);
  // Bulk answers never end: DATA frames follow the PREPARE_DATA without end.
  void ponDatosSinFin(bool si);
  // Bulk answers drip: one DATA frame of one byte every `ms` (0: off).
  void ponGoteo(int ms);

  // ---- events ----
  // A punch at the unit: the record is stored, then EF_VERIFY and EF_ATTLOG
  // go to every session registered for them. Default time: the unit's clock.
  void emiteChecada(const QString& idUsuario, int verificacion = 1, int estado = 0, const QDateTime& hora = {},
                    uint32_t workCode = 0);
  // A finger that matched nobody: EF_VERIFY with 0xFFFFFFFF.
  void emiteNoIdentificado();
  // A card held to the reader: EF_HIDNUM.
  void emiteTarjeta(uint32_t numero);

  // ---- enrolment ----
  // The placements of the finger being enrolled (each EF_FINGER and EF_FPFTR
  // with its score; a score 0 is a sample the unit takes again), then the
  // result (EF_ENROLLFINGER: 0 stores a template and, on TFT, creates an
  // unknown user; another value is the failure code alone). False when no
  // enrolment was started.
  bool enrola(const QList<int>& puntajes, int resultado = 0);
  // Every enrolment a client starts runs by itself `pausaMs` later with these
  // placements and result. An empty list switches it off.
  void ponEnrolAutomatico(const QList<int>& puntajes, int resultado = 0, int pausaMs = 50);
  bool enrolando() const;  // an enrolment started and not finished

  // ---- observations (tests) ----
  int sesiones() const;                // open sessions
  bool deshabilitado() const;          // after CMD_DISABLEDEVICE, until re-enabled
  int cuenta(uint16_t comando) const;  // requests of that command served (or refused)
  int acusesEventos() const;           // event acknowledgements received
  int eventosPendientes() const;       // events held in queues, waiting for acknowledgement
  void reiniciaCuentas();

  struct Compartido;

 private:
  std::unique_ptr<Compartido> c_;
};

}  // namespace tornix::zk
