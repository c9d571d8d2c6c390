#pragma once
// "Propagar Zonas Horarias": the ticked time zones to the ticked terminals.

#include "LoteAcceso.h"

namespace tornix::enroll {

class TfrmEscribirZonasHorarias : public TfrmLoteAcceso {
  Q_OBJECT
 public:
  explicit TfrmEscribirZonasHorarias(QWidget* parent = nullptr);
  // A run in progress ends before the member goes (its worker writes through it).
  ~TfrmEscribirZonasHorarias() override { TerminaCorrida(); }
  int ClaveZH = 0;  // 0: every zone

 protected:
  LecturaEntradas LeeEntradas() const override;
  bool EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r, int n) override;
};

}  // namespace tornix::enroll
