#pragma once
#include "ConsultaServidor.h"
#include "server/ConsultaChecadas.h"
#include "shared/Conexion.h"
#include "shared/imagenes/FotosPorClave.h"
#include "terminales/TrabajoTerminales.h"

#include <QDate>
#include <QDateEdit>
#include <QHash>
#include <QStyledItemDelegate>

#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QStandardItem;
class QStandardItemModel;

namespace tornix {

class GridKit;
namespace db {
class CancelaSentencia;
}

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
// before the refresh, the grid of the punches. The list is read on the frame's
// worker over a connection of its own; the bar shows the rows read and
// "Cancelar" meanwhile, and the grid takes the whole list once it is read.
class TfraConsultaPorFechas : public TfraConsultaServidor {
  Q_OBJECT
 public:
  ~TfraConsultaPorFechas() override;

  QDateEdit* dtFechaINI;
  QDateEdit* dtFechaFIN;
  GridKit* gcRegistros;
  QLabel* lblAvance;
  QPushButton* btnCancelar;

  // Starts reading the rows whose Fecha lies from the start date at
  // 00:00:00.001 to the end date at 23:59:59.999; false when a read is already
  // running. A failed query is logged and a cancelled one dropped: the grid
  // keeps what it showed.
  bool OpenDataRegistros(const QDate& inicio, const QDate& fin);
  // A read is running (until its list is shown).
  bool Leyendo() const { return trabajo_.Corriendo(); }
  // The list as the grid shows it, with its decoded photos.
  const imagenes::ModeloConFotos* Fotos() const { return fotos_; }

 public slots:
  // Stops the read in progress (its statement too).
  void btnCancelarClick();

 signals:
  // A read ended: its list shown (`ok`), or it failed or was cancelled.
  void Leido(bool ok);

 protected:
  explicit TfraConsultaPorFechas(QWidget* owner);
  // Create: dates to now, connection, first query.
  void InitDatos();
  bool AbreDatos() override { return OpenDataRegistros(dtFechaINI->date(), dtFechaFIN->date()); }

  // What a read carries from row to row: the row's number, and the photos
  // already seen in it by person, so that every punch of one person shares one
  // copy of the bytes.
  struct Lectura {
    int fila = 0;
    QHash<int, QByteArray> fotosPorPersona;
  };
  // One row of the grid from the values of a row of the list; runs on the worker.
  using HazFila = QList<QStandardItem*> (*)(const server::FilaValores& v, Lectura& l);

  // The list the frame shows.
  virtual server::ListaPorFechas Lista() const = 0;
  virtual QStringList Titulos() const = 0;
  virtual HazFila Fila() const = 0;
  // Columns drawn as photos.
  virtual QList<int> ColumnasFoto() const = 0;

  // Cells shared by both queries.
  static QList<QStandardItem*> CeldasFecha(const QDateTime& f);  // Año, Mes, Día Mes, Día Semana, Día Año
  static QStandardItem* Celda(const QVariant& v);

 private:
  void Muestra(QStandardItemModel* m);
  void Lee(bool leyendo);
  void Suelta(QStandardItemModel* m);

  QStandardItemModel* modelo_;
  imagenes::ModeloConFotos* fotos_;
  DelegadoFoto* delegadoFoto_;
  std::shared_ptr<db::CancelaSentencia> cancela_;
  QThread* hiloTrabajo_ = nullptr;
  TrabajoTerminales trabajo_{QStringLiteral("ConsultaRegistros")};
};

// The punches of TSChecadas with the person, the terminal and the run that brought them.
class TfraConsultarRegistros : public TfraConsultaPorFechas {
  Q_OBJECT
 public:
  explicit TfraConsultarRegistros(QWidget* owner = nullptr);
  ~TfraConsultarRegistros() override;
  static TfraConsultarRegistros* Instancia;

 protected:
  server::ListaPorFechas Lista() const override { return server::ListaPorFechas::Checadas; }
  QStringList Titulos() const override;
  HazFila Fila() const override;
  QList<int> ColumnasFoto() const override { return {11}; }
};

}  // namespace tornix
