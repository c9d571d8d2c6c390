#pragma once
#include "shared/widgets/Orden.h"
#include "attendance/processing/Reprocesos.h"
#include "shared/widgets/FrameConsulta.h"

#include <QSqlRecord>
#include <QVector>

#include <functional>
#include <optional>

class QToolButton;

namespace tornix::db25 {

class ModeloConsulta;
class TMainForm;

// A list of the attendance screens: the left tool bar ("Ordenar", "Imprimir",
// "Exportar a Excel" with the other exports, the group and filter toggle),
// disabled while the list is empty, beside a grid view over one query on the
// main window's connection whose columns take the field dictionary's captions;
// ClaveEmpleado counts the rows.
class TfraListaConsulta : public TfraConsulta {
  Q_OBJECT
 public:
  // `sufijo` ends the names of the bar's controls ("NoHanLlegado":
  // btnOrdenarNoHanLlegado); `titulo` heads the printed list and the exports.
  TfraListaConsulta(TMainForm& main, const QString& sufijo, std::function<QString()> titulo, bool exportaciones = true,
                    QWidget* parent = nullptr);

  // The sort dialog's answer; `alOrdenar` searches again with it.
  std::optional<Orden> orden;
  std::function<void()> alOrdenar;

  // Runs the statement and shows its rows; false after its error was shown.
  bool Carga(const Consulta& c);
  void Cierra();
  int Filas() const;
  // A column's values in the query's order.
  QVector<int> Claves(const QString& campo = QStringLiteral("ClaveEmpleado")) const;
  // The focused row; none when the list is empty.
  std::optional<QSqlRecord> Actual() const;
  int filaActual() const;
  void seleccionaFila(int fila);
  // Shows the bar's "Ayuda" button, which runs `ayuda`.
  void PonAyuda(std::function<void()> ayuda);

  QWidget* spnlBarraIzquierda;
  QToolButton* btnOrdenar;
  QToolButton* sbFiltro;
  QToolButton* btnImprimir;
  QToolButton* btnExportaExcel;
  QToolButton* btnAyuda;  // hidden unless PonAyuda
  GridKit* cxView;
  ModeloConsulta* modelo;

 signals:
  void filaCambiada();

 public slots:
  void btnOrdenarClick();
  void sbFiltroClick();
  void btnImprimirClick();

 protected:
  // The exports of the list screens (ExportaVista).
  void Exporta(Exportacion formato) override;

 private:
  TMainForm& main_;
};

}  // namespace tornix::db25
