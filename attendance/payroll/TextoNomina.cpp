/*
 * Converts grid cells, amounts and text to the forms the payroll files use, with independent
 * functions that share no state.
 */
#include "TextoNomina.h"

#include <cmath>

namespace tornix::nomina {

std::optional<QDate> FechaDeCelda(const QVariant& v) {
  QDate d;
  if (v.typeId() == QMetaType::QDate)
    d = v.toDate();
  else if (v.typeId() == QMetaType::QDateTime)
    d = v.toDateTime().date();
  else
    d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

QString NumeroConMiles(double v) {
  QString s = QString::number(std::fabs(v), 'f', 2);
  const int punto = int(s.indexOf(QLatin1Char('.')));
  // Works leftwards from the point: in 1234567.00 the point is at 7, so commas go in at 4 and then
  // 1, giving 1,234,567.00.
  for (int i = punto - 3; i > 0; i -= 3) s.insert(i, QLatin1Char(','));
  // The sign is added after rounding, so -0.001 shows as 0.00 without a minus.
  if (v < 0 && s != QLatin1String("0.00")) s.prepend(QLatin1Char('-'));
  return s;
}

QByteArray TextoAnsi(const QString& s) {
  QByteArray r;
  r.reserve(s.size());
  for (QChar c : s) r.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
  return r;
}

}  // namespace tornix::nomina
