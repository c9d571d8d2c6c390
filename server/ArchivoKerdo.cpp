/*
 * Turns the bytes of a delimited file into text lines, and a line into a row. Abre settles the
 * encoding from the first bytes and builds the reader; Siguiente then walks the lines, and Relee
 * fetches one again by the start and length that Siguiente reported, both decoding with the same
 * cod_. Divide needs only the decoded text: it checks the separators, splits, breaks up the name
 * and fills a FilaKerdo. Relee moves the position of the same f_ that lector_ reads from.
 */
#include "ArchivoKerdo.h"

#include <QDate>

namespace tornix::server {

namespace kerdo {

namespace {
// Windows-1252 between 0x80 and 0x9F; the five positions it leaves undefined
// keep their C1 control, as the system's own conversion does.
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

Codificacion CodificacionDe(const QByteArray& inicio) {
  Codificacion c;
  // Four bytes matter because FF FE alone marks UTF-16LE, while FF FE 00 00 marks UTF-32LE.
  c.marca = QStringConverter::encodingForData(inicio);
  if (!c.marca) return c;
  switch (*c.marca) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
      c.bytesMarca = 2;
      c.unidad = {2, *c.marca == QStringConverter::Utf16BE};
      break;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
      c.bytesMarca = 4;
      c.unidad = {4, *c.marca == QStringConverter::Utf32BE};
      break;
    default: c.bytesMarca = 3;  // UTF-8
  }
  return c;
}

QString Decodifica(const QByteArray& linea, const Codificacion& c) {
  if (c.marca) {
    // The file's mark is skipped already: one at a line's start is a character.
    QStringDecoder d(*c.marca, QStringConverter::Flag::ConvertInitialBom);
    return d(linea);
  }
  QString s;
  s.reserve(linea.size());
  for (const char ch : linea) {
    const auto b = static_cast<unsigned char>(ch);
    // Byte 0x80 takes entry 0, U+20AC; 0xE1 lies outside the table and becomes U+00E1, as both
    // sets agree there.
    s.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252[b - 0x80]) : QChar(char16_t(b)));
  }
  return s;
}

QString TextoEnBitacora(const QString& linea, bool cortada) {
  if (!cortada && linea.size() <= kLargoEnBitacora) return linea;
  return linea.left(kLargoEnBitacora) + QStringLiteral("...");
}

QString Recorta(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() <= u' ') ++a;
  while (b > a && s[b - 1].unicode() <= u' ') --b;
  return s.mid(a, b - a);
}

int Entero(const QString& s) {
  bool ok = false;
  const int n = Recorta(s).toInt(&ok);
  // Overflow counts as no number too: "2147483648" gives 0, so a caller cannot tell it from a real
  // zero.
  return ok ? n : 0;
}

QStringList DivideCampos(const QString& linea) {
  QStringList out;
  const qsizetype n = linea.size();
  qsizetype i = 0;
  for (;;) {
    QString campo;
    // A quote opens a quoted field only as its first character. Text after the closing quote is
    // still added up to the separator: "a|b"x|c gives a|bx and c. Without a closing quote the
    // field runs to the end of the line.
    if (i < n && linea[i] == u'"') {
      for (++i; i < n; ++i) {
        if (linea[i] != u'"') {
          campo += linea[i];
        } else if (i + 1 < n && linea[i + 1] == u'"') {
          campo += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    while (i < n && linea[i] != u'|') campo += linea[i++];
    out << campo;
    // Tested after the field is stored, so "a|" gives two fields, the second empty, and an empty
    // line gives one.
    if (i >= n) break;
    ++i;  // the separator
  }
  return out;
}

NombreCompleto DivideNombre(const QString& campo) {
  NombreCompleto r;
  const qsizetype coma = campo.indexOf(u',');
  // Without a comma, or with one at the very start, the whole text goes to nombres. Otherwise
  // "NN,AA BB CC" gives NN, AA and "BB CC": only the first blank after the comma splits the
  // surnames.
  if (coma <= 0) {
    r.nombres = campo;
  } else {
    r.nombres = campo.left(coma);
    const QString resto = Recorta(campo.mid(coma + 1));
    const qsizetype espacio = resto.indexOf(u' ');
    if (espacio < 0) {
      r.paterno = resto;
    } else {
      r.paterno = resto.left(espacio);
      r.materno = Recorta(resto.mid(espacio + 1));
    }
  }
  r.nombres.truncate(29);
  r.paterno.truncate(19);
  r.materno.truncate(19);
  return r;
}

bool ValidaFecha(const QString& texto) {
  const qsizetype a = texto.indexOf(u'/');
  if (a < 0) return false;
  const QString resto = texto.mid(a + 1);
  const qsizetype b = resto.indexOf(u'/');
  if (b < 0) return false;
  // The year takes all that follows the second slash, so "1/2/2020/5" reads year 0 and fails; a
  // two-digit year fails as well.
  const int dia = Entero(texto.left(a)), mes = Entero(resto.left(b)), anio = Entero(resto.mid(b + 1));
  return anio > 1910 && QDate::isValid(anio, mes, dia);
}

int CodigoTipoNomina(const QString& letra) {
  static const QString kLetras = QStringLiteral("SQMCE");
  const QString l = Recorta(letra).toUpper();
  // The length test keeps "QM" from matching as a substring and an empty text from being found at
  // 0.
  return l.size() == 1 && kLetras.contains(l) ? int(kLetras.indexOf(l)) : 0;
}

bool ValidaSeparadores(const QString& Cadena) {
  const qsizetype n = Cadena.count(u'|');
  return n == 16 || n == 17;
}

Estructura Divide(const QString& linea, FilaKerdo& f) {
  if (!ValidaSeparadores(linea)) return Estructura::Separadores;
  const QStringList c = DivideCampos(Recorta(linea));
  // The row is untouched until both checks have passed.
  if (c.size() != 18) return Estructura::Campos;
  const NombreCompleto nombre = DivideNombre(c[2]);
  f.NumEmpleado = Entero(c[0]);
  f.RFC = c[1].left(30);
  f.Nombre = nombre.nombres;
  f.ApellidoPaterno = nombre.paterno;
  f.ApellidoMaterno = nombre.materno;
  // Same order as the fields in the file: resto[0] takes c[3] and resto[13] takes c[16]. c[17] is
  // counted but not stored.
  QString* resto[] = {&f.FechaAlta,
                      &f.FechaBaja,
                      &f.Referencia,
                      &f.TipoNomina,
                      &f.HorarioAbierto,
                      &f.Estacion,
                      &f.PT,
                      &f.ClaveCalendario,
                      &f.UN,
                      &f.EF,
                      &f.DTO,
                      &f.PTO,
                      &f.Ubicacion,
                      &f.TipoMovimiento};
  for (int i = 0; i < 14; ++i) *resto[i] = c[3 + i].left(30);
  f.CadenaOriginal = linea.left(kLargoEnBitacora);
  return Estructura::Ok;
}

QString TipoDe(const FilaKerdo& f) { return Recorta(f.TipoMovimiento).toUpper(); }

QString Cadena(const FilaKerdo& f) { return QStringLiteral("|Cadena Original: ") + Recorta(f.CadenaOriginal); }

}  // namespace kerdo

ArchivoKerdo::ArchivoKerdo() = default;
ArchivoKerdo::~ArchivoKerdo() = default;

bool ArchivoKerdo::Abre(const QString& nombre) {
  // The reader works on f_, so it goes before the file is closed. If the open fails it stays null,
  // and Siguiente answers false and Posicion 0.
  lector_.reset();
  fallo_ = false;
  f_.close();
  f_.setFileName(nombre);
  if (!f_.open(QIODevice::ReadOnly)) return false;
  cod_ = kerdo::CodificacionDe(f_.peek(4));
  tamano_ = f_.size();
  // peek left the position at 0. The mark must be skipped here, since Decodifica would keep it as
  // a character of the first line.
  f_.seek(cod_.bytesMarca);
  lector_ = std::make_unique<LectorLineas>(f_, kerdo::kLargoMaximoLinea, LectorLineas::Fin::CRoLF, cod_.unidad);
  return true;
}

bool ArchivoKerdo::Siguiente(Linea& l) {
  QByteArray bytes;
  if (!lector_ || !lector_->Siguiente(bytes)) return false;
  l.texto = kerdo::Decodifica(bytes, cod_);
  l.larga = lector_->Larga();
  l.inicio = lector_->Inicio();
  l.bytes = lector_->Bytes();
  return true;
}

qint64 ArchivoKerdo::Posicion() const { return lector_ ? lector_->Posicion() : 0; }

std::optional<QString> ArchivoKerdo::Relee(qint64 inicio, qint64 bytes) {
  QByteArray b;
  // A short read is a failure as well; fallo_ then stays set until the next Abre.
  if (!f_.seek(inicio) || (b = f_.read(bytes)).size() != bytes) {
    fallo_ = true;
    return std::nullopt;
  }
  return kerdo::Decodifica(b, cod_);
}

bool ArchivoKerdo::Fallo() const { return fallo_ || (lector_ && lector_->Error()); }

}  // namespace tornix::server
