#pragma once
#include <QIdentityProxyModel>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <QHash>
#include <QVector>

class QLabel;
class QLineEdit;
class QTableView;
class QTreeView;
class QStackedWidget;
class QHBoxLayout;

namespace tornix {

class ArbolGrupos;

// Adds a checkable first column "Sel" in front of any model; the ticks are kept
// per source row and survive sorting and filtering above this proxy.
class ColumnaSel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  explicit ColumnaSel(QObject* parent = nullptr);
  void setSourceModel(QAbstractItemModel* m) override;

  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxy) const override;
  QModelIndex mapFromSource(const QModelIndex& source) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  bool marcado(int filaFuente) const;
  void marca(int filaFuente, bool si);
  void marcaTodos(bool si);
  // Source rows ticked, in row order.
  QVector<int> marcados() const;

 private:
  QVector<bool> marcas_;
};

// Sort proxy with one "contains" filter text per column (case-insensitive).
class FiltroColumnas : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void setFiltro(int columna, const QString& texto);
  QString filtro(int columna) const { return filtros_.value(columna); }
  void limpiaFiltros();

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

 private:
  QHash<int, QString> filtros_;
};

// The grid of every list: a table over a model with sort, a filter per column,
// group-by one column (a tree with group rows and their summaries), footer
// summaries, a column chooser on the header, layout saved to an INI file and the
// four exports of what is shown.
class GridKit : public QWidget {
  Q_OBJECT
 public:
  enum class Resumen { Ninguno, Cuenta, Suma, Promedio, Minimo, Maximo };

  explicit GridKit(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* modelo);
  QAbstractItemModel* modelo() const { return fuente_; }
  // The filtered, sorted view of the model (what the table shows ungrouped).
  FiltroColumnas* proxy() const { return proxy_; }
  QTableView* tabla() const { return tabla_; }
  QTreeView* arbol() const { return arbol_; }

  // Source row of a row index of the shown table, -1 when none.
  int filaFuente(const QModelIndex& vista) const;
  int filaActual() const;

  void setResumen(int columna, Resumen r);
  QString textoResumen(int columna) const;  // footer text of a column
  void muestraPie(bool si);
  // Group rows carry their members' summaries while on (the default); off,
  // only their caption.
  void muestraResumenGrupos(bool si);
  bool resumenGrupos() const { return resumenGrupos_; }

  // Groups by a source column; -1 ungroups.
  void agrupaPor(int columna);
  // Groups by several source columns, outermost first; an empty list ungroups.
  void agrupaPor(const QVector<int>& columnas);
  // Adds an inner grouping level.
  void agregaGrupo(int columna);
  // The outermost grouping column, -1 when ungrouped; all of them in order.
  int agrupadoPor() const { return grupos_.isEmpty() ? -1 : grupos_.first(); }
  const QVector<int>& grupos() const { return grupos_; }
  // Shown group tree model (valid while grouped): group rows with their text and
  // summaries, the model's rows below the innermost groups.
  QAbstractItemModel* modeloAgrupado() const;
  void expandeGrupos(bool si);
  // Groups of levels 0 to `nivel` open, deeper ones closed; below 0 closes all.
  void expandeHastaNivel(int nivel);

  // Source rows that pass the filters, in the model's own order (not the sort's).
  QVector<int> filasFiltradas() const;

  void setFiltro(int columna, const QString& texto);
  void muestraFiltros(bool si);

  void ocultaColumna(int columna, bool oculta);
  bool columnaOculta(int columna) const;

  // Layout (order, widths, hidden columns, sort, grouping) under a key of an INI file.
  void guardaDiseno(const QString& archivoIni, const QString& clave) const;
  void restauraDiseno(const QString& archivoIni, const QString& clave);

  // The model as shown (grouped tree when grouped, else the sorted and filtered rows).
  const QAbstractItemModel* modeloMostrado() const;
  void exportaHTML(const QString& titulo);
  void exportaXML(const QString& titulo);
  void exportaTXT(const QString& titulo);
  void exportaExcel(const QString& titulo);

 signals:
  void filaDobleClic(int filaFuente);

 private:
  void reconstruye();
  void actualizaPie();
  void menuColumnas(const QPoint& p);
  QString resume(int columna, const QVector<int>& filasProxy) const;
  void agrupa(int nodo, const QVector<int>& filas, int nivel, const QStringList& cabeceras);

  bool resumenGrupos_ = true;
  QAbstractItemModel* fuente_ = nullptr;
  FiltroColumnas* proxy_;
  ArbolGrupos* agrupado_;
  QStackedWidget* pila_;
  QTableView* tabla_;
  QTreeView* arbol_;
  QWidget* filtros_;
  QHBoxLayout* filtrosLayout_;
  QVector<QLineEdit*> editsFiltro_;
  QWidget* pie_;
  QHBoxLayout* pieLayout_;
  QVector<QLabel*> etiquetasPie_;
  QHash<int, Resumen> resumenes_;
  QVector<int> grupos_;
};

}  // namespace tornix
