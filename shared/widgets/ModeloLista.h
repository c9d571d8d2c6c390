#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <functional>
#include <utility>

namespace tornix {

// A read-only table model over the list of values a headless class returns: one
// column per field, with its title and how a row shows it. The windows keep the
// values in the model and read them back by row, never by column.
template <class T>
class ModeloLista : public QAbstractTableModel {
 public:
  // The value (edit role: sorting, summaries) and, when given, the text shown
  // for it (display role: the cells, the filter row, the text exports).
  struct Columna {
    QString titulo;
    std::function<QVariant(const T&)> valor;
    std::function<QVariant(const T&)> texto;  // empty: the value is shown
  };

  explicit ModeloLista(QVector<Columna> columnas, QObject* parent = nullptr)
      : QAbstractTableModel(parent), columnas_(std::move(columnas)) {}

  void ponFilas(QVector<T> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
  }
  const QVector<T>& filas() const { return filas_; }
  const T& fila(int r) const { return filas_[r]; }
  // Replaces one row and tells the views.
  void cambiaFila(int r, T valor) {
    filas_[r] = std::move(valor);
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
  }

  int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(filas_.size()); }
  int columnCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(columnas_.size()); }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= filas_.size() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const Columna& c = columnas_[i.column()];
    return role == Qt::DisplayRole && c.texto ? c.texto(filas_[i.row()]) : c.valor(filas_[i.row()]);
  }
  QVariant headerData(int seccion, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && seccion >= 0 && seccion < columnas_.size())
      return columnas_[seccion].titulo;
    return QAbstractTableModel::headerData(seccion, o, role);
  }

 private:
  QVector<Columna> columnas_;
  QVector<T> filas_;
};

}  // namespace tornix
