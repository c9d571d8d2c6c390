#pragma once
// Tab "Grupos": the access groups with their three time zones and the
// group's combined weekly profile. The focused group's zones and its
// profile are read on the frame's reader, each on a connection of its own.

#include "FrameCatalogo.h"
#include "UsuariosDB.h"

#include <array>
#include <memory>
#include <optional>

namespace tornix::enroll {

class TfraGrupos : public TfraCatalogoEnroll {
  Q_OBJECT
 public:
  explicit TfraGrupos(QWidget* owner);
  ~TfraGrupos() override;

  int NumZH = 1;  // the slot the next TraeZH fills
  // Fills slot NumZH with a zone; a zone that is not there empties it.
  void TraeZH(int claveZH);
  // The profile of the zones, read on the reader; shown when it arrives unless
  // another group was focused meanwhile.
  void TraePerfilHorario(int claveZH1, int claveZH2, int claveZH3);
  // The list, the focused group's zones or its profile are on their way.
  bool Leyendo() const { return lecturas_ > 0 || LeyendoLista(); }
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
  // A save waits for the focused group's zones.
  bool Valida() override;

 private:
  void vaciaSlot(int n);
  // Slot n (1-3) from the look-up of a zone.
  void PonZona(int n, int claveZH, const Resultado<std::optional<ZonaHoraria>>& r);
  // `lee(UsuariosDB&)` on the reader, then `muestra` with its value on the
  // window unless another group was focused meanwhile.
  template <class F, class G>
  void Lee(F lee, G muestra);
  ModeloLista<FilaCatalogo>* perfil_;
  int lecturas_ = 0;
  int vuelta_ = 0;  // the focused group's turn: answers of an earlier one are dropped
  std::array<bool, 3> elegida_{};  // a slot filled by the picker keeps its zone
  std::unique_ptr<TrabajoTerminales> lector_;
};

}  // namespace tornix::enroll
