#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace tornix::db25 {

// Image sources (cameras, scanners) a photo can be taken from. This platform
// offers none to the program: the list is empty and a capture gives nothing.
QStringList FuentesDeImagen();
std::optional<QImage> CapturaImagen(const QString& fuente);

}  // namespace tornix::db25
