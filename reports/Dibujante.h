#pragma once
#include "shared/Resultado.h"
#include "shared/imagenes/FotosPorClave.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;

// Draws a display list with QPainter: on the screen (page images at a zoom) and
// on any paged device (printer).
namespace tornix::reportes {

class Documento;
class FuenteDatos;
class Plantilla;

class Dibujante {
 public:
  // With `aparte`, the pictures are decoded off the caller's thread, each at
  // the size it is drawn: one not there yet is left out of the page, and
  // `aparte` tells when it arrives (the page is then drawn again). Without it,
  // each picture is decoded here, within the decoder's bounds.
  explicit Dibujante(const Documento& d, imagenes::FotosPorClave* aparte = nullptr) : d_(d), aparte_(aparte) {}
  // Page i (0-based) on a painter whose device has puntosPorMm dots per mm.
  void dibuja(QPainter& p, int pagina, qreal puntosPorMm);
  // Page i as an image; zoom 1 is the size at 96 dots per inch.
  QImage imagen(int pagina, qreal zoom);

 private:
  // The picture of a resource for a box of the device.
  QImage imagenDe(int recurso, const QRectF& caja);
  const Documento& d_;
  imagenes::FotosPorClave* aparte_;
  QHash<int, QImage> imagenes_;
};

// Prints pages desde..hasta (1-based, 0 = to the end) of a template over a
// source on a printer or PDF device as the layout makes them (ComponePorPaginas),
// one page in memory at a time; the layout stops past the last page asked for
// or when `cancelado`, asked every few rows, says so.
Resultado<> Imprime(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente,
                    QPagedPaintDevice& dispositivo, int desde = 1, int hasta = 0,
                    const std::function<bool()>& cancelado = {}, QDateTime ahora = {});

}  // namespace tornix::reportes
