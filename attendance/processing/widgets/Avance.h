#pragma once
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace tornix::db25 {

// The progress of a long run with its "Cancelar" button, enabled while it runs.
class TfraAvance : public QWidget {
  Q_OBJECT
 public:
  TfraAvance(const char* nombreBarra, QWidget* padre);
  QProgressBar* ProgressBar;
  QPushButton* btnCancelar;
  void Inicia(int total);
  // The bar at `hechas` of `total`.
  void Muestra(int hechas, int total);
  // The bar at `hechas`, pending events handled; false once "Cancelar" was pressed.
  bool Avanza(int hechas, int total);
  void Termina();

 private:
  bool cancelado_ = false;
};

}  // namespace tornix::db25
