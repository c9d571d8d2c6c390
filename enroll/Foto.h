#pragma once
// A photo of the enrollment frame: shown stretched, centred, proportional or at
// its own size; clickable.

#include <QLabel>
#include <QPixmap>

namespace tornix::enroll {

class Foto : public QLabel {
  Q_OBJECT
 public:
  explicit Foto(QWidget* parent = nullptr);
  void PonImagen(const QPixmap& p);
  const QPixmap& imagen() const { return imagen_; }
  bool estirar = true, centrar = true, proporcional = true, autoTamano = false;
  void Repinta();

 signals:
  void clic();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPixmap imagen_;
};

// The picture shown where there is no photo.
QPixmap FotoDeFondo();

}  // namespace tornix::enroll
