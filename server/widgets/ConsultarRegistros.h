#pragma once
#include "ConsultaServidor.h"
#include "shared/Conexion.h"

#include <QCache>
#include <QDate>
#include <QDateEdit>
#include <QHash>
#include <QImage>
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
// bytes only; a picture is decoded when a cell of it is first drawn, once per
// picture (cells of one picture share its key), and kept in a bounded cache.
class DelegadoFoto : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kRolClave = Qt::UserRole + 1;  // which picture: equal keys, equal bytes
  static constexpr int kRolBytes = Qt::UserRole + 2;  // the JPEG as stored
  // A cell for the bytes of a photo (empty when there are none) and its key.
  static QStandardItem* Celda(const QByteArray& jpeg, qint64 clave);
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
  // The picture of a cell, decoded now unless it is in the cache (null when none).
  QImage Imagen(const QModelIndex& i) const;
  // Forgets the decoded pictures (the keys of a new list mean other pictures).
  void Limpia();
  // Pictures decoded so far.
  int Decodificadas() const { return decodificadas_; }

 private:
  mutable QCache<qint64, QImage> cache_{64 * 1024 * 1024};  // cost: bytes of the picture
  mutable int decodificadas_ = 0;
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
  // The photo columns' delegate.
  const DelegadoFoto* Delegado() const { return delegadoFoto_; }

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
