#pragma once
// "Propagar Perfil de Acceso por Grupo": each ticked user into its access group.

#include "PropagarAcceso.h"

namespace tornix::enroll {

class TfrmPropagarAccesoGrupo : public TfrmPropagarAcceso {
  Q_OBJECT
 public:
  explicit TfrmPropagarAccesoGrupo(QWidget* parent = nullptr);
  // A run in progress ends before the member goes (its worker writes through it).
  ~TfrmPropagarAccesoGrupo() override { TerminaCorrida(); }

 protected:
  bool EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r, int n) override;
  void AlCargarEntradas(const ListaEntradas& l) override;
};

}  // namespace tornix::enroll
