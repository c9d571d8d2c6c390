/*
 * Turns a type name and a text into bar rectangles with libzint. The name picks a row of a fixed
 * table, the encoder builds a vector symbol, and its foreground rectangles are scaled into the
 * box. Unknown names and encoder failures come back as a message in the result.
 */
#include "CodigoBarras.h"

#include <zint.h>

#include <memory>

namespace tornix::reportes {

namespace {

struct Tipo {
  const char* nombre;
  int simbologia;
  bool dosDimensiones;
};
const Tipo kTipos[] = {
    {"code128", BARCODE_CODE128, false}, {"code128b", BARCODE_CODE128B, false},
    {"code39", BARCODE_CODE39, false},   {"ean13", BARCODE_EANX, false},
    {"upca", BARCODE_UPCA, false},       {"itf", BARCODE_C25INTER, false},
    {"qr", BARCODE_QRCODE, true},        {"datamatrix", BARCODE_DATAMATRIX, true},
    {"pdf417", BARCODE_PDF417, true},
};

}  // namespace

QStringList TiposBarras() {
  QStringList r;
  for (const Tipo& t : kTipos) r << QString::fromLatin1(t.nombre);
  return r;
}

Barras CodificaBarras(const QString& tipo, const QString& datos, const QSizeF& caja, bool texto) {
  Barras r;
  const Tipo* t = nullptr;
  for (const Tipo& k : kTipos)
    if (tipo.compare(QString::fromLatin1(k.nombre), Qt::CaseInsensitive) == 0) t = &k;
  if (!t) {
    r.error = QStringLiteral("Tipo de código de barras desconocido: %1").arg(tipo);
    return r;
  }
  // Blank data or a box without area gives neither bars nor an error.
  if (datos.isEmpty() || caja.width() <= 0 || caja.height() <= 0) return r;
  // The deleter frees the symbol and its vector on each return, so whatever r needs is copied out
  // first.
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
  if (!s) {
    r.error = QStringLiteral("Sin memoria para el código de barras");
    return r;
  }
  s->symbology = t->simbologia;
  s->show_hrt = 0;
  s->input_mode = UNICODE_MODE;
  const QByteArray utf8 = datos.toUtf8();
  const int res = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                    int(utf8.size()), 0);
  // Codes below ZINT_ERROR are warnings that still come with a symbol, so they pass.
  if (res >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
    r.error = QString::fromLatin1(s->errtxt);
    return r;
  }
  const bool conTexto = texto && !t->dosDimensiones;
  // With text, a box 20 mm high gives 16 mm to the bars and 4 mm to the caption.
  const qreal altoBarras = conTexto ? caja.height() * 0.8 : caja.height();
  qreal sx = caja.width() / s->vector->width;
  qreal sy = altoBarras / s->vector->height;
  qreal dx = 0, dy = 0;
  if (t->dosDimensiones) {  // square modules, centred
    // A 25 x 25 symbol in a 40 x 20 box gets scale 0.8, so dx is 10 and dy is 0.
    sx = sy = qMin(sx, sy);
    dx = (caja.width() - s->vector->width * sx) / 2;
    dy = (caja.height() - s->vector->height * sy) / 2;
  }
  for (const zint_vector_rect* b = s->vector->rectangles; b; b = b->next) {
    if (b->colour > 0 && b->colour != 7) continue;  // only foreground or black
    r.barras << QRectF(dx + b->x * sx, dy + b->y * sy, b->width * sx, b->height * sy);
  }
  if (conTexto) {
    r.texto = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    if (r.texto.isEmpty()) r.texto = datos;
    r.cajaTexto = QRectF(0, altoBarras, caja.width(), caja.height() - altoBarras);
  }
  return r;
}

}  // namespace tornix::reportes
