#pragma once
#include "FrameReporte.h"

class QCheckBox;

namespace tornix::db25 {

// The incidence report (-13): incidences applied in the period, or with
// "Bitácora" every application and removal; within the user's scope.
class TfrmReporteIncidencias : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteIncidencias(TMainForm& main, QWidget* parent = nullptr);

  QCheckBox* cbBitacora;

 public slots:
  void cbBitacoraClick();

 protected:
  Resultado<Sentencia> Construye() override;
};

}  // namespace tornix::db25
