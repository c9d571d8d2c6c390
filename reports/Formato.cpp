/*
 * Reads variant values as numbers or date-times and prints them as text. ComoNumero and
 * ComoFechaHora do the reading; FormatoNumero, FormatoFecha and HorasMinutos start from them and
 * give empty text when they fail, while Texto picks a form by the value's type. FormatoFecha walks
 * its pattern once from left to right, and FormatoNumero first chooses a section, then rounds and
 * rebuilds the digits. Nothing is kept between calls.
 */
#include "Formato.h"

#include <QDateTime>

#include <cmath>

namespace tornix::reportes {

namespace {

// Indexed by dayOfWeek() - 1, and Qt counts Monday as 1, so Monday must stay first. The accents
// are why readers go through fromUtf8.
const char* const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char* const kDiasCortos[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
const char* const kMeses[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                              "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kMesesCortos[] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};

// Pads with zeros to two digits (7 gives "07"); a longer number is kept whole.
QString dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Counts how many times the character at i repeats (case-insensitive).
int repeticiones(const QString& f, int i) {
  // i must be a valid index. The count starts at 1, so a caller that advances by it makes
  // progress.
  const QChar c = f[i].toLower();
  int n = 1;
  while (i + n < f.size() && f[i + n].toLower() == c) ++n;
  return n;
}

// Needs a valid date: an invalid one has day of week 0 and month 0, which would index before the
// tables. FormatoFecha gets here only after ComoFechaHora accepted the value.
QString fechaLarga(const QDate& d) {
  return QString::fromUtf8(kDias[d.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(d.day()) +
         QStringLiteral(" de ") + QString::fromUtf8(kMeses[d.month() - 1]) + QStringLiteral(" de ") +
         QString::number(d.year());
}

QString fechaCorta(const QDate& d) {
  return dos(d.day()) + QLatin1Char('/') + dos(d.month()) + QLatin1Char('/') + QString::number(d.year());
}

}  // namespace

// The result counts only when true is returned; a text that fails to parse still overwrites
// *numero with 0.
bool ComoNumero(const QVariant& v, double* numero) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong: *numero = v.toDouble(); return true;
    case QMetaType::QString: {
      bool ok = false;
      *numero = v.toString().trimmed().toDouble(&ok);
      return ok;
    }
    // Booleans, dates and null end here: true does not read as 1.
    default: return false;
  }
}

// Date-times are read as UTC from their date and time: the fields of a local
// date-time are what prints, and UTC needs no time-zone look-up per value.
bool ComoFechaHora(const QVariant& v, QDateTime* fecha) {
  // Writes *fecha even when it returns false, so callers must test the result before using the
  // date.
  auto utc = [fecha](const QDate& d, const QTime& t) {
    *fecha = QDateTime(d, t, Qt::UTC);
    return d.isValid() && t.isValid();
  };
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime d = v.toDateTime();
      return utc(d.date(), d.time());
    }
    case QMetaType::QDate:
      return utc(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      // A bare time needs some valid date to pass the check in utc.
      return utc(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
      const QString s = v.toString().trimmed();
      // ISO is tried first, then the day-first forms, so "05/03/2024" is 5 March. Of an ISO text
      // with an offset, the date and time as written are kept. When nothing matches, d stays
      // invalid and utc returns false.
      QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
      if (!d.isValid()) d = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
      if (!d.isValid()) d = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy HH:mm"));
      if (!d.isValid()) d = QDateTime(QDate::fromString(s, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
      return utc(d.date(), d.time());
    }
    default:
      return false;
  }
}

QString Texto(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::QByteArray: return {};
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints "0.3".
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().isValid() ? fechaCorta(v.toDate()) : QString();
    case QMetaType::QTime: return v.toTime().isValid() ? v.toTime().toString(QStringLiteral("HH:mm")) : QString();
    case QMetaType::QDateTime: {
      const QDateTime d = v.toDateTime();
      const QDate f = d.date();
      const QTime t = d.time();
      if (!f.isValid()) return {};
      // Midnight stands for "no time given", so a date read as a date-time prints without "00:00".
      if (t == QTime(0, 0)) return fechaCorta(f);
      return fechaCorta(f) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm"));
    }
    default:
      // Integers come through here; without this test a typed null integer would print as "0".
      if (v.isNull()) return {};
      return v.toString();
  }
}

QString FormatoFecha(const QString& f, const QVariant& v) {
  QDateTime dt;
  if (v.isNull() || !ComoFechaHora(v, &dt)) return {};
  const QDate d = dt.date();
  const QTime t = dt.time();
  // 12-hour clock when the pattern names am/pm.
  const bool ampm = f.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive) ||
                    f.contains(QStringLiteral("a/p"), Qt::CaseInsensitive);
  // Hours 0 and 12 both print as 12 on the 12-hour clock, and 13 prints as 1.
  auto hora = [&]() {
    if (!ampm) return t.hour();
    const int h = t.hour() % 12;
    return h == 0 ? 12 : h;
  };
  QString r;
  // Tells minutes from months for "m". Separators, quoted text and am/pm leave the loop body early
  // and so keep it, which is how "hh:mm" sees the hour across the colon.
  bool trasHora = false;
  int i = 0;
  while (i < f.size()) {
    const QChar c = f[i];
    const QChar l = c.toLower();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int fin = f.indexOf(c, i + 1);
      // A quote left open takes the rest of the pattern as literal text.
      r += f.mid(i + 1, fin < 0 ? -1 : fin - i - 1);
      i = fin < 0 ? f.size() : fin + 1;
      continue;
    }
    // Tested before the letter runs; otherwise the "m" of "am" would print as a month or minutes.
    if (f.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
      r += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      i += 5;
      continue;
    }
    if (f.mid(i, 3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0) {
      r += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
      i += 3;
      continue;
    }
    if (!l.isLetter()) {
      r += c;
      ++i;
      continue;
    }
    const int n = repeticiones(f, i);
    // i moves past the run before the switch, so the default case must step back n to copy it.
    i += n;
    bool esHora = false;
    switch (l.unicode()) {
      case 'd':
        // For 5 March 2024, one to four letters give "5", "05", "mar" and "martes"; five give
        // "05/03/2024" and six or more the long form.
        if (n == 1)
          r += QString::number(d.day());
        else if (n == 2)
          r += dos(d.day());
        else if (n == 3)
          r += QString::fromUtf8(kDiasCortos[d.dayOfWeek() - 1]);
        else if (n == 4)
          r += QString::fromUtf8(kDias[d.dayOfWeek() - 1]);
        else if (n == 5)
          r += fechaCorta(d);
        else
          r += fechaLarga(d);
        break;
      case 'm':
        // At 09:05 "hh:mm" gives "09:05". Three or more letters mean the month name even after an
        // hour.
        if (trasHora && n <= 2)
          r += n == 1 ? QString::number(t.minute()) : dos(t.minute());
        else if (n == 1)
          r += QString::number(d.month());
        else if (n == 2)
          r += dos(d.month());
        else if (n == 3)
          r += QString::fromUtf8(kMesesCortos[d.month() - 1]);
        else
          r += QString::fromUtf8(kMeses[d.month() - 1]);
        break;
      case 'y': r += n <= 2 ? dos(d.year() % 100) : QString::number(d.year()); break;
      case 'h':
        r += n == 1 ? QString::number(hora()) : dos(hora());
        esHora = true;
        break;
      case 'n': r += n == 1 ? QString::number(t.minute()) : dos(t.minute()); break;
      case 's': r += n == 1 ? QString::number(t.second()) : dos(t.second()); break;
      case 'z':
        // 7 ms prints "7" for z or zz and "007" from three letters on.
        r += n < 3 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        break;
      case 't':
        // Uses the 24-hour clock even if the pattern names am/pm.
        r += n == 1 ? dos(t.hour()) + QLatin1Char(':') + dos(t.minute())
                    : dos(t.hour()) + QLatin1Char(':') + dos(t.minute()) + QLatin1Char(':') + dos(t.second());
        break;
      case 'c':
        r += fechaCorta(d);
        if (t != QTime(0, 0)) r += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
        break;
      // Letters with no meaning are copied with their own case.
      default: r += f.mid(i - n, n); break;
    }
    // Any other letter run ends the hour's effect: in "hh:nn mm" the last part is the month.
    trasHora = esHora;
  }
  return r;
}

QString FormatoNumero(const QString& formato, const QVariant& v) {
  double x = 0;
  if (v.isNull() || !ComoNumero(v, &x)) return {};
  // Sections: positive;negative;zero. Quoted text may hold a ';'.
  QStringList secciones;
  {
    QString actual;
    QChar comilla;
    for (const QChar c : formato) {
      if (!comilla.isNull()) {
        // Quotes stay in the section; the later scans need them to tell literal text from digits,
        // and literal() strips them at the end.
        if (c == comilla) comilla = QChar();
        actual += c;
      } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        comilla = c;
        actual += c;
      } else if (c == QLatin1Char(';')) {
        secciones << actual;
        actual.clear();
      } else {
        actual += c;
      }
    }
    // Added even when empty, so secciones[0] exists for an empty format too.
    secciones << actual;
  }
  QString f = secciones[0];
  // The minus is added by code only while the first section serves negatives. A second section
  // carries its own mark: -5 with "0;(0)" prints "(5)".
  bool signo = x < 0;
  if (x < 0 && secciones.size() > 1 && !secciones[1].isEmpty()) {
    f = secciones[1];
    signo = false;
  }
  // Compares the unrounded value: 0.001 keeps the first section even where it prints as zero.
  if (x == 0 && secciones.size() > 2 && !secciones[2].isEmpty()) f = secciones[2];
  if (f.isEmpty()) return QString::number(x, 'g', 15);

  // Digit pattern: the span from the first to the last placeholder.
  int primero = -1, ultimo = -1;
  QChar comilla;
  for (int i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (!comilla.isNull()) {
      if (c == comilla) comilla = QChar();
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      comilla = c;
      continue;
    }
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
      if (primero < 0) primero = i;
      ultimo = i;
    }
  }
  auto literal = [](const QString& s) {
    QString r;
    QChar q;
    for (const QChar c : s) {
      if (!q.isNull()) {
        if (c == q)
          q = QChar();
        else
          r += c;
      } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        q = c;
      } else {
        r += c;
      }
    }
    return r;
  };
  // A section without placeholders prints as plain text, with no number or sign.
  if (primero < 0) return literal(f);
  const QString patron = f.mid(primero, ultimo - primero + 1);
  const int punto = patron.indexOf(QLatin1Char('.'));
  const QString entera = punto < 0 ? patron : patron.left(punto);
  const QString decimal = punto < 0 ? QString() : patron.mid(punto + 1);
  // A comma anywhere before the point turns grouping on; its position does not matter. "#,##0"
  // therefore means grouping with at least one integer digit.
  const bool miles = entera.contains(QLatin1Char(','));
  const int cerosEnteros = entera.count(QLatin1Char('0'));
  // "0.0#" gives a minimum of one decimal and a maximum of two: 2.5 prints "2.5" and 2.504 prints
  // "2.5".
  const int minDec = decimal.count(QLatin1Char('0'));
  const int maxDec = minDec + decimal.count(QLatin1Char('#'));

  // Rounds the magnitude; the sign returns at the end. With "#,##0.00", -1234.567 becomes
  // "1234.57", then "1,234.57", then "-1,234.57".
  QString digitos = QString::number(std::fabs(x), 'f', maxDec);
  QString ent = digitos, dec;
  const int p = digitos.indexOf(QLatin1Char('.'));
  if (p >= 0) {
    ent = digitos.left(p);
    dec = digitos.mid(p + 1);
  }
  while (dec.size() > minDec && dec.endsWith(QLatin1Char('0'))) dec.chop(1);
  // Leading zeros only as the pattern asks: "#" leaves a zero integer part empty.
  while (ent.startsWith(QLatin1Char('0'))) ent.remove(0, 1);
  while (ent.size() < cerosEnteros) ent.prepend(QLatin1Char('0'));
  if (miles) {
    // Works from the right so that earlier insertions do not shift later ones: "1234567" gets
    // commas at 4 and then 1. Stopping above 0 avoids a leading comma.
    for (int i = ent.size() - 3; i > 0; i -= 3) ent.insert(i, QLatin1Char(','));
  }
  QString numero = ent;
  if (!dec.isEmpty()) numero += QLatin1Char('.') + dec;
  // A negative that rounds to zero loses its sign: -0.004 with "0.00" prints "0.00".
  const bool todoCero =
      numero.isEmpty() ||
      QString(numero).remove(QLatin1Char('0')).remove(QLatin1Char('.')).remove(QLatin1Char(',')).isEmpty();
  if (signo && !todoCero) numero.prepend(QLatin1Char('-'));
  return literal(f.left(primero)) + numero + literal(f.mid(ultimo + 1));
}

QString HorasMinutos(const QVariant& minutos) {
  double x = 0;
  if (minutos.isNull() || !ComoNumero(minutos, &x)) return {};
  // Rounding comes before the split, so 119.7 gives "2:00" and the minutes cannot reach 60. The
  // sign is taken apart because -30 / 60 is 0 and would lose it.
  const qlonglong m = qRound64(x);
  const qlonglong a = m < 0 ? -m : m;
  return (m < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 60) + QLatin1Char(':') + dos(int(a % 60));
}

}  // namespace tornix::reportes
