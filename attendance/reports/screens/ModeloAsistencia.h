#pragma once
#include "ConsultaAsistencia.h"
#include "ConsultaReporte.h"
#include "attendance/context/ModeloConsulta.h"

#include <QAbstractTableModel>
#include <QHash>

namespace tornix::db25 {

// The general attendance report's rows as a read-only table: one column per
// result column, answering the field roles of the list screens (name, kind,
// display format) so the field dictionary and the grid kit treat it as a query.
class ModeloAsistencia : public ModeloFilas {
  Q_OBJECT
 public:
  using ModeloFilas::ModeloFilas;

  void ponFilas(QVector<FilaAsistencia> filas);
  const QVector<FilaAsistencia>& filas() const { return filas_; }
  const FilaAsistencia& fila(int r) const { return filas_[r]; }
  QStringList Campos() const override;
  QVector<QVariant> Valores(int r) const override;
  std::unique_ptr<reportes::FuenteDatos> Fuente(QVector<int> orden) const override;

  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(filas_.size()); }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : kColumnasAsistencia; }
  QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int seccion, Qt::Orientation o, const QVariant& v, int role = Qt::EditRole) override;

 private:
  QVector<FilaAsistencia> filas_;
  QHash<int, QString> titulos_;
  QHash<int, FormatoCampo> formatos_;
};

}  // namespace tornix::db25
