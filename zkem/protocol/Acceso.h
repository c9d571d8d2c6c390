#pragma once
// Codecs of access control and short messages on the terminals' wire: time
// zones (CMD_TZ_RRQ/WRQ), group zones (CMD_GRPTZ_RRQ/WRQ), a user's own zones
// (CMD_USERTZ_RRQ/WRQ), user groups, short messages and their user links; and
// the texts programs use for them: `ZH` (56 digits, seven HHMMHHMM blocks,
// Sunday first) and the three-zone list "z1:z2:z3".

#include "Registros.h"

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace tornix::zk {

// ---- time zones ----------------------------------------------------------------------------
constexpr int kMaxZonaHoraria = 50;  // zone indexes 1-50
// Seven days, Sunday first: start hour, start minute, end hour, end minute.
struct ZonaHoraria {
  std::array<std::array<uint8_t, 4>, 7> dias{};
  bool operator==(const ZonaHoraria&) const = default;
};
// False unless 56 decimal digits with hours 0-23 and minutes 0-59.
bool zonaDeTexto(const QString& zh, ZonaHoraria& z);
QString textoZona(const ZonaHoraria& z);
// Write request (both generations): u32 index, then the 28 day bytes.
QByteArray escrituraZona(uint32_t indice, const ZonaHoraria& z);
bool leeEscrituraZona(const QByteArray& d, uint32_t& indice, ZonaHoraria& z);  // exactly 32 bytes
// Read reply: TFT u16 index + 28 day bytes + 2 reserved (32 bytes); BW the 28 bytes alone.
QByteArray respuestaZona(Generacion g, uint16_t indice, const ZonaHoraria& z);
bool leeRespuestaZona(const QByteArray& d, ZonaHoraria& z);  // 32 or 28 bytes

// ---- zone lists -------------------------------------------------------------------------------
using TresZonas = std::array<uint16_t, 3>;
// "z1:z2:z3", decimal numbers 0-65535; false for anything else.
bool zonasDeTexto(const QString& texto, TresZonas& z);
QString textoZonas(const TresZonas& z);
// BW form of a zone list: u32 count, then count u32 zone numbers.
QByteArray listaZonas(const QVector<uint32_t>& zonas);
bool leeListaZonas(const char* p, qsizetype n, QVector<uint32_t>& zonas);  // count 0-3

// ---- groups ------------------------------------------------------------------------------------
constexpr int kMaxGrupoTFT = 99, kMaxGrupoBW = 5;
// TFT group record (8 bytes): u8 group, u16 tz1 @1, tz2 @3, tz3 @5, u8 @7 =
// verify style (bits 0-6) and holidays valid (bit 7).
struct GrupoZonas {
  uint8_t grupo = 0;
  TresZonas zonas{};
  uint8_t verificacion = 0;
  bool festivos = false;
  bool operator==(const GrupoZonas&) const = default;
};
QByteArray codificaGrupo(const GrupoZonas& g);
bool decodificaGrupo(const QByteArray& d, GrupoZonas& g);  // at least 8 bytes
// BW group write: u32 group, then the zone list.
QByteArray escrituraGrupoBW(uint32_t grupo, const QVector<uint32_t>& zonas);
bool leeEscrituraGrupoBW(const QByteArray& d, uint32_t& grupo, QVector<uint32_t>& zonas);

// ---- a user's own zones ------------------------------------------------------------------------
// Write request. TFT (20 bytes): u32 uid, u32 mode (1 own zones, 0 the group's),
// u32 tz1, tz2, tz3. BW: u32 uid, then the zone list.
struct ZonasUsuario {
  uint32_t uid = 0;
  bool propias = false;
  TresZonas zonas{};
  bool operator==(const ZonasUsuario&) const = default;
};
QByteArray escrituraZonasUsuario(Generacion g, const ZonasUsuario& z);
bool leeEscrituraZonasUsuario(Generacion g, const QByteArray& d, ZonasUsuario& z);

// CMD_USERGRP_WRQ: u32 uid, u8 group.
QByteArray escrituraGrupoUsuario(uint32_t uid, uint8_t grupo);

// ---- short messages -----------------------------------------------------------------------------
constexpr int kSmsBW = 72, kSmsTFT = 332;  // record sizes; the text takes all but 11 bytes
constexpr uint8_t kSmsPublico = 253, kSmsPersonal = 254, kSmsReservado = 255;
constexpr uint32_t kSmsSinLimite = 0xFFFFFFFFu;  // start time: no limit
// Record: u8 tag @0, u16 ID @1, u16 valid minutes @3 (0 = forever), u16 reserved @5,
// u32 packed start time @7, text NUL-terminated @11.
struct Sms {
  uint8_t etiqueta = kSmsPublico;
  uint16_t id = 0;
  uint16_t minutos = 0;
  uint32_t inicio = kSmsSinLimite;
  QByteArray texto;  // Latin-1; cut to the record's room
  bool operator==(const Sms&) const = default;
};
QByteArray codificaSms(const Sms& s, int tamano);
bool decodificaSms(const QByteArray& d, Sms& s);  // 72 or 332 bytes
// CMD_UDATA_WRQ / CMD_DELETE_UDATA: u16 uid, u16 message ID.
QByteArray enlaceSms(uint16_t uid, uint16_t id);

}  // namespace tornix::zk
