#pragma once
// Tab "Grupos": the access groups with their three time zones and the
// group's combined weekly profile.

#include "FrameCatalogo.h"

#include <array>

namespace tornix::enroll {

class TfraGrupos : public TfraCatalogoEnroll {
  Q_OBJECT
 public:
  explicit TfraGrupos(QWidget* owner);

  int NumZH = 1;  // the slot the next TraeZH fills
  // Fills slot NumZH with a zone; a zone that is not there empties it.
  void TraeZH(int claveZH);
  bool TraePerfilHorario(int claveZH1, int claveZH2, int claveZH3);
  int FilasPerfil() const;
  const FilaCatalogo& FilaPerfil(int r) const;
  // The key a slot holds for saving (its label; 0 when empty).
  int ClaveSlot(int n) const;

  std::array<QSpinBox*, 3> edClaveZH{};
  std::array<QPushButton*, 3> btnBuscaZH{};
  std::array<QLabel*, 3> lblClaveZH{}, lblDescripcionZH{};
  QPushButton *btnPropagaGrupo, *btnVerPerfilDeAccesoPersonal;
  GridKit* cxPerfil;

 public slots:
  void btnBuscaZHClick(int n);
  void btnVerPerfilDeAccesoPersonalClick();
  void btnPropagaGrupoClick();

 protected:
  QVariantList Valores() override;
  void CargaFila(const FilaCatalogo& f) override;
  void AlNuevo() override;

 private:
  void vaciaSlot(int n);
  ModeloLista<FilaCatalogo>* perfil_;
};

}  // namespace tornix::enroll
