#pragma once
#include "DatosConsultas.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace tornix {
class GridKit;
}

namespace tornix::reportes {
class FuenteTabla;
}

namespace tornix::db25 {

class TMainForm;

// The custom-queries module: SELECT statements written by an administrator,
// run read-only into a grid, kept by description in Consultas, printed through
// a template designed per query (the key is the report number) or as a table.
class TfrmConsultasPersonalizadas : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmConsultasPersonalizadas(TMainForm& main, QWidget* parent = nullptr);

  void Nuevo();
  Q_INVOKABLE void TraeConsulta(int clave);
  void TraeEstructura();
  int Clave() const { return clave_; }
  bool EsNueva() const { return nueva_; }
  // The last run's rows as a report source with the report variables.
  std::unique_ptr<reportes::FuenteTabla> Fuente() const;
  QVariant Variable(const QString& nombre) const;

  QLineEdit* edDescripcionConsulta;
  QPlainTextEdit* mmSQL;
  QTreeWidget* TreeView;
  GridKit* cxViewConsulta;
  QStandardItemModel* modelo;
  QWidget* spnlBarraIzquierda;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* bbEjecutar;
  QToolButton* sbSeleccionaConsultas;
  QToolButton* btnSeleccionaTablasYCampos;
  QToolButton* btnImprimir;
  QToolButton* btnExportaExcel;
  QToolButton* btnOrdenar;
  QToolButton* sbFiltro;

 public slots:
  void bbEjecutarClick();
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void sbSeleccionaConsultasClick();
  void TreeViewDblClick();
  void btnSeleccionaTablasYCamposClick();
  void mnuImprimirClick();
  void mnuDisenarReporteClick();
  void mnuReporteOriginalClick();
  void btnOrdenarClick();
  void sbFiltroClick();

 private:
  void Muestra(const nativo::Lectura& l);
  TMainForm& main_;
  int clave_ = 0;
  bool nueva_ = false;
  bool filtros_ = false;
  nativo::Lectura ultima_;
};

}  // namespace tornix::db25
