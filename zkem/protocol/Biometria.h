#pragma once
// Codecs of biometric data on the terminals' wire: fingerprint templates (the
// template table, one-template requests and writes), face records and the
// enrolment commands and result event. Pure functions, no I/O.
//
// Templates travel raw on the wire; programs hold them as standard base64 text.
// Algorithm-10 templates carry a header (bytes 2-5 "SS21", bytes 8-9 the total
// length big-endian); algorithm-9 templates have none.

#include "Registros.h"

#include <QString>
#include <QVector>

#include <cstdint>

namespace tornix::zk {

constexpr int kDedos = 10;              // fingers 0-9
constexpr uint8_t kTodosLosDedos = 13;  // CMD_SSRDELETE_USERTEMP: every finger of the user
constexpr int kMaxPlantilla9 = 602;
constexpr int kMaxPlantilla10 = 1664;
inline int maxPlantilla(int algoritmo) { return algoritmo == 10 ? kMaxPlantilla10 : kMaxPlantilla9; }

// Template flag byte: bit 0 valid, bit 1 duress.
constexpr uint8_t kHuellaNormal = 1, kHuellaCoaccion = 3;
// Flag as units store it: 0 counts as normal, other values keep bits 0-1.
inline uint8_t banderaHuella(int bandera) { return bandera == 0 ? kHuellaNormal : uint8_t(bandera & 3); }

// Whether `raw` has the algorithm-10 header with its own length.
bool esPlantilla10(const QByteArray& raw);
// Whether a unit of `algoritmo` (9 or 10) takes `raw`: not empty, within the
// algorithm's size, and an algorithm-10 header exactly when the unit is of 10.
bool plantillaAceptable(int algoritmo, const QByteArray& raw);

// Text form of a raw template (or face set): standard base64.
QString textoBiometrico(const QByteArray& raw);
// Raw bytes of a text form; false for empty or malformed base64.
bool biometricoDeTexto(const QString& texto, QByteArray& raw);

// ---- template table (buffered read of CMD_DB_RRQ type 2) ------------------------------
// Entry: u16 size (= template + 6), u16 uid, u8 finger, u8 flag, template.
struct Huella {
  uint16_t uid = 0;
  uint8_t dedo = 0;
  uint8_t bandera = kHuellaNormal;
  QByteArray plantilla;
  bool operator==(const Huella&) const = default;
};
void anexaHuella(QByteArray& registros, const Huella& h);
// Splits the records of a template table (without its length prefix). False on
// an entry shorter than 6 bytes or one that runs past the end.
bool decodificaHuellas(const QByteArray& registros, QVector<Huella>& out);

// ---- one template ------------------------------------------------------------------------
// Request of CMD_USERTEMP_RRQ / CMD_USERTEMP_EX_RRQ / CMD_DELETE_USERTEMP: u16 uid, u8 finger.
QByteArray pidePlantilla(uint16_t uid, uint8_t dedo);
bool leePidePlantilla(const QByteArray& d, uint16_t& uid, uint8_t& dedo);

// A template write as the unit receives it. CMD_USERTEMP_WRQ: u16 uid, u8 finger,
// u16 length, template (algorithm-10 units take the template from the session
// buffer and read uid and finger only). CMD_USERTEMP_EX_WRQ: u16 uid, u8 finger,
// u8 flag, u16 length, then the template inline on algorithm 9. CMD_SSRUSERTEMP_WRQ:
// user ID text (24 bytes), u8 finger @24, u8 flag @25, u16 length @26, template @28.
struct EscrituraPlantilla {
  uint16_t uid = 0;
  IdTexto id;  // CMD_SSRUSERTEMP_WRQ only
  uint8_t dedo = 0;
  uint8_t bandera = kHuellaNormal;
  uint16_t longitud = 0;
  QByteArray plantilla;  // the inline template; empty when it comes from the buffer
};
QByteArray codificaEscrituraPlantilla(uint16_t comando, const EscrituraPlantilla& e);
// False when the data are shorter than the command's fixed part or the inline
// template is shorter than its length.
bool decodificaEscrituraPlantilla(uint16_t comando, const QByteArray& d, EscrituraPlantilla& e);

// CMD_SSRDELETE_USERTEMP: user ID text (24 bytes), u8 finger (kTodosLosDedos = all).
QByteArray borraPlantillaPorId(const IdTexto& id, uint8_t dedo);

// ---- faces ----------------------------------------------------------------------------------
// Record of one face (2576 bytes): u16 size, u16 uid, u8 index, u8 flag, u16
// reserved, i32 last use, i32 verifications, 2560 bytes of face data.
constexpr int kTamanoRostro = 2576;
constexpr int kDatosRostro = 2560;
constexpr uint8_t kTodosLosRostros = 50;  // face index of the whole set
constexpr int kMaxRostros = 20;           // faces per user, learning slots included
struct Rostro {
  uint16_t uid = 0;
  uint8_t indice = 0;
  uint8_t bandera = 1;
  int32_t usado = 0;
  int32_t verificaciones = 0;
  QByteArray datos;  // kDatosRostro bytes (shorter is padded with zeros)
  bool operator==(const Rostro&) const = default;
};
void anexaRostro(QByteArray& out, const Rostro& r);
// Records back to back; false unless the size is a non-zero multiple of the record.
bool decodificaRostros(const QByteArray& d, QVector<Rostro>& out);

// CMD_USERFACE_RRQ: user ID text (24 bytes), the face index in byte 25, zeros to 28 bytes.
QByteArray pideRostro(const IdTexto& id, uint8_t indice);
// Either that form or the 3-byte one (u16 uid, u8 index).
struct PideRostro {
  bool porUid = false;
  uint16_t uid = 0;
  IdTexto id;
  uint8_t indice = 0;
};
bool leePideRostro(const QByteArray& d, PideRostro& p);

// ---- enrolment ---------------------------------------------------------------------------------
// CMD_STARTENROLL. TFT: user ID text (24 bytes), u8 finger @24, u8 flag @25.
// BW: u16 uid, u8 finger.
QByteArray inicioEnrol(Generacion g, const IdTexto& id, uint16_t uid, uint8_t dedo, uint8_t bandera);
struct InicioEnrol {
  IdTexto id;
  uint16_t uid = 0;
  uint8_t dedo = 0;
  uint8_t bandera = kHuellaNormal;
};
bool leeInicioEnrol(Generacion g, const QByteArray& d, InicioEnrol& out);

// Results of an enrolment (EF_ENROLLFINGER) and refusals of its start (ACK_ERROR sub-codes).
namespace enrol {
constexpr uint16_t OK = 0, FALLA_GUARDAR = 3, MUESTRAS_MALAS = 4, DEDO_REPETIDO = 5, CANCELADO = 6;
constexpr uint16_t ERR_PARAMETRO = 1, ERR_YA_INSCRITO = 2, ERR_ESTADO = 8;
}  // namespace enrol

// EF_ENROLLFINGER payload: u16 result; on success u16 template length, the user
// (TFT: the user ID in `anchoId` bytes; BW: u16 uid) and u8 finger. On failure
// the two result bytes alone. An enrolment made at the keypad of a BW unit sends
// 8 bytes: result, u16 length, u16 uid, u8 finger, u8 flag.
struct ResultadoEnrol {
  uint16_t resultado = 0;
  bool conDatos = false;  // length, user and finger present
  uint16_t longitud = 0;
  QByteArray id;     // TFT user ID
  uint16_t uid = 0;  // BW
  uint8_t dedo = 0;
  bool operator==(const ResultadoEnrol&) const = default;
};
QByteArray codificaResultadoEnrol(Generacion g, const ResultadoEnrol& r, int anchoId);
bool decodificaResultadoEnrol(Generacion g, const QByteArray& d, ResultadoEnrol& r);

// Synthetic template for emulated units and tests: `algoritmo` 10 gets the
// header and 1000-1250 bytes, 9 gets 400-600 bytes without it; same seed, same bytes.
QByteArray plantillaSintetica(int algoritmo, uint32_t semilla);

}  // namespace tornix::zk
