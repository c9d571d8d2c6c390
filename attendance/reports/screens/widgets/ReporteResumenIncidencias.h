#pragma once
#include "FrameReporte.h"

namespace tornix::db25 {

// The incidence summary (-12): days per employee and incidence type (first slot only).
class TfrmReporteResumenIncidencias : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteResumenIncidencias(TMainForm& main, QWidget* parent = nullptr);

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
