#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tornix::db25::nativo {

// Statements outside the Qt driver's transaction, on the attachment of an open
// Firebird connection: a read that cannot write, and a write that commits on its
// own whatever the caller's transaction holds.

struct Lectura {
  enum class Estado {
    Ok,
    NoPermitida,  // not exactly one SELECT, a parameter other than the allowed ones, or an attempt to write
    Error,        // the server refused the statement for another reason
  };
  Estado estado = Estado::Error;
  QString error;
  QStringList columnas;
  QVector<QVector<QVariant>> filas;
  bool ok() const { return estado == Estado::Ok; }
};

// Runs one SELECT (prepared and checked by its statement type) in a read-only
// transaction that is rolled back after the rows are read. Named parameters
// (":Nombre") are bound from `parametros` (names in any letter case); a name not
// given there, or a "?" placeholder, refuses the statement. At most maxFilas rows
// are read (all when negative).
Lectura LeeSoloLectura(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros, int maxFilas = -1);

// Runs one statement with named parameters in a transaction of its own, committed
// at once; the error text, empty on success.
QString EjecutaAparte(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros);

// On-disk structure version of the connected database; false when it cannot be read.
bool LeeOds(const QSqlDatabase& db, int& mayor, int& menor, QString* error = nullptr);
// The server's version text ("LI-V3.0.11.33703 Firebird 3.0"); empty when it cannot be read.
QString VersionServidor(const QSqlDatabase& db, QString* error = nullptr);

// The statement with its named parameters replaced by "?" and their names in
// order; literals, quoted names and comments are left alone. A "?" already in the
// text sets *posicional.
QString Posicionales(const QString& sql, QStringList& nombres, bool* posicional = nullptr);

}  // namespace tornix::db25::nativo
