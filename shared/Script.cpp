#include "Script.h"

#include "Transaccion.h"

namespace tornix {

QStringList divideScript(const QString& script, Terminador terminador) {
  const bool caret = terminador == Terminador::Caret;
  const QChar fin = caret ? QLatin1Char('^') : QLatin1Char(';');
  QStringList sentencias;
  QString actual;
  bool conCodigo = false;  // something besides blanks and comments
  auto cierra = [&] {
    const QString s = actual.trimmed();
    if (conCodigo && !s.isEmpty()) sentencias << s;
    actual.clear();
    conCodigo = false;
  };
  const qsizetype n = script.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = script[i];
    const QChar sig = i + 1 < n ? script[i + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A quote ends at its next twin that is not doubled.
      conCodigo = true;
      actual += c;
      for (++i; i < n; ++i) {
        actual += script[i];
        if (script[i] == c) {
          if (i + 1 < n && script[i + 1] == c) {
            actual += script[++i];
          } else {
            break;
          }
        }
      }
    } else if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
      const qsizetype desde = i;
      while (i < n && script[i] != QLatin1Char('\n')) ++i;
      actual += caret ? script.mid(desde, i - desde + (i < n ? 1 : 0)) : QStringLiteral("\n");
    } else if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
      const qsizetype cierre = script.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype hasta = cierre < 0 ? n : cierre + 2;
      actual += caret ? script.mid(i, hasta - i) : QStringLiteral(" ");
      i = hasta - 1;
    } else if (c == fin) {
      cierra();
    } else {
      if (!c.isSpace()) conCodigo = true;
      actual += c;
    }
  }
  if (!caret) cierra();
  return sentencias;
}

EjecutorScript::EjecutorScript(Sumidero sumidero) : sumidero_(std::move(sumidero)) {}

void EjecutorScript::reporta(const QString& sentencia, const QString& error) {
  Falla f{sentencia, error};
  fallas_ << f;
  if (sumidero_) sumidero_(f);
}

bool EjecutorScript::ejecutaSentencia(const QSqlDatabase& db, const QString& sentencia, const QVariantList& valores) {
  const Resultado<> r = ejecutaEnTransaccion(db, sentencia, valores);
  if (!r) reporta(sentencia, r.error());
  return r.ok();
}

int EjecutorScript::ejecuta(const QSqlDatabase& db, const QStringList& sentencias) {
  int fallidas = 0;
  const int total = int(sentencias.size());
  for (int i = 0; i < total; ++i) {
    if (!ejecutaSentencia(db, sentencias[i])) ++fallidas;
    if (progreso_) progreso_(i + 1, total);
  }
  return fallidas;
}

int EjecutorScript::ejecutaScript(const QSqlDatabase& db, const QString& script, Terminador terminador) {
  return ejecuta(db, divideScript(script, terminador));
}

QString EjecutorScript::resumen() const {
  QStringList partes;
  for (const Falla& f : fallas_)
    partes << (f.sentencia.isEmpty() ? f.error : f.sentencia + QLatin1Char('\n') + f.error);
  return partes.join(QStringLiteral("\n\n"));
}

}  // namespace tornix
