#pragma once
#include "FrameReporte.h"

namespace tornix::db25 {

// The meal-ticket report (-17): tickets issued in the period.
class TfrmReporteTickets : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteTickets(TMainForm& main, QWidget* parent = nullptr);

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
