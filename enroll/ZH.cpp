/*
 * Converts between the fixed-width week text, the array of fourteen times and the day texts on
 * display, and between three zone numbers and their joined text. Stored blocks run from Sunday,
 * but two day numberings meet here: ZHDiaToStr takes 7 for Sunday, while PonDia takes 1.
 */
#include "ZH.h"

namespace tornix::enroll::zh {

const QStringList& NombresDias() {
  static const QStringList n{QStringLiteral("Domingo"),   QStringLiteral("Lunes"),  QStringLiteral("Martes"),
                             QStringLiteral("Miercoles"), QStringLiteral("Jueves"), QStringLiteral("Viernes"),
                             QStringLiteral("Sabado")};
  return n;
}

QString TextoBloque(const QString& zh, int inicio) {
  const QString b = zh.mid(inicio, 8);
  return b.mid(0, 2) + QLatin1Char(':') + b.mid(2, 2) + QLatin1Char('-') + b.mid(4, 2) + QLatin1Char(':') + b.mid(6, 2);
}

QString ZHDiaToStr(const QString& zh, int dia) {
  const QString t = zh.trimmed();
  if (t.size() < kLargo || dia < 1 || dia > 7) return {};
  // Sunday's block comes first, so day 7 maps to offset 0; Monday (1) starts at 8 and Saturday (6)
  // at 48.
  return TextoBloque(t, dia == 7 ? 0 : 8 * dia);
}

QString ZHDeHoras(const Horas& h) {
  QString out;
  for (const QTime& t : h) out += t.toString(QStringLiteral("HHmm"));
  return out;
}

std::optional<Horas> HorasDeZH(const QString& zh) {
  const QString t = zh.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Past the end mid() gives an empty text and toInt fails, so a short text needs no length check.
  auto numero = [&](int pos) {
    bool ok = false;
    const int n = t.mid(pos, 2).toInt(&ok);
    return ok ? n : 0;
  };
  Horas h;
  for (int i = 0; i < 14; ++i) {
    const QTime v(numero(4 * i), numero(4 * i + 2));
    // An invalid QTime would print as an empty text and break the fixed width in ZHDeHoras.
    h[size_t(i)] = v.isValid() ? v : QTime(0, 0);
  }
  return h;
}

void PonDia(Horas& h, int dia, bool permite) {
  if (dia < 1 || dia > 7) return;
  const size_t i = size_t(dia - 1) * 2;
  h[i] = permite ? QTime(0, 0) : QTime(23, 57);
  h[i + 1] = permite ? QTime(23, 59) : QTime(23, 56);
}

QString ColumnasDiasSQL() {
  QStringList cols;
  for (int d = 0; d < 7; ++d) {
    // SQL counts characters from 1: Sunday starts at 1, Monday at 9, Saturday at 49.
    const int s = 1 + 8 * d;
    cols << QStringLiteral(
                "SubString(ZH From %1 For 2) || ':' || SubString(ZH From %2 For 2) || '-' || "
                "SubString(ZH From %3 For 2) || ':' || SubString(ZH From %4 For 2) AS %5")
                .arg(s)
                .arg(s + 2)
                .arg(s + 4)
                .arg(s + 6)
                .arg(NombresDias()[d]);
  }
  return cols.join(QStringLiteral(", "));
}

QString TZStr(const Zonas& z) { return QStringLiteral("%1:%2:%3").arg(z[0]).arg(z[1]).arg(z[2]); }

std::optional<Zonas> LeeTZStr(const QString& texto) {
  const QStringList partes = texto.split(QLatin1Char(':'));
  // "::" has three empty parts and reads as zeros; "1:2" has two and is refused.
  if (partes.size() <= 2) return std::nullopt;
  Zonas z{};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int n = partes[i].trimmed().toInt(&ok);
    z[size_t(i)] = ok ? n : 0;
  }
  return z;
}

}  // namespace tornix::enroll::zh
