#pragma once
#include "Programas.h"

class QSpinBox;
class QPushButton;

namespace tornix {

// Schedule of attendance-log reading (kind 2), with the days to read and the
// manual reading dialog.
class TfraRegistros : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraRegistros(QWidget* owner);
  ~TfraRegistros() override;

  // The single instance while it exists.
  static TfraRegistros* Instancia;

  QSpinBox* seNumDias = nullptr;
  QPushButton* btnRegistrosrManual = nullptr;

 public slots:
  void seNumDiasChange();
  void btnRegistrosrManualClick();
};

// [Registros] NumDias of Tornix.ini: 7 when the file, the key or a number is missing.
int LeeNumDias();

}  // namespace tornix
