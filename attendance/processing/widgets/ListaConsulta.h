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

class LecturaLista;
class ModeloFilasConsulta;
class TMainForm;

// A list of the attendance screens: the left tool bar ("Ordenar", "Imprimir",
// "Exportar a Excel" with the other exports, the group and filter toggle),
// disabled while the list is empty, beside a grid view over one query whose
// columns take the field dictionary's captions; ClaveEmpleado counts the rows.
// The query is read on the list's worker, on a context of its own of the
// window's login; the grid is filled when its rows come back.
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

  // Reads the statement's rows and shows them when they come (its error shown
  // instead); a later Carga or Cierra drops the rows of an earlier one.
  void Carga(const Consulta& c);
  void Cierra();
  // A Carga's rows are on their way.
  bool Leyendo() const;
  // `f` at once when no rows are on their way, else once they are shown.
  void AlCargar(std::function<void()> f);
  // True while rows are on their way, `f` then running once they are shown
  // (a button that needs the rows waits for them so); false otherwise.
  bool EsperaFilas(std::function<void()> f);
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
  ModeloFilasConsulta* modelo;

 signals:
  void filaCambiada();
  // A Carga's rows (or its error) were shown.
  void Cargada();

 public slots:
  void btnOrdenarClick();
  void sbFiltroClick();
  void btnImprimirClick();

 protected:
  // The exports of the list screens (ExportaVista).
  void Exporta(Exportacion formato) override;

 private:
  void Muestra(Resultado<FilasConsulta> r);

  TMainForm& main_;
  LecturaLista* lectura_;
};

}  // namespace tornix::db25
