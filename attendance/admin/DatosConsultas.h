#pragma once
#include "attendance/context/Nativo.h"
#include "shared/Resultado.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tornix::db25 {

// One stored custom query.
struct Consulta {
  int ClaveConsulta = 0;
  QString DescripcionConsulta;
  QString UserName;
  QDate Fecha;
  QString SQL;
};

// The plain-text check of a statement before it runs: the message that refuses
// it ("Escriba un comando SQL válido...", "Este comando no esta permitido"), or
// empty when it may go to the server.
QString RevisaSQL(const QString& texto);

// Runs a statement that passed RevisaSQL: exactly one SELECT, prepared and
// checked by its statement type, in a read-only transaction rolled back after
// reading. `mensaje` is the text to show when it did not give rows.
struct EjecucionConsulta {
  nativo::Lectura lectura;
  QString mensaje;  // empty: rows to show
};
EjecucionConsulta EjecutaConsulta(const QSqlDatabase& db, const QString& texto);

// The stored queries: the next key (largest + 1, 1 on an empty table), a key's
// existence, a load by key (nothing when missing), the insert or update of one
// query and its delete, each write in its own transaction.
Resultado<int> UltimaClaveConsulta(const QSqlDatabase& db);
Resultado<bool> ExisteClaveConsulta(const QSqlDatabase& db, int clave);
Resultado<std::optional<Consulta>> TraeConsulta(const QSqlDatabase& db, int clave);
Resultado<> GuardaConsulta(const QSqlDatabase& db, const Consulta& c, bool nueva);
Resultado<> SuprimeConsulta(const QSqlDatabase& db, int clave);

}  // namespace tornix::db25
