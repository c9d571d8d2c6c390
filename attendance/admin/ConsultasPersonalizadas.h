#pragma once
#include "DatosConsultas.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/ModeloLista.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tornix {
class EditorSQL;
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
// A statement runs on a thread of its own (CorridaConsulta) while the window
// shows a progress line with "Cancelar"; at most kMaxFilasConsulta rows are
// shown, with a notice when there were more. A query is saved or deleted with
// its audit row on the window's worker, the dictionary's tree read on another,
// each on a context of its own of the window's login; statement files are read
// and written on the second.
class TfrmConsultasPersonalizadas : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmConsultasPersonalizadas(TMainForm& main, QWidget* parent = nullptr);

  void Nuevo();
  Q_INVOKABLE void TraeConsulta(int clave);
  void TraeEstructura();
  // The image of a tree node: a table 7 expanded, 5 collapsed; a column with
  // children or whose text holds "(+" 3 expanded, 0 collapsed; any other 1.
  static int ImagenNodo(const QTreeWidgetItem* nodo);
  // The role of a node's image number.
  static constexpr int kRolImagen = Qt::UserRole + 1;
  int Clave() const { return clave_; }
  bool EsNueva() const { return nueva_; }
  // The last run's rows as a report source with the report variables.
  std::unique_ptr<reportes::FuenteTabla> Fuente() const;
  QVariant Variable(const QString& nombre) const;

  using Filas = ModeloLista<QVector<QVariant>>;

  // Whether a statement is running.
  bool Ejecutando() const { return corrida_ != nullptr; }
  // A save or a delete was sent to the worker and its outcome has not been shown yet.
  bool Guardando() const { return trabajo_.Corriendo(); }

  QLineEdit* edDescripcionConsulta;
  EditorSQL* mmSQL;
  QMenu* PopupMenuEditor;
  QTreeWidget* TreeView;
  GridKit* cxViewConsulta;
  Filas* modelo;
  QWidget* pnlProgreso;
  QLabel* lblProgreso;
  QPushButton* btnCancelar;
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
  void btnCancelarClick();
  // The editor's pop-up menu.
  void mnuFuenteClick();
  void mnuColorClick();
  void mnuColorComandosClick();
  void mnuColorCadenasClick();
  void mnuColorTextoClick();
  void mnuColorComentariosClick();
  void mnuAbrirClick();
  void mnuGuardarComoClick();

 signals:
  // The dictionary's tree was filled.
  void EstructuraLeida();
  // The outcome of a save or a delete was shown.
  void GuardadoMostrado();

 private:
  // `escritura` after the audit row `bitacora` on the worker; `hecho` on this
  // thread when it was done.
  void escribe(const QString& bitacora, std::function<Resultado<>(class Contexto&)> escritura,
               std::function<void()> hecho);
  void Termina();
  void Muestra(const nativo::Lectura& l);
  void EligeColor(int parte);
  void PonImagen(QTreeWidgetItem* nodo);
  TMainForm& main_;
  int clave_ = 0;
  bool nueva_ = false;
  bool filtros_ = false;
  nativo::Lectura ultima_;
  QPointer<CorridaConsulta> corrida_;
  // The order chosen in the sort dialog, applied when the run it asked for ends.
  std::optional<QList<QPair<int, bool>>> ordenPendiente_;
  TrabajoTerminales trabajo_{QStringLiteral("ConsultasPersonalizadas")};
  TrabajoTerminales lecturas_{QStringLiteral("LecturasConsultas")};
};

}  // namespace tornix::db25
