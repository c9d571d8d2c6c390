#pragma once
// The fingers of the enrollment frame: a circular mark per finger on a picture
// of both hands, coloured by what the finger holds.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace tornix::enroll {

// Colours of a mark: a finger without template, one with a template (or the one
// chosen), the one being enrolled.
inline const QColor kColorDedoLibre(166, 202, 240);
inline const QColor kColorDedoConHuella(128, 128, 128);
inline const QColor kColorDedoEnrolando(128, 0, 0);

// One finger's circular mark on the hands picture.
class MarcaDedo : public QAbstractButton {
  Q_OBJECT
 public:
  MarcaDedo(int dedo, QWidget* parent);
  void PonColor(const QColor& c);
  QColor color() const { return color_; }
  int dedo() const { return dedo_; }
  QSize sizeHint() const override { return {18, 18}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int dedo_;
  QColor color_;
};

// The picture of both hands; the marks (children) sit on the fingertips.
class Manos : public QWidget {
 public:
  explicit Manos(QWidget* parent);
  // Fingertip of a finger (0-4 right hand thumb to little finger, 5-9 left).
  QPointF punta(int dedo) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
};

}  // namespace tornix::enroll
