#pragma once
#include "FrameNomina.h"
#include "attendance/payroll/Importacion.h"

class QCheckBox;
class QDateEdit;
class QButtonGroup;

namespace tornix::nomina {

// NOI 3.5 and 4.x: the movement file, and with 4.x the imports from its Paradox tables.
class TfrmNOI35 : public FrameNomina {
  Q_OBJECT
 public:
  explicit TfrmNOI35(db25::TMainForm& main, QWidget* parent = nullptr);
  // NOI 4.x shows the import pages, NOI 3.5 hides them.
  void MuestraImportaciones(bool visibles);

  QDateEdit *dtFechaINI, *dtFechaFIN;
  QCheckBox* cbDesplazar;
  QSpinBox* seDias;
  QComboBox* cbTipoNomina;
  QLineEdit *edClaveSueldo, *edClaveTiempoExtraDoble, *edClaveTiempoExtraTriple, *edAusentismo;
  QButtonGroup* rgRedondeo;
  QCheckBox *cbExportarFaltasPorAusentismo, *cbExportarHorasExtrasDobles, *cbExportarHorasExtrasTriples;
  QSpinBox *edIncapacidadP, *edIncapacidadQ, *edIncapacidadR;
  QCheckBox *cbReferencia, *cbReferenciaALaIzquierda, *cbAplicaDestajo;
  QPushButton* bbCalcular;
  QTableWidget* pgIncidencias;

 public slots:
  void Nuevo() override;
  void bbCalcularClick();
  void btnGuardarClick();
  void cbTipoNominaChange();
  void cbDesplazarClick();

 protected:
  // "NOI 4" while the import pages show, else "NOI 3.5".
  QString TemaAyuda() const override;

 private:
  void abre(int pagina);
  void importa(int pagina);
  PaginaImportacion paginas_[3];
  TablaOrigen tablas_[3];
  bool abiertas_[3] = {false, false, false};
};

}  // namespace tornix::nomina
