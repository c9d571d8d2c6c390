#pragma once
// The two texts that carry time zones: `ZH`, a zone's week (56 digits, seven
// HHMMHHMM blocks of start and end, Sunday first), and `TZStr`, the three zone
// numbers of a user or a group joined by ":" (0 for an empty slot); and the
// ranges the terminals accept.

#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <optional>

namespace tornix::enroll::zh {

inline constexpr int kLargo = 56;
inline const QString kDiaAbierto = QStringLiteral("00002359");  // access all day
inline const QString kDiaCerrado = QStringLiteral("23572356");  // no access (start after end)
// Column titles of the seven days, Sunday first.
const QStringList& NombresDias();

// Display form of one day ("06:00-10:00"): `dia` 1-6 Monday to Saturday, 7
// Sunday. The text is trimmed first; shorter than 56 characters (or another
// day number) gives an empty text.
QString ZHDiaToStr(const QString& zh, int dia);
// Display form of the block starting at `inicio` (0-based) as it stands.
QString TextoBloque(const QString& zh, int inicio);

// Start and end of each day, Sunday first: [0] Sunday start, [1] Sunday end, ...
using Horas = std::array<QTime, 14>;
// Each time as "HHmm", in order.
QString ZHDeHoras(const Horas& h);
// The reverse: every two characters an integer (0 when not a number or past the
// end of a short text); a time that no clock shows reads 00:00. An empty text gives nothing.
std::optional<Horas> HorasDeZH(const QString& zh);
// Day `dia` (1 Sunday ... 7 Saturday) opened all day or closed; another number changes nothing.
void PonDia(Horas& h, int dia, bool permite);

// The list statement's seven day columns built from ZH ("SubString(ZH From 1 For 2) || ':' ...").
QString ColumnasDiasSQL();

using Zonas = std::array<int, 3>;
// "z1:z2:z3".
QString TZStr(const Zonas& z);
// A terminal's text split at every ":"; three parts or more give the first
// three, trimmed, as integers (0 when not a number); fewer give nothing.
std::optional<Zonas> LeeTZStr(const QString& texto);

// Ranges the terminals accept: zone indexes 1-50; groups 1-99 on colour (TFT)
// models and 1-5 on black-and-white ones.
inline constexpr int kMaxZona = 50;
inline constexpr int kMaxGrupoTFT = 99, kMaxGrupoBW = 5;
inline int MaxGrupo(bool tft) { return tft ? kMaxGrupoTFT : kMaxGrupoBW; }
inline bool ZonaValida(int z) { return z >= 1 && z <= kMaxZona; }
// A user's or group's zone slot: 0 (empty) or a valid zone.
inline bool RanuraValida(int z) { return z == 0 || ZonaValida(z); }
inline bool GrupoValido(int g, bool tft) { return g >= 1 && g <= MaxGrupo(tft); }

}  // namespace tornix::enroll::zh
