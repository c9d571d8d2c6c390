#pragma once
#include "FrameReporte.h"

namespace tornix::db25 {

// The overtime report (-8): days with authorized overtime.
class TfrmReporteTiempoExtra : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteTiempoExtra(TMainForm& main, QWidget* parent = nullptr);

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
