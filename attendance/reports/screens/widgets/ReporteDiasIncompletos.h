#pragma once
#include "FrameReporte.h"

class QComboBox;

namespace tornix::db25 {

// The incomplete-days report: labour days with one punch of a pair missing,
// and the punches of the focused day beside them; printed as a plain table.
class TfrmReporteDiasIncompletos : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteDiasIncompletos(TMainForm& main, QWidget* parent = nullptr);

  QLineEdit* edClaveEmpleado;
  QComboBox* cbTipo;
  GridKit* cxViewChecadas;
  ModeloReporte* modeloChecadas;

 public slots:
  void mnuImprimirClick() override;
  // The punches of the focused day (none when no day is focused).
  void DBEdit1Change();

 protected:
  Resultado<Sentencia> Construye() override;
  void DespuesDeBuscar() override;
};

}  // namespace tornix::db25
