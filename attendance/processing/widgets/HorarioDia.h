#pragma once
#include "attendance/processing/CorreccionTarjeta.h"
#include "attendance/processing/TarjetaAsistencia.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace tornix::db25 {

// How a window shows the day's schedule panel.
struct FormaHorarioDia {
  const char* titulos[4];  // the rows' captions: entry, meal start, meal end, exit
  int ancho;               // the labels' minimum width
  // Two groups, "Horario" and "Registro", each a caption and a label a row;
  // else one grid: caption, schedule and punch (two columns) a row, columns 4
  // on for the window's controls.
  bool grupos;
  const char* formato;  // QLocale's format of the moments
  int comidaDesde;      // minutes of meal from which the meal is shown
  // The scheduled exit left empty.
  bool (*salidaVacia)(const DiaTarjeta& d);
};

// The day's schedule and registered punches: the scheduled entry, meal and exit
// (`lblEntrada`, `lblEntradaComida`, `lblSalidaComida`, `lblSalida`) beside the
// punches registered for them (`lblRegistroEntrada`, ...).
class TfraHorarioDia : public QWidget {
  Q_OBJECT
 public:
  TfraHorarioDia(const FormaHorarioDia& forma, QWidget* padre);

  QLabel* lblEntrada;
  QLabel* lblEntradaComida;
  QLabel* lblSalidaComida;
  QLabel* lblSalida;
  QLabel* lblRegistroEntrada;
  QLabel* lblRegistroEntradaComida;
  QLabel* lblRegistroSalidaComida;
  QLabel* lblRegistroSalida;
  // The grid of the one-grid form (null with the groups): row i is FilaTarjeta i.
  QGridLayout* rejilla = nullptr;

  QLabel* Horario(FilaTarjeta f) const { return horario_[int(f)]; }
  QLabel* Registro(FilaTarjeta f) const { return registro_[int(f)]; }
  // A moment as the panel writes it.
  QString Texto(const QDateTime& d) const;

  void Limpia();
  // The schedule: the entry; the meal when the day has enough meal minutes; the
  // exit unless the form leaves it empty.
  void MuestraHorario(const DiaTarjeta& d);
  // Each punch whose status is registered ('S').
  void MuestraRegistros(const DiaTarjeta& d);
  // Both, on an emptied panel.
  void Muestra(const DiaTarjeta& d);

 private:
  FormaHorarioDia forma_;
  QLabel* horario_[4];
  QLabel* registro_[4];
};

}  // namespace tornix::db25
