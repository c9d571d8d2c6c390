#pragma once
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace tornix::db25 {

// The progress of a long run with its "Cancelar" button, enabled while it runs;
// the owner connects the button to its worker's cancel.
class TfraAvance : public QWidget {
  Q_OBJECT
 public:
  TfraAvance(const char* nombreBarra, QWidget* padre);
  QProgressBar* ProgressBar;
  QPushButton* btnCancelar;
  void Inicia(int total);
  // The bar at `hechas` of `total`.
  void Muestra(int hechas, int total);
  void Termina();
};

}  // namespace tornix::db25
