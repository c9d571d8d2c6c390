#pragma once
#include "FrameReporte.h"

namespace tornix::db25 {

// The punctuality summary (-10): late days per employee beyond the tolerance.
class TfrmReporteResumenPuntualidad : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteResumenPuntualidad(TMainForm& main, QWidget* parent = nullptr);

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
