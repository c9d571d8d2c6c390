/*
 * Clears a label first, then puts a decoded photo in it, so a refused picture leaves no earlier
 * one showing.
 */
#include "FotoEscalada.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace tornix::imagenes {

void MuestraEscalada(FotoAparte& foto, QLabel* etiqueta, const QByteArray& bytes) {
  etiqueta->clear();
  if (bytes.isEmpty()) {
    foto.Olvida();
    return;
  }
  // Turns null if the label is destroyed before decoding ends.
  QPointer<QLabel> destino(etiqueta);
  foto.Pide(bytes, [destino](const Decodificada& d) {
    if (!destino || !d.ok()) return;
    destino->setPixmap(
        QPixmap::fromImage(d.imagen).scaled(destino->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  });
}

}  // namespace tornix::imagenes
