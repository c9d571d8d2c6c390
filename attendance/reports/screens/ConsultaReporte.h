#pragma once
#include "attendance/context/ModeloConsulta.h"
#include "reports/FuenteDatos.h"
#include "shared/Resultado.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <utility>

namespace tornix::db25 {

class Contexto;

// A report's statement: its text, the values of its named parameters, and the
// result columns that hold minutes to be shown as an hours text ("8:05").
struct Sentencia {
  QString sql;
  QVector<QPair<QString, QVariant>> parametros;
  QStringList horas;

  Sentencia& agrega(const QString& texto) {
    sql += texto;
    return *this;
  }
  Sentencia& param(const QString& nombre, const QVariant& valor) {
    parametros.append({nombre, valor});
    return *this;
  }
  QVariant valor(const QString& nombre) const;
};

// "and <col> >= :FechaINI and <col> < :FechaFIN " with the bounds of the
// period's window (VentanaPeriodo).
void AgregaPeriodo(Sentencia& s, const QString& columna, const QDate& inicio, const QDate& fin);

// The employee filters of the report frames: part of the full name (first name
// first) and a key range that applies only when both keys are above 0 and the
// first is not above the second.
struct FiltroEmpleados {
  QString nombre;
  double claveIni = 0;
  double claveFin = 0;
  bool rangoAplica() const { return claveIni > 0 && claveFin > 0 && !(claveIni > claveFin); }
};
// The full name of E as one text.
inline const char* kNombreCompleto = "E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno";
// "and Upper(<full name>) Like :Nombre " (upper-cased text + "%") and, when the
// range applies, "and E.ClaveEmpleado Between :ClaveEmpleadoINI and :ClaveEmpleadoFIN ".
void AgregaNombreYClaves(Sentencia& s, const FiltroEmpleados& f);
// The logged-in user's scope: only the employees of the user's department and
// project when those keys are above 0.
void AgregaAlcance(Sentencia& s, int departamento, int proyecto);
void AgregaAlcance(Sentencia& s, const Contexto& ctx);
// "Order By <orden>" when the trimmed sort list is not empty.
void AgregaOrden(Sentencia& s, const QString& orden);

// A report's result, fetched whole: its columns and rows.
struct ColumnaReporte {
  QString nombre;
  TipoCampo tipo = TipoCampo::Otro;
  int tamano = 0;
  int escala = 0;  // decimal places of a NUMERIC or DECIMAL column
};
struct TablaReporte {
  QVector<ColumnaReporte> columnas;
  QVector<QVector<QVariant>> filas;
  int columna(const QString& nombre) const;  // case-insensitive; -1 when absent
  QVariant valor(int fila, const QString& nombre) const;
};

// Runs a statement read-only in its own transaction and fetches every row; the
// columns named in `horas` come back as hours texts.
Resultado<TablaReporte> EjecutaSentencia(const QSqlDatabase& db, const Sentencia& s);

// The rows of a result as the report engine reads them, in the order given
// (indexes of `filas`): the rows are shared with the model that holds them,
// not copied, and a later search there leaves them as they were, so a layout
// may read them on another thread. `Valor` reads a field of a row.
template <class Fila, QVariant (*Valor)(const Fila&, int)>
class FuenteFilas final : public reportes::FuenteDatos {
 public:
  FuenteFilas(QStringList campos, QVector<Fila> filas, QVector<int> orden)
      : campos_(std::move(campos)), filas_(std::move(filas)), orden_(std::move(orden)) {}
  QStringList campos() const override { return campos_; }
  int filas() const override { return int(orden_.size()); }
  QVariant valor(int fila, int campo) const override { return Valor(filas_[orden_[fila]], campo); }

 private:
  const QStringList campos_;
  const QVector<Fila> filas_;
  const QVector<int> orden_;
};

// The model of a report frame's grid, whose rows are the query's own values:
// what the templates print is read from them, never from the grid's cells.
class ModeloFilas : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // The result's fields by name, in column order.
  virtual QStringList Campos() const = 0;
  // Row r as the query gave it (blobs as bytes).
  virtual QVector<QVariant> Valores(int r) const = 0;
  // The rows `orden` names, in that order, for the report engine (FuenteFilas).
  virtual std::unique_ptr<reportes::FuenteDatos> Fuente(QVector<int> orden) const = 0;
};

// A list model over a report's result: the columns answer the field roles of
// ModeloConsulta (so the field dictionary, the grid and the exports treat it as
// a query), and each column shows its values in the display format set for it
// (without one, a decimal column with its scale, as ModeloConsulta does).
class ModeloReporte : public ModeloFilas {
  Q_OBJECT
 public:
  using ModeloFilas::ModeloFilas;

  void ponTabla(TablaReporte t);
  void limpia() { ponTabla({}); }
  const TablaReporte& tabla() const { return t_; }
  QStringList Campos() const override;
  QVector<QVariant> Valores(int r) const override { return t_.filas.value(r); }
  std::unique_ptr<reportes::FuenteDatos> Fuente(QVector<int> orden) const override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role = Qt::EditRole) override;

 private:
  TablaReporte t_;
  QHash<int, QString> titulos_;
  QHash<int, FormatoCampo> formatos_;
};

}  // namespace tornix::db25
