#pragma once
#include "FrameReporte.h"

namespace tornix::db25 {

// The audit-log report (-18): the Bitacora rows of a period by user; its
// template is designed and restored by every user who can open it.
class TfrmReporteBitacora : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteBitacora(TMainForm& main, QWidget* parent = nullptr);

  QLineEdit* edUserName;

 protected:
  Resultado<Sentencia> Construye() override;
  void DespuesDeBuscar() override;
};

}  // namespace tornix::db25
