#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tornix {

// One statement the server refused and its error text (sentencia is empty for a
// failure that belongs to no single statement).
struct Falla {
  QString sentencia;
  QString error;
};
// Where a run's failures go as they happen.
using Sumidero = std::function<void(const Falla&)>;

// One statement of a lot and its values, bound in order to its "?".
struct SentenciaLote {
  QString sql;
  QVariantList valores;
};
// The statements in one transaction and one statement (an EXECUTE BLOCK that
// hands each to EXECUTE STATEMENT with its values), so that a server across a
// network takes them in a few round trips. False, with nothing stored, when the
// server refused any of them or a value is of a kind the block cannot take (a
// caller then runs them one at a time and learns each one's refusal).
bool ejecutaEnBloque(const QSqlDatabase& db, const QList<SentenciaLote>& lote);
// The statements in order, by lots of ejecutaEnBloque (up to
// kSentenciasPorLote statements, kTextoPorLote characters of text as the block
// carries it and kValoresPorLote values; a statement of more than
// kTextoPorSentencia, longer than a block takes, goes alone); each statement of
// a lot refused (and one alone) goes to `una`, which runs it on its own and
// answers whether to go on. False when `una` stopped.
inline constexpr int kSentenciasPorLote = 1000;
inline constexpr qsizetype kTextoPorLote = 200000;
inline constexpr qsizetype kTextoPorSentencia = 30000;
inline constexpr qsizetype kValoresPorLote = 2000;
// The characters a statement takes in a block: its text with the quotes doubled.
qsizetype textoEnBloque(const QString& sentencia);
bool ejecutaEnLotes(const QSqlDatabase& db, const QList<SentenciaLote>& sentencias,
                    const std::function<bool(const SentenciaLote&)>& una);

// How the statements of a script end.
enum class Terminador {
  PuntoYComa,  // ";": comments are dropped; text after the last ";" is a statement too
  Caret,       // "^" (PSQL, whose bodies hold ";"): comments stay in the text; text after the last "^" is not run
};

// Splits a script into its statements, trimmed, without the terminator; quotes,
// quoted names and comments are honoured, and blank statements left out.
QStringList divideScript(const QString& script, Terminador terminador = Terminador::PuntoYComa);

// Runs statements in lots, each lot one statement and one transaction, so that a
// server across a network is paid a few round trips a lot: consecutive
// statements on rows followed by consecutive definitions (Firebird lets rows of
// a table be used only once its definition committed, so a statement on rows
// after a definition begins the next lot), within the limits of ejecutaEnLotes.
// A lot the server refuses is undone whole and its statements run one at a time,
// each in its own transaction: every refused statement goes to the sink and to
// fallas(); the run goes on with the next one, and the callers count the failures.
class EjecutorScript {
 public:
  explicit EjecutorScript(Sumidero sumidero = {});

  // One statement; values are bound as ejecutaEnTransaccion binds them.
  bool ejecutaSentencia(const QSqlDatabase& db, const QString& sentencia, const QVariantList& valores = {});
  // Returns the failures.
  int ejecuta(const QSqlDatabase& db, const QStringList& sentencias);
  int ejecutaScript(const QSqlDatabase& db, const QString& script, Terminador terminador);

  // Called after every statement of ejecuta() with the statements run so far and their total.
  using Progreso = std::function<void(int hechas, int total)>;
  void estableceProgreso(Progreso progreso) { progreso_ = std::move(progreso); }

  void reporta(const QString& sentencia, const QString& error);
  const QList<Falla>& fallas() const { return fallas_; }
  // Every failure as text, for a message or a log.
  QString resumen() const;

 private:
  // The statements in one transaction; false (nothing stays) when refused.
  static bool ejecutaLote(const QSqlDatabase& db, const QStringList& sentencias);

  Sumidero sumidero_;
  Progreso progreso_;
  QList<Falla> fallas_;
};

}  // namespace tornix
