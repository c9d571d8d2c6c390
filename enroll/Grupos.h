#pragma once
// Tab "Grupos": the access groups with their three time zones and the
// group's combined weekly profile.

#include "FrameCatalogo.h"

#include <array>
#include <optional>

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
  // Whether a zone of that key is stored; nothing when the look-up failed (logged).
  std::optional<bool> ExisteZH(int claveZH);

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
  QVariantList Valores() const override;
  void CargaFila(const FilaCatalogo& f) override;
  void AlNuevo() override;
  // A key typed into a slot's box is looked up: an existing zone is kept, one
  // that is not there refuses the save with a message.
  bool Valida() override;

 private:
  void vaciaSlot(int n);
  ModeloLista<FilaCatalogo>* perfil_;
};

}  // namespace tornix::enroll
