/*
 * Small helpers for text, dates, SQL fragments and grids, mostly independent of one another. The
 * date functions work on day-of-year numbers, and the two worked-minutes functions share one SQL
 * Case so that reports treat rest days alike. The column lookup is the one helper that shows a
 * notice to the user.
 */
#include "Herramientas.h"

#include "Avisos.h"

#include <QAbstractItemModel>
#include <QHostInfo>
#include <QLocale>

#include <pwd.h>
#include <unistd.h>

namespace tornix::db25 {

// Each character is translated once and yields one character, so the length stays the same and an
// apostrophe becomes a blank even when blanks become "_": "día d'hoy" gives "dia_d hoy". Capitals
// with accents, "ñ" and "ü" pass through unchanged.
QString NormalizarTexto(const QString& s, bool blancosAGuion) {
  if (s.trimmed().isEmpty()) return s;
  QString r;
  r.reserve(s.size());
  for (const QChar c : s) {
    switch (c.unicode()) {
      case ' ': r += blancosAGuion ? QChar(u'_') : c; break;
      case '\'': r += QChar(u' '); break;
      case u'á':
      case u'à': r += QChar(u'a'); break;
      case u'é':
      case u'è': r += QChar(u'e'); break;
      case u'í':
      case u'ì': r += QChar(u'i'); break;
      case u'ó':
      case u'ò': r += QChar(u'o'); break;
      case u'ú':
      case u'ù': r += QChar(u'u'); break;
      default: r += c;
    }
  }
  return r;
}

// Across a year end the length of a's year is added: 30 December 2023 (day 364) to 2 January 2024
// gives 2 + 365 - 364 = 3. Within one year the result is negative when b comes first.
int DiasEntreFechas(const QDate& a, const QDate& b) {
  if (a.year() < b.year()) return b.dayOfYear() + a.daysInYear() - a.dayOfYear();
  return b.dayOfYear() - a.dayOfYear();
}

int MinutosEntreFechas(const QDateTime& a, const QDateTime& b) {
  const auto minuto = [](const QDateTime& x) {
    return x.date().dayOfYear() * 1440 + x.time().hour() * 60 + x.time().minute();
  };
  int mb = minuto(b);
  // Puts b on a's day count: from 31 December 23:50 to 1 January 00:10 this gives 20 minutes.
  if (a.date().year() < b.date().year()) mb += a.date().daysInYear() * 1440;
  return mb - minuto(a);
}

std::pair<QDateTime, QDateTime> VentanaPeriodo(const QDate& inicio, const QDate& fin) {
  return {QDateTime(inicio, QTime(0, 0)), QDateTime(fin.addDays(1), QTime(0, 0))};
}

namespace {
QString laborados(const QString& tipoDia, const QString& entreChecadas, const QString& laboral) {
  // The three-argument arg fills all places in one pass, so a "%" inside an inserted expression is
  // not taken for a place marker.
  return QStringLiteral("(Case When %1 In (2, 3, 4) Then %2 Else %3 End)").arg(tipoDia, entreChecadas, laboral);
}
}  // namespace

// Both punches need status 'S'; with either one lacking, a rest day, vacation or holiday counts 0
// minutes.
QString MinutosLaborados(const QString& laboral) {
  return laborados(QStringLiteral("A.TipoDia"),
                   QStringLiteral("(Case When A.StatusEntrada='S' and A.StatusSalida='S' Then "
                                  "DateDiff(Minute, A.RegistroEntrada, A.RegistroSalida) Else 0 End)"),
                   laboral);
}

QString MinutosLaboradosVista(const QString& laboral) {
  return laborados(QStringLiteral("TipoDia"), QStringLiteral("MinutosEntreChecadas"), laboral);
}

QString NombreDia(int dia) {
  static const char* const kNombres[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};
  return dia >= 1 && dia <= 7 ? QString::fromLatin1(kNombres[dia - 1]) : QString();
}

// The sign is written apart from the hours, since -5 minutes has 0 hours and would otherwise lose
// it: the result is "-0:05". The 64-bit magnitude keeps the negation of the lowest int from
// overflowing.
QString MinutosAHoras(int minutos) {
  const qint64 m = minutos < 0 ? -qint64(minutos) : minutos;
  return QStringLiteral("%1%2:%3")
      .arg(minutos < 0 ? QStringLiteral("-") : QString())
      .arg(m / 60)
      .arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Saturday plus three is 6 + 3 = 9, which wraps to 2, Tuesday; a sum of exactly 7 stays Sunday.
int SumaDiaSemana(int d, int k) {
  const int s = d + k;
  return s > 7 ? s - 7 : s;
}

QString NombreDeUsuarioWindows() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString NombreDeEquipo() { return QHostInfo::localHostName(); }

// Commas, currency signs and blanks are dropped before converting, so "(1,234.50)" becomes
// "1234.50" and then -1234.50. A "-" in the middle, as in "1-2", stays and makes the conversion
// fail, giving 0.
double TextoANumero(const QString& s) {
  if (s.trimmed().isEmpty()) return 0;
  QString t;
  for (const QChar c : s) {
    if (c == QLatin1Char('-') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) t += c;
  }
  if (s.contains(QLatin1Char('(')) && s.contains(QLatin1Char(')')) && !s.contains(QLatin1Char('-')))
    t.prepend(QLatin1Char('-'));
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  return ok ? v : 0;
}

// Compares the whole hint without regard to case and returns the first match. A null grid ends in
// the same notice and -1 as an unknown name, so callers must test for -1 before using the column.
int TColumnName::busca(int fila, const QString& nombre) const {
  if (grid_) {
    for (int c = 1; c < grid_->columnCount(); ++c) {
      const QString hint = grid_->index(fila, c).data(Qt::ToolTipRole).toString();
      if (hint.compare(nombre, Qt::CaseInsensitive) == 0) return c;
    }
  }
  avisos::Simple(QStringLiteral("Nombre de columna no definido: ") + nombre);
  return -1;
}

int TColumnName::IndexOf(const QString& nombre) const { return busca(0, nombre); }

}  // namespace tornix::db25
