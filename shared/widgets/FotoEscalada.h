#pragma once
// A photo from outside shown in a label, decoded off the window's thread by the
// bounded decoder.
#include "shared/imagenes/ImagenAcotada.h"

#include <QByteArray>

class QLabel;

namespace tornix::imagenes {

// The photo scaled to the label with its proportions, once decoded; empty bytes
// (or a picture refused) leave the label clear.
void MuestraEscalada(FotoAparte& foto, QLabel* etiqueta, const QByteArray& bytes);

}  // namespace tornix::imagenes
