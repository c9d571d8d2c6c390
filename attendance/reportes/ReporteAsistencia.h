#pragma once
#include "ConsultaAsistencia.h"
#include "ExportaKerdo.h"
#include "ModeloAsistencia.h"

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

namespace tornix {
class GridKit;
}

namespace tornix::db25 {

class TMainForm;

// The general attendance report: the day rows of a period in a grid that the
// user groups, filters and lays out, and the payroll exports over the rows of
// the last search.
class TfrmReporteAsistencia : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmReporteAsistencia(TMainForm& main, QWidget* parent = nullptr);

  // The filter panel as a search reads it.
  FiltroAsistencia Filtro() const;
  const QVector<FilaAsistencia>& Filas() const { return modelo->filas(); }
  // The rows that pass the grid's filters, in the search's order: what the
  // exports read.
  QVector<FilaAsistencia> FilasFiltradas() const;
  // The report templates' user dataset for this frame.
  QVariant Variable(const QString& nombre) const;

  // Chooses a file to write (proposed name, filter); empty: none chosen.
  std::function<QString(const QString& propuesto, const QString& filtro)> PideArchivo;
  // Opens a written file with the desktop (not under the offscreen platform).
  static void AbreArchivo(const QString& archivo);

  QString OrdenarPor = QStringLiteral("1,4");
  bool MostrarTodas = false;

  QLineEdit* edNombre;
  QDateEdit *dtFechaINI, *dtFechaFIN;
  QTimeEdit *dtHoraINI, *dtHoraFIN;
  QComboBox* cbStatus;
  QSpinBox *edClaveEmpleadoINI, *edClaveEmpleadoFIN;
  QCheckBox *cbIncluirDiasVarios, *cbDescontarRetardos;
  QToolButton* bbBuscar;
  QWidget* spnlBarraIzquierda;
  QToolButton *btnOrdenar, *sbFiltro, *btnImprimir, *btnExportaExcel, *btnAyuda, *JvNavIconButton;
  QMenu* PopupMenuExportaciones;
  QAction *mnuExportaHTML, *mnuExportaXML, *mnuExportaTXT;
  QAction *mnuKERDOReporte, *mnuKERDOIncidencias, *mnuVUNOR_Ostrale, *mnuExportacionVUNOR_Brimsel;
  GridKit* cxView;
  ModeloAsistencia* modelo;
  QMenu* PopupMenu;
  QAction *mnuSumario, *mnuSumarioGrupo, *mnuOculltarMostrarElementos, *mnuGuardarConfiguracion, *mnuMostrarTodas,
      *mnuSeleccionarColumnas;
  // The HR system's incidence panel.
  QDialog* pnlKERDO;
  QRadioButton* rgTipoNomina[4];
  QSpinBox *edClaveFaltaInjustificadaKERDO, *edClaveDescansoTrabajadoKERDO, *edClaveFestivoTrabajadoKERDO,
      *edClaveVacacionesTrabajadasKERDO, *edClavePrimaDominicalKERDO;
  QToolButton* btnExportarKERDO;

 public slots:
  void bbBuscarClick();
  void btnOrdenarClick();
  void sbFiltroClick();
  void btnExportaExcelClick();
  void btnAyudaClick();
  void mnuGuardarConfiguracionClick();
  void mnuMostrarTodasClick();
  void mnuSeleccionarColumnasClick();
  void mnuOculltarMostrarElementosClick();
  void btnExportarKERDOClick();
  void mnuKERDOReporteClick();
  void mnuVUNOR_OstraleClick();
  void mnuExportacionVUNOR_BrimselClick();

 private:
  QString ArchivoDiseno() const;
  QString SucursalCorta(bool corta) const;
  ClavesKerdo Claves() const;
  AlcanceUsuario Alcance() const;
  Resultado<> Escribe(const QString& archivo, const QByteArray& contenido) const;

  TMainForm& main_;
  bool filtros_ = false;
  bool expandidos_ = false;
};

}  // namespace tornix::db25
