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

// How the statements of a script end.
enum class Terminador {
  PuntoYComa,  // ";": comments are dropped; text after the last ";" is a statement too
  Caret,       // "^" (PSQL, whose bodies hold ";"): comments stay in the text; text after the last "^" is not run
};

// Splits a script into its statements, trimmed, without the terminator; quotes,
// quoted names and comments are honoured, and blank statements left out.
QStringList divideScript(const QString& script, Terminador terminador = Terminador::PuntoYComa);

// Runs statements one at a time, each in its own transaction. Every refused
// statement goes to the sink and to fallas(); the run goes on with the next one,
// and the callers count the failures.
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
  Sumidero sumidero_;
  Progreso progreso_;
  QList<Falla> fallas_;
};

}  // namespace tornix
