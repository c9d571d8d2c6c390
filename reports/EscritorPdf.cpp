/*
 * Turns a laid-out document into a PDF file, written front to back as pages arrive. A writer is
 * opened, given its pages and closed, in that order. Each page's operators gather in memory while
 * the pictures it needs go to the file as objects of their own; then come the page's content
 * stream and its dictionary. Object numbers are handed out before their objects exist, so pages
 * can point to the page tree and resources that closing writes last. The recorded byte offsets
 * become the cross-reference table, and a failed write sets a flag that closing reports.
 */
#include "EscritorPdf.h"

#include "Documento.h"
#include "Letras.h"
#include "shared/ArchivoPrivado.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <sys/stat.h>

namespace tornix::reportes {

namespace {

// Points per millimetre: layout is in millimetres, PDF in points of 1/72 inch. A 210 mm width
// becomes 595.28 points.
constexpr qreal kPt = 72.0 / 25.4;

// Fast fixed-point number: at most two decimals, no trailing zeros.
void numero(QByteArray& o, qreal x) {
  // Works in whole hundredths, so no locale or exponent can enter the output: 12.5 becomes 1250
  // and prints "12.5", 12.05 prints "12.05". Rounding comes before the sign test, so -0.004 prints
  // "0" and not "-0".
  qint64 v = qint64(std::llround(x * 100));
  if (v < 0) {
    o += '-';
    v = -v;
  }
  char buf[24];
  int n = 0;
  qint64 ent = v / 100;
  do {
    buf[n++] = char('0' + ent % 10);
    ent /= 10;
  } while (ent);
  while (n) o += buf[--n];
  const int dec = int(v % 100);
  if (dec) {
    o += '.';
    o += char('0' + dec / 10);
    if (dec % 10) o += char('0' + dec % 10);
  }
}

void color(QByteArray& o, const QColor& c, const char* op) {
  numero(o, c.redF());
  o += ' ';
  numero(o, c.greenF());
  o += ' ';
  numero(o, c.blueF());
  o += ' ';
  o += op;
  o += '\n';
}

// Content of one page, in points from the bottom-left corner.
class Contenido {
 public:
  explicit Contenido(qreal altoPagina) : h_(altoPagina) {}
  QByteArray o;
  qreal x(qreal mm) const { return mm * kPt; }
  // Layout measures down from the top edge, PDF up from the bottom, so y is flipped against the
  // page height. On a 297 mm page, 10 mm down is 813.54 points up.
  qreal y(qreal mm) const { return h_ - mm * kPt; }

  // An operator is written only when the colour changes. This holds as long as relleno_ matches
  // what a PDF reader has in force at this point, so code that writes "Q" around a colour change
  // must also call restaura.
  void relleno(const QColor& c) {
    if (c == relleno_) return;
    relleno_ = c;
    color(o, c, "rg");
  }
  void trazo(const QColor& c, qreal grosorMm) {
    if (c != trazo_) {
      trazo_ = c;
      color(o, c, "RG");
    }
    if (grosorMm != grosor_) {
      grosor_ = grosorMm;
      numero(o, grosorMm * kPt);
      o += " w\n";
    }
  }
  // Only adds the path; the caller appends the operator that fills, strokes or clips it. PDF takes
  // a rectangle by its lower-left corner, hence bottom() for y.
  void rect(const QRectF& r) {
    numero(o, x(r.left()));
    o += ' ';
    numero(o, y(r.bottom()));
    o += ' ';
    numero(o, r.width() * kPt);
    o += ' ';
    numero(o, r.height() * kPt);
    o += " re";
  }
  void linea(QPointF a, QPointF b) {
    numero(o, x(a.x()));
    o += ' ';
    numero(o, y(a.y()));
    o += " m ";
    numero(o, x(b.x()));
    o += ' ';
    numero(o, y(b.y()));
    o += " l S\n";
  }

  // Graphics state as a "q" saves and a "Q" restores it.
  struct Estado {
    QColor relleno, trazo;
    qreal grosor;
  };
  Estado guarda() const { return {relleno_, trazo_, grosor_}; }
  void restaura(const Estado& e) {
    relleno_ = e.relleno;
    trazo_ = e.trazo;
    grosor_ = e.grosor;
  }

 private:
  qreal h_;
  QColor relleno_ = Qt::black, trazo_ = Qt::black;
  // No real width is negative, so the first trazo on a page writes its width. The colours start at
  // black, which is PDF's own default, and need no such mark.
  qreal grosor_ = -1;
};

// Writes a PDF string with one WinAnsi byte per character. Parentheses and backslashes get a
// backslash, since a bare ")" could end the string early: a(b) is written as (a\(b\)).
void escapa(QByteArray& o, const QString& s) {
  o += '(';
  for (const QChar c : s) {
    const uchar b = Letra::CodigoWinAnsi(c);
    if (b == '(' || b == ')' || b == '\\') o += '\\';
    o += char(b);
  }
  o += ')';
}

}  // namespace

struct EscritorPdf::Compresor {
  z_stream z{};
  bool listo = false;
  Compresor() { listo = deflateInit(&z, 6) == Z_OK; }
  ~Compresor() {
    if (listo) deflateEnd(&z);
  }
  // One zlib stream serves all objects; the reset keeps its memory and clears its counters. The
  // output is sized with deflateBound first, so a single call with Z_FINISH can complete, and
  // total_out then gives the length to keep.
  QByteArray comprime(const QByteArray& d) {
    deflateReset(&z);
    QByteArray out;
    out.resize(qsizetype(deflateBound(&z, uLong(d.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.constData()));
    z.avail_in = uInt(d.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    return out;
  }
};

EscritorPdf::EscritorPdf() : z_(std::make_unique<Compresor>()) {}
// Defined here because the header only declares Compresor, and unique_ptr needs the complete type
// to delete it.
EscritorPdf::~EscritorPdf() = default;

// Hands out the next object number without writing anything. The number is the index in offsets_,
// whose 0 stays until empieza records the real position, so each reserved object has to be written
// before the cross-reference table is.
int EscritorPdf::reserva() {
  offsets_.push_back(0);
  return int(offsets_.size() - 1);
}

void EscritorPdf::empieza(int objeto) {
  // The offset must be taken before the object's header is written, as the table points at the
  // first digit of the object number.
  offsets_[objeto] = pos_;
  escribe(QByteArray::number(objeto) + " 0 obj\n");
}

void EscritorPdf::escribe(const QByteArray& b) {
  // A failure is remembered in ok_ rather than returned, so the drawing code can run on and cierra
  // reports it.
  if (f_.write(b) != b.size()) ok_ = false;
  pos_ += b.size();
}

// /Length counts the bytes as stored, after compression. With comprime false the data goes out
// untouched, and the dictionary passed in must name any filter it already has, as the JPEG case
// does.
void EscritorPdf::escribeFlujo(int objeto, const QByteArray& diccionario, const QByteArray& datos, bool comprime) {
  const QByteArray cuerpo = comprime ? z_->comprime(datos) : datos;
  empieza(objeto);
  escribe("<<" + diccionario + (comprime ? " /Filter /FlateDecode" : "") + " /Length " +
          QByteArray::number(cuerpo.size()) + ">>\nstream\n");
  escribe(cuerpo);
  escribe("\nendstream\nendobj\n");
}

Error EscritorPdf::falla() const {
  return Error{QStringLiteral("No se pudo escribir el archivo PDF: %1").arg(f_.errorString())};
}

Resultado<> EscritorPdf::abre(const QString& archivo) {
  f_.setFileName(archivo);
  if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Error{f_.errorString()};
  // A report's data is its owner's only (a device such as a printer's stays as it is).
  if (RevisaArchivoPropio(f_.handle()).isEmpty()) ::fchmod(f_.handle(), 0600);
  // Entry 0 stands for the free object 0 that heads each PDF table, so real numbers start at 1:
  // catalogue 1, page tree 2, resources 3.
  offsets_ = {0};
  // The second line is a PDF comment with four bytes above 127, which tells transfer tools that
  // the file is binary.
  escribe("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  objCatalogo_ = reserva();
  objPaginas_ = reserva();
  objRecursos_ = reserva();
  if (!ok_) return falla();
  return {};
}

// Faces are numbered in order of first use, from "/F1". They are known by address and read again
// in cierra, so a Letra must stay alive and in place until then.
QByteArray EscritorPdf::nombreLetra(const Letra& l) {
  auto it = letras_.constFind(&l);
  if (it == letras_.constEnd()) {
    it = letras_.insert(&l, int(ordenLetras_.size()));
    ordenLetras_ << &l;
  }
  return "/F" + QByteArray::number(it.value() + 1);
}

// Writes a picture on its first use and afterwards returns the stored name and size. The key is
// the document's resource number, so one writer can serve one document only. An unreadable picture
// gives an empty name and an empty size.
QByteArray EscritorPdf::nombreImagen(const Documento& d, int recurso, QSize* tamano) {
  auto it = imagenes_.constFind(recurso);
  if (it != imagenes_.constEnd()) {
    *tamano = tamanos_.value(recurso);
    return "/Im" + QByteArray::number(recurso);
  }
  const QByteArray& bytes = d.imagenes.value(recurso);
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  QImageReader r(&b);
  const QSize s = r.size();
  const QImage::Format fmt = r.imageFormat();
  // A JPEG goes in as it is when its pixels are plain grey or RGB, as PDF decodes those itself.
  // Other colour layouts, such as CMYK, take the decoding path below.
  const bool jpeg = bytes.startsWith("\xFF\xD8") && s.isValid() &&
                    (fmt == QImage::Format_Grayscale8 || fmt == QImage::Format_RGB32 || fmt == QImage::Format_RGB888);
  const int obj = reserva();
  if (jpeg) {
    const QByteArray espacio = fmt == QImage::Format_Grayscale8 ? "/DeviceGray" : "/DeviceRGB";
    escribeFlujo(obj,
                 " /Type /XObject /Subtype /Image /Width " + QByteArray::number(s.width()) + " /Height " +
                     QByteArray::number(s.height()) + " /ColorSpace " + espacio +
                     " /BitsPerComponent 8 /Filter /DCTDecode",
                 bytes, false);
    *tamano = s;
  } else {
    QImage im = imagenes::Decodifica(bytes).imagen;
    if (im.isNull()) {
      // Gives the number back, so no table entry is left without an object. Popping is right only
      // because nothing else was reserved since.
      offsets_.pop_back();
      *tamano = {};
      return {};
    }
    // The picture is written without a mask, so transparency has to be resolved into plain RGB
    // here.
    if (im.hasAlphaChannel()) {  // composed over white
      QImage fondo(im.size(), QImage::Format_RGB888);
      fondo.fill(Qt::white);
      QPainter p(&fondo);
      p.drawImage(0, 0, im);
      p.end();
      im = fondo;
    } else {
      im = im.convertToFormat(QImage::Format_RGB888);
    }
    QByteArray px;
    px.reserve(qsizetype(im.width()) * im.height() * 3);
    // Rows are copied one by one because QImage pads each to a multiple of 4 bytes: 5 pixels take
    // 15 bytes in a 16-byte row, and PDF expects just the 15.
    for (int yy = 0; yy < im.height(); ++yy)
      px.append(reinterpret_cast<const char*>(im.constScanLine(yy)), qsizetype(im.width()) * 3);
    escribeFlujo(obj,
                 " /Type /XObject /Subtype /Image /Width " + QByteArray::number(im.width()) + " /Height " +
                     QByteArray::number(im.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                 px, true);
    *tamano = im.size();
  }
  imagenes_.insert(recurso, obj);
  tamanos_.insert(recurso, *tamano);
  return "/Im" + QByteArray::number(recurso);
}

// Pictures met on the way are written to the file at once, which is possible because the page's
// own operators stay in memory until its end. Primitives are painted in list order, so later ones
// cover earlier ones.
void EscritorPdf::pagina(const Documento& d, int i) {
  const Plantilla& p = *d.plantilla;
  Contenido c(d.tamano.height() * kPt);
  QByteArray& o = c.o;
  o.reserve(16384);
  for (const Primitiva& pr : d.paginas[i].primitivas) {
    const Objeto& ob = *pr.objeto;
    const Estilo& e = ob.estilo;
    const QRectF& r = pr.rect;
    switch (pr.tipo) {
      case TipoObjeto::Texto: {
        if (e.relleno.isValid()) {
          c.relleno(e.relleno);
          c.rect(r);
          o += " f\n";
        }
        if (e.marco) {
          c.trazo(e.colorMarco, e.grosorMarco);
          // A full frame is one closed path, which joins its corners; a partial one is drawn side
          // by side.
          if (e.marco == MarcoTodo) {
            c.rect(r);
            o += " S\n";
          } else {
            if (e.marco & MarcoIzquierdo) c.linea(r.topLeft(), r.bottomLeft());
            if (e.marco & MarcoSuperior) c.linea(r.topLeft(), r.topRight());
            if (e.marco & MarcoDerecho) c.linea(r.topRight(), r.bottomRight());
            if (e.marco & MarcoInferior) c.linea(r.bottomLeft(), r.bottomRight());
          }
        }
        if (pr.texto.isEmpty()) break;
        const Letra& l = Letra::De(p.familiaDe(e), e.negrita, e.cursiva);
        const qreal pts = p.puntosDe(e);
        const QVector<Letra::Colocada> lineas = l.coloca(pr.texto, pts, r, e.alinear, e.ajustar);
        // Clip only what overflows its box.
        const qreal alto = l.altoLinea(pts);
        // The 0.01 mm of slack keeps rounding from clipping text that just fits. Width is checked
        // against the box less its padding on both sides.
        bool recorta = alto * lineas.size() > r.height() + 0.01;
        for (const Letra::Colocada& k : lineas)
          if (k.ancho > r.width() - 2 * Letra::kRelleno + 0.01) recorta = true;
        // Taken before "q", since "Q" brings back the colours and width of that moment. Without
        // the matching restaura, the cache could skip an operator that a later primitive needs.
        const Contenido::Estado guardado = c.guarda();
        if (recorta) {
          o += "q ";
          c.rect(r);
          o += " W n\n";
        }
        c.relleno(e.color);
        o += "BT ";
        o += nombreLetra(l);
        o += ' ';
        numero(o, pts);
        o += " Tf\n";
        qreal px = 0, py = 0;
        for (const Letra::Colocada& k : lineas) {
          const qreal tx = c.x(k.base.x()), ty = c.y(k.base.y());
          // Td moves relative to the start of the previous line. Baselines at 700 and 688 with the
          // same left edge give "72 700 Td" and then "0 -12 Td".
          numero(o, tx - px);
          o += ' ';
          numero(o, ty - py);
          o += " Td";
          px = tx;
          py = ty;
          escapa(o, k.texto);
          o += "Tj\n";
        }
        o += "ET\n";
        if (e.subrayado) {
          // The thickness is 5% of the type size, turned back into millimetres because trazo
          // expects them: 10-point text gets 0.5 points, about 0.18 mm.
          c.trazo(e.color, pts * 0.05 * 25.4 / 72);
          for (const Letra::Colocada& k : lineas) {
            const qreal yb = k.base.y() + l.descenso(pts) * 0.4;
            c.linea({k.base.x(), yb}, {k.base.x() + k.ancho, yb});
          }
        }
        if (recorta) {
          o += "Q\n";
          c.restaura(guardado);
        }
        break;
      }
      case TipoObjeto::Linea:
        c.trazo(e.color, ob.grosor);
        c.linea(r.topLeft(), r.bottomRight());
        break;
      case TipoObjeto::Rectangulo:
        if (e.relleno.isValid()) c.relleno(e.relleno);
        if (ob.grosor > 0) c.trazo(e.color, ob.grosor);
        c.rect(r);
        // B fills and strokes, f fills, S strokes. With neither, "n" drops the path, so that it
        // does not join the next one painted.
        o += e.relleno.isValid() ? (ob.grosor > 0 ? " B\n" : " f\n") : (ob.grosor > 0 ? " S\n" : " n\n");
        break;
      case TipoObjeto::Imagen: {
        QSize s;
        const QByteArray nombre = nombreImagen(d, pr.recurso, &s);
        if (nombre.isEmpty() || s.isEmpty()) break;
        QRectF destino = r;
        if (!ob.estirar) {
          // Fits the picture in the box and centres it: 200 x 100 pixels in a 40 x 40 mm box
          // become 40 x 20 mm, placed 10 mm below the top.
          const QSizeF t = QSizeF(s).scaled(r.size(), Qt::KeepAspectRatio);
          destino = QRectF(r.left() + (r.width() - t.width()) / 2, r.top() + (r.height() - t.height()) / 2, t.width(),
                           t.height());
        }
        // PDF draws an image in a unit square, and this matrix scales and moves it to the target.
        // No colour or width changes inside, so the cached state stays true after "Q".
        o += "q ";
        numero(o, destino.width() * kPt);
        o += " 0 0 ";
        numero(o, destino.height() * kPt);
        o += ' ';
        numero(o, c.x(destino.left()));
        o += ' ';
        numero(o, c.y(destino.bottom()));
        o += " cm " + nombre + " Do Q\n";
        break;
      }
      case TipoObjeto::Barras: {
        const Barras& b = d.barras.value(pr.recurso);
        if (b.barras.isEmpty()) break;
        c.relleno(e.color);
        for (const QRectF& barra : b.barras) {
          c.rect(barra.translated(r.topLeft()));
          o += " f\n";
        }
        if (!b.texto.isEmpty()) {
          const Letra& l = Letra::De(p.familia, false, false);
          const QRectF t = b.cajaTexto.translated(r.topLeft());
          // altoLinea(1) is the line height at one point, so the division gives the largest size
          // that fits the caption's box; the template's size is the upper limit.
          const qreal pts = qMin<qreal>(p.puntos, t.height() / l.altoLinea(1));
          const qreal w = l.ancho(b.texto, pts);
          o += "BT " + nombreLetra(l) + ' ';
          numero(o, pts);
          o += " Tf ";
          numero(o, c.x(t.left() + (t.width() - w) / 2));
          o += ' ';
          numero(o, c.y(t.top() + l.ascenso(pts)));
          o += " Td";
          escapa(o, b.texto);
          o += "Tj ET\n";
        }
        break;
      }
    }
  }
  // Reserved after the loop, so a picture that fails there can still give back the last number.
  const int contenido = reserva();
  escribeFlujo(contenido, QByteArray(), o, true);
  const int pagina = reserva();
  empieza(pagina);
  QByteArray dic = "<< /Type /Page /Parent " + QByteArray::number(objPaginas_) + " 0 R /MediaBox [0 0 ";
  numero(dic, d.tamano.width() * kPt);
  dic += ' ';
  numero(dic, d.tamano.height() * kPt);
  dic += "] /Resources " + QByteArray::number(objRecursos_) + " 0 R /Contents " + QByteArray::number(contenido) +
         " 0 R >>\nendobj\n";
  escribe(dic);
  paginas_ << pagina;
}

// Writes what had to wait for the last page: the faces used, the shared resources, the page tree,
// the catalogue, and then the table of offsets, which must come after every object.
Resultado<> EscritorPdf::cierra() {
  // Faces used, with their widths and embedded files.
  QByteArray fuentes;
  for (int k = 0; k < ordenLetras_.size(); ++k) {
    const Letra& l = *ordenLetras_[k];
    const QByteArray nombre = l.nombrePostScript().toLatin1();
    const QByteArray archivo = l.archivoTrueType();
    int objArchivo = 0;
    if (!archivo.isEmpty()) {
      objArchivo = reserva();
      escribeFlujo(objArchivo, " /Length1 " + QByteArray::number(archivo.size()), archivo, true);
    }
    const qreal em = 1000.0 / l.unidadesEm();
    const QByteArray head = l.raw().fontTable("head");
    qreal caja[4] = {0, -200, 1000, 900};
    if (head.size() >= 44) {
      // The font's bounding box is four signed big-endian 16-bit values at byte 36, scaled to
      // thousandths of the em. With 2048 units per em, FE66 is -410 and becomes -200.2.
      for (int b = 0; b < 4; ++b) caja[b] = qint16(qFromBigEndian<quint16>(head.constData() + 36 + 2 * b)) * em;
    }
    const int desc = reserva();
    empieza(desc);
    QByteArray dd = "<< /Type /FontDescriptor /FontName /" + nombre + " /Flags " +
                    QByteArray::number(l.cursiva() ? 96 : 32) + " /FontBBox [";
    for (int b = 0; b < 4; ++b) {
      if (b) dd += ' ';
      numero(dd, caja[b]);
    }
    dd += "] /ItalicAngle " + QByteArray(l.cursiva() ? "-12" : "0") + " /Ascent ";
    numero(dd, l.raw().ascent() * em);
    dd += " /Descent -";
    numero(dd, l.raw().descent() * em);
    dd += " /CapHeight ";
    numero(dd, l.raw().capHeight() * em);
    dd += " /StemV 80";
    // Object 0 means the face gave no TrueType data; the descriptor then names the font without
    // embedding it.
    if (objArchivo) dd += " /FontFile2 " + QByteArray::number(objArchivo) + " 0 R";
    dd += " >>\nendobj\n";
    escribe(dd);
    const int fuente = reserva();
    empieza(fuente);
    QByteArray fd = "<< /Type /Font /Subtype /TrueType /BaseFont /" + nombre +
                    " /FirstChar 32 /LastChar 255 /Encoding /WinAnsiEncoding /FontDescriptor " +
                    QByteArray::number(desc) + " 0 R /Widths [";
    // One width for each code from /FirstChar to /LastChar, 224 in all; the array must keep step
    // with those two numbers.
    for (int c = 32; c < 256; ++c) {
      if (c > 32) fd += ' ';
      numero(fd, std::round(l.avanceMil(uchar(c))));
    }
    fd += "] >>\nendobj\n";
    escribe(fd);
    fuentes += " /F" + QByteArray::number(k + 1) + ' ' + QByteArray::number(fuente) + " 0 R";
  }
  empieza(objRecursos_);
  QByteArray rec = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<" + fuentes + " >>";
  if (!imagenes_.isEmpty()) {
    rec += " /XObject <<";
    for (auto it = imagenes_.constBegin(); it != imagenes_.constEnd(); ++it)
      rec += " /Im" + QByteArray::number(it.key()) + ' ' + QByteArray::number(it.value()) + " 0 R";
    rec += " >>";
  }
  escribe(rec + " >>\nendobj\n");
  empieza(objPaginas_);
  QByteArray kids = "<< /Type /Pages /Count " + QByteArray::number(paginas_.size()) + " /Kids [";
  for (int k = 0; k < paginas_.size(); ++k) {
    if (k) kids += ' ';
    kids += QByteArray::number(paginas_[k]) + " 0 R";
  }
  escribe(kids + "] >>\nendobj\n");
  empieza(objCatalogo_);
  escribe("<< /Type /Catalog /Pages " + QByteArray::number(objPaginas_) + " 0 R >>\nendobj\n");
  const qint64 xref = pos_;
  QByteArray x = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
  // Each entry must be exactly 20 bytes, which is why there is a space before the newline. Offset
  // 1234 becomes "0000001234 00000 n ".
  for (int k = 1; k < offsets_.size(); ++k)
    x += QByteArray::number(offsets_[k]).rightJustified(10, '0') + " 00000 n \n";
  x += "trailer\n<< /Size " + QByteArray::number(offsets_.size()) + " /Root " + QByteArray::number(objCatalogo_) +
       " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  escribe(x);
  // What is still buffered reaches the disk here: a full disk fails the flush,
  // not the writes before it.
  if (!f_.flush()) ok_ = false;
  // Built before close, which clears the device's error text.
  const Error e = falla();
  f_.close();
  if (!ok_) return e;
  return {};
}

Resultado<> EscritorPdf::Escribe(const Documento& d, const QString& archivo, const std::function<bool()>& cancelado) {
  EscritorPdf w;
  // Write errors do not stop the loop; they come out of cierra. Cancelling is checked between
  // pages, so a page once begun is finished.
  if (auto r = w.abre(archivo); !r) return r;
  for (int i = 0; i < d.paginas.size(); ++i) {
    if (cancelado && cancelado()) return w.descarta();
    w.pagina(d, i);
  }
  return w.cierra();
}

Error EscritorPdf::descarta() {
  const QString archivo = f_.fileName();
  (void)cierra();  // the file goes either way
  QFile::remove(archivo);
  return Error{QStringLiteral("Se canceló el archivo PDF")};
}

}  // namespace tornix::reportes
