/*
 * Fills a copy of the stored record with the current row's values, by position.
 */
#include "CamposConsulta.h"

namespace tornix {

QSqlRecord CamposConsulta::fila(const QSqlQuery& q) const {
  QSqlRecord r = registro_;
  for (int i = 0; i < r.count(); ++i) r.setValue(i, q.value(i));
  return r;
}

}  // namespace tornix
