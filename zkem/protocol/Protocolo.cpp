/*
 * Builds and splits wire packets, and computes the checksums, hashes and key bytes that go with
 * them. Every builder goes through anexaPaquete, and leePaquete undoes its bare form with the same
 * checksum. A TCP receiver adds bytes to LectorTramas and calls siguiente until it answers Falta,
 * because one arrival may hold several frames. The request and reply structs use fixed layouts,
 * and their decoders leave the output untouched when the size is wrong.
 */
#include "Protocolo.h"

#include <QtEndian>

namespace tornix::zk {

namespace {

constexpr char kTag[4] = {'\x50', '\x50', '\x82', '\x7D'};

}  // namespace

uint16_t checksum(const char* cabecera, const char* datos, qsizetype n) {
  // Skips bytes 2 and 3, the checksum's own place, so sender and receiver get the same sum
  // whatever is there. CONNECT (1000) with session 0, reply id 0 and no data gives 0xFFFF - 1000 =
  // 64535.
  uint64_t acc = uint64_t(le16(cabecera)) + le16(cabecera + 4) + le16(cabecera + 6);
  const auto* b = reinterpret_cast<const uint8_t*>(datos);
  qsizetype i = 0;
  // Eight bytes at a time, as two 32-bit halves: a little-endian 32-bit value is
  // congruent to the sum of its two 16-bit words modulo 0xFFFF, which is all the
  // folding below keeps. The accumulator holds 16 GiB of data without overflow.
  for (; i + 8 <= n; i += 8) {
    const uint64_t w = qFromLittleEndian<quint64>(b + i);
    acc += (w & 0xFFFFFFFFu) + (w >> 32);
  }
  for (; i + 1 < n; i += 2) acc += uint32_t(b[i]) | (uint32_t(b[i + 1]) << 8);
  if (i < n) acc += b[i];  // an odd last byte is the low byte of a word
  while (acc > 0xFFFF) acc = (acc & 0xFFFF) + (acc >> 16);
  return uint16_t(~acc & 0xFFFF);
}

void anexaPaquete(QByteArray& out, bool tcp, uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* datos,
                  qsizetype n) {
  const qsizetype inicio = out.size();
  // The resize may move the buffer, so datos must not point into out, and p is taken only
  // afterwards.
  out.resize(inicio + (tcp ? kCabeceraTcp : 0) + kCabecera + n);
  char* p = out.data() + inicio;
  if (tcp) {
    std::memcpy(p, kTag, 4);
    // Counts header and data but not the prefix: 12 for 4 data bytes.
    pon32(p + 4, uint32_t(kCabecera + n));
    p += kCabeceraTcp;
  }
  pon16(p, comando);
  pon16(p + 2, 0);
  pon16(p + 4, sesion);
  pon16(p + 6, respuesta);
  // datos may be null when n is 0, and memcpy must not be given a null pointer.
  if (n > 0) std::memcpy(p + kCabecera, datos, size_t(n));
  pon16(p + 2, checksum(p, p + kCabecera, n));
}

QByteArray armaPaquete(uint16_t comando, uint16_t sesion, uint16_t respuesta, const char* datos, qsizetype n) {
  QByteArray out;
  anexaPaquete(out, false, comando, sesion, respuesta, datos, n);
  return out;
}

bool leePaquete(const char* p, qsizetype n, Paquete& out) {
  if (n < kCabecera) return false;
  if (checksum(p, p + kCabecera, n - kCabecera) != le16(p + 2)) return false;
  out.comando = le16(p);
  out.sesion = le16(p + 4);
  out.respuesta = le16(p + 6);
  // A deep copy, so the packet outlives the reader's buffer, which siguiente may shrink right
  // after this call.
  out.datos = QByteArray(p + kCabecera, n - kCabecera);
  return true;
}

// Must not run between reserva() and confirma(): the reserved room would be read as stream data,
// and resizing buf_ would leave reservado_ stale. Falta changes nothing, so the same frame is
// tried again once more bytes are in.
LectorTramas::Resultado LectorTramas::siguiente(Paquete& out) {
  if (buf_.size() - pos_ < kCabeceraTcp) return Resultado::Falta;
  const char* p = buf_.constData() + pos_;
  if (std::memcmp(p, kTag, 4) != 0) {
    limpia();
    return Resultado::Error;
  }
  const uint32_t longitud = le32(p + 4);
  // Checked before waiting for the body; otherwise a corrupt length could hold the stream in Falta
  // for bytes that never come.
  if (longitud < kCabecera || longitud > max_) {
    limpia();
    return Resultado::Error;
  }
  if (buf_.size() - pos_ < qsizetype(kCabeceraTcp + longitud)) return Resultado::Falta;
  const bool ok = leePaquete(p + kCabeceraTcp, longitud, out);
  pos_ += kCabeceraTcp + longitud;
  if (pos_ == buf_.size()) {
    buf_.resize(0);  // keeps its memory for the next frames
    pos_ = 0;
  } else if (pos_ > (1 << 20)) {
    buf_.remove(0, pos_);
    pos_ = 0;
  }
  return ok ? Resultado::Paquete : Resultado::Descartado;
}

// Reverses the 32 bits of clave (1 becomes 0x80000000), adds sesion modulo 2^32 and XORs each byte
// of the sum with a fixed letter.
QByteArray claveAuth(uint32_t clave, uint16_t sesion, uint8_t b) {
  uint32_t r = 0;
  for (int i = 0; i < 32; ++i)
    if (clave & (1u << i)) r |= 1u << (31 - i);
  const uint32_t v = r + sesion;
  uint8_t x[4] = {uint8_t((v & 0xFF) ^ 'Z'), uint8_t(((v >> 8) & 0xFF) ^ 'K'), uint8_t(((v >> 16) & 0xFF) ^ 'S'),
                  uint8_t((v >> 24) ^ 'O')};
  // Swap the 16-bit halves, then mix in B (byte 2 carries B itself).
  const uint8_t w[4] = {x[2], x[3], x[0], x[1]};
  QByteArray out(4, '\0');
  out[0] = char(w[0] ^ b);
  out[1] = char(w[1] ^ b);
  out[2] = char(b);
  out[3] = char(w[3] ^ b);
  return out;
}

bool claveCorrecta(const QByteArray& datos, uint32_t clave, uint16_t sesion) {
  if (datos.size() < 4) return false;
  // B is read from the data itself, so the check works for whatever B the client chose.
  const QByteArray esperado = claveAuth(clave, sesion, uint8_t(datos[2]));
  return datos[0] == esperado[0] && datos[1] == esperado[1] && datos[3] == esperado[3];
}

QByteArray PeticionBuffer::codifica() const {
  QByteArray d(11, '\0');
  d[0] = char(compresion);
  pon16(d.data() + 1, interno);
  pon32(d.data() + 3, parametro1);
  pon32(d.data() + 7, parametro2);
  return d;
}

bool PeticionBuffer::decodifica(const QByteArray& d, PeticionBuffer& out) {
  if (d.size() != 11) return false;
  out.compresion = uint8_t(d[0]);
  out.interno = le16(d.constData() + 1);
  out.parametro1 = le32(d.constData() + 3);
  out.parametro2 = le32(d.constData() + 7);
  return true;
}

PeticionBuffer peticionAsistencia() { return {1, cmd::ATTLOG_RRQ, 0, 0}; }
PeticionBuffer peticionUsuarios() { return {1, cmd::USERTEMP_RRQ, tabla::USUARIOS, 0}; }
// Encodes as 01 07 00 02 followed by seven zero bytes.
PeticionBuffer peticionHuellas() { return {1, cmd::DB_RRQ, tabla::HUELLAS, 0}; }
PeticionBuffer peticionOperaciones() { return {1, cmd::OPLOG_RRQ, 0, 0}; }

QByteArray InfoBuffer::codifica() const {
  QByteArray d(13, '\0');
  d[0] = char(compresion);
  pon32(d.data() + 1, tamano);
  pon32(d.data() + 5, original);
  pon32(d.data() + 9, hash);
  return d;
}

bool InfoBuffer::decodifica(const QByteArray& d, InfoBuffer& out) {
  if (d.size() < 13) return false;
  out.compresion = uint8_t(d[0]);
  out.tamano = le32(d.constData() + 1);
  out.original = le32(d.constData() + 5);
  out.hash = le32(d.constData() + 9);
  return true;
}

QByteArray PeticionLectura::codifica() const {
  QByteArray d(8, '\0');
  pon32(d.data(), offset);
  pon32(d.data() + 4, longitud);
  return d;
}

bool PeticionLectura::decodifica(const QByteArray& d, PeticionLectura& out) {
  if (d.size() != 8) return false;
  out.offset = le32(d.constData());
  out.longitud = le32(d.constData() + 4);
  return true;
}

QByteArray datosPreparacion(uint32_t total, uint32_t maximo) {
  QByteArray d(8, '\0');
  pon32(d.data(), total);
  pon32(d.data() + 4, maximo);
  return d;
}

bool totalPreparacion(const QByteArray& d, uint32_t& total) {
  if (d.size() < 4) return false;
  total = le32(d.constData());
  return true;
}

uint32_t hashBuffer(const char* p, qsizetype n) {
  uint32_t h = 0;
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  for (qsizetype i = 0; i < n; ++i) {
    h = (h << 4) + b[i];
    // Bits 28 to 31 are folded into bits 4 to 7 and then cleared, so the next shift by 4 loses
    // nothing. "AB" gives 65 * 16 + 66 = 1106, and empty input gives 0.
    const uint32_t t = h & 0xF0000000u;
    if (t) {
      h ^= t >> 24;
      h ^= t;
    }
  }
  return h % 16711679u;
}

}  // namespace tornix::zk
