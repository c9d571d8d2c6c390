#pragma once
#include "shared/Conexion.h"
#include "shared/Script.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tornix::db {

// Runs the company database's creation script (and any other list of
// statements) one statement at a time, each in its own transaction, and creates
// whole databases with it. Failures go as EjecutorScript reports them.
class CargadorEsquema : public EjecutorScript {
 public:
  using EjecutorScript::EjecutorScript;

  // Resource path of the creation script.
  static constexpr const char* kRecurso = ":/tornix/db/esquema.sql";
  static QString textoEsquema();

  // Runs the creation script on an open connection; returns the failures.
  int cargaEsquema(const QSqlDatabase& db);

  // Next step on the new database (the engine installer); returns its failures.
  using Paso = std::function<int(const QSqlDatabase&, const Sumidero&)>;
  // Creates the database (dialect 3, page 4096, ISO8859_1), connects, runs the
  // script and then the given step. Returns the failures: 0 only when all of it
  // went through.
  // escrituraForzada: synchronous writes on when the load is done (off only for
  // throw-away databases such as the tests' template).
  int creaBaseDeDatos(const ParametrosDB& p, const Paso& despues = {}, bool escrituraForzada = true);
};

}  // namespace tornix::db
