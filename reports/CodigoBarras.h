#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

// Bar codes through libzint, as rectangles fitted to an object's box.
namespace tornix::reportes {

struct Barras {
  QVector<QRectF> barras;  // mm, relative to the box
  QString texto;           // human-readable text, drawn below the bars
  QRectF cajaTexto;        // relative to the box; empty without text
  QString error;           // why nothing could be encoded
};

// Encodes datos in the symbology named tipo (TiposBarras) inside a box of the size
// given; the text takes the lowest fifth of the box when asked for.
Barras CodificaBarras(const QString& tipo, const QString& datos, const QSizeF& caja, bool texto);

// Symbology names a template may use.
QStringList TiposBarras();

}  // namespace tornix::reportes
