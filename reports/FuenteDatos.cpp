/*
 * Copies query or model rows into memory, and replaces a source's variable callback with stored
 * answers. The copies no longer depend on the query or model they came from.
 */
#include "FuenteDatos.h"

#include "shared/TextosServidor.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::reportes {

std::unique_ptr<FuenteTabla> FuenteTabla::desdeConsulta(QSqlQuery& q) {
  const QSqlRecord r = q.record();
  QStringList campos;
  for (int i = 0; i < r.count(); ++i) campos << NombreDeCampo(r.fieldName(i));
  auto f = std::make_unique<FuenteTabla>(campos);
  const int n = int(campos.size());
  // The query may already stand on a row; calling next() then would skip it.
  if (q.isActive() && (q.at() >= 0 || q.next())) {
    do {
      QVector<QVariant> fila(n);
      for (int i = 0; i < n; ++i) fila[i] = q.value(i);
      f->agregaFila(std::move(fila));
    } while (q.next());
  }
  return f;
}

std::unique_ptr<FuenteTabla> FuenteTabla::desdeModelo(const QAbstractItemModel& m) {
  QStringList campos;
  const int columnas = m.columnCount();
  for (int c = 0; c < columnas; ++c) campos << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  auto f = std::make_unique<FuenteTabla>(campos);
  f->reserva(m.rowCount());
  for (int r = 0; r < m.rowCount(); ++r) {
    QVector<QVariant> fila(columnas);
    for (int c = 0; c < columnas; ++c) fila[c] = m.data(m.index(r, c), Qt::DisplayRole);
    f->agregaFila(std::move(fila));
  }
  return f;
}

void FuenteDatos::fijaVariables() {
  QHash<QString, QVariant> valores;
  // Collected through the old callback, so respuesta_ may be replaced only afterwards. Names
  // outside the list answer null from then on.
  for (const QString& n : variables_) valores.insert(n, variable(n));
  respuesta_ = [valores = std::move(valores)](const QString& n) { return valores.value(n); };
}

}  // namespace tornix::reportes
