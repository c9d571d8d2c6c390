#pragma once
#include "attendance/catalogues/CalendarioVacaciones.h"
#include "FrameCatalogo.h"

class QCheckBox;
class QProgressBar;
class QSpinBox;
class QTableWidget;

namespace tornix::db25 {

// The vacation calendars: the dates of a calendar marked on 24 months (the
// chosen year and the next), saved with their employees' days regenerated.
class TfrmVacaciones : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmVacaciones(TMainForm& main, QWidget* parent = nullptr);

  QCheckBox* cbAplicarCambiosAEmpleados;
  QSpinBox* seAnio;
  QToolButton *btnMarcar, *btnDesmarcar;
  QProgressBar* ProgressBar;
  QTableWidget* sgFechas;
  QTableWidget* sgCalendario;
  const MesesVacaciones& Meses() const { return meses_; }

 public slots:
  void Nuevo() override;
  void TraeClave(int clave) override { TraeCalendario(clave); }
  void TraeCalendario(int clave);
  void Festivos();
  void Fechas();
  void btnMarcarClick();
  void btnDesmarcarClick();
  void seAnioChange();

 private:
  void pinta();
  MesesVacaciones meses_;
};

}  // namespace tornix::db25
