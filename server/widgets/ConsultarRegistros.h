#pragma once
#include "ConsultaServidor.h"
#include "shared/Conexion.h"
#include "shared/imagenes/FotosPorClave.h"

#include <QDate>
#include <QDateEdit>
#include <QHash>
#include <QStyledItemDelegate>

class QSqlQuery;
class QStandardItem;
class QStandardItemModel;

namespace tornix {

class GridKit;

// Texts of the date columns of the punch queries.
QString TextoMes(int mes);        // "01 Enero" .. "12 Diciembre"
QString TextoDiaSemana(int dia);  // "1 Lunes" .. "7 Domingo", Monday first

// A JPEG photo cell: the picture drawn stretched to the cell. A list holds the
// bytes only; the list's model (imagenes::ModeloConFotos) decodes a picture off
// the window's thread when a cell of it is first drawn, once per picture (cells
// of one picture share its key), and the cell is drawn again once it arrives.
class DelegadoFoto : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kRolClave = imagenes::ModeloConFotos::kRolClave;  // which picture: equal keys, equal bytes
  static constexpr int kRolBytes = imagenes::ModeloConFotos::kRolBytes;  // the JPEG as stored
  // A cell for the bytes of a photo (empty when there are none) and its key.
  static QStandardItem* Celda(const QByteArray& jpeg, qint64 clave);
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

 protected:
  // The picture is drawn over the whole cell, not as the cell's icon.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;
};

// The frames that list what reached the database between two dates: the range
// before the refresh, the grid of the punches.
class TfraConsultaPorFechas : public TfraConsultaServidor {
  Q_OBJECT
 public:
  QDateEdit* dtFechaINI;
  QDateEdit* dtFechaFIN;
  GridKit* gcRegistros;

  // Rows whose Fecha lies from the start date at 00:00:00.001 to the end date at
  // 23:59:59.999; a failed query is logged and leaves the grid as it was.
  bool OpenDataRegistros(const QDate& inicio, const QDate& fin);
  // The list as the grid shows it, with its decoded photos.
  const imagenes::ModeloConFotos* Fotos() const { return fotos_; }

 protected:
  explicit TfraConsultaPorFechas(QWidget* owner);
  // Create: dates to now, connection, first query.
  void InitDatos();
  bool AbreDatos() override { return OpenDataRegistros(dtFechaINI->date(), dtFechaFIN->date()); }
  // The statement, with the range's two ends as its parameters.
  virtual QString Consulta() const = 0;
  virtual QStringList Titulos() const = 0;
  // One row of the grid from the current row of the result.
  virtual QList<QStandardItem*> Fila(const QSqlQuery& q) const = 0;
  // Columns drawn as photos.
  virtual QList<int> ColumnasFoto() const = 0;

  // Cells shared by both queries.
  static QList<QStandardItem*> CeldasFecha(const QDateTime& f);  // Año, Mes, Día Mes, Día Semana, Día Año
  static QStandardItem* Celda(const QVariant& v);

  QStandardItemModel* modelo_;
  imagenes::ModeloConFotos* fotos_;
  DelegadoFoto* delegadoFoto_;
  // Rows of the list being read; the photos already seen in it by person, so
  // that every punch of one person shares one copy of the bytes.
  mutable int filaEnLectura_ = 0;
  mutable QHash<int, QByteArray> fotosPorPersona_;
};

// The punches of TSChecadas with the person, the terminal and the run that brought them.
class TfraConsultarRegistros : public TfraConsultaPorFechas {
  Q_OBJECT
 public:
  explicit TfraConsultarRegistros(QWidget* owner = nullptr);
  ~TfraConsultarRegistros() override;
  static TfraConsultarRegistros* Instancia;

 protected:
  QString Consulta() const override;
  QStringList Titulos() const override;
  QList<QStandardItem*> Fila(const QSqlQuery& q) const override;
  QList<int> ColumnasFoto() const override { return {11}; }
};

}  // namespace tornix
