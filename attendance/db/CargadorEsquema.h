#pragma once
#include "shared/Conexion.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace tornix::db {

// One statement the server refused.
struct Falla {
  QString sentencia;
  QString error;
};
using Sumidero = std::function<void(const Falla&)>;

// Runs the company database's creation script (and any other list of
// statements) one statement at a time, each in its own transaction. Every
// refused statement goes to the sink and to fallas(); the run goes on with the
// next one, and the callers count the failures.
class CargadorEsquema {
 public:
  explicit CargadorEsquema(Sumidero sumidero = {});

  // Resource path of the creation script.
  static constexpr const char* kRecurso = ":/tornix/db/esquema.sql";
  static QString textoEsquema();
  // Splits a script at the ";" that end statements; quotes and comments are
  // honoured and comments dropped.
  static QStringList divide(const QString& script);

  // Runs the creation script on an open connection; returns the failures.
  int cargaEsquema(const QSqlDatabase& db);
  int ejecuta(const QSqlDatabase& db, const QStringList& sentencias);
  bool ejecutaSentencia(const QSqlDatabase& db, const QString& sentencia);

  // Next step on the new database (the engine installer); returns its failures.
  using Paso = std::function<int(const QSqlDatabase&, const Sumidero&)>;
  // Creates the database (dialect 3, page 4096, ISO8859_1), connects, runs the
  // script and then the given step. Returns the failures: 0 only when all of it
  // went through.
  // escrituraForzada: synchronous writes on when the load is done (off only for
  // throw-away databases such as the tests' template).
  int creaBaseDeDatos(const ParametrosDB& p, const Paso& despues = {}, bool escrituraForzada = true);

  const QList<Falla>& fallas() const { return fallas_; }
  // Every failure as text, for a message or a log.
  QString resumen() const;
  void reporta(const QString& sentencia, const QString& error);

 private:
  Sumidero sumidero_;
  QList<Falla> fallas_;
};

}  // namespace tornix::db
