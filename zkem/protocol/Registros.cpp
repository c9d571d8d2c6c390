/*
 * Converts users, attendance records, operation log entries, options, counters and live events
 * between structs and the terminals' byte layouts. The layout depends on the terminal generation
 * or record format, so both sides must agree on it before a table is read. For a table,
 * preparaTabla writes the length prefix and returns where the rows start, and the codifica
 * functions then fill one row each; tablaValida checks such a buffer before its rows are decoded.
 * Event decoders have no format argument and go by the data size alone.
 */
#include "Registros.h"

#include <algorithm>

namespace tornix::zk {

namespace {

// Always writes exactly ancho bytes: longer text is cut and shorter text is padded with zeros.
// Text that fills the field has no terminator, so "123456" in a field of 5 is stored as "12345"
// with no zero after it.
void ponTexto(char* out, int ancho, const QByteArray& t) {
  const int n = int(std::min<qsizetype>(ancho, t.size()));
  std::memcpy(out, t.constData(), size_t(n));
  std::memset(out + n, 0, size_t(ancho - n));
}

QByteArray leeTexto(const char* in, int ancho) {
  // A full field has no zero byte, so the search is limited to ancho and the whole width is taken
  // when none is found.
  const char* fin = static_cast<const char*>(std::memchr(in, 0, size_t(ancho)));
  return QByteArray(in, fin ? fin - in : ancho);
}

}  // namespace

// ---- time ----------------------------------------------------------------------

QDateTime HoraZk::aDateTime() const {
  const QDate d(anio, mes, dia);
  const QTime t(hora, minuto, segundo);
  // Fields read from a terminal can hold values such as month 0 or hour 25; these give a null
  // QDateTime.
  if (!d.isValid() || !t.isValid()) return {};
  return QDateTime(d, t);
}

HoraZk HoraZk::de(const QDateTime& t) {
  const QDate d = t.date();
  const QTime h = t.time();
  return {d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()};
}

// Gives every month 31 days, so the result grows with time within a century but is not a count of
// real elapsed seconds. 2024-03-15 10:30:00 gives 24 * 372 + 2 * 31 + 14 = 9004 days, and 9004 *
// 86400 + 37800 = 777983400. Month and day count from 1.
uint32_t empacaHora(const HoraZk& h) {
  return uint32_t((((h.anio % 100) * 12 * 31 + (h.mes - 1) * 31 + (h.dia - 1)) * 86400) +
                  (h.hora * 60 + h.minuto) * 60 + h.segundo);
}

void pon6(char* p, const HoraZk& h) {
  // One byte holds the year as an offset from 2000 (2024 is 24), and lee6 reads it back unsigned,
  // so 2000 to 2255 survive the round trip.
  p[0] = char(h.anio - 2000);
  p[1] = char(h.mes);
  p[2] = char(h.dia);
  p[3] = char(h.hora);
  p[4] = char(h.minuto);
  p[5] = char(h.segundo);
}

// Does no range check; aDateTime() is where impossible dates and times are caught.
HoraZk lee6(const char* p) {
  return {2000 + uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3]), uint8_t(p[4]), uint8_t(p[5])};
}

// ---- text ----------------------------------------------------------------------

qsizetype IdTexto::longitud() const {
  const void* fin = std::memchr(c.data(), 0, c.size());
  return fin ? static_cast<const char*>(fin) - c.data() : qsizetype(c.size());
}

IdTexto IdTexto::de(const QByteArray& b) {
  IdTexto t;
  ponTexto(t.c.data(), int(t.c.size()), b);
  return t;
}

// ---- attendance -------------------------------------------------------------------

int tamanoChecada(FormatoChecada f) {
  switch (f) {
    case FormatoChecada::BW8: return 8;
    case FormatoChecada::BW16:
    case FormatoChecada::BW16Invertido: return 16;
    case FormatoChecada::TFT40: return 40;
  }
  // Reached only for a value that no case names.
  return 40;
}

// Never picks BW16Invertido; a caller that needs the swapped order must ask for it by name. For
// TFT, extendido has no effect.
FormatoChecada formatoChecada(Generacion g, bool extendido) {
  if (g == Generacion::TFT) return FormatoChecada::TFT40;
  return extendido ? FormatoChecada::BW16 : FormatoChecada::BW8;
}

// out must have room for tamanoChecada(f) bytes. Each format keeps only some fields: BW8 drops
// numero and workCode, and the BW16 formats drop uid and the text id.
void codificaChecada(FormatoChecada f, const Checada& c, char* out) {
  switch (f) {
    case FormatoChecada::BW8:
      pon16(out, c.uid);
      out[2] = char(c.verificacion);
      // The time sits at an odd offset, which is fine because pon32 writes byte by byte.
      pon32(out + 3, c.hora);
      out[7] = char(c.estado);
      return;
    case FormatoChecada::BW16:
    case FormatoChecada::BW16Invertido: {
      const bool inv = f == FormatoChecada::BW16Invertido;
      pon32(out, c.numero);
      pon32(out + 4, c.hora);
      out[8] = char(inv ? c.verificacion : c.estado);
      out[9] = char(inv ? c.estado : c.verificacion);
      // Zeroed here because rows from preparaTabla are not cleared beforehand.
      out[10] = out[11] = 0;
      pon32(out + 12, c.workCode);
      return;
    }
    case FormatoChecada::TFT40:
      pon16(out, c.uid);
      std::memcpy(out + 2, c.id.c.data(), 24);
      out[26] = char(c.verificacion);
      pon32(out + 27, c.hora);
      out[31] = char(c.estado);
      pon32(out + 32, c.workCode);
      pon32(out + 36, c.reservado);
      return;
  }
}

// ---- operation log -------------------------------------------------------------------

void codificaOperacion(const Operacion& o, char* out) {
  pon16(out, o.admin);
  out[2] = char(o.operacion);
  // Unused by decodificaOperacion, but written so that all 16 bytes of the row are defined.
  out[3] = 0;
  pon32(out + 4, o.hora);
  pon16(out + 8, o.p1);
  pon16(out + 10, o.p2);
  pon16(out + 12, o.p3);
  pon16(out + 14, o.p4);
}

void decodificaOperacion(const char* in, Operacion& o) {
  o.admin = le16(in);
  o.operacion = uint8_t(in[2]);
  o.hora = le32(in + 4);
  o.p1 = le16(in + 8);
  o.p2 = le16(in + 10);
  o.p3 = le16(in + 12);
  o.p4 = le16(in + 14);
}

// ---- users ------------------------------------------------------------------------------

uint8_t privilegioByte(int privilegioSdk, bool habilitado) {
  static constexpr uint8_t kRol[4] = {0, 2, 6, 14};
  // Levels outside 0 to 3 are clamped to keep the index inside the table. Bit 0 is set for a
  // disabled user, so level 3 gives 14 when enabled and 15 when disabled.
  const uint8_t rol = kRol[std::clamp(privilegioSdk, 0, 3)];
  return uint8_t(rol | (habilitado ? 0 : 1));
}

int privilegioSdk(uint8_t byte) {
  // The mask removes the disabled bit, so 14 and 15 both give level 3. Role bits that match no
  // case, such as 4, count as level 0.
  switch (byte & 0x0E) {
    case 14: return 3;
    case 6: return 2;
    case 2: return 1;
    default: return 0;
  }
}

QString Usuario::idUsuario(Generacion g) const {
  return g == Generacion::TFT ? QString::fromLatin1(id) : QString::number(pin2);
}

// Fills 28 bytes for BW and 72 for TFT. BW has no room for tz1 to tz3 or the text id, and TFT does
// not carry pin2.
void codificaUsuario(Generacion g, const Usuario& u, char* out) {
  if (g == Generacion::BW) {
    pon16(out, u.uid);
    out[2] = char(u.privilegio);
    ponTexto(out + 3, 5, u.password);
    ponTexto(out + 8, 8, u.nombre);
    pon32(out + 16, uint32_t(u.tarjeta));
    // BW stores a fifth card byte, bits 32 to 39; the TFT row keeps only the low 32 bits.
    out[20] = char((u.tarjeta >> 32) & 0xFF);
    out[21] = char(u.grupo);
    pon16(out + 22, u.zonas);
    pon32(out + 24, u.pin2);
    return;
  }
  pon16(out, u.uid);
  out[2] = char(u.privilegio);
  ponTexto(out + 3, 8, u.password);
  ponTexto(out + 11, 24, u.nombre);
  pon32(out + 35, uint32_t(u.tarjeta));
  out[39] = char(u.grupo);
  pon16(out + 40, u.zonas);
  pon16(out + 42, u.tz1);
  pon16(out + 44, u.tz2);
  pon16(out + 46, u.tz3);
  ponTexto(out + 48, 24, u.id);
}

QByteArray codificaUsuario(Generacion g, const Usuario& u) {
  QByteArray b(tamanoUsuario(g), '\0');
  codificaUsuario(g, u, b.data());
  return b;
}

void decodificaUsuario(Generacion g, const char* in, Usuario& u) {
  // Clears the fields that this generation's row does not carry, so a reused object keeps nothing
  // from an earlier user.
  u = Usuario{};
  u.uid = le16(in);
  u.privilegio = uint8_t(in[2]);
  if (g == Generacion::BW) {
    u.password = leeTexto(in + 3, 5);
    u.nombre = leeTexto(in + 8, 8);
    // The byte is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    u.tarjeta = le32(in + 16) | (uint64_t(uint8_t(in[20])) << 32);
    u.grupo = uint8_t(in[21]);
    u.zonas = le16(in + 22);
    u.pin2 = le32(in + 24);
    return;
  }
  u.password = leeTexto(in + 3, 8);
  u.nombre = leeTexto(in + 11, 24);
  u.tarjeta = le32(in + 35);
  u.grupo = uint8_t(in[39]);
  u.zonas = le16(in + 40);
  u.tz1 = le16(in + 42);
  u.tz2 = le16(in + 44);
  u.tz3 = le16(in + 46);
  u.id = leeTexto(in + 48, 24);
}

// ---- tables ------------------------------------------------------------------------------

bool tablaValida(const QByteArray& t, int tamano, qsizetype& registros) {
  registros = 0;
  if (t.size() < 4 || tamano <= 0) return false;
  const qsizetype n = le32(t.constData());
  // Bytes after the declared length are tolerated, and a length of 0 is a valid empty table.
  // Passing does not prove the record format: 80 bytes divide into 2 rows of 40, 5 of 16 or 10 of
  // 8.
  if (n > t.size() - 4 || n % tamano != 0) return false;
  registros = n / tamano;
  return true;
}

// Three records of 16 bytes give a 52-byte buffer with 48 in its prefix. The caller must write
// every row byte, and the returned pointer lasts only until t is next resized.
char* preparaTabla(QByteArray& t, qsizetype registros, int tamano) {
  t.resize(4 + registros * tamano);
  pon32(t.data(), uint32_t(registros * tamano));
  return t.data() + 4;
}

// ---- options ------------------------------------------------------------------------------

QByteArray pideOpcion(const QByteArray& nombre) { return nombre + '\0'; }

QByteArray codificaOpcion(const QByteArray& nombre, const QByteArray& valor) {
  QByteArray d;
  d.reserve(nombre.size() + valor.size() + 2);
  d.append(nombre).append('=').append(valor).append('\0');
  return d;
}

QByteArray nombreOpcion(const QByteArray& datos) {
  const qsizetype fin = datos.indexOf('\0');
  // Accepts a name with or without its terminating zero, and ignores whatever follows the zero.
  return fin < 0 ? datos : datos.left(fin);
}

bool decodificaOpcion(const QByteArray& datos, QByteArray& nombre, QByteArray& valor) {
  const QByteArray t = nombreOpcion(datos);
  // Splits at the first equals sign, so a value may contain more of them: "A=b=c" gives "A" and
  // "b=c". Without one, both outputs stay unchanged.
  const qsizetype igual = t.indexOf('=');
  if (igual < 0) return false;
  nombre = t.left(igual);
  valor = t.mid(igual + 1);
  return true;
}

// ---- counters -------------------------------------------------------------------------------

QByteArray Contadores::codifica() const {
  QByteArray d(n * 4, '\0');
  for (int i = 0; i < n; ++i) pon32(d.data() + i * 4, v[size_t(i)]);
  return d;
}

bool Contadores::decodifica(const QByteArray& d, Contadores& out) {
  if (d.size() < 80) return false;
  out = Contadores{};
  // Sizes from 80 to 91 bytes give 20 counters; from 92 on, 23 are read and the rest is ignored.
  out.n = d.size() >= 92 ? 23 : 20;
  for (int i = 0; i < out.n; ++i) out.v[size_t(i)] = le32(d.constData() + i * 4);
  return true;
}

bool Contadores::item(int sdkItem, uint32_t& valor) const {
  // The -1 at index 0 lets the item number be used directly as the index.
  static constexpr int kIndice[] = {-1,  // 0
                                    contador::ADMINISTRADORES,
                                    contador::USUARIOS,
                                    contador::HUELLAS,
                                    contador::CON_PASSWORD,
                                    contador::OPERACIONES,
                                    contador::ASISTENCIA,
                                    contador::CAP_HUELLAS,
                                    contador::CAP_USUARIOS,
                                    contador::CAP_ASISTENCIA,
                                    contador::HUELLAS_LIBRES,
                                    contador::USUARIOS_LIBRES,
                                    contador::ASISTENCIA_LIBRE};
  int i = -1;
  if (sdkItem >= 1 && sdkItem <= 12)
    i = kIndice[sdkItem];
  else if (sdkItem == 21)
    i = contador::ROSTROS;
  else if (sdkItem == 22)
    i = contador::CAP_ROSTROS;
  // Rejects unknown items and also counters beyond the n that the decoded reply carried; valor is
  // then left alone.
  if (i < 0 || i >= n) return false;
  valor = v[size_t(i)];
  return true;
}

// ---- events ----------------------------------------------------------------------------------

QByteArray codificaEventoChecada(Generacion g, const EventoChecada& e) {
  if (g == Generacion::TFT) {
    QByteArray d(e.conWorkCode ? 36 : 32, '\0');
    std::memcpy(d.data(), e.id.c.data(), 24);
    d[24] = char(e.verificacion);
    d[25] = char(e.estado);
    pon6(d.data() + 26, e.hora);
    if (e.conWorkCode) pon32(d.data() + 32, e.workCode);
    return d;
  }
  // Bit 7 marks an invalid check and the low 7 bits keep the state, so state 1 becomes 0x81 when
  // invalid. The TFT layout above stores the state byte whole and does not carry invalido.
  const uint8_t estado = uint8_t((e.estado & 0x7F) | (e.invalido ? 0x80 : 0));
  // conNumero wins over conWorkCode, and the work code is then not sent. The 12-byte size is what
  // tells the decoder that a number, not a uid, comes first.
  if (e.conNumero) {
    QByteArray d(12, '\0');
    pon32(d.data(), e.numero);
    d[4] = char(e.verificacion);
    d[5] = char(estado);
    pon6(d.data() + 6, e.hora);
    return d;
  }
  QByteArray d(e.conWorkCode ? 14 : 10, '\0');
  pon16(d.data(), e.uid);
  d[2] = char(e.verificacion);
  d[3] = char(estado);
  pon6(d.data() + 4, e.hora);
  if (e.conWorkCode) pon32(d.data() + 10, e.workCode);
  return d;
}

// Resets e first, so even a false return has overwritten it.
bool decodificaEventoChecada(const QByteArray& d, EventoChecada& e) {
  e = EventoChecada{};
  const char* p = d.constData();
  const auto n = d.size();
  if (n >= 32) {
    // Going through leeTexto drops any bytes after the first zero, so the stored id is padded with
    // zeros only.
    e.id = IdTexto::de(leeTexto(p, 24));
    e.verificacion = uint8_t(p[24]);
    e.estado = uint8_t(p[25]);
    e.hora = lee6(p + 26);
    if (n >= 36) {
      e.conWorkCode = true;
      e.workCode = le32(p + 32);
    }
    return true;
  }
  if (n == 12) {
    e.conNumero = true;
    e.numero = le32(p);
    e.verificacion = uint8_t(p[4]);
    e.estado = uint8_t(p[5]) & 0x7F;
    e.invalido = (uint8_t(p[5]) & 0x80) != 0;
    e.hora = lee6(p + 6);
    return true;
  }
  if (n == 10 || n == 14) {
    e.uid = le16(p);
    e.verificacion = uint8_t(p[2]);
    e.estado = uint8_t(p[3]) & 0x7F;
    e.invalido = (uint8_t(p[3]) & 0x80) != 0;
    e.hora = lee6(p + 4);
    if (n == 14) {
      e.conWorkCode = true;
      e.workCode = le32(p + 10);
    }
    return true;
  }
  return false;
}

QByteArray codificaEventoVerifica(uint32_t numero) {
  QByteArray d(5, '\0');
  pon32(d.data(), numero);
  d[4] = 1;
  return d;
}

bool decodificaEventoVerifica(const QByteArray& d, uint32_t& numero) {
  // Needs only the number; the fifth byte written by codificaEventoVerifica is not read.
  if (d.size() < 4) return false;
  numero = le32(d.constData());
  return true;
}

}  // namespace tornix::zk
