#pragma once
#include "FrameCatalogo.h"

namespace tornix::db25 {

// The job-position catalogue, the model of the catalogue frames.
class TfrmPuestos : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmPuestos(TMainForm& main, QWidget* parent = nullptr);
 public slots:
  void TraeClave(int clave) override { TraePuesto(clave); }
  void TraePuesto(int clave);
};

}  // namespace tornix::db25
