#pragma once
#include "attendance/processing/CorreccionTarjeta.h"

#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tornix::db25 {

// "Cambiar Horario": the day's entry and length, meal start and length; the
// exit and meal end follow while the dialog is shown. "Aceptar" keeps them.
class TfrmCambiarHorario : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCambiarHorario(QWidget* parent = nullptr);

  // The dialog filled from a day; nothing is recomputed until it is shown.
  void Pon(const DiaTarjeta& d);
  // The schedule as the dialog shows it.
  HorarioTarjeta Horario() const;

  QLabel* pnlFecha;
  QDateTimeEdit* dtEntrada;
  QSpinBox* seHorasLabor;
  QSpinBox* seMinutosLabor;
  QLabel* lblSalida;
  QDateTimeEdit* dtEntradaComida;
  QSpinBox* seHorasComida;
  QSpinBox* seMinutosComida;
  QLabel* lblSalidaComida;
  QPushButton* btnProcesar;

 public slots:
  void Recalcula();

 private:
  QDateTime salida_;
  QDateTime salidaComida_;
};

}  // namespace tornix::db25
