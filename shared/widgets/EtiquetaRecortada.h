#pragma once
#include <QLabel>

namespace tornix {

// A one-line label of a fixed width (a status panel): a text that does not fit
// ends in "…" and shows whole in the label's tooltip. text() keeps the whole text.
class EtiquetaRecortada : public QLabel {
 public:
  using QLabel::QLabel;
  // Whether the text is wider than the label.
  bool Recortada() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
};

}  // namespace tornix
