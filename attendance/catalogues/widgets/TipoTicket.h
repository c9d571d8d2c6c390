/*
 * Declares the ticket type frame, whose TraeClave override sends a key from the base to the type's
 * own load.
 */
#pragma once
#include "FrameCatalogo.h"

namespace tornix::db25 {

// The meal-ticket type catalogue.
class TfrmTipoTicket : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmTipoTicket(TMainForm& main, QWidget* parent = nullptr);
 public slots:
  void TraeClave(int clave) override { TraeTipoTicket(clave); }
  void TraeTipoTicket(int clave);
};

}  // namespace tornix::db25
