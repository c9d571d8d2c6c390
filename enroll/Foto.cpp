/*
 * Keeps the picture given to PonImagen at its full size and derives the shown pixmap from it in
 * Repinta, according to the public layout flags. Code that changes a flag has to call Repinta
 * itself.
 */
#include "Foto.h"

#include <QMouseEvent>
#include <QPainter>

namespace tornix::enroll {

Foto::Foto(QWidget* parent) : QLabel(parent) {
  setMinimumSize(60, 75);
  setFrameShape(QFrame::StyledPanel);
  setAlignment(Qt::AlignCenter);
}

void Foto::PonImagen(const QPixmap& p) {
  imagen_ = p;
  Repinta();
}

void Foto::Repinta() {
  setAlignment(centrar ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  if (imagen_.isNull()) {
    setPixmap({});
    return;
  }
  if (autoTamano) {
    setPixmap(imagen_);
    adjustSize();
  } else if (estirar) {
    // Scales from imagen_, not from the shown pixmap, so repeated resizing loses no detail. A
    // 120x150 picture in a 60x90 area becomes 60x75 when proportional.
    setPixmap(imagen_.scaled(contentsRect().size(), proporcional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation));
  } else {
    setPixmap(imagen_);
  }
}

void Foto::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit clic();
  QLabel::mousePressEvent(e);
}

void Foto::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  // With autoTamano, Repinta sets the size itself through adjustSize, so it is not called from
  // here.
  if (!autoTamano) Repinta();
}

QPixmap FotoDeFondo() {
  QPixmap p(120, 150);
  p.fill(QColor(236, 236, 236));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(190, 190, 190));
  g.drawEllipse(QRectF(38, 28, 44, 50));
  g.drawRoundedRect(QRectF(22, 86, 76, 64), 30, 30);
  return p;
}

}  // namespace tornix::enroll
