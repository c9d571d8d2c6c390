#pragma once
#include "FrameReporte.h"

class QComboBox;

namespace tornix::db25 {

// The short employee report (-3).
class TfrmReporteEmpleadosAbreviado : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteEmpleadosAbreviado(TMainForm& main, QWidget* parent = nullptr);

  QComboBox* cbStatus;
  QComboBox* cbSexo;

 protected:
  Resultado<Sentencia> Construye() override;
  void DespuesDeBuscar() override;
};

// The status and sex filters of the employee reports, in the frame's panel.
void CreaFiltrosEstatus(TfrmReporte& frame, QComboBox*& status, QComboBox*& sexo);
FiltroEmpleadosReporte FiltroEstatus(const FiltroPeriodo& base, const QComboBox* status, const QComboBox* sexo);

}  // namespace tornix::db25
