#pragma once
#include "shared/Resultado.h"
#include "shared/RolesCampo.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVector>

#include <functional>

namespace tornix::db25 {

// Kinds of a result column, as the grids, the field dictionary and the exports
// tell them apart.
enum class TipoCampo { Cadena, Entero, EnteroCorto, Flotante, Fecha, Hora, FechaHora, Memo, Bytes, Otro };

// Display formats of a column: dd/mm/yy, dd/mm/yy hh:nn, hh:nn and ###,###,##0.00.
enum class FormatoCampo { Ninguno, Fecha, FechaHora, Hora, Numero };

// The header roles of a list's columns, as this namespace's code names them.
using tornix::RolCampo;
using tornix::RolFormatoCampo;
using tornix::RolNombreCampo;
using tornix::RolTamanoCampo;
using tornix::RolTipoCampo;

// The model of a list screen over one query: its columns are the query's fields,
// answering the header roles above, and each column shows its values in the
// display format set for it.
class ModeloConsulta : public QSqlQueryModel {
  Q_OBJECT
 public:
  using QSqlQueryModel::QSqlQueryModel;

  // Reads every row of `sql` on `db` (`valores` binds its values) and keeps
  // them; the read's transaction ends once they are fetched, so a list shown
  // for hours holds nothing open on the server. A read inside a transaction
  // the connection already holds leaves that one to its owner. On a refusal
  // the model is empty and the server's text comes back.
  Resultado<> Lee(const QSqlDatabase& db, const QString& sql,
                  const std::function<void(QSqlQuery&)>& valores = {});

  QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role = Qt::EditRole) override;

  TipoCampo tipo(int columna) const;
  int tamano(int columna) const;
  // Decimal places of a NUMERIC or DECIMAL column; 0 for any other.
  int escala(int columna) const;
  void setFormato(int columna, FormatoCampo f);
  FormatoCampo formato(int columna) const { return formatos_.value(columna, FormatoCampo::Ninguno); }

 protected:
  void queryChange() override;

 private:
  QHash<int, FormatoCampo> formatos_;
};

// A statement's rows read whole, on whatever thread owns the connection: its
// fields (names and driver types, no values) and each row's values as the
// driver gave them.
struct FilasConsulta {
  QSqlRecord campos;
  QVector<QVector<QVariant>> filas;
};

// Reads every row of `sql` on `db` as ModeloConsulta::Lee does: in a read
// transaction of its own, ended once the rows are fetched (one the connection
// already holds is left to its owner); the server's text on a refusal.
Resultado<FilasConsulta> LeeFilas(const QSqlDatabase& db, const QString& sql,
                                  const std::function<void(QSqlQuery&)>& valores = {});

// The model of a list screen over rows read elsewhere (LeeFilas on a worker):
// the columns, header roles, titles and display formats ModeloConsulta gives
// over the same statement, its record() and record(row) read by field name.
class ModeloFilasConsulta : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows `f` in place of what was shown; titles and formats set by hand go.
  void ponFilas(FilasConsulta f);
  void clear() { ponFilas({}); }
  const FilasConsulta& filas() const { return f_; }
  QSqlRecord record() const { return f_.campos; }
  QSqlRecord record(int fila) const;

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role = Qt::EditRole) override;

  TipoCampo tipo(int columna) const;
  int tamano(int columna) const;
  int escala(int columna) const;
  void setFormato(int columna, FormatoCampo f);
  FormatoCampo formato(int columna) const { return formatos_.value(columna, FormatoCampo::Ninguno); }

 private:
  FilasConsulta f_;
  QHash<int, QVariant> titulos_;  // headers set by hand (display role)
  QHash<int, FormatoCampo> formatos_;
};

// The kind of a database field (from its driver type) and a value shown in a format.
TipoCampo TipoDeCampo(int tipoMeta, int tipoSql, int longitud);
QString TextoConFormato(const QVariant& v, FormatoCampo f);
// Decimal places of a field from its driver type: its scale for a NUMERIC or
// DECIMAL (a scaled integer), 0 for any other.
int EscalaDeCampo(int tipoSql, int precision);
// A value as a grid shows it without a display format: a decimal column's value
// with its scale ("1.2345", not 1.2345000000000002), any other floating value in
// the shortest text that reads back the same ("1234567.25", not "1.23457e+06");
// other values as they are (a null decimal as an empty text).
QVariant TextoNumerico(const QVariant& v, int escala);

}  // namespace tornix::db25
