#pragma once
// "Leer Zonas Horarias de una Terminal": a terminal's zones 1-50 into TSZonasHorarias.

#include "LeerAcceso.h"

namespace tornix::enroll {

class TfrmLeerZonasHorarias : public TfrmLeerAcceso {
  Q_OBJECT
 public:
  explicit TfrmLeerZonasHorarias(QWidget* parent = nullptr);
  ~TfrmLeerZonasHorarias() override { TerminaLectura(); }

 protected:
  QVector<FilaCatalogo> Lee(CZKEM& zk, const HechosTerminal& h, PasoTerminal& p) override;
  QVariantList Valores(const FilaCatalogo& f) const override { return {f.value(1), f.value(9)}; }
};

}  // namespace tornix::enroll
