#pragma once
#include "Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace tornix {

inline const QString kMsgSinConexion = QStringLiteral("Sin conexión con la DB");

// An explicit transaction on an open connection: begun by the constructor and
// rolled back by the destructor unless confirma() committed it. Queries run on
// db() while it lives; finish or destroy them before confirma().
class Transaccion {
 public:
  explicit Transaccion(QSqlDatabase db);
  ~Transaccion();
  Transaccion(const Transaccion&) = delete;
  Transaccion& operator=(const Transaccion&) = delete;

  // False when the connection is closed or the server refused to begin; error() says why.
  bool iniciada() const { return activa_; }
  const QString& error() const { return error_; }
  QSqlDatabase db() const { return db_; }

  // Commits. When the server refuses, the work is rolled back and its text returned.
  Resultado<> confirma();
  // Rolls back now.
  void revierte();

 private:
  QSqlDatabase db_;
  bool activa_ = false;
  QString error_;
};

// Runs one statement in its own transaction and commits it. The values are bound
// in order (to "?" or to named placeholders); without values the text goes to the
// server as it is (PSQL bodies keep their ":VARIABLE"). The server's text when
// the statement or the commit is refused; nothing of it stays.
Resultado<> ejecutaEnTransaccion(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// The next row of an executed query: true on a row, false at the end, the
// server's text when the fetch failed. A selectable procedure runs on the fetch,
// so an exception it raises shows here and never as "no more rows".
Resultado<bool> siguienteFila(QSqlQuery& q);

}  // namespace tornix
