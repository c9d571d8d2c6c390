#pragma once
#include "terminales/widgets/TerminalesLote.h"

#include <QDateTime>
#include <functional>

class QSpinBox;
class QTimer;

namespace tornix {

// Sets the clocks of the ticked terminals to the PC's local time, optionally
// moved forward by a number of minutes.
class TfrmSincronizarManual : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmSincronizarManual(QWidget* parent = nullptr);
  ~TfrmSincronizarManual() override;

  static TfrmSincronizarManual* Instancia;

  int EscribeTerminal(PasoLote& p);

  QLabel* pnlFechaHora = nullptr;
  QTimer* Timer = nullptr;
  QSpinBox* seMinutos = nullptr;
  // The PC's clock (the system clock when empty); read on the run's worker too.
  std::function<QDateTime()> Reloj;

 public slots:
  void btnActualizarTerminalesClick() { Ejecuta(); }
  void TimerTimer();

 protected:
  int ProcesaTerminal(PasoLote& p) override;
  void AlConcluir(bool huboSeleccion, int total) override;
  void resizeEvent(QResizeEvent* e) override;  // FormResize
  void AlIniciar() override;

 private:
  QDateTime ahora() const;
  int minutos_ = 0;  // the offset of the run
};

}  // namespace tornix
