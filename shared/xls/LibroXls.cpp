/*
 * Turns one sheet of cells into an Excel 97-2003 workbook, built whole in memory, and saves it.
 * Guarda asks Libro for the bytes; Libro checks the sheet against the format's limits, has
 * flujoLibro write the BIFF8 records, and wraps that stream in a compound file of 512-byte
 * sectors. The check has to come first, because the record code narrows rows, columns and lengths
 * to 16 bits without looking. Styles and strings are numbered in a first pass over the cells,
 * since their records precede the cells that refer to them by index.
 */
#include "LibroXls.h"

#include "shared/ArchivoPrivado.h"

#include <QHash>
#include <QtEndian>

#include <cstring>

namespace tornix::xls {

// Replaces whatever the cell held, its format and bold included. Positions count from zero and are
// not checked until the sheet is written.
void Hoja::pon(int fila, int columna, QVariant valor, QString formato, bool negrita) {
  celdas_[{fila, columna}] = Celda{std::move(valor), std::move(formato), negrita};
}

namespace {

// Record bodies longer than this go on in CONTINUE records.
constexpr int kMaxRegistro = 8224;

// Append-only buffer that stores numbers little-endian whatever the host's order. Each writer
// returns the buffer itself, so a chain of calls reads as the record's fields in file order.
class Bytes {
 public:
  Bytes& u8(quint8 v) {
    b_.append(char(v));
    return *this;
  }
  Bytes& u16(quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b_.append(c, 2);
    return *this;
  }
  Bytes& u32(quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b_.append(c, 4);
    return *this;
  }
  Bytes& f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b_.append(c, 8);
    return *this;
  }
  Bytes& raw(const QByteArray& a) {
    b_.append(a);
    return *this;
  }
  const QByteArray& bytes() const { return b_; }

 private:
  QByteArray b_;
};

// One character above 0xFF makes the whole string wide: "ñ" (0xF1) stays at one byte, "€" (0x20AC)
// does not.
bool esAncho(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 0xFF) return true;
  return false;
}

// Characters of a BIFF8 string: one byte each when all fit in Latin-1, else UTF-16LE.
QByteArray caracteres(const QString& s, bool ancho) {
  // Latin-1 cannot hold wider characters, so ancho has to come from esAncho on the same string.
  if (!ancho) return s.toLatin1();
  QByteArray r;
  r.reserve(s.size() * 2);
  for (QChar c : s) {
    r.append(char(c.unicode() & 0xFF));
    r.append(char(c.unicode() >> 8));
  }
  return r;
}

// XLUnicodeString: 16-bit length, flags, characters.
QByteArray cadena16(const QString& s) {
  // The length counts UTF-16 units, not bytes: "año" gives 3, flag 0 and three bytes, six in all.
  const bool ancho = esAncho(s);
  Bytes b;
  b.u16(quint16(s.size())).u8(ancho ? 1 : 0).raw(caracteres(s, ancho));
  return b.bytes();
}

// ShortXLUnicodeString: 8-bit length, flags, characters.
QByteArray cadena8(const QString& s) {
  const bool ancho = esAncho(s);
  Bytes b;
  // The length must fit in one byte; the callers here pass at most 31 characters.
  b.u8(quint8(s.size())).u8(ancho ? 1 : 0).raw(caracteres(s, ancho));
  return b.bytes();
}

// Writes the four-byte header, type and size, and then the body. It does not split, so a body that
// can outgrow kMaxRegistro has to be cut beforehand, as tablaCadenas does.
void registro(Bytes& flujo, quint16 tipo, const QByteArray& datos) {
  flujo.u16(tipo).u16(quint16(datos.size())).raw(datos);
}

// The shared string table, split into SST and CONTINUE records so that no
// string header is cut and a cut string repeats its flags.
void tablaCadenas(Bytes& flujo, const QStringList& cadenas, quint32 usos) {
  QVector<QByteArray> cuerpos;
  Bytes inicio;
  // Two different counts: the cells that use a string, then the distinct strings.
  inicio.u32(usos).u32(quint32(cadenas.size()));
  QByteArray actual = inicio.bytes();
  for (const QString& s : cadenas) {
    const bool ancho = esAncho(s);
    const int porCaracter = ancho ? 2 : 1;
    const QByteArray texto = caracteres(s, ancho);
    // The three header bytes and at least one character must fit together. With 8220 bytes used a
    // narrow string still starts here (8224), while a wide one needs 8225 and opens a new body.
    if (actual.size() + 3 + porCaracter > kMaxRegistro) {
      cuerpos << actual;
      actual.clear();
    }
    Bytes cab;
    cab.u16(quint16(s.size())).u8(ancho ? 1 : 0);
    actual += cab.bytes();
    int pos = 0;
    while (pos < texto.size()) {
      // Rounded down to whole characters: with 3 bytes free a wide string takes 2 and leaves one
      // unused, so no character is cut in half.
      const int cabe = (kMaxRegistro - int(actual.size())) / porCaracter * porCaracter;
      // The continued body starts with the flags byte alone, not the length. If the table holds
      // one narrow string of 10000 characters, 8213 go after the 8 + 3 bytes of the first body and
      // 1787 after this flag.
      if (cabe <= 0) {
        cuerpos << actual;
        actual = QByteArray(1, char(ancho ? 1 : 0));
        continue;
      }
      const int toma = qMin(cabe, int(texto.size()) - pos);
      actual += texto.mid(pos, toma);
      pos += toma;
    }
  }
  // Written even without strings, so the table's record is present with its two zero counts.
  cuerpos << actual;
  for (int i = 0; i < cuerpos.size(); ++i) registro(flujo, i == 0 ? 0x00FC : 0x003C, cuerpos[i]);
}

// Opens a substream: 0x0005 for the globals, 0x0010 for the worksheet. Each is closed by a 0x000A
// record.
QByteArray bof(quint16 tipo) {
  Bytes b;
  b.u16(0x0600).u16(tipo).u16(0x0DBB).u16(0x07CC).u32(0x00000041).u32(0x00000006);
  return b.bytes();
}

// The height is in twentieths of a point, so 200 is 10 points; 700 and 400 are the bold and normal
// weights.
QByteArray fuente(bool negrita) {
  Bytes b;
  b.u16(200).u16(negrita ? 1 : 0).u16(0x7FFF).u16(negrita ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
  b.raw(cadena8(QStringLiteral("Arial")));
  return b.bytes();
}

// A 20-byte XF record. 0xFFF5 marks a style XF, which has no parent; 0x0001 marks a cell XF whose
// parent is style 0.
QByteArray xf(quint16 fuenteIdx, quint16 formatoIdx, bool estilo, quint8 atributos) {
  Bytes b;
  b.u16(fuenteIdx).u16(formatoIdx).u16(estilo ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(atributos);
  b.u32(0).u32(0).u16(0x20C0);
  return b.bytes();
}

QByteArray entero16(quint16 v) {
  Bytes b;
  b.u16(v);
  return b.bytes();
}

QByteArray doble(double v) {
  Bytes b;
  b.f64(v);
  return b.bytes();
}

// Decides by the stored type, not the content: the text "123" stays text, and a date or a bool is
// written as its text.
bool esNumero(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
  }
}

// What a BIFF8 worksheet holds: 65536 rows, 256 columns, 32767 characters a text.
constexpr int kMaxFilas = 65536, kMaxColumnas = 256, kMaxCaracteres = 32767;

// Why the sheet cannot be written as BIFF8; empty when it can.
QString fueraDeLimites(const Hoja& hoja) {
  for (auto it = hoja.celdas().cbegin(); it != hoja.celdas().cend(); ++it) {
    const auto [fila, columna] = it.key();
    // The messages count from one: row index 65536 is refused and named 65537. The sum is made in
    // 64 bits because adding one to the largest int would overflow.
    if (fila < 0 || fila >= kMaxFilas || columna < 0 || columna >= kMaxColumnas)
      return QStringLiteral(
                 "El formato Excel 97-2003 admite hasta %1 renglones y %2 columnas por hoja: la celda del renglón %3, "
                 "columna %4 no cabe")
          .arg(kMaxFilas)
          .arg(kMaxColumnas)
          .arg(qint64(fila) + 1)
          .arg(qint64(columna) + 1);
    const QVariant& v = it.value().valor;
    if (v.typeId() == QMetaType::QString && v.toString().size() > kMaxCaracteres)
      return QStringLiteral(
                 "El formato Excel 97-2003 admite textos de hasta %1 caracteres por celda: el del renglón %2, columna "
                 "%3 tiene %4")
          .arg(kMaxCaracteres)
          .arg(fila + 1)
          .arg(columna + 1)
          .arg(v.toString().size());
  }
  // Widths are kept apart from the cells and may name a column that has none, so they need their
  // own check.
  for (auto it = hoja.anchos().cbegin(); it != hoja.anchos().cend(); ++it)
    if (it.key() < 0 || it.key() >= kMaxColumnas)
      return QStringLiteral("El formato Excel 97-2003 admite hasta %1 columnas por hoja: la columna %2 no cabe")
          .arg(kMaxColumnas)
          .arg(qint64(it.key()) + 1);
  return {};
}

// The Workbook stream: globals, then the one worksheet (within the limits above).
QByteArray flujoLibro(const Hoja& hoja) {
  // Number formats, cell styles and strings in the order the cells use them.
  QStringList formatos;
  QVector<QPair<int, bool>> estilos;  // (format index, bold) of the cell XFs past 15
  QStringList cadenas;
  QHash<QString, int> indiceCadena;
  quint32 usos = 0;
  // Gives the cell's XF index, adding its format and style to the lists the first time they
  // appear. If the first styled cell is bold with "0.00", the format becomes 164 and the style 16;
  // the same format without bold then gets style 17.
  auto estiloDe = [&](const Celda& c) -> quint16 {
    int fmt = 0;
    if (!c.formato.isEmpty()) {
      int i = formatos.indexOf(c.formato);
      if (i < 0) {
        formatos << c.formato;
        i = formatos.size() - 1;
      }
      fmt = 164 + i;
    }
    // XF 15 is the plain cell style written below, so unstyled cells add nothing to the lists.
    if (fmt == 0 && !c.negrita) return 15;
    const QPair<int, bool> clave{fmt, c.negrita};
    int i = estilos.indexOf(clave);
    if (i < 0) {
      estilos << clave;
      i = estilos.size() - 1;
    }
    return quint16(16 + i);
  };
  // A cell with its style and string already resolved to indices, ready to be written once the
  // globals are done.
  struct Escrita {
    int fila, columna;
    quint16 estilo;
    enum { Blanco, Numero, Texto } tipo;
    double numero;
    int cadena;
  };
  QVector<Escrita> escritas;
  for (auto it = hoja.celdas().cbegin(); it != hoja.celdas().cend(); ++it) {
    const Celda& c = it.value();
    Escrita e{it.key().first, it.key().second, estiloDe(c), Escrita::Blanco, 0, 0};
    if (esNumero(c.valor)) {
      e.tipo = Escrita::Numero;
      // The file keeps each number as a double, so integers beyond 2^53 may lose their last
      // digits.
      e.numero = c.valor.toDouble();
    } else if (c.valor.isValid() && !c.valor.toString().isEmpty()) {
      const QString s = c.valor.toString();
      // Equal texts share one entry: three cells with "Total" add one string and three uses.
      auto f = indiceCadena.constFind(s);
      if (f == indiceCadena.cend()) {
        f = indiceCadena.insert(s, int(cadenas.size()));
        cadenas << s;
      }
      e.tipo = Escrita::Texto;
      e.cadena = *f;
      ++usos;
    } else if (e.estilo == 15) {
      // An empty cell that has a format or bold is kept as a BLANK record, so its style is not
      // lost.
      continue;  // nothing to keep
    }
    escritas << e;
  }

  Bytes g;
  registro(g, 0x0809, bof(0x0005));
  registro(g, 0x0042, entero16(1200));  // CODEPAGE: UTF-16
  {
    Bytes w;
    w.u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
    registro(g, 0x003D, w.bytes());  // WINDOW1
  }
  registro(g, 0x0022, entero16(0));  // DATE1904
  // FONT 0 normal, 1 bold, 2 and 3 normal (index 4 does not exist in BIFF).
  registro(g, 0x0031, fuente(false));
  // The cell styles ask for font 1 when bold, so this must remain the second FONT record.
  registro(g, 0x0031, fuente(true));
  registro(g, 0x0031, fuente(false));
  registro(g, 0x0031, fuente(false));
  for (int i = 0; i < formatos.size(); ++i) {
    Bytes f;
    // The number must match the 164 + i given out by estiloDe.
    f.u16(quint16(164 + i)).raw(cadena16(formatos[i]));
    registro(g, 0x041E, f.bytes());  // FORMAT
  }
  // An XF's index is its position in the file: fifteen style XFs take 0 to 14, the plain cell
  // takes 15 and the collected styles start at 16. One record more or less here would shift every
  // cell's style.
  registro(g, 0x00E0, xf(0, 0, true, 0x00));
  for (int i = 1; i < 15; ++i) registro(g, 0x00E0, xf(0, 0, true, 0xF4));
  registro(g, 0x00E0, xf(0, 0, false, 0x00));
  for (const auto& e : estilos)
    registro(g, 0x00E0,
             xf(e.second ? 1 : 0, quint16(e.first), false, quint8((e.first ? 0x04 : 0) | (e.second ? 0x08 : 0))));
  {
    Bytes s;
    s.u16(0x8000).u8(0).u8(0xFF);
    registro(g, 0x0293, s.bytes());  // STYLE: Normal
  }
  // The 4 skips the type and size that registro puts before the body, whose first field is the
  // offset.
  const int posHoja = g.bytes().size() + 4;  // where BOUNDSHEET's offset lands
  {
    Bytes h;
    // Excel allows 31 characters in a sheet name.
    h.u32(0).u8(0).u8(0).raw(cadena8(hoja.nombre().left(31)));
    registro(g, 0x0085, h.bytes());
  }
  tablaCadenas(g, cadenas, usos);
  registro(g, 0x000A, {});

  QByteArray globales = g.bytes();
  // The worksheet follows the globals directly, so their full size is its offset. It is known only
  // now, after the string table and the closing record.
  qToLittleEndian(quint32(globales.size()), globales.data() + posHoja);

  const Pagina& p = hoja.pagina();
  Bytes s;
  registro(s, 0x0809, bof(0x0010));
  registro(s, 0x002A, entero16(0));                            // PRINTHEADERS
  registro(s, 0x002B, entero16(p.imprimeCuadricula ? 1 : 0));  // PRINTGRIDLINES
  registro(s, 0x0082, entero16(1));                            // GRIDSET
  {
    Bytes d;
    d.u16(0).u16(0x00FF);
    registro(s, 0x0225, d.bytes());  // DEFAULTROWHEIGHT
  }
  registro(s, 0x0081, entero16(0x04C1));  // WSBOOL
  registro(s, 0x0083, entero16(p.centradoHorizontal ? 1 : 0));
  registro(s, 0x0084, entero16(0));
  registro(s, 0x0026, doble(p.margenIzquierdo));
  registro(s, 0x0027, doble(p.margenDerecho));
  registro(s, 0x0028, doble(p.margenSuperior));
  registro(s, 0x0029, doble(p.margenInferior));
  {
    Bytes d;
    // In the last field the 0x0002 bit means portrait, so landscape leaves it clear.
    d.u16(quint16(p.papel)).u16(quint16(p.zoom)).u16(1).u16(1).u16(1).u16(p.horizontal ? 0x0000 : 0x0002);
    d.u16(600).u16(600).f64(p.margenEncabezado).f64(p.margenPie).u16(1);
    registro(s, 0x00A1, d.bytes());  // SETUP
  }
  registro(s, 0x0055, entero16(8));  // DEFCOLWIDTH
  for (auto it = hoja.anchos().cbegin(); it != hoja.anchos().cend(); ++it) {
    // Stored with the cell padding of a 7-pixel digit: characters * 7 + 5 pixels.
    const quint16 ancho = quint16((it.value() * 7 + 5) / 7 * 256);
    Bytes d;
    // The same column is first and last, so each width has its own record. The width is in 1/256
    // of a character; 10 characters measure 75 pixels before the conversion.
    d.u16(quint16(it.key())).u16(quint16(it.key())).u16(ancho).u16(15).u16(0).u16(0);
    registro(s, 0x007D, d.bytes());  // COLINFO
  }
  {
    quint32 filaMin = 0, filaMax = 0;
    quint16 colMin = 0, colMax = 0;
    if (!escritas.isEmpty()) {
      // Relies on the cells coming in ascending row order; columns come in no such order overall,
      // so they are scanned. The upper bounds are exclusive: cells (0,0) and (4,2) give rows 0 to
      // 5 and columns 0 to 3.
      filaMin = quint32(escritas.first().fila);
      filaMax = quint32(escritas.last().fila) + 1;
      colMin = 0xFFFF;
      for (const auto& e : escritas) {
        colMin = qMin(colMin, quint16(e.columna));
        colMax = qMax(colMax, quint16(e.columna + 1));
      }
    }
    Bytes d;
    d.u32(filaMin).u32(filaMax).u16(colMin).u16(colMax).u16(0);
    registro(s, 0x0200, d.bytes());  // DIMENSIONS
  }
  for (const auto& e : escritas) {
    Bytes d;
    d.u16(quint16(e.fila)).u16(quint16(e.columna)).u16(e.estilo);
    switch (e.tipo) {
      case Escrita::Numero:
        d.f64(e.numero);
        registro(s, 0x0203, d.bytes());  // NUMBER
        break;
      case Escrita::Texto:
        d.u32(quint32(e.cadena));
        registro(s, 0x00FD, d.bytes());  // LABELSST
        break;
      case Escrita::Blanco:
        registro(s, 0x0201, d.bytes());  // BLANK
        break;
    }
  }
  {
    Bytes d;
    d.u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0);
    registro(s, 0x023E, d.bytes());  // WINDOW2
  }
  registro(s, 0x000A, {});
  return globales + s.bytes();
}

// Reserved sector numbers of the compound file. kLibre also serves in directory entries as "no
// sibling" and "no child".
constexpr quint32 kLibre = 0xFFFFFFFF, kFinCadena = 0xFFFFFFFE, kSectorFat = 0xFFFFFFFD, kSectorDifat = 0xFFFFFFFC;
// Allocation sectors the header lists; each further list sector names 127 more.
constexpr quint32 kFatEnCabecera = 109, kFatPorLista = 127;

// One directory entry of 128 bytes, so four fill a sector. The name's field holds 32 UTF-16 units
// with the terminator, hence at most 31 characters.
QByteArray entradaDirectorio(const QString& nombre, quint8 tipo, quint32 hijo, quint32 inicio, quint32 tamano) {
  Bytes b;
  QByteArray n(64, '\0');
  for (int i = 0; i < nombre.size(); ++i) {
    n[2 * i] = char(nombre[i].unicode() & 0xFF);
    n[2 * i + 1] = char(nombre[i].unicode() >> 8);
  }
  // The name's size is in bytes and counts the terminator: "Workbook" gives (8 + 1) * 2 = 18. An
  // unused entry gives 0.
  b.raw(n).u16(nombre.isEmpty() ? 0 : quint16((nombre.size() + 1) * 2)).u8(tipo).u8(tipo ? 1 : 0);
  b.u32(kLibre).u32(kLibre).u32(hijo);
  b.raw(QByteArray(16 + 4 + 8 + 8, '\0'));
  b.u32(inicio).u32(tamano).u32(0);
  return b.bytes();
}

}  // namespace

Resultado<QByteArray> Libro(const Hoja& hoja) {
  if (const QString fuera = fueraDeLimites(hoja); !fuera.isEmpty()) return Error{fuera};
  QByteArray datos = flujoLibro(hoja);
  // A stream under 4096 bytes would belong to the mini stream: pad it.
  if (datos.size() < 4096) datos.append(QByteArray(4096 - datos.size(), '\0'));
  // Taken between the two paddings: a stream of 5000 bytes is declared as 5000 but fills 5120, ten
  // sectors. One padded to 4096 is declared as 4096.
  const quint32 tamano = quint32(datos.size());
  if (datos.size() % 512) datos.append(QByteArray(512 - datos.size() % 512, '\0'));
  // Sectors: the stream (k), the directory, the allocation table (f) and, past
  // the 109 allocation sectors the header lists, the lists of the others (d).
  const quint32 k = quint32(datos.size() / 512);
  // Each allocation sector describes 128 sectors, itself and the lists included, so adding one may
  // call for another. With k = 127, f = 1 would need 129 entries; f = 2 needs 130 of 256 and is
  // enough.
  quint32 f = 1, d = 0;
  for (;;) {
    d = f > kFatEnCabecera ? (f - kFatEnCabecera + kFatPorLista - 1) / kFatPorLista : 0;
    if (k + 1 + f + d <= f * 128) break;
    ++f;
  }
  // These numbers follow the order in which the parts are joined at the end: stream from sector 0,
  // directory at k, allocation table, lists.
  const quint32 primeraFat = k + 1, primeraLista = k + 1 + f;

  Bytes h;
  // The header takes exactly 512 bytes, 76 of fields and 109 entries of 4, and is not counted as a
  // sector. The 9 and the 6 are powers of two: sectors of 512 bytes and mini sectors of 64.
  h.raw(QByteArray::fromHex("D0CF11E0A1B11AE1")).raw(QByteArray(16, '\0'));
  h.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).raw(QByteArray(6, '\0'));
  h.u32(0).u32(f).u32(k).u32(0).u32(4096).u32(kFinCadena).u32(0).u32(d ? primeraLista : kFinCadena).u32(d);
  for (quint32 i = 0; i < kFatEnCabecera; ++i) h.u32(i < f ? primeraFat + i : kLibre);

  Bytes dir;
  // The root's child is entry 1, the Workbook stream, so the order of the entries matters. The two
  // empty ones complete the sector.
  dir.raw(entradaDirectorio(QStringLiteral("Root Entry"), 5, 1, kFinCadena, 0));
  dir.raw(entradaDirectorio(QStringLiteral("Workbook"), 2, kLibre, 0, tamano));
  dir.raw(entradaDirectorio({}, 0, kLibre, 0, 0));
  dir.raw(entradaDirectorio({}, 0, kLibre, 0, 0));

  Bytes fat;
  // Each entry names the sector that follows it in the chain: with k = 10, entries 0 to 8 hold 1
  // to 9 and entry 9 ends the stream.
  for (quint32 i = 0; i < k; ++i) fat.u32(i + 1 < k ? i + 1 : kFinCadena);
  fat.u32(kFinCadena);
  for (quint32 i = 0; i < f; ++i) fat.u32(kSectorFat);
  for (quint32 i = 0; i < d; ++i) fat.u32(kSectorDifat);
  // Fills the last allocation sector, so the table takes exactly f sectors.
  for (quint32 i = k + 1 + f + d; i < f * 128; ++i) fat.u32(kLibre);

  // Each list sector: 127 allocation sectors, then the next list sector.
  Bytes listas;
  for (quint32 j = 0; j < d; ++j) {
    for (quint32 i = 0; i < kFatPorLista; ++i) {
      // Continues where the header's 109 entries stop. With f = 110 the only list holds one sector
      // number and 126 free entries.
      const quint32 n = kFatEnCabecera + j * kFatPorLista + i;
      listas.u32(n < f ? primeraFat + n : kLibre);
    }
    listas.u32(j + 1 < d ? primeraLista + j + 1 : kFinCadena);
  }

  return h.bytes() + datos + dir.bytes() + fat.bytes() + listas.bytes();
}

// When the sheet does not fit the format, the error is returned before the file is touched.
Resultado<> Guarda(const Hoja& hoja, const QString& archivo) {
  const auto libro = Libro(hoja);
  if (!libro) return Error{libro.error()};
  return EscribePrivado(archivo, *libro);
}

}  // namespace tornix::xls
