#pragma once
// The secrets a company database keeps for the programs that use them (the
// terminal users' passwords, the stations' communication keys, the mail
// accounts' passwords): stored in the "!" form under a key that belongs to the
// database (the row "TSUsuarios" of TSLlaves, which only the role ADMINISTRADOR
// reads), so every installation that connects reads the same values and a login
// without that role reads none.

#include "Resultado.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tornix::secretosbase {

// The database's key, made at first need (two installations making it at once
// keep the one stored first).
Resultado<QByteArray> Llave(const QSqlDatabase& db);

// A stored value in the "!" form under the database's key; an empty secret
// stays empty.
Resultado<QString> Protege(const QSqlDatabase& db, const QString& claro);

// Reads stored values with the database's key read once, at the first value
// that needs it: a "!" value under that key, a "~" value under this
// installation's key (the form of an earlier version), clear text as an older
// version stored it. A value that does not open gives nullopt; a key that cannot
// be read is an error.
class Lector {
 public:
  explicit Lector(QSqlDatabase db) : db_(std::move(db)) {}
  Resultado<std::optional<QString>> Lee(const QString& guardado);

 private:
  QSqlDatabase db_;
  QByteArray llave_;
};

// One value, with a message when it does not open.
Resultado<QString> Lee(const QSqlDatabase& db, const QString& guardado);

// Puts every value of a column that is clear text, or under this installation's
// key, in the "!" form (a value of another installation's key stays as it is),
// in one transaction; the number of rows changed. `tabla`, `llave` (the row's
// key column) and `columna` are the program's own names.
Resultado<int> ProtegeColumna(const QSqlDatabase& db, const QString& tabla, const QString& llave,
                              const QString& columna);

}  // namespace tornix::secretosbase
