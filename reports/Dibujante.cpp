/*
 * Paints the pages of a Documento with QPainter, turning mm into device dots by one factor k. The
 * same drawing routine serves page images and printing; only k and the device differ. Printing
 * receives pages from the layout one by one, adds each to a local document, draws it if it is in
 * the range and then drops its primitives.
 */
#include "Dibujante.h"

#include "Documento.h"
#include "Letras.h"
#include "Maquetador.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QtMath>

namespace tornix::reportes {

// Without aparte_, pictures are cached by resource index, which stays valid because the document
// only appends to its list. A failed decode is stored too, as a null image, so it is not tried
// again on the next use.
QImage Dibujante::imagenDe(int recurso, const QRectF& caja) {
  const QByteArray& bytes = d_.imagenes.value(recurso);
  if (aparte_) return aparte_->Imagen(recurso, bytes, QSize(qCeil(caja.width()), qCeil(caja.height())));
  auto it = imagenes_.find(recurso);
  if (it == imagenes_.end()) it = imagenes_.insert(recurso, imagenes::Decodifica(bytes).imagen);
  return it.value();
}

// Expects the painter's origin at the paper's corner. The outer save and restore give the caller
// back its own state, such as the translation set by Imprime. A page out of range draws nothing.
void Dibujante::dibuja(QPainter& p, int pagina, qreal k) {
  if (pagina < 0 || pagina >= d_.paginas.size()) return;
  const Plantilla& pl = *d_.plantilla;
  auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
  auto pluma = [k](const QColor& c, qreal mm) {
    // Thin lines are kept at half a dot or more. Flat caps end a line exactly at its endpoints.
    QPen pen(c, qMax<qreal>(mm * k, 0.5));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
  };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const Primitiva& pr : d_.paginas[pagina].primitivas) {
    const Objeto& o = *pr.objeto;
    const Estilo& e = o.estilo;
    const QRectF r = px(pr.rect);
    switch (pr.tipo) {
      case TipoObjeto::Texto: {
        if (e.relleno.isValid()) p.fillRect(r, e.relleno);
        if (e.marco) {
          p.setPen(pluma(e.colorMarco, e.grosorMarco));
          p.setBrush(Qt::NoBrush);
          if (e.marco & MarcoIzquierdo) p.drawLine(r.topLeft(), r.bottomLeft());
          if (e.marco & MarcoSuperior) p.drawLine(r.topLeft(), r.topRight());
          if (e.marco & MarcoDerecho) p.drawLine(r.topRight(), r.bottomRight());
          if (e.marco & MarcoInferior) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        // The background and frame are already painted, so an empty text still shows its cell.
        if (pr.texto.isEmpty()) break;
        const Letra& l = Letra::De(pl.familiaDe(e), e.negrita, e.cursiva);
        const qreal pts = pl.puntosDe(e);
        QFont f(pl.familiaDe(e));
        f.setBold(e.negrita);
        f.setItalic(e.cursiva);
        f.setUnderline(e.subrayado);
        // Hinting fits glyphs to the pixel grid, which would make text widths vary with the zoom;
        // the positions from coloca are computed in mm and only multiplied by k.
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        // Points at the device's resolution, scaled as the mm are.
        f.setPointSizeF(qMax<qreal>(0.5, pts * k * 25.4 / p.device()->logicalDpiY()));
        p.setFont(f);
        p.setPen(e.color);
        p.save();
        // The clip cuts text that overflows its box; the inner save and restore keep it from
        // reaching the next primitive.
        p.setClipRect(r);
        for (const Letra::Colocada& l2 : l.coloca(pr.texto, pts, pr.rect, e.alinear, e.ajustar))
          p.drawText(l2.base * k, l2.texto);
        p.restore();
        break;
      }
      case TipoObjeto::Linea:
        p.setPen(pluma(e.color, o.grosor));
        p.drawLine(QPointF(pr.rect.left() * k, pr.rect.top() * k), QPointF(pr.rect.right() * k, pr.rect.bottom() * k));
        break;
      case TipoObjeto::Rectangulo:
        // Zero thickness means no outline; pluma would raise it to half a dot.
        p.setPen(o.grosor > 0 ? pluma(e.color, o.grosor) : QPen(Qt::NoPen));
        p.setBrush(e.relleno.isValid() ? QBrush(e.relleno) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        break;
      case TipoObjeto::Imagen: {
        const QImage im = imagenDe(pr.recurso, r);
        // A picture that is not ready or could not be decoded leaves its box blank.
        if (im.isNull()) break;
        QRectF destino = r;
        if (!o.estirar) {
          // A 200 x 100 picture in a 100 x 100 box becomes 100 x 50, placed 25 below the top.
          const QSizeF t = QSizeF(im.size()).scaled(r.size(), Qt::KeepAspectRatio);
          destino = QRectF(r.left() + (r.width() - t.width()) / 2, r.top() + (r.height() - t.height()) / 2, t.width(),
                           t.height());
        }
        p.drawImage(destino, im);
        break;
      }
      case TipoObjeto::Barras: {
        const Barras& b = d_.barras.value(pr.recurso);
        // Bars are relative to their box in mm, so they are moved to the page position before
        // scaling.
        for (const QRectF& barra : b.barras) p.fillRect(px(barra.translated(pr.rect.topLeft())), e.color);
        if (!b.texto.isEmpty()) {
          const QRectF t = px(b.cajaTexto.translated(pr.rect.topLeft()));
          QFont f(pl.familia);
          f.setPixelSize(qMax(1, qRound(t.height() * 0.8)));
          p.setFont(f);
          p.setPen(e.color);
          p.drawText(t, Qt::AlignHCenter | Qt::AlignTop, b.texto);
        }
        break;
      }
    }
  }
  p.restore();
}

QImage Dibujante::imagen(int pagina, qreal zoom) {
  const qreal dpi = 96 * zoom;
  const qreal k = dpi / 25.4;
  QImage im(qMax(1, qRound(d_.tamano.width() * k)), qMax(1, qRound(d_.tamano.height() * k)), QImage::Format_RGB32);
  // dibuja reads the image's resolution to size fonts, so it must be set before painting. At zoom
  // 1, a width of 210 mm gives 794 pixels.
  im.setDotsPerMeterX(qRound(dpi / 0.0254));
  im.setDotsPerMeterY(qRound(dpi / 0.0254));
  im.fill(Qt::white);
  QPainter p(&im);
  dibuja(p, pagina, k);
  return im;
}

Resultado<> Imprime(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente,
                    QPagedPaintDevice& dispositivo, int desde, int hasta, const std::function<bool()>& cancelado,
                    QDateTime ahora) {
  desde = qMax(1, desde);
  Documento d;
  Dibujante dib(d);
  QPainter p;
  qreal k = 1;
  Resultado<> r;
  bool listo = false;  // the last page asked for is printed, or the job could not start
  ComponePorPaginas(
      std::move(plantilla), fuente,
      [&](PaginaCompuesta pagina) {
        d.agrega(std::move(pagina));
        const int n = int(d.paginas.size());
        // For pages 3 to 5 of 10, the first two are added but not drawn, the painter starts at 3,
        // and listo stops the layout after 5.
        const int ultima = hasta <= 0 || hasta > d.totalPaginas ? d.totalPaginas : hasta;
        if (!listo && n >= desde && n <= ultima) {
          if (!p.isActive()) {
            QPageLayout disposicion(QPageSize(d.tamano, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
            if (d.horizontal) {
              // tamano is already turned, while QPageLayout expects the upright size plus an
              // orientation: 297 x 210 is passed as 210 x 297.
              disposicion = QPageLayout(QPageSize(d.tamano.transposed(), QPageSize::Millimeter), QPageLayout::Landscape,
                                        QMarginsF());
            }
            dispositivo.setPageLayout(disposicion);
            if (!p.begin(&dispositivo)) {
              r = Error{QStringLiteral("No se pudo iniciar la impresión")};
              listo = true;
              return;
            }
            // Page coordinates in mm from the paper's corner, whatever the device's margins.
            const QRectF papel = dispositivo.pageLayout().fullRectPixels(dispositivo.logicalDpiX());
            const QRectF util = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
            k = dispositivo.logicalDpiX() / 25.4;
            // The painter starts at the printable area's corner; this shift moves the origin back
            // to the paper's corner.
            p.translate(papel.topLeft() - util.topLeft());
          } else {
            dispositivo.newPage();
          }
          dib.dibuja(p, n - 1, k);
        }
        // Only the contents are freed. The empty page stays so that the list's size still gives
        // the page number.
        d.paginas[n - 1].primitivas = {};
        if (n >= ultima) listo = true;
      },
      [&] { return listo || (cancelado && cancelado()); }, ahora);
  if (p.isActive()) p.end();
  return r;
}

}  // namespace tornix::reportes
