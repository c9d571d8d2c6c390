#pragma once
// Record codecs of the terminals' protocol: device time (packed and 6-byte),
// attendance records (8/16/40 bytes), operation-log records (16 bytes), user
// records (28/72 bytes), "name=value" options, the counters block and the
// real-time event payloads. Records encode into / decode from caller memory
// (no allocation per record); tables are u32 byte count + records.

#include "Protocolo.h"

#include <QDateTime>

#include <array>
#include <cstdint>

namespace tornix::zk {

// Terminal generation: black-and-white units (integer user IDs, 28-byte users)
// or colour units (text user IDs, 72-byte users, 40-byte attendance records).
enum class Generacion { BW, TFT };

// ---- time ----------------------------------------------------------------------
struct HoraZk {
  int anio = 2000, mes = 1, dia = 1, hora = 0, minuto = 0, segundo = 0;
  bool operator==(const HoraZk&) const = default;
  QDateTime aDateTime() const;  // local wall time of the unit; invalid when the date is not real
  static HoraZk de(const QDateTime& t);
};
// Packed u32 form (every month counts 31 days).
uint32_t empacaHora(const HoraZk& h);
inline HoraZk desempacaHora(uint32_t t);
inline uint32_t empacaHora(const QDateTime& t) { return empacaHora(HoraZk::de(t)); }
// 6-byte form of events: year-2000, month, day, hour, minute, second.
void pon6(char* p, const HoraZk& h);
HoraZk lee6(const char* p);

// ---- fixed text fields ------------------------------------------------------------
// A user ID as the TFT wire carries it: up to 24 bytes, NUL-padded.
struct IdTexto {
  std::array<char, 24> c{};
  qsizetype longitud() const;
  QByteArray bytes() const { return QByteArray(c.data(), longitud()); }
  QString texto() const { return QString::fromLatin1(c.data(), longitud()); }
  static IdTexto de(const QByteArray& b);
  static IdTexto de(const QString& s) { return de(s.toLatin1()); }
  bool operator==(const IdTexto& o) const { return c == o.c; }
};

// ---- attendance ---------------------------------------------------------------------
enum class FormatoChecada {
  BW8,            // uid, verify, time, state
  BW16,           // user number, time, state @8, verify @9, work code
  BW16Invertido,  // as BW16 with verify @8, state @9
  TFT40           // uid, user ID text, verify, time, state, work code
};
int tamanoChecada(FormatoChecada f);
FormatoChecada formatoChecada(Generacion g, bool extendido);

struct Checada {
  uint16_t uid = 0;     // BW8, TFT40
  uint32_t numero = 0;  // BW16: PIN2 (or uid when the unit uses no PIN2)
  IdTexto id;           // TFT40
  uint8_t verificacion = 0;
  uint8_t estado = 0;
  uint32_t hora = 0;          // packed
  uint32_t workCode = 0;      // BW16, TFT40
  uint32_t reservado = 0xFF;  // TFT40 trailing bytes
  bool operator==(const Checada&) const = default;
};
void codificaChecada(FormatoChecada f, const Checada& c, char* out);
inline void decodificaChecada(FormatoChecada f, const char* in, Checada& c);

// ---- operation log --------------------------------------------------------------------
constexpr int kTamanoOperacion = 16;
struct Operacion {
  uint16_t admin = 0;
  uint8_t operacion = 0;
  uint32_t hora = 0;  // packed
  uint16_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  bool operator==(const Operacion&) const = default;
};
void codificaOperacion(const Operacion& o, char* out);
void decodificaOperacion(const char* in, Operacion& o);

// ---- users -------------------------------------------------------------------------------
constexpr int kUsuarioBW = 28;
constexpr int kUsuarioTFT = 72;
inline int tamanoUsuario(Generacion g) { return g == Generacion::BW ? kUsuarioBW : kUsuarioTFT; }

// Privilege byte: bit 0 disabled, bits 1-3 role (0 user, 2 enroller, 6 admin, 14 super admin).
uint8_t privilegioByte(int privilegioSdk, bool habilitado);
int privilegioSdk(uint8_t byte);  // 0..3
inline bool habilitado(uint8_t byte) { return (byte & 1) == 0; }

struct Usuario {
  uint16_t uid = 0;
  uint8_t privilegio = 0;  // privilege byte
  QByteArray password;     // BW 5 bytes, TFT 8 bytes
  QByteArray nombre;       // BW 8 bytes, TFT 24 (23 usable)
  uint64_t tarjeta = 0;    // BW 5 bytes, TFT u32
  uint8_t grupo = 1;
  uint16_t zonas = 0;                  // BW: time-zone bits; TFT: 0 group's zones, 1 own zones
  uint16_t tz1 = 0, tz2 = 0, tz3 = 0;  // TFT own time zones
  uint32_t pin2 = 0;                   // BW integer user ID
  QByteArray id;                       // TFT user ID text (24 bytes)
  // The user ID applications key on: the text ID on TFT, PIN2 in decimal on BW.
  QString idUsuario(Generacion g) const;
  bool operator==(const Usuario&) const = default;
};
// Text fields longer than their slot are cut; unused bytes are zero.
void codificaUsuario(Generacion g, const Usuario& u, char* out);
void decodificaUsuario(Generacion g, const char* in, Usuario& u);
QByteArray codificaUsuario(Generacion g, const Usuario& u);

// ---- tables ---------------------------------------------------------------------------------
// u32 byte count + records. False when the prefix is missing, the count is
// larger than the data or not a multiple of `tamano`.
bool tablaValida(const QByteArray& t, int tamano, qsizetype& registros);
// Writes the 4-byte prefix for `registros` records of `tamano` bytes and
// returns where the records go; `t` is resized to hold them.
char* preparaTabla(QByteArray& t, qsizetype registros, int tamano);

// ---- options --------------------------------------------------------------------------------------
// Request data of CMD_OPTIONS_RRQ: name + NUL.
QByteArray pideOpcion(const QByteArray& nombre);
// Data of CMD_OPTIONS_WRQ and of the OPTIONS_RRQ reply: "name=value" + NUL.
QByteArray codificaOpcion(const QByteArray& nombre, const QByteArray& valor);
// Splits "name=value" (trailing NULs ignored). False when there is no '='.
bool decodificaOpcion(const QByteArray& datos, QByteArray& nombre, QByteArray& valor);
// A name from request data, with or without its trailing NUL.
QByteArray nombreOpcion(const QByteArray& datos);

// ---- counters block (GET_FREE_SIZES) ------------------------------------------------------------------------
namespace contador {
constexpr int USUARIOS = 4, HUELLAS = 6, ASISTENCIA = 8, OPERACIONES = 10, ADMINISTRADORES = 12, CON_PASSWORD = 13,
              CAP_HUELLAS = 14, CAP_USUARIOS = 15, CAP_ASISTENCIA = 16, HUELLAS_LIBRES = 17, USUARIOS_LIBRES = 18,
              ASISTENCIA_LIBRE = 19, ROSTROS = 20, CAP_ROSTROS = 22;
}
struct Contadores {
  std::array<uint32_t, 23> v{};
  int n = 20;  // 20 values (80 bytes), 23 with face support (92 bytes)
  QByteArray codifica() const;
  static bool decodifica(const QByteArray& d, Contadores& out);  // 80 bytes or more
  // SDK GetDeviceStatus item -> value; false when the block has no such item.
  bool item(int sdkItem, uint32_t& valor) const;
};

// ---- real-time events --------------------------------------------------------------------------------------------
namespace evento {
constexpr uint32_t ATTLOG = 0x0001, FINGER = 0x0002, ENROLLUSER = 0x0004, ENROLLFINGER = 0x0008, BUTTON = 0x0010,
                   UNLOCK = 0x0020, STARTUP = 0x0040, VERIFY = 0x0080, FPFTR = 0x0100, ALARM = 0x0200, HIDNUM = 0x0400,
                   WRITECARD = 0x0800, EMPTYCARD = 0x1000, DELTEMPLATE = 0x2000, ALARMOFF = 0x4000;
constexpr uint32_t kTodos = 0xFFFF;
}  // namespace evento

// Payload of an EF_ATTLOG event.
struct EventoChecada {
  uint16_t uid = 0;     // BW 10/14-byte form
  uint32_t numero = 0;  // BW 12-byte form (PIN2)
  IdTexto id;           // TFT 32/36-byte form
  uint8_t verificacion = 0;
  uint8_t estado = 0;     // attendance state (BW: low 7 bits)
  bool invalido = false;  // BW bit 7 of the state byte
  HoraZk hora;
  uint32_t workCode = 0;
  bool conWorkCode = false;
  bool conNumero = false;  // BW: the 12-byte PIN2 form
  bool operator==(const EventoChecada&) const = default;
};
QByteArray codificaEventoChecada(Generacion g, const EventoChecada& e);
// Layout chosen by length (10, 12, 14, 32, 36 and longer TFT forms).
bool decodificaEventoChecada(const QByteArray& d, EventoChecada& e);

// EF_VERIFY: u32 user number (0xFFFFFFFF = not identified), then one byte 1.
constexpr uint32_t kNoIdentificado = 0xFFFFFFFFu;
QByteArray codificaEventoVerifica(uint32_t numero);
bool decodificaEventoVerifica(const QByteArray& d, uint32_t& numero);

// ---- inline definitions (called once per record) ---------------------------------------

inline HoraZk desempacaHora(uint32_t t) {
  HoraZk h;
  h.segundo = int(t % 60);
  t /= 60;
  h.minuto = int(t % 60);
  t /= 60;
  h.hora = int(t % 24);
  t /= 24;
  h.dia = int(t % 31) + 1;
  t /= 31;
  h.mes = int(t % 12) + 1;
  t /= 12;
  h.anio = 2000 + int(t);
  return h;
}

inline void decodificaChecada(FormatoChecada f, const char* in, Checada& c) {
  // Every field is set for each layout (what a layout lacks gets its default).
  switch (f) {
    case FormatoChecada::BW8:
      c.uid = le16(in);
      c.numero = 0;
      c.id = IdTexto{};
      c.verificacion = uint8_t(in[2]);
      c.hora = le32(in + 3);
      c.estado = uint8_t(in[7]);
      c.workCode = 0;
      c.reservado = 0xFF;
      return;
    case FormatoChecada::BW16:
    case FormatoChecada::BW16Invertido: {
      const bool inv = f == FormatoChecada::BW16Invertido;
      c.uid = 0;
      c.numero = le32(in);
      c.id = IdTexto{};
      c.hora = le32(in + 4);
      c.estado = uint8_t(in[inv ? 9 : 8]);
      c.verificacion = uint8_t(in[inv ? 8 : 9]);
      c.workCode = le32(in + 12);
      c.reservado = 0xFF;
      return;
    }
    case FormatoChecada::TFT40:
      c.uid = le16(in);
      c.numero = 0;
      std::memcpy(c.id.c.data(), in + 2, 24);
      c.verificacion = uint8_t(in[26]);
      c.hora = le32(in + 27);
      c.estado = uint8_t(in[31]);
      c.workCode = le32(in + 32);
      c.reservado = le32(in + 36);
      return;
  }
}

}  // namespace tornix::zk
