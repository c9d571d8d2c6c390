#pragma once
// The station of the windows that read one terminal: the picker button, the
// labels the station picker fills (lblEstacion, lblDescripcion, lblIP,
// lblModelo, lblSerial) and those filled on connection (lblFirmWare,
// lblSDKVersion, lblAlgoritmo).

#include "ConexionTerminal.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tornix {
class DestinoEstacion;
}

namespace tornix::enroll {

class PanelEstacion : public QWidget {
  Q_OBJECT
 public:
  explicit PanelEstacion(QWidget* parent);

  QPushButton* btnSeleccionaEstaciones;
  QLabel *lblEstacion, *lblDescripcion, *lblIP, *lblModelo, *lblSerial, *lblFirmWare, *lblSDKVersion, *lblAlgoritmo;

  void Limpia();
  // The station picker in mode `opcion`, just below the button, filling `destino`.
  void Selecciona(const QString& opcion, DestinoEstacion* destino);
  int Estacion() const;  // 0 when the label holds no number
  QString IP() const;
  // A network terminal needs a station and an IP ("Seleccione una Estación con
  // una IP válida", "Seleccione una terminal con una IP válida").
  bool Checa(QWidget* ventana) const;
  void MuestraHechos(const HechosTerminal& h);
};

// The status panel at the bottom of a window (pnlStatus).
QLabel* CreaPanelStatus(QWidget* ventana);

}  // namespace tornix::enroll
