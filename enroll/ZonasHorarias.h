#pragma once
// Tab "Zonas Horarias": the time-zone catalogue with one start and end time a day.

#include "FrameCatalogo.h"
#include "ZH.h"

class QTimeEdit;

namespace tornix::enroll {

class TfraZonasHorarias : public TfraCatalogoEnroll {
  Q_OBJECT
 public:
  explicit TfraZonasHorarias(QWidget* owner);

  // The fourteen edits into lblTZ, and back.
  void ZHToStr();
  void StrToZH();
  QTimeEdit* Hora(int i) const { return horas_[size_t(i)]; }  // 0 Sunday start, 1 Sunday end, ...

  QLabel* lblTZ;
  QPushButton* btnPropagaZH;

 public slots:
  void btnPermiteDomClick();
  void btnBloqueaDomClick();
  void btnPropagaZHClick();

 protected:
  QVariantList Valores() const override;
  FilaCatalogo FilaGuardada(int clave) override;
  void CargaFila(const FilaCatalogo& f) override;

 private:
  zh::Horas Horas() const;
  void PonHoras(const zh::Horas& h);
  void Dia(bool permite);
  std::array<QTimeEdit*, 14> horas_{};
};

}  // namespace tornix::enroll
