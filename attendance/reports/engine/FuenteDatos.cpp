/*
 * Copies the rows of an SQL query into a table, and reads an item model in place, asking it anew
 * on each call.
 */
#include "FuenteDatos.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::reportes {

std::unique_ptr<FuenteTabla> FuenteTabla::desdeConsulta(QSqlQuery& q) {
  const QSqlRecord r = q.record();
  QStringList campos;
  for (int i = 0; i < r.count(); ++i) campos << r.fieldName(i);
  auto f = std::make_unique<FuenteTabla>(campos);
  const int n = int(campos.size());
  // A query already on a row starts from that row, without going back; one not yet positioned is
  // advanced first. An inactive query yields no rows.
  if (q.isActive() && (q.at() >= 0 || q.next())) {
    do {
      QVector<QVariant> fila(n);
      for (int i = 0; i < n; ++i) fila[i] = q.value(i);
      f->agregaFila(std::move(fila));
    } while (q.next());
  }
  return f;
}

QStringList FuenteModelo::campos() const {
  QStringList r;
  for (int c = 0; c < m_.columnCount(); ++c) r << m_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return r;
}

int FuenteModelo::filas() const { return m_.rowCount(); }

QVariant FuenteModelo::valor(int fila, int campo) const { return m_.data(m_.index(fila, campo), Qt::DisplayRole); }

}  // namespace tornix::reportes
