#pragma once
#include "FrameReporte.h"

class QCheckBox;

namespace tornix::db25 {

// The worked-time report (-14): per employee and day, lateness deducted on request.
class TfrmReporteTiempoLaborado : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteTiempoLaborado(TMainForm& main, QWidget* parent = nullptr);

  QCheckBox* cbDescontarRetardos;

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
