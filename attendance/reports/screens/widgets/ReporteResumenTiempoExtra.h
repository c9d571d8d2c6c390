#pragma once
#include "FrameReporte.h"

namespace tornix::db25 {

// The overtime summary (-11): overtime days per employee.
class TfrmReporteResumenTiempoExtra : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteResumenTiempoExtra(TMainForm& main, QWidget* parent = nullptr);

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
