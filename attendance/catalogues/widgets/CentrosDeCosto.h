/*
 * Declares the cost-centre form, whose TraeClave() passes the key on to TraeCentroDeCosto() to
 * fill the controls.
 */
#pragma once
#include "FrameCatalogo.h"

namespace tornix::db25 {

// The cost-centre catalogue.
class TfrmCentrosDeCosto : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmCentrosDeCosto(TMainForm& main, QWidget* parent = nullptr);
 public slots:
  void TraeClave(int clave) override { TraeCentroDeCosto(clave); }
  void TraeCentroDeCosto(int clave);
};

}  // namespace tornix::db25
