/*
 * Measures, wraps and places text from a table of 256 advances, one per WinAnsi code, and rebuilds
 * the face as a TrueType file. De hands out faces, whose constructor loads the metrics in font
 * units. ancho turns these into millimetres, lineas breaks text by ancho, and coloca positions the
 * lines that result.
 */
#include "Letras.h"

#include <QFont>
#include <QHash>
#include <QtEndian>

#include <map>
#include <memory>

namespace tornix::reportes {

namespace {

// Unicode of WinAnsi codes 0x80..0x9F (0 where the code page has none).
const char16_t kAnsi80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F the code equals the Unicode value. Holes become '?', the character
// CodigoWinAnsi falls back to.
QChar unicodeDe(uchar c) {
  if (c >= 0x80 && c < 0xA0) return QChar(kAnsi80[c - 0x80] ? kAnsi80[c - 0x80] : u'?');
  return QChar(c);
}

}  // namespace

uchar Letra::CodigoWinAnsi(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) return uchar(u);
  if (u == u'\t') return ' ';
  // The first test keeps a null character from matching a hole, which is also 0. U+20AC is found
  // at i = 0 and gives 0x80.
  for (int i = 0; i < 32; ++i)
    if (kAnsi80[i] && kAnsi80[i] == u) return uchar(0x80 + i);
  return '?';
}

const Letra& Letra::De(const QString& familia, bool negrita, bool cursiva) {
  // Each thread its own faces: a layout or a PDF on a worker shares no font with the window.
  thread_local std::map<QString, std::unique_ptr<Letra>> cache;
  const QString clave =
      familia + QLatin1Char('|') + QLatin1Char(negrita ? 'b' : '-') + QLatin1Char(cursiva ? 'i' : '-');
  auto it = cache.find(clave);
  // The map owns the faces through pointers, so references handed out stay good as it grows, until
  // the thread ends. The private constructor rules out make_unique.
  if (it == cache.end()) it = cache.emplace(clave, std::unique_ptr<Letra>(new Letra(familia, negrita, cursiva))).first;
  return *it->second;
}

Letra::Letra(const QString& familia, bool negrita, bool cursiva)
    : familia_(familia), negrita_(negrita), cursiva_(cursiva) {
  QFont f(familia);
  f.setBold(negrita);
  f.setItalic(cursiva);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setPixelSize(1000);
  raw_ = QRawFont::fromFont(f);
  upem_ = raw_.isValid() && raw_.unitsPerEm() > 0 ? raw_.unitsPerEm() : 1000;
  // With one pixel per font unit, the ascent, descent and leading read below come out in the same
  // units as the advances.
  raw_.setPixelSize(upem_);
  ascenso_ = raw_.ascent();
  descenso_ = raw_.descent();
  interlineado_ = raw_.leading();
  // Without usable metrics the line height would collapse, so the em is split 80/20.
  if (ascenso_ + descenso_ <= 0) {
    ascenso_ = 0.8 * upem_;
    descenso_ = 0.2 * upem_;
  }
  QString todos;
  for (int c = 0; c < 256; ++c) todos += unicodeDe(uchar(c));
  const QList<quint32> glifos = raw_.glyphIndexesForString(todos);
  // The table is indexed by code, so it is filled only if the font gave exactly one glyph per
  // code.
  if (glifos.size() == 256) {
    const QList<QPointF> av = raw_.advancesForGlyphIndexes(glifos, QRawFont::UseDesignMetrics);
    for (int c = 0; c < 256 && c < av.size(); ++c) avance_[c] = float(av[c].x());
  }
  // A printable code without an advance takes half an em, or its text would measure as zero width.
  for (int c = 0; c < 256; ++c)
    if (avance_[c] <= 0 && c >= 32) avance_[c] = float(upem_ * 0.5);
}

qreal Letra::ancho(QStringView texto, qreal puntos) const {
  qreal u = 0;
  // Ten characters of 500 units in a 1000-unit em at 12 points measure 5000 * 12 * 25.4 / 72 /
  // 1000, about 21.2 mm.
  for (const QChar c : texto) u += avance_[CodigoWinAnsi(c)];
  return u * escala(puntos);
}

QStringList Letra::lineas(const QString& texto, qreal puntos, qreal anchoMm, bool ajustar) const {
  QStringList r;
  // An empty text still yields one empty line, which keeps its height in the layout.
  const QStringList parrafos = texto.split(QLatin1Char('\n'));
  for (const QString& par : parrafos) {
    if (!ajustar || ancho(par, puntos) <= anchoMm) {
      r << par;
      continue;
    }
    // A word wider than the box is broken where it reaches the edge, so that
    // no part of it falls outside.
    QStringList palabras;
    for (const QString& w : par.split(QLatin1Char(' '))) {
      QStringView resto(w);
      while (resto.size() > 1 && ancho(resto, puntos) > anchoMm) {
        // At least one character is taken, so the loop advances even where a single letter is
        // wider than the box.
        qsizetype n = 1;
        while (n + 1 < resto.size() && ancho(resto.left(n + 1), puntos) <= anchoMm) ++n;
        palabras << resto.left(n).toString();
        resto = resto.mid(n);
      }
      palabras << resto.toString();
    }
    QString actual;
    for (const QString& w : palabras) {
      const QString prueba = actual.isEmpty() ? w : actual + QLatin1Char(' ') + w;
      // Pieces of a broken word are not joined again with a space, since a piece plus its next
      // letter already overflowed. The first test keeps an over-wide piece from producing an empty
      // line before it.
      if (!actual.isEmpty() && ancho(prueba, puntos) > anchoMm) {
        r << actual;
        actual = w;
      } else {
        actual = prueba;
      }
    }
    r << actual;
  }
  return r;
}

QVector<Letra::Colocada> Letra::coloca(const QString& texto, qreal puntos, const QRectF& caja, Qt::Alignment alinear,
                                       bool ajustar) const {
  const QRectF in = caja.adjusted(kRelleno, 0, -kRelleno, 0);
  const bool simple = !ajustar && !texto.contains(QLatin1Char('\n'));
  const QStringList ls = simple ? QStringList{texto} : lineas(texto, puntos, in.width(), ajustar);
  const qreal alto = altoLinea(puntos);
  // Text taller than its box starts above it when centred or bottom-aligned: three 4 mm lines
  // centred in 10 mm begin 1 mm higher.
  qreal y0 = in.top();
  if (alinear & Qt::AlignVCenter)
    y0 += (in.height() - alto * ls.size()) / 2;
  else if (alinear & Qt::AlignBottom)
    y0 += in.height() - alto * ls.size();
  QVector<Colocada> r;
  r.reserve(ls.size());
  for (int k = 0; k < ls.size(); ++k) {
    const qreal w = ancho(ls[k], puntos);
    qreal x = in.left();
    if (alinear & Qt::AlignHCenter)
      x += (in.width() - w) / 2;
    else if (alinear & Qt::AlignRight)
      x += in.width() - w;
    // y is the baseline: the top of line k plus the ascent.
    r.push_back({ls[k], QPointF(x, y0 + alto * k + ascenso(puntos)), w});
  }
  return r;
}

QString Letra::nombrePostScript() const {
  // Spaces, non-ASCII characters and PDF delimiters are dropped, so the result can stand as a PDF
  // name.
  QString n = raw_.familyName() + QLatin1Char('-') + raw_.styleName();
  n.remove(QLatin1Char(' '));
  QString r;
  for (const QChar c : n)
    if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("()<>[]{}/%#").contains(c)) r += c;
  return r.isEmpty() ? QStringLiteral("Letra") : r;
}

QByteArray Letra::archivoTrueType() const {
  // No "glyf" table means the face has no TrueType outlines.
  if (raw_.fontTable("glyf").isEmpty()) return {};
  // Keep the tags in byte order, as the table directory must be sorted; "cvt " has a trailing
  // space to fill four bytes.
  static const char* const kTablas[] = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                        "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
  struct T {
    QByteArray tag, datos;
  };
  std::vector<T> tablas;
  for (const char* t : kTablas) {
    QByteArray d = raw_.fontTable(t);
    if (!d.isEmpty()) tablas.push_back({QByteArray(t, 4), d});
  }
  // Sum of big-endian 32-bit words, zero-padded at the end and wrapping on overflow.
  auto suma = [](const QByteArray& d) {
    quint32 s = 0;
    QByteArray p = d;
    while (p.size() % 4) p.append('\0');
    for (qsizetype i = 0; i < p.size(); i += 4) s += qFromBigEndian<quint32>(p.constData() + i);
    return s;
  };
  const quint16 n = quint16(tablas.size());
  // Largest power of two up to n, for the directory's search fields: 14 tables give 8 and 3, hence
  // 128, 3 and 96.
  quint16 potencia = 1, log2 = 0;
  while (potencia * 2 <= n) {
    potencia *= 2;
    ++log2;
  }
  QByteArray out;
  auto u16 = [&](quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
  };
  auto u32 = [&](quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
  };
  u32(0x00010000);
  u16(n);
  u16(quint16(potencia * 16));
  u16(log2);
  u16(quint16(n * 16 - potencia * 16));
  // Data starts after the 12-byte header and 16 bytes per table: 236 for 14 tables.
  quint32 offset = 12 + 16 * n;
  qsizetype posHead = -1;
  for (T& t : tablas) {
    // The field must be zero both for this table's sum and for the whole-file sum below.
    if (t.tag == "head" && t.datos.size() >= 12) memset(t.datos.data() + 8, 0, 4);  // checkSumAdjustment
    out.append(t.tag);
    u32(suma(t.datos));
    u32(offset);
    u32(quint32(t.datos.size()));
    // Must round up just as the padding in the next loop does: a 54-byte table takes 56.
    offset += quint32((t.datos.size() + 3) & ~3);
  }
  for (const T& t : tablas) {
    if (t.tag == "head") posHead = out.size();
    out.append(t.datos);
    while (out.size() % 4) out.append('\0');
  }
  if (posHead >= 0) {
    char b[4];
    // Needs the finished file, since the sum covers the directory as well as the data.
    qToBigEndian(quint32(0xB1B0AFBA - suma(out)), b);
    memcpy(out.data() + posHead + 8, b, 4);
  }
  return out;
}

}  // namespace tornix::reportes
