#pragma once
// The emulated unit behind the transport, on the emulator's thread: the
// session rules (session ids, the key, strict reply ids with the cached reply,
// refused commands), the commands by area and the events. Internal to the
// emulator.
//
//   Motor.cpp         session rules, dispatch, events
//   MotorSesion.cpp   session and device facts: enable, clock, options, counters
//   MotorTablas.cpp   bulk reads and logs: buffered and direct table reads, uploads, clearing
//   MotorUsuarios.cpp users and biometrics: user records, templates, faces, enrolment
//   MotorAcceso.cpp   access: time zones, groups, user zones, short messages

#include "TransporteEmulador.h"

#include <optional>

namespace tornix::zk {

class Motor : public TransporteEmulador {
 public:
  explicit Motor(Emulador::Compartido* c) : TransporteEmulador(c) {}

  void difundePorGeneracion(QList<Evento> eventos);
  bool enrola(const QList<int>& puntajes, int resultado);

 private:
  void atiende(Conexion& k, const Paquete& p) override;
  void alDescartar(Conexion& k) override;
  void tic() override;
  Respuesta ejecuta(Conexion& k, const Paquete& p, bool& cerrar);
  void cierraSesion(Conexion& k);

  // The commands of each area, under the lock; nothing when the command is none of theirs.
  std::optional<Respuesta> ejecutaSesion(Conexion& k, const Paquete& p, EstadoTerminal& e, bool& cerrar);
  std::optional<Respuesta> ejecutaTablas(Conexion& k, const Paquete& p, EstadoTerminal& e);
  std::optional<Respuesta> ejecutaUsuarios(Conexion& k, const Paquete& p, EstadoTerminal& e);
  std::optional<Respuesta> ejecutaAcceso(Conexion& k, const Paquete& p, EstadoTerminal& e);

  Respuesta escribeUsuario(Conexion& k, const Paquete& p, EstadoTerminal& e);
  // The template of a write: inline, or else the complete upload of the session buffer.
  QByteArray plantillaEscrita(const Conexion& k, const EscrituraPlantilla& w) const;

  // The table an inner read command asks for, as the unit sends it: encoded once
  // per change of the state (nothing when the unit has no such table).
  Emulador::Compartido::TablaHecha* tabla(uint16_t interno, uint32_t parametro);
  QByteArray codificaTabla(uint8_t tipo) const;

  void enviaEvento(Conexion& k, const Evento& e);
  // One event to one session: sent once before the first acknowledgement, queued after it.
  void entregaEvento(Conexion& k, Evento e);
  void acuse(Conexion& k, uint16_t respuesta);
};

}  // namespace tornix::zk
