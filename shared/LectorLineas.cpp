/*
 * Splits a device's data into lines through a buffer refilled in blocks. Siguiente scans whole
 * code units, copies what fits under the maximum and counts the rest; Llena moves the unread tail
 * to the front and appends the next block. `i_` and `pos_` advance together, so offsets stay right
 * across refills.
 */
#include "LectorLineas.h"

#include <QIODevice>

#include <cstring>

namespace tornix {

namespace {
constexpr qsizetype kBloque = 64 * 1024;
}  // namespace

LectorLineas::LectorLineas(QIODevice& d, qsizetype maximo, Fin fin, Unidad unidad)
    : d_(d), maximo_(qMax<qsizetype>(0, maximo)), fin_(fin), u_(unidad), pos_(d.pos()) {
  if (u_.bytes != 2 && u_.bytes != 4) u_.bytes = 1;
}

quint32 LectorLineas::Valor(const char* p) const {
  const auto* b = reinterpret_cast<const uchar*>(p);
  if (u_.bytes == 1) return b[0];
  quint32 v = 0;
  // Assembles the unit from its lowest byte up: 0A 00 in little endian and 00 0A in big endian
  // both give 10, a LF.
  for (int k = 0; k < u_.bytes; ++k) v |= quint32(b[u_.bigEndian ? u_.bytes - 1 - k : k]) << (8 * k);
  return v;
}

bool LectorLineas::Llena() {
  if (fin_datos_) return false;
  // What is left is less than a unit: it goes before the next block.
  buf_.remove(0, i_);
  i_ = 0;
  const qsizetype antes = buf_.size();
  buf_.resize(antes + kBloque);
  const qint64 n = d_.read(buf_.data() + antes, kBloque);
  buf_.resize(antes + qMax<qint64>(0, n));
  if (n > 0) return true;
  fin_datos_ = true;
  error_ = n < 0;
  return false;
}

bool LectorLineas::Siguiente(QByteArray& linea) {
  linea.clear();
  larga_ = false;
  const qsizetype w = u_.bytes;
  // The limit is in units but the buffer in bytes: 512 units of UTF-16 are 1024 bytes.
  const qsizetype tope = maximo_ * w;
  bool hay = false;  // a unit of the line or its end was read
  inicio_ = pos_;
  for (;;) {
    if (buf_.size() - i_ < w) {
      if (Llena()) continue;
      // A unit cut by the end of the data belongs to the last line.
      const qsizetype resto = buf_.size() - i_;
      if (resto > 0 && !error_) {
        if (linea.size() + resto > tope) larga_ = true;
        linea.append(buf_.constData() + i_, qMin(resto, qMax<qsizetype>(0, tope - linea.size())));
        i_ += resto;
        pos_ += resto;
        hay = true;
      }
      bytes_ = pos_ - inicio_;
      return hay && !error_;
    }
    const char* p = buf_.constData() + i_;
    // The LF of a CR LF is dropped here, on the next call, because it may lie in a block not read
    // when the CR ended the line. The start offset moves past it, and data ending in CR LF yields
    // no extra empty line.
    if (tragaLF_) {
      tragaLF_ = false;
      if (Valor(p) == '\n') {
        i_ += w;
        pos_ += w;
        inicio_ = pos_;
        continue;
      }
    }
    // Stops at the last whole unit; a unit split between blocks waits for Llena.
    const char* fin = p + ((buf_.size() - i_) / w) * w;
    const char* q = p;
    if (w == 1 && fin_ == Fin::LF) {
      q = static_cast<const char*>(std::memchr(p, '\n', size_t(fin - p)));
      if (!q) q = fin;
    } else if (w == 1) {
      while (q < fin && *q != '\n' && *q != '\r') ++q;
    } else {
      for (; q < fin; q += w) {
        const quint32 v = Valor(q);
        if (v == '\n' || (fin_ == Fin::CRoLF && v == '\r')) break;
      }
    }
    const qsizetype n = q - p;
    const qsizetype cabe = qMax<qsizetype>(0, tope - linea.size());
    if (n > cabe) larga_ = true;
    linea.append(p, qMin(n, cabe));
    i_ += n;
    pos_ += n;
    hay = hay || n > 0;
    // No line end in this block: the line goes on in the next one.
    if (q == fin) continue;
    bytes_ = pos_ - inicio_;
    tragaLF_ = Valor(q) == '\r';
    i_ += w;
    pos_ += w;
    return true;
  }
}

}  // namespace tornix
