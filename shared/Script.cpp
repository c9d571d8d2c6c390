/*
 * Splits SQL text into statements and runs them on a Firebird database in lots, each lot packed
 * into one EXECUTE BLOCK. ejecutaScript splits a text and hands the pieces to ejecuta, which
 * groups them so that no statement on rows shares a lot with an earlier definition; ejecutaEnLotes
 * groups statements with bound values and makes no such distinction. A refused lot answers only
 * false, without a reason, so its statements are run again singly, and the failures are learned
 * there. EjecutorScript gathers them in a list that is not cleared between runs.
 */
#include "Script.h"

#include "Transaccion.h"

#include <QRegularExpression>

namespace tornix {

QStringList divideScript(const QString& script, Terminador terminador) {
  const bool caret = terminador == Terminador::Caret;
  const QChar fin = caret ? QLatin1Char('^') : QLatin1Char(';');
  QStringList sentencias;
  QString actual;
  bool conCodigo = false;  // something besides blanks and comments
  // With Caret, a piece that holds only comments still has text after trimming; conCodigo is what
  // keeps it from being sent as a statement.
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
      // In 'it''s; ok' the doubled quote is copied as a pair and the ";" stays inside the text. A
      // quote that is never closed takes the rest of the script.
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
      // The while stops on the newline and the for then steps over it, so the newline is put back
      // here: with the copied comment, or alone in its place to keep the words around it apart.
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
  // The failure enters the list before the sink is called, so a sink that reads fallas() finds it
  // there.
  Falla f{sentencia, error};
  fallas_ << f;
  if (sumidero_) sumidero_(f);
}

bool EjecutorScript::ejecutaSentencia(const QSqlDatabase& db, const QString& sentencia, const QVariantList& valores) {
  const Resultado<> r = ejecutaEnTransaccion(db, sentencia, valores);
  if (!r) reporta(sentencia, r.error());
  return r.ok();
}

namespace {

// A statement that reads or changes rows: Firebird lets a statement use a table
// only once the transaction that defined the table committed.
bool EsDeDatos(const QString& sentencia) {
  // Anchored at the start, so it counts on trimmed text. A statement led by a comment, which Caret
  // can leave, passes for a definition; if its lot is then refused, the run one by one still takes
  // it.
  static const QRegularExpression re(QStringLiteral("^(INSERT|UPDATE|DELETE|MERGE|UPDATE OR INSERT|SELECT|EXECUTE)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(sentencia).hasMatch();
}

// The declaration of a block's input parameter that takes `v` as the driver
// binds it; empty for a value of another kind.
QString TipoParametro(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return QStringLiteral("BIGINT");
    case QMetaType::Double: return QStringLiteral("DOUBLE PRECISION");
    case QMetaType::QString: {
      // 8000 characters at up to four bytes each are 32000 bytes, under Firebird's limit of 32765
      // for a VARCHAR. An empty text still declares length 1, the least a VARCHAR can have.
      const qsizetype n = v.toString().size();
      return n <= 8000 ? QStringLiteral("VARCHAR(%1)").arg(qMax<qsizetype>(1, n)) : QString();
    }
    case QMetaType::QByteArray: return QStringLiteral("BLOB SUB_TYPE 0");
    case QMetaType::QDate: return QStringLiteral("DATE");
    case QMetaType::QTime: return QStringLiteral("TIME");
    case QMetaType::QDateTime: return QStringLiteral("TIMESTAMP");
    default: return {};
  }
}

QString Literal(QString texto) {
  return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

// An UPDATE T SET A = ? WHERE B = ? with 5 and "x" becomes EXECUTE BLOCK (P0 BIGINT = ?, P1
// VARCHAR(1) = ?) AS BEGIN EXECUTE STATEMENT ('UPDATE ...') (P0, P1); END.
bool ejecutaEnBloque(const QSqlDatabase& db, const QList<SentenciaLote>& lote) {
  QStringList entrada;
  QVariantList valores;
  QString cuerpo;
  for (const SentenciaLote& s : lote) {
    QStringList argumentos;
    for (const QVariant& v : s.valores) {
      const QString tipo = TipoParametro(v);
      if (tipo.isEmpty()) return false;
      // Numbered by the values of the whole lot, not of the statement, so names stay unique and
      // follow the order in which valores is bound.
      argumentos << QStringLiteral("P%1").arg(valores.size());
      entrada << argumentos.last() + QLatin1Char(' ') + tipo + QStringLiteral(" = ?");
      valores << (v.typeId() == QMetaType::Bool ? QVariant(v.toInt()) : v);
    }
    cuerpo += QStringLiteral("EXECUTE STATEMENT ");
    cuerpo += argumentos.isEmpty() ? Literal(s.sql)
                                   : QLatin1Char('(') + Literal(s.sql) + QStringLiteral(") (") +
                                         argumentos.join(QStringLiteral(", ")) + QLatin1Char(')');
    cuerpo += QStringLiteral(";\n");
  }
  const QString entradas =
      entrada.isEmpty() ? QString() : QLatin1Char('(') + entrada.join(QStringLiteral(", ")) + QStringLiteral(") ");
  // Both texts go in with one arg() call, so a "%1" inside a statement is left as it is.
  const QString bloque = QStringLiteral("EXECUTE BLOCK %1AS BEGIN\n%2END").arg(entradas, cuerpo);
  return ejecutaEnTransaccion(db, bloque, valores).ok();
}

qsizetype textoEnBloque(const QString& sentencia) { return sentencia.size() + sentencia.count(QLatin1Char('\'')); }

bool ejecutaEnLotes(const QSqlDatabase& db, const QList<SentenciaLote>& sentencias,
                    const std::function<bool(const SentenciaLote&)>& una) {
  for (qsizetype i = 0; i < sentencias.size();) {
    qsizetype fin = i + 1, texto = textoEnBloque(sentencias[i].sql), valores = sentencias[i].valores.size();
    // The first statement is not checked against kValoresPorLote: with more values than that it
    // goes alone, because adding any other would still exceed the limit.
    const bool cabe = texto <= kTextoPorSentencia;  // a longer one goes alone
    while (cabe && fin < sentencias.size() && fin - i < kSentenciasPorLote) {
      const qsizetype t = textoEnBloque(sentencias[fin].sql);
      if (t > kTextoPorSentencia || texto + t > kTextoPorLote ||
          valores + sentencias[fin].valores.size() > kValoresPorLote)
        break;
      texto += t;
      valores += sentencias[fin++].valores.size();
    }
    const QList<SentenciaLote> lote = sentencias.mid(i, fin - i);
    // A lot refused is undone whole and run again one statement at a time.
    if (lote.size() == 1 || !ejecutaEnBloque(db, lote))
      for (const SentenciaLote& s : lote)
        if (!una(s)) return false;
    i = fin;
  }
  return true;
}

bool EjecutorScript::ejecutaLote(const QSqlDatabase& db, const QStringList& sentencias) {
  QList<SentenciaLote> lote;
  for (const QString& s : sentencias) lote.append({s, {}});
  return ejecutaEnBloque(db, lote);
}

int EjecutorScript::ejecuta(const QSqlDatabase& db, const QStringList& sentencias) {
  int fallidas = 0;
  const int total = int(sentencias.size());
  for (int i = 0; i < total;) {
    // The next lot: statements on rows, then definitions, within the limits of
    // ejecutaEnLotes (a statement too long for a block goes alone); rows after
    // a definition wait for its commit, in the next lot.
    bool definiciones = !EsDeDatos(sentencias[i]);
    qsizetype texto = textoEnBloque(sentencias[i]);
    int fin = i + 1;
    const bool cabe = texto <= kTextoPorSentencia;
    while (cabe && fin < total && fin - i < kSentenciasPorLote) {
      const qsizetype t = textoEnBloque(sentencias[fin]);
      const bool datos = EsDeDatos(sentencias[fin]);
      // INSERT, INSERT, CREATE, INSERT makes two lots: the first three, then the last INSERT,
      // because a definition is already in the first.
      if (t > kTextoPorSentencia || texto + t > kTextoPorLote || (datos && definiciones)) break;
      definiciones = definiciones || !datos;
      texto += t;
      ++fin;
    }
    // A lot the server refuses is undone whole and run again one statement at a time.
    if (fin - i == 1 || !ejecutaLote(db, sentencias.mid(i, fin - i))) {
      for (int k = i; k < fin; ++k) {
        if (!ejecutaSentencia(db, sentencias[k])) ++fallidas;
        if (progreso_) progreso_(k + 1, total);
      }
    } else if (progreso_) {
      // The block gives no sign while it runs, so the progress of all its statements is told at
      // once after it succeeds.
      for (int k = i; k < fin; ++k) progreso_(k + 1, total);
    }
    i = fin;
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
