#pragma once
// Tab "Mensajes (SMS)": the short messages the terminals show, with their
// period, and their broadcast.

#include "FrameCatalogo.h"

#include <QDateTime>

class QDateEdit;
class QTimeEdit;

namespace tornix::enroll {

class TfraMensajes : public TfraCatalogoEnroll {
  Q_OBJECT
 public:
  explicit TfraMensajes(QWidget* owner);

  // The editor's start and end (whole minutes).
  QDateTime Inicio() const;
  QDateTime Fin() const;

  QDateEdit *dtFechaINI, *dtFechaFIN;
  QTimeEdit *dtHoraINI, *dtHoraFIN;
  QPushButton* btnDifundir;

 public slots:
  void btnDifundirClick();

 protected:
  QVariantList Valores() const override;
  void CargaFila(const FilaCatalogo& f) override;
  void AlNuevo() override;
  bool Valida() override;

 private:
  void ponPeriodo(const QDateTime& inicio, const QDateTime& fin);
  bool periodoValido();
};

}  // namespace tornix::enroll
