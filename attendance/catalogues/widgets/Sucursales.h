/*
 * Declares the branch frame, whose TraeClave override sends a key from the base to the branch's
 * own load.
 */
#pragma once
#include "FrameCatalogo.h"

namespace tornix::db25 {

// The branch catalogue.
class TfrmSucursales : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmSucursales(TMainForm& main, QWidget* parent = nullptr);
 public slots:
  void TraeClave(int clave) override { TraeSucursal(clave); }
  void TraeSucursal(int clave);
};

}  // namespace tornix::db25
