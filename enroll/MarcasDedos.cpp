/*
 * Paints two stylised hands and the round buttons that mark their fingers. Manos::punta is the one
 * source of fingertip positions: painting uses it to draw the fingers and resizing uses it to move
 * the marks, so both stay aligned at whatever size the widget has.
 */
#include "MarcasDedos.h"

#include "terminales/UsuarioTerminal.h"

#include <QPainter>
#include <QPainterPath>

namespace tornix::enroll {

MarcaDedo::MarcaDedo(int dedo, QWidget* parent) : QAbstractButton(parent), dedo_(dedo), color_(kColorDedoLibre) {
  setObjectName(QStringLiteral("shpDedo%1").arg(dedo));
  setFixedSize(18, 18);
  setCursor(Qt::PointingHandCursor);
  setToolTip(usuarios::NombreDedo(dedo));
}

void MarcaDedo::PonColor(const QColor& c) {
  color_ = c;
  update();
}

void MarcaDedo::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(color_);
  // One pixel is kept free on each side so that the antialiased outline is not clipped: 18 x 18
  // becomes 16 x 16.
  g.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

Manos::Manos(QWidget* parent) : QWidget(parent) { setMinimumSize(300, 190); }

// Positions scale with the widget and the left hand mirrors the right. At 300 x 190, finger 0 has
// cx 216 and lands on (168, 95), while finger 5 has cx 84 and lands on (132, 95). Only 0 to 9 are
// valid.
QPointF Manos::punta(int dedo) const {
  const double w = width(), h = height();
  const double cx = dedo < 5 ? w * 0.72 : w * 0.28;
  const int i = dedo % 5;
  // Thumb low and outwards, index to little finger fanning away from the centre.
  static const double dx[5] = {-0.16, -0.07, 0.0, 0.07, 0.13};
  static const double dy[5] = {0.50, 0.14, 0.08, 0.13, 0.26};
  const double sentido = dedo < 5 ? 1 : -1;
  return {cx + sentido * dx[i] * w, dy[i] * h};
}

void Manos::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(120, 100, 80), 1.5));
  g.setBrush(QColor(244, 222, 200));
  for (int mano = 0; mano < 2; ++mano) {
    const double w = width(), h = height();
    const double cx = mano == 0 ? w * 0.72 : w * 0.28;
    QPainterPath p;
    p.addRoundedRect(QRectF(cx - w * 0.11, h * 0.42, w * 0.22, h * 0.5), 18, 18);
    for (int i = 0; i < 5; ++i) {
      const QPointF t = punta(mano == 0 ? i : i + 5);
      const QPointF base(cx + (t.x() - cx) * 0.55, h * 0.55);
      QPainterPath dedo;
      dedo.moveTo(base);
      dedo.lineTo(t);
      // The thick finger pen must not reach the palm, which is drawn last with the thin outline
      // and covers the finger bases.
      g.save();
      g.setPen(QPen(QColor(244, 222, 200), w * 0.045, Qt::SolidLine, Qt::RoundCap));
      g.drawPath(dedo);
      g.restore();
    }
    g.drawPath(p);
  }
}

void Manos::resizeEvent(QResizeEvent*) {
  // Marks are placed by their top left corner, so half of their 18 pixels is subtracted.
  for (auto* m : findChildren<MarcaDedo*>()) m->move((punta(m->dedo()) - QPointF(9, 9)).toPoint());
}

}  // namespace tornix::enroll
