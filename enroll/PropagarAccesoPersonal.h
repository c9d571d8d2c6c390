#pragma once
// "Propagar Perfil de Acceso Personal": each ticked user's three own zones.

#include "PropagarAcceso.h"

namespace tornix::enroll {

class TfrmPropagarAccesoPersonal : public TfrmPropagarAcceso {
  Q_OBJECT
 public:
  explicit TfrmPropagarAccesoPersonal(QWidget* parent = nullptr);
  // A run in progress ends before the member goes (its worker writes through it).
  ~TfrmPropagarAccesoPersonal() override { TerminaCorrida(); }

 protected:
  bool EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r, int n) override;
};

}  // namespace tornix::enroll
