/*
 * Returns an empty source list, and no image whatever the source.
 */
#include "CapturaImagen.h"

namespace tornix::db25 {

QStringList FuentesDeImagen() { return {}; }

std::optional<QImage> CapturaImagen(const QString&) { return std::nullopt; }

}  // namespace tornix::db25
