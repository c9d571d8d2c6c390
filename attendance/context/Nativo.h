#pragma once
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tornix::db25::nativo {

// Statements outside the Qt driver's transaction, on the attachment of an open
// Firebird connection: a read that cannot write, and a write that commits on its
// own whatever the caller's transaction holds.

struct Lectura {
  enum class Estado {
    Ok,
    NoPermitida,  // not a SELECT, a parameter other than the allowed ones, an attempt to write, or an
                  // object the login may not use
    Error,        // the server refused the statement for another reason (a second statement, a syntax error)
    Cancelada,    // stopped by the caller (OpcionesLectura::sigue, or a cancel of the running statement)
  };
  Estado estado = Estado::Error;
  QString error;
  QStringList columnas;
  QVector<int> escalas;  // decimal places of each column (a NUMERIC or DECIMAL); 0 for the others
  QVector<QVector<QVariant>> filas;
  bool truncada = false;     // the statement gave more rows than the caps let through
  bool excedeBytes = false;  // ... cut by the bound on bytes (the row that passed it is left out)
  bool ok() const { return estado == Estado::Ok; }
};

struct OpcionesLectura {
  int maxFilas = -1;     // rows read at most; all when negative
  qint64 maxBytes = -1;  // bytes of the rows kept at most (BytesDeValor); no bound when negative
  // Called before the statement runs (0) and every thousand rows read, on the
  // reading thread; false stops the reading as cancelled.
  std::function<bool(int filas)> sigue;
};

// Runs one SELECT (prepared and checked by its statement type) in a read-only
// transaction that is rolled back after the rows are read. Named parameters
// (":Nombre") are bound from `parametros` (names in any letter case); a name not
// given there, or a "?" placeholder, refuses the statement. At most maxFilas rows
// are read (all when negative); `truncada` tells there were more.
Lectura LeeSoloLectura(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros, int maxFilas = -1);
Lectura LeeSoloLectura(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros,
                       const OpcionesLectura& o);

// Runs one statement with named parameters in a transaction of its own, committed
// at once.
Resultado<> EjecutaAparte(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros);

// Runs one write statement with named parameters in a transaction of its own
// that does not wait for locks, then rolls it back: true when it ran (the rows
// it writes are free now), false at once when another transaction holds them
// (a row it changed or a key it inserted). Nothing of it stays.
Resultado<bool> EscrituraLibre(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros);

// What a value read costs in memory, as the bound on bytes counts it: its text
// (two bytes a character) or bytes, and a fixed part.
qint64 BytesDeValor(const QVariant& v);

// On-disk structure version (major, minor) of the connected database.
Resultado<std::pair<int, int>> LeeOds(const QSqlDatabase& db);
// The server's version text ("LI-V3.0.11.33703 Firebird 3.0").
Resultado<QString> VersionServidor(const QSqlDatabase& db);

// The statement with its named parameters replaced by "?" and their names in
// order; literals, quoted names and comments are left alone. A "?" already in the
// text sets *posicional.
QString Posicionales(const QString& sql, QStringList& nombres, bool* posicional = nullptr);

// The words of a statement outside literals and comments, in order: names and
// keywords upper-cased, quoted names as written (without their quotes);
// parameter names and numbers are left out.
QStringList Palabras(const QString& sql);

}  // namespace tornix::db25::nativo
