#pragma once
#include "FrameReporte.h"

class QCheckBox;

namespace tornix::db25 {

// The worked-time summary (-15): worked days per employee.
class TfrmReporteResumenTiempoLaborado : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteResumenTiempoLaborado(TMainForm& main, QWidget* parent = nullptr);

  QCheckBox* cbDescontarRetardos;

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
