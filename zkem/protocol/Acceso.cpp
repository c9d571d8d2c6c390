/*
 * Converts access-control data and short messages between structs, the text that programs use and
 * the byte layouts of both terminal generations. The exported readers check the size before they
 * touch the bytes and report bad input by returning false. Where TFT and BW layouts differ, the
 * caller passes the generation, picks the function or record size, or lets the reader tell by
 * length. Nothing is kept between calls.
 */
#include "Acceso.h"

#include <QStringList>

namespace tornix::zk {

namespace {

// Value i of day d goes to byte d * 4 + i, so the end hour (i = 2) of day 3 is byte 14. The caller
// provides 28 bytes at p.
void ponDias(char* p, const ZonaHoraria& z) {
  for (int d = 0; d < 7; ++d)
    for (int i = 0; i < 4; ++i) p[d * 4 + i] = char(z.dias[size_t(d)][size_t(i)]);
}

void leeDias(const char* p, ZonaHoraria& z) {
  for (int d = 0; d < 7; ++d)
    for (int i = 0; i < 4; ++i) z.dias[size_t(d)][size_t(i)] = uint8_t(p[d * 4 + i]);
}

}  // namespace

// ---- time zones ----------------------------------------------------------------------------

bool zonaDeTexto(const QString& zh, ZonaHoraria& z) {
  if (zh.size() != 56) return false;
  // Checked digit by digit because toInt would also take a sign, as in +5.
  for (const QChar c : zh)
    if (c < u'0' || c > u'9') return false;
  ZonaHoraria r;
  for (int d = 0; d < 7; ++d)
    for (int i = 0; i < 4; ++i) {
      // With d = 1 and i = 2 the offset is 8 + 4 = 12, the end hour of the second day. Even i are
      // hours and odd i minutes, so 2359 is the latest time and 2400 fails.
      const int v = zh.mid(d * 8 + i * 2, 2).toInt();
      if (v > (i % 2 == 0 ? 23 : 59)) return false;
      r.dias[size_t(d)][size_t(i)] = uint8_t(v);
    }
  // z is assigned only here, so a refused text leaves the caller's zone as it was.
  z = r;
  return true;
}

QString textoZona(const ZonaHoraria& z) {
  QString t;
  t.reserve(56);
  for (const auto& dia : z.dias)
    for (uint8_t v : dia) t += QStringLiteral("%1").arg(int(v), 2, 10, QLatin1Char('0'));
  return t;
}

QByteArray escrituraZona(uint32_t indice, const ZonaHoraria& z) {
  QByteArray d(32, '\0');
  pon32(d.data(), indice);
  ponDias(d.data() + 4, z);
  return d;
}

bool leeEscrituraZona(const QByteArray& d, uint32_t& indice, ZonaHoraria& z) {
  if (d.size() != 32) return false;
  indice = le32(d.constData());
  leeDias(d.constData() + 4, z);
  return true;
}

QByteArray respuestaZona(Generacion g, uint16_t indice, const ZonaHoraria& z) {
  if (g == Generacion::BW) {
    QByteArray d(28, '\0');
    ponDias(d.data(), z);
    return d;
  }
  QByteArray d(32, '\0');
  // The days start at byte 2 here but at byte 4 in escrituraZona. Both blocks have 32 bytes, so
  // the size cannot tell one from the other.
  pon16(d.data(), indice);
  ponDias(d.data() + 2, z);
  return d;
}

bool leeRespuestaZona(const QByteArray& d, ZonaHoraria& z) {
  if (d.size() == 32)
    leeDias(d.constData() + 2, z);
  else if (d.size() == 28)
    leeDias(d.constData(), z);
  else
    return false;
  return true;
}

// ---- zone lists -------------------------------------------------------------------------------

bool zonasDeTexto(const QString& texto, TresZonas& z) {
  // split keeps empty parts: 1::3 has three and then fails in toUInt, while 1:2:3: has four and
  // fails the count.
  const QStringList partes = texto.split(QLatin1Char(':'));
  if (partes.size() != 3) return false;
  TresZonas r{};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const uint v = partes[i].trimmed().toUInt(&ok);
    if (!ok || v > 0xFFFF) return false;
    r[size_t(i)] = uint16_t(v);
  }
  z = r;
  return true;
}

QString textoZonas(const TresZonas& z) { return QStringLiteral("%1:%2:%3").arg(z[0]).arg(z[1]).arg(z[2]); }

QByteArray listaZonas(const QVector<uint32_t>& zonas) {
  QByteArray d = u32(uint32_t(zonas.size()));
  for (uint32_t v : zonas) d.append(u32(v));
  return d;
}

bool leeListaZonas(const char* p, qsizetype n, QVector<uint32_t>& zonas) {
  zonas.clear();
  if (n < 4) return false;
  const uint32_t cuenta = le32(p);
  // The limit on cuenta is tested first, so a huge count cannot overflow the product. A count of 2
  // needs 12 bytes; extra bytes are ignored.
  if (cuenta > 3 || n < qsizetype(4 + cuenta * 4)) return false;
  for (uint32_t i = 0; i < cuenta; ++i) zonas.push_back(le32(p + 4 + i * 4));
  return true;
}

// ---- groups ------------------------------------------------------------------------------------

QByteArray codificaGrupo(const GrupoZonas& g) {
  QByteArray d(8, '\0');
  d[0] = char(g.grupo);
  pon16(d.data() + 1, g.zonas[0]);
  pon16(d.data() + 3, g.zonas[1]);
  pon16(d.data() + 5, g.zonas[2]);
  // Style 3 with holidays gives 0x83; the mask keeps a style above 127 out of the holiday bit.
  d[7] = char((g.verificacion & 0x7F) | (g.festivos ? 0x80 : 0));
  return d;
}

bool decodificaGrupo(const QByteArray& d, GrupoZonas& g) {
  if (d.size() < 8) return false;
  const char* p = d.constData();
  g.grupo = uint8_t(p[0]);
  g.zonas = {le16(p + 1), le16(p + 3), le16(p + 5)};
  g.verificacion = uint8_t(p[7]) & 0x7F;
  g.festivos = (uint8_t(p[7]) & 0x80) != 0;
  return true;
}

QByteArray escrituraGrupoBW(uint32_t grupo, const QVector<uint32_t>& zonas) { return u32(grupo) + listaZonas(zonas); }

bool leeEscrituraGrupoBW(const QByteArray& d, uint32_t& grupo, QVector<uint32_t>& zonas) {
  if (d.size() < 8) return false;
  grupo = le32(d.constData());
  return leeListaZonas(d.constData() + 4, d.size() - 4, zonas);
}

// ---- a user's own zones ------------------------------------------------------------------------

QByteArray escrituraZonasUsuario(Generacion g, const ZonasUsuario& z) {
  if (g == Generacion::TFT) {
    QByteArray d(20, '\0');
    pon32(d.data(), z.uid);
    pon32(d.data() + 4, z.propias ? 1 : 0);
    for (int i = 0; i < 3; ++i) pon32(d.data() + 8 + i * 4, z.zonas[size_t(i)]);
    return d;
  }
  // This form has no mode field: an empty list stands for the group's zones. Zeros are dropped, so
  // {0, 4, 0} is sent as one zone and reads back as {4, 0, 0}, and own zones that are all zero
  // read back as not own.
  QVector<uint32_t> lista;
  if (z.propias)
    for (uint16_t v : z.zonas)
      if (v) lista.push_back(v);
  return u32(z.uid) + listaZonas(lista);
}

bool leeEscrituraZonasUsuario(Generacion g, const QByteArray& d, ZonasUsuario& z) {
  z = ZonasUsuario{};
  const char* p = d.constData();
  if (g == Generacion::TFT) {
    if (d.size() < 20) return false;
    z.uid = le32(p);
    z.propias = le32(p + 4) != 0;
    for (int i = 0; i < 3; ++i) z.zonas[size_t(i)] = uint16_t(le32(p + 8 + i * 4));
    return true;
  }
  if (d.size() < 8) return false;
  z.uid = le32(p);
  QVector<uint32_t> lista;
  if (!leeListaZonas(p + 4, d.size() - 4, lista)) return false;
  for (int i = 0; i < lista.size(); ++i) z.zonas[size_t(i)] = uint16_t(lista[i]);
  z.propias = !lista.isEmpty();
  return true;
}

QByteArray escrituraGrupoUsuario(uint32_t uid, uint8_t grupo) { return u32(uid) + QByteArray(1, char(grupo)); }

// ---- short messages -----------------------------------------------------------------------------

QByteArray codificaSms(const Sms& s, int tamano) {
  QByteArray d(tamano, '\0');
  d[0] = char(s.etiqueta);
  pon16(d.data() + 1, s.id);
  pon16(d.data() + 3, s.minutos);
  pon32(d.data() + 7, s.inicio);
  // One byte less than the room after the header, so the last byte stays zero and ends the text:
  // 60 bytes of text in a 72-byte record, 320 in 332. tamano must be at least 12.
  const qsizetype n = std::min<qsizetype>(s.texto.size(), tamano - 12);
  std::memcpy(d.data() + 11, s.texto.constData(), size_t(n));
  return d;
}

bool decodificaSms(const QByteArray& d, Sms& s) {
  if (d.size() != kSmsBW && d.size() != kSmsTFT) return false;
  const char* p = d.constData();
  s.etiqueta = uint8_t(p[0]);
  s.id = le16(p + 1);
  s.minutos = le16(p + 3);
  s.inicio = le32(p + 7);
  // A text without a NUL takes all the remaining room, 61 bytes in the 72-byte record.
  const char* fin = static_cast<const char*>(std::memchr(p + 11, 0, size_t(d.size() - 11)));
  s.texto = QByteArray(p + 11, fin ? fin - (p + 11) : d.size() - 11);
  return true;
}

QByteArray enlaceSms(uint16_t uid, uint16_t id) { return u16(uid) + u16(id); }

}  // namespace tornix::zk
