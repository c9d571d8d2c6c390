#pragma once
// Lines of a text file read one at a time with memory bounded whatever the
// file's size: a line longer than the maximum hands over its first units and
// the rest is read past, never kept.
//
//   LectorLineas l(archivo, 512);
//   QByteArray linea;
//   while (l.Siguiente(linea)) { if (l.Larga()) ...; }
//
// The text comes in code units of one, two or four bytes (single-byte and
// UTF-8 text, UTF-16, UTF-32, either byte order); a line end is a unit LF, or
// with `Fin::CRoLF` also CR and CR LF. The line is handed over as its bytes,
// without its end.

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace tornix {

// The code unit of a text.
struct UnidadTexto {
  int bytes = 1;  // 1, 2 or 4
  bool bigEndian = false;
};

class LectorLineas {
 public:
  enum class Fin {
    LF,    // only LF ends a line (a CR before it stays in the line)
    CRoLF  // CR, LF and CR LF end a line
  };
  using Unidad = UnidadTexto;

  // Reads `d` from its current position; a line keeps at most `maximo` units.
  LectorLineas(QIODevice& d, qsizetype maximo, Fin fin = Fin::LF, Unidad unidad = {});

  // The next line; false at the end of the data or on a read error.
  bool Siguiente(QByteArray& linea);
  // The last line had more than `maximo` units (it holds the first ones).
  bool Larga() const { return larga_; }
  // Offset in the device of the last line's first byte, and the bytes it took
  // there (its end aside, the units past the maximum included).
  qint64 Inicio() const { return inicio_; }
  qint64 Bytes() const { return bytes_; }
  // Offset of the first byte not read yet.
  qint64 Posicion() const { return pos_; }
  // The device failed to read.
  bool Error() const { return error_; }

 private:
  bool Llena();
  quint32 Valor(const char* p) const;

  QIODevice& d_;
  qsizetype maximo_;
  Fin fin_;
  Unidad u_;
  QByteArray buf_;
  qsizetype i_ = 0;  // next unread byte of buf_
  qint64 pos_ = 0;   // device offset of buf_[i_]
  qint64 inicio_ = 0, bytes_ = 0;
  bool larga_ = false;
  bool tragaLF_ = false;  // the last line ended in CR: a LF next belongs to it
  bool fin_datos_ = false;
  bool error_ = false;
};

}  // namespace tornix
