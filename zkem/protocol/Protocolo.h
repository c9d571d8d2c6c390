#pragma once
// Wire protocol of the fingerprint terminals (port 4370), shared by the client
// (CZKEM) and the terminal emulator. Pure encode/decode functions, no I/O.
//
//   Packet   : 8-byte header (command, checksum, session, reply id) + data.
//              armaPaquete/anexaPaquete build one (bare for UDP, framed with
//              anexaTrama for TCP); leePaquete checks and splits one.
//   LectorTramas: reassembles TCP frames from a byte stream (split or coalesced).
//   Key      : claveAuth() scrambles the communication key for CMD_AUTH;
//              claveCorrecta() is the terminal's check.
//   Buffered reads: PeticionBuffer (1503), InfoBuffer (its 13-byte reply),
//              PeticionLectura (1504), hashBuffer().
// Records, options, time and events are in Registros.h.
// All multi-byte values are little-endian.

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tornix::zk {

constexpr int kPuerto = 4370;
constexpr int kCabecera = 8;           // packet header
constexpr int kCabeceraTcp = 8;        // TCP frame prefix
constexpr int kMaxDatosInline = 1024;  // larger answers use the bulk sequence
constexpr int kMaxDatosUdp = 1024;
constexpr int kTramoTcp = 65472;  // chunk size of buffered reads over TCP
constexpr int kTramoUdp = 16384;
constexpr int kMaxTramaDatos = 65528;  // data bytes in one bulk DATA frame from a terminal

// Commands (client -> terminal).
namespace cmd {
constexpr uint16_t DB_RRQ = 7;
constexpr uint16_t USER_WRQ = 8;
constexpr uint16_t USERTEMP_RRQ = 9;
constexpr uint16_t USERTEMP_WRQ = 10;
constexpr uint16_t OPTIONS_RRQ = 11;
constexpr uint16_t OPTIONS_WRQ = 12;
constexpr uint16_t ATTLOG_RRQ = 13;
constexpr uint16_t CLEAR_DATA = 14;
constexpr uint16_t CLEAR_ATTLOG = 15;
constexpr uint16_t DELETE_USER = 18;
constexpr uint16_t DELETE_USERTEMP = 19;
constexpr uint16_t CLEAR_ADMIN = 20;
constexpr uint16_t USERGRP_RRQ = 21;
constexpr uint16_t USERGRP_WRQ = 22;
constexpr uint16_t USERTZ_RRQ = 23;
constexpr uint16_t USERTZ_WRQ = 24;
constexpr uint16_t GRPTZ_RRQ = 25;
constexpr uint16_t GRPTZ_WRQ = 26;
constexpr uint16_t TZ_RRQ = 27;
constexpr uint16_t TZ_WRQ = 28;
constexpr uint16_t ULG_RRQ = 29;
constexpr uint16_t ULG_WRQ = 30;
constexpr uint16_t UNLOCK = 31;
constexpr uint16_t CLEAR_ACC = 32;
constexpr uint16_t CLEAR_OPLOG = 33;
constexpr uint16_t OPLOG_RRQ = 34;
constexpr uint16_t GET_FREE_SIZES = 50;
constexpr uint16_t USER_RRQ = 54;
constexpr uint16_t FREEID_RRQ = 55;
constexpr uint16_t ENABLE_CLOCK = 57;
constexpr uint16_t STARTVERIFY = 60;
constexpr uint16_t STARTENROLL = 61;
constexpr uint16_t CANCELCAPTURE = 62;
constexpr uint16_t STATE_RRQ = 64;
constexpr uint16_t WRITE_LCD = 66;
constexpr uint16_t CLEAR_LCD = 67;
constexpr uint16_t GET_PINWIDTH = 69;
constexpr uint16_t SMS_WRQ = 70;
constexpr uint16_t SMS_RRQ = 71;
constexpr uint16_t DELETE_SMS = 72;
constexpr uint16_t UDATA_WRQ = 73;
constexpr uint16_t DELETE_UDATA = 74;
constexpr uint16_t DOORSTATE_RRQ = 75;
constexpr uint16_t EXTUSER_WRQ = 79;
constexpr uint16_t EXTUSER_RRQ = 80;
constexpr uint16_t DELETE_EXTUSER = 81;
constexpr uint16_t USERTEMP_EX_WRQ = 87;
constexpr uint16_t USERTEMP_EX_RRQ = 88;
constexpr uint16_t RTLOG_RRQ = 90;
constexpr uint16_t CHECKSUM_BUFFER = 119;
constexpr uint16_t READ_NEW = 120;
constexpr uint16_t UPDATE_READALL = 121;
constexpr uint16_t SSRUSERTEMP_WRQ = 132;
constexpr uint16_t SSRDELETE_USER = 133;
constexpr uint16_t SSRDELETE_USERTEMP = 134;
constexpr uint16_t USERFACE_RRQ = 150;
constexpr uint16_t USERFACE_WRQ = 151;
constexpr uint16_t DELETE_USERFACE = 152;
constexpr uint16_t GET_TIME = 201;
constexpr uint16_t SET_TIME = 202;
constexpr uint16_t REG_EVENT = 500;
constexpr uint16_t CONNECT = 1000;
constexpr uint16_t EXIT = 1001;
constexpr uint16_t ENABLEDEVICE = 1002;
constexpr uint16_t DISABLEDEVICE = 1003;
constexpr uint16_t RESTART = 1004;
constexpr uint16_t POWEROFF = 1005;
constexpr uint16_t SLEEP = 1006;
constexpr uint16_t TEST_TEMP = 1011;
constexpr uint16_t REFRESHDATA = 1013;
constexpr uint16_t REFRESHOPTION = 1014;
constexpr uint16_t TESTVOICE = 1017;
constexpr uint16_t GET_VERSION = 1100;
constexpr uint16_t CHANGE_SPEED = 1101;
constexpr uint16_t AUTH = 1102;
constexpr uint16_t PREPARE_DATA = 1500;
constexpr uint16_t DATA = 1501;
constexpr uint16_t FREE_DATA = 1502;
constexpr uint16_t PREPARE_BUFFER = 1503;
constexpr uint16_t READ_BUFFER = 1504;
}  // namespace cmd

// Reply codes (terminal -> client). Events arrive with command cmd::REG_EVENT.
namespace ack {
constexpr uint16_t OK = 2000;
constexpr uint16_t ERROR = 2001;
constexpr uint16_t DATA = 2002;
constexpr uint16_t RETRY = 2003;
constexpr uint16_t REPEAT = 2004;
constexpr uint16_t UNAUTH = 2005;
constexpr uint16_t UNKNOWN = 0xFFFF;
constexpr uint16_t ERROR_CMD = 0xFFFD;
constexpr uint16_t ERROR_INIT = 0xFFFC;
constexpr uint16_t ERROR_DATA = 0xFFFB;
}  // namespace ack

// Data types of CMD_CLEAR_DATA / CMD_DB_RRQ / CMD_USERTEMP_RRQ.
namespace tabla {
constexpr uint8_t ASISTENCIA = 1;
constexpr uint8_t HUELLAS = 2;
constexpr uint8_t OPERACIONES = 4;
constexpr uint8_t USUARIOS = 5;
constexpr uint8_t SMS = 6;
constexpr uint8_t USUARIO_SMS = 7;
}  // namespace tabla

// ---- little-endian helpers -------------------------------------------------
inline uint16_t le16(const char* p) { return uint16_t(uint8_t(p[0]) | (uint16_t(uint8_t(p[1])) << 8)); }
inline uint32_t le32(const char* p) {
  return uint32_t(uint8_t(p[0])) | (uint32_t(uint8_t(p[1])) << 8) | (uint32_t(uint8_t(p[2])) << 16) |
         (uint32_t(uint8_t(p[3])) << 24);
}
inline void pon16(char* p, uint16_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}
inline void pon32(char* p, uint32_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char((v >> 8) & 0xFF);
  p[2] = char((v >> 16) & 0xFF);
  p[3] = char(v >> 24);
}
inline QByteArray u16(uint16_t v) {
  QByteArray b(2, '\0');
  pon16(b.data(), v);
  return b;
}
inline QByteArray u32(uint32_t v) {
  QByteArray b(4, '\0');
  pon32(b.data(), v);
  return b;
}

// ---- packets ------------------------------------------------------------------
struct Paquete {
  uint16_t comando = 0;    // command, reply code, or cmd::REG_EVENT for events
  uint16_t sesion = 0;     // session id, or a result value / event flag / piece index
  uint16_t respuesta = 0;  // reply id
  QByteArray datos;
};

// Ones'-complement checksum of a header (checksum field read as 0) and its data.
uint16_t checksum(const char* cabecera, const char* datos, qsizetype n);

// Bare packet (what a UDP datagram carries).
QByteArray armaPaquete(uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* datos = nullptr,
                       qsizetype n = 0);
inline QByteArray armaPaquete(uint16_t comando, uint16_t sesion, uint16_t respuesta, const QByteArray& datos) {
  return armaPaquete(comando, sesion, respuesta, datos.constData(), datos.size());
}
// Appends one packet to `out`, with the TCP frame prefix when `tcp`.
void anexaPaquete(QByteArray& out, bool tcp, uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* datos,
                  qsizetype n);
// One packet framed for TCP.
inline QByteArray armaTrama(uint16_t comando, uint16_t sesion, uint16_t respuesta, const QByteArray& datos = {}) {
  QByteArray out;
  anexaPaquete(out, true, comando, sesion, respuesta, datos.constData(), datos.size());
  return out;
}

// Splits a bare packet. False when shorter than a header or the checksum is wrong.
bool leePaquete(const char* p, qsizetype n, Paquete& out);
inline bool leePaquete(const QByteArray& b, Paquete& out) { return leePaquete(b.constData(), b.size(), out); }

// Reassembles packets from a TCP byte stream.
class LectorTramas {
 public:
  enum class Resultado { Paquete, Falta, Descartado, Error };
  // Frames longer than `maxLongitud` bytes are a broken stream.
  explicit LectorTramas(uint32_t maxLongitud = 16u << 20) : max_(maxLongitud) {}
  void agrega(const QByteArray& bytes) { buf_.append(bytes); }
  void agrega(const char* p, qsizetype n) { buf_.append(p, n); }
  // Room for `n` more bytes at the end of the stream, for a socket to read into;
  // then confirma() says how many arrived (what is left over is dropped).
  char* reserva(qsizetype n) {
    reservado_ = buf_.size();
    buf_.resize(reservado_ + n);
    return buf_.data() + reservado_;
  }
  void confirma(qsizetype leidos) { buf_.resize(reservado_ + std::max<qsizetype>(leidos, 0)); }
  // Paquete: `out` holds the next packet. Falta: more bytes needed. Descartado:
  // a whole frame whose checksum is wrong, consumed (the stream goes on). Error:
  // bad tag or length; the stream cannot be trusted any more and is dropped.
  Resultado siguiente(Paquete& out);
  qsizetype pendientes() const { return buf_.size() - pos_; }
  void limpia() {
    buf_.clear();
    pos_ = 0;
  }

 private:
  QByteArray buf_;
  qsizetype pos_ = 0;
  qsizetype reservado_ = 0;
  uint32_t max_;
};

// ---- communication key ---------------------------------------------------------
// The 4 data bytes of CMD_AUTH for key `clave` in session `sesion`.
QByteArray claveAuth(uint32_t clave, uint16_t sesion, uint8_t b = 50);
// Terminal side: whether CMD_AUTH data match `clave` (bytes 0, 1 and 3 are compared).
bool claveCorrecta(const QByteArray& datos, uint32_t clave, uint16_t sesion);

// ---- buffered reads ------------------------------------------------------------------
// CMD_PREPARE_BUFFER request (11 bytes).
struct PeticionBuffer {
  uint8_t compresion = 1;
  uint16_t interno = 0;     // inner command: ATTLOG_RRQ, USERTEMP_RRQ, DB_RRQ, OPLOG_RRQ, READ_NEW
  uint32_t parametro1 = 0;  // data-type byte for DB_RRQ / USERTEMP_RRQ
  uint32_t parametro2 = 0;
  QByteArray codifica() const;
  static bool decodifica(const QByteArray& d, PeticionBuffer& out);  // exactly 11 bytes
};
// The request a client sends for each table.
PeticionBuffer peticionAsistencia();
PeticionBuffer peticionUsuarios();
PeticionBuffer peticionHuellas();
PeticionBuffer peticionOperaciones();

// ACK_OK reply to CMD_PREPARE_BUFFER for a table above 1 KiB (13 bytes).
struct InfoBuffer {
  uint8_t compresion = 0;
  uint32_t tamano = 0;  // whole buffer, its 4-byte length prefix included
  uint32_t original = 0;
  uint32_t hash = 0;
  QByteArray codifica() const;
  static bool decodifica(const QByteArray& d, InfoBuffer& out);  // at least 13 bytes
};

// CMD_READ_BUFFER request (exactly 8 bytes).
struct PeticionLectura {
  uint32_t offset = 0;
  uint32_t longitud = 0;
  QByteArray codifica() const;
  static bool decodifica(const QByteArray& d, PeticionLectura& out);
};

// PREPARE_DATA frame of a bulk answer: total size and maximum frame payload.
QByteArray datosPreparacion(uint32_t total, uint32_t maximo);
// Total size from a PREPARE_DATA frame (client side); false when shorter than 4 bytes.
bool totalPreparacion(const QByteArray& d, uint32_t& total);

// Hash of a session buffer (PJW/ELF style, modulo 16 711 679).
uint32_t hashBuffer(const char* p, qsizetype n);

}  // namespace tornix::zk
