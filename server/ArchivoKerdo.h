#pragma once
// The exchange file altas.txt of the outside HR system: one record a line with
// 18 fields separated by "|". Reading it: the text's encoding, one line at a
// time with its place in the file (memory bounded by the longest line), a line
// again from its place, and a line's fields as a row.

#include "shared/LectorLineas.h"

#include <QFile>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>
#include <optional>

namespace tornix::server {

// One line of the file as a row.
struct FilaKerdo {
  int NumEmpleado = 0;
  QString RFC, Nombre, ApellidoPaterno, ApellidoMaterno, FechaAlta, FechaBaja, Referencia, TipoNomina, HorarioAbierto,
      Estacion, PT, ClaveCalendario, UN, EF, DTO, PTO, Ubicacion, TipoMovimiento;
  QString CadenaOriginal;  // the whole line as read
  int linea = 0;           // position among the loaded rows in file order
};

namespace kerdo {

// Longest line read, in code units of the file (bytes of single-byte and UTF-8
// text); a longer line is refused and the rest of it read past, never kept.
constexpr qsizetype kLargoMaximoLinea = 16384;
// A line keeps this many characters in the row (CadenaOriginal) and in the log.
constexpr qsizetype kLargoEnBitacora = 1000;

// How the file's text is stored: in the encoding of its byte-order mark (UTF-8,
// UTF-16, UTF-32; the mark is skipped), else Windows-1252.
struct Codificacion {
  std::optional<QStringConverter::Encoding> marca;
  int bytesMarca = 0;
  LectorLineas::Unidad unidad;
};
// From the file's first bytes (four are enough).
Codificacion CodificacionDe(const QByteArray& inicio);
// One line's bytes as text.
QString Decodifica(const QByteArray& linea, const Codificacion& c);
// A line as the log holds it: its first kLargoEnBitacora characters, with "..."
// after them when the line was longer (or `cortada`).
QString TextoEnBitacora(const QString& linea, bool cortada = false);
// Blanks and control characters removed at both ends.
QString Recorta(const QString& s);
// A text as an integer, 0 when it is no number.
int Entero(const QString& s);
// The fields of a line split at every "|"; a field that begins with a double
// quote runs to its closing quote ("" inside stands for one), so it may hold "|".
QStringList DivideCampos(const QString& linea);

// Given names (before the first comma), paternal and maternal surname, cut to
// the widths the employee record keeps.
struct NombreCompleto {
  QString nombres, paterno, materno;
};
NombreCompleto DivideNombre(const QString& campo);

// day/month/year with "/", a real date after 1910.
bool ValidaFecha(const QString& texto);
// Payroll letter S, Q, M, C, E to 0..4; any other 0.
int CodigoTipoNomina(const QString& letra);

// The line holds 16 or 17 "|".
bool ValidaSeparadores(const QString& Cadena);
// How a line is built; Ok fills the row (every text cut to its width).
enum class Estructura { Ok, Separadores, Campos };
Estructura Divide(const QString& linea, FilaKerdo& f);
// The record kind, trimmed and upper-cased ("A", "M", "B", "AE", "BE").
QString TipoDe(const FilaKerdo& f);
// The end of a log line about a row: "|Cadena Original: " and its trimmed line.
QString Cadena(const FilaKerdo& f);

}  // namespace kerdo

// The file, read one line at a time and, for the rows kept by their place,
// read again one line at a time.
class ArchivoKerdo {
 public:
  ArchivoKerdo();
  ~ArchivoKerdo();

  // False when the file cannot be opened (ErrorTexto says why).
  bool Abre(const QString& nombre);

  struct Linea {
    QString texto;
    bool larga = false;  // longer than kLargoMaximoLinea: cut and read past
    qint64 inicio = 0;   // its first byte's place
    qint64 bytes = 0;    // its length in bytes, the end of line left out
  };
  // The next line; false at the end or when the file could not be read (Fallo).
  bool Siguiente(Linea& l);
  // Bytes read so far, of Tamano.
  qint64 Posicion() const;
  qint64 Tamano() const { return tamano_; }
  // The line at that place again; none when it cannot be read.
  std::optional<QString> Relee(qint64 inicio, qint64 bytes);

  bool Fallo() const;
  QString ErrorTexto() const { return f_.errorString(); }

 private:
  QFile f_;
  kerdo::Codificacion cod_;
  qint64 tamano_ = 0;
  bool fallo_ = false;
  std::unique_ptr<LectorLineas> lector_;
};

}  // namespace tornix::server
