#pragma once
#include "shared/Resultado.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;
class QPagedPaintDevice;

// Draws a display list with QPainter: on the screen (page images at a zoom) and
// on any paged device (printer).
namespace tornix::reportes {

class Documento;

class Dibujante {
 public:
  explicit Dibujante(const Documento& d) : d_(d) {}
  // Page i (0-based) on a painter whose device has puntosPorMm dots per mm.
  void dibuja(QPainter& p, int pagina, qreal puntosPorMm);
  // Page i as an image; zoom 1 is the size at 96 dots per inch.
  QImage imagen(int pagina, qreal zoom);
  // Pages desde..hasta (1-based, 0 = to the end) on a printer or PDF device;
  // `cancelado`, asked before each page, ends the job there.
  Resultado<> imprime(QPagedPaintDevice& dispositivo, int desde = 1, int hasta = 0,
                      const std::function<bool()>& cancelado = {});

 private:
  const QImage& imagenDe(int recurso);
  const Documento& d_;
  QHash<int, QImage> imagenes_;
};

}  // namespace tornix::reportes
