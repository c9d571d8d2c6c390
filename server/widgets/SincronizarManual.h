#pragma once
#include "shared/stations/TerminalesLote.h"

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

  int EscribeTerminal(const QString& ip, int estacion);

  QLabel* pnlFechaHora = nullptr;
  QTimer* Timer = nullptr;
  QSpinBox* seMinutos = nullptr;
  // The PC's clock (the system clock when empty).
  std::function<QDateTime()> Reloj;

 public slots:
  void btnActualizarTerminalesClick() { Ejecuta(); }
  void TimerTimer();

 protected:
  int ProcesaTerminal(const QString& ip, int estacion, int& leidos, int& nuevos) override;
  void AlConcluir(bool huboSeleccion, int total) override;
  void resizeEvent(QResizeEvent* e) override;  // FormResize

 private:
  QDateTime ahora() const;
};

}  // namespace tornix
