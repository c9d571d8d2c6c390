#pragma once
// "Propagar Grupos de Acceso": the ticked groups to the ticked terminals, each
// within its model's range.

#include "LoteAcceso.h"

namespace tornix::enroll {

class TfrmEscribirGrupos : public TfrmLoteAcceso {
  Q_OBJECT
 public:
  explicit TfrmEscribirGrupos(QWidget* parent = nullptr);
  // A run in progress ends before the member goes (its worker writes through it).
  ~TfrmEscribirGrupos() override { TerminaCorrida(); }
  int ClaveGrupo = 0;  // 0: every group

 protected:
  LecturaEntradas LeeEntradas() const override;
  bool EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r, int n) override;
  void showEvent(QShowEvent* e) override;
};

}  // namespace tornix::enroll
