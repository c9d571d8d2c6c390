#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace tornix {

// A query's columns by name, read once from its record after exec. The Firebird
// driver asks the server about every scaled numeric column of a result each time
// it makes a record, and QSqlQuery::value(name) and record() make one per call:
// a screen that reads its row by names through these pays that once per query.
class CamposConsulta {
 public:
  explicit CamposConsulta(const QSqlQuery& q) : registro_(q.record()) {}

  // The position of a column (any letter case); -1 when the result has none.
  int indice(const QString& nombre) const { return int(registro_.indexOf(nombre)); }
  // The column's value on the query's current row; invalid when there is no such column.
  QVariant valor(const QSqlQuery& q, const QString& nombre) const {
    const int i = indice(nombre);
    return i < 0 ? QVariant() : q.value(i);
  }
  // The current row with the result's fields.
  QSqlRecord fila(const QSqlQuery& q) const;
  int cuantos() const { return int(registro_.count()); }

 private:
  QSqlRecord registro_;
};

}  // namespace tornix
