#pragma once
#include "attendance/payroll/ExportaNoi5.h"
#include "FrameNomina.h"
#include "attendance/payroll/ImportaCatalogos.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QButtonGroup;

namespace tornix::nomina {

// NOI 5: the absence and overtime workbooks, and the catalogue import from its
// Firebird database, which is opened and read on the frame's worker.
class TfrmNOI5 : public FrameNomina {
  Q_OBJECT
 public:
  explicit TfrmNOI5(db25::TMainForm& main, QWidget* parent = nullptr);
  ~TfrmNOI5() override;

  QComboBox *cbExportaImporta, *cbTipoExportacion;
  QLabel* lblDBConexion;
  QButtonGroup* rgRedondeo;
  QSpinBox *edAusentismo, *edDiasPorSemana, *edHorasPorDia;
  QCheckBox* cbReferencia;
  QDateEdit *dtFechaINI, *dtFechaFIN;
  QPushButton* bbCalcular;
  QTableWidget* pgIncidencias;
  QWidget *tsExportar, *tsDB;
  QLineEdit *edServidor, *edDataBase, *edUsuario, *edClave, *edStatusEmpleado;
  QComboBox* combos[4];

 public slots:
  void Nuevo() override;
  void bbCalcularClick();
  void btnGuardarClick();
  void cbExportaImportaChange();
  void btnConectarClick();

 private:
  void DataBase();
  // A table read for page `pagina` shown in its source grid, or its error.
  void muestraTabla(int pagina, const Resultado<TablaOrigen>& t);
  // Alignments, formats and widths of the absence or the overtime grid.
  void formatoRejilla(bool faltas);
  noi5::Opciones opciones() const;
  void eligeTabla(int pagina);
  void importa(int pagina);
  PaginaImportacion paginas_[4];
  TablaOrigen tablas_[4];
  bool abiertas_[4] = {false, false, false, false};
  TablasNoi5 descubiertas_;
  // The NOI database's connection: made, used and freed on the frame's worker.
  struct ConexionNoi;
  std::shared_ptr<ConexionNoi> noi_;
};

}  // namespace tornix::nomina
