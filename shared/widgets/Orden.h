#pragma once
#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QComboBox;
class QHeaderView;
class QLabel;
class QPushButton;

namespace tornix {

// One column of a list as a sort dialog offers it: the caption shown, the
// field of the list's query behind it and its position in that query (1 = the
// first field).
struct ColumnaOrden {
  QString titulo;
  QString campo;
  int columna = 0;
};

// One sort key chosen in a sort dialog.
struct CriterioOrden {
  QString campo;
  int columna = 0;  // position of the field in the list's query
  bool descendente = false;
  bool operator==(const CriterioOrden&) const = default;
};
using Orden = QVector<CriterioOrden>;

// The ORDER BY list of an answer: each key's query position, " Desc" when
// descending, joined by ", " ("3 Desc, 1"); empty for no key.
QString TextoOrden(const Orden& orden);

// The program's listener of every "Aceptar" of a sort dialog, told its keys' TextoOrden
// (TornixDB25 keeps it as its OrdenarPor); none: no one is told.
void PonAvisoOrden(std::function<void(const QString&)> aviso);

// The sortable columns of a model shown through a header, in the header's
// visual order, hidden sections left out. Through any proxies down to a query
// model (or one over a query's rows that names its columns' fields), each
// column names its query field and position (a column of no field, such as a
// tick column, is left out); over any other model the position is the
// column's own.
QVector<ColumnaOrden> ColumnasOrdenables(const QAbstractItemModel* modelo, const QHeaderView* cabecera);

// The sort dialog "Ordenar": up to three columns of a list, each with a
// direction. "Aceptar" answers the keys of the rows with a column chosen, in
// row order and tells the program's listener (PonAvisoOrden); any other close
// answers nothing and tells no one.
class DialogoOrden : public QDialog {
  Q_OBJECT
 public:
  explicit DialogoOrden(QWidget* parent = nullptr);

  // The column lists get an empty first item and the given columns, and select
  // the empty item.
  void PonColumnas(const QVector<ColumnaOrden>& columnas);
  // The answer of the last "Aceptar"; nothing when the dialog closed otherwise.
  const std::optional<Orden>& Respuesta() const { return respuesta_; }

  QLabel* lblOrdenar;
  QComboBox* cbCampo[3];
  QComboBox* cbDireccion[3];
  QPushButton* btnAceptar;

 public slots:
  void btnAceptarClick();

 private:
  QVector<ColumnaOrden> columnas_;
  std::optional<Orden> respuesta_;
};

}  // namespace tornix
