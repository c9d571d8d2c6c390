/*
 * Paints the label's text cut to its width and answers tooltip requests with the whole text. The
 * width test and the painting share the same font metrics and contents rectangle, so they agree.
 */
#include "EtiquetaRecortada.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tornix {

bool EtiquetaRecortada::Recortada() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

void EtiquetaRecortada::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  const QRect r = contentsRect();
  p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

bool EtiquetaRecortada::event(QEvent* e) {
  // A tooltip set on the label wins and is left to QLabel.
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    if (Recortada())
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QLabel::event(e);
}

}  // namespace tornix
