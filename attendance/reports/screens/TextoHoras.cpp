/*
 * Splits a minute count by division and remainder of 60 and pads both parts alike.
 */
#include "TextoHoras.h"

namespace tornix::db25 {

QString HorasCelda(int minutos) {
  if (minutos < 0) return QStringLiteral("00:00");
  const auto dos = [](int n) { return QString::number(n).leftJustified(2, QLatin1Char(' ')); };
  return dos(minutos / 60) + QLatin1Char(':') + dos(minutos % 60);
}

}  // namespace tornix::db25
