#pragma once
// "Leer Grupos de Acceso de una terminal": a terminal's groups (1-99 colour, 1-5
// black-and-white) into TSGrupos.

#include "LeerAcceso.h"

namespace tornix::enroll {

class TfrmLeerGrupos : public TfrmLeerAcceso {
  Q_OBJECT
 public:
  explicit TfrmLeerGrupos(QWidget* parent = nullptr);
  ~TfrmLeerGrupos() override { TerminaLectura(); }

 protected:
  QVector<FilaCatalogo> Lee(CZKEM& zk, const HechosTerminal& h, PasoTerminal& p) override;
  QVariantList Valores(const FilaCatalogo& f) const override { return f.mid(1); }
};

}  // namespace tornix::enroll
