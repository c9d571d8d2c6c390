#pragma once
#include "attendance/catalogues/CalendarioVacaciones.h"
#include "FrameCatalogo.h"
#include "terminales/TrabajoTerminales.h"

class QCheckBox;
class QProgressBar;
class QSpinBox;
class QTableWidget;

namespace tornix::db25 {

// The vacation calendars: the dates of a calendar marked on 24 months (the
// chosen year and the next), saved; then their employees' days are regenerated
// on the frame's worker over a context of its own of the window's login, its
// progress and outcome queued back.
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
  // A regeneration is running (until its outcome is shown).
  bool Actualizando() const { return trabajo_.Corriendo(); }

 public slots:
  void Nuevo() override;
  void TraeClave(int clave) override { TraeCalendario(clave); }
  void TraeCalendario(int clave);
  void Festivos();
  void Fechas();
  void btnMarcarClick();
  void btnDesmarcarClick();
  void seAnioChange();

 protected:
  bool Valida() override;
  // The editor with the marked dates as its extra.
  EstadoCatalogo Estado() const override;
  void AlGuardar(const CatalogoDB::DesenlaceGuardado& d) override;

 private:
  void pinta();
  // Regenerates the future days of the calendar's employees.
  void ActualizaAsistencia(int clave);
  MesesVacaciones meses_;
  TrabajoTerminales trabajo_{QStringLiteral("Vacaciones")};
};

}  // namespace tornix::db25
