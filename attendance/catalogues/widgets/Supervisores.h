/*
 * Declares the supervisor frame, whose TraeClave override sends a key from the base to the
 * supervisor's own load.
 */
#pragma once
#include "FrameCatalogo.h"

namespace tornix::db25 {

// The supervisor catalogue.
class TfrmSupervisores : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmSupervisores(TMainForm& main, QWidget* parent = nullptr);
 public slots:
  void TraeClave(int clave) override { TraeSupervisor(clave); }
  void TraeSupervisor(int clave);
};

}  // namespace tornix::db25
