#pragma once
#include "Programas.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace tornix {

// Schedule frame of runs of kind 100.
class TfraKerdo : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraKerdo(QWidget* owner);
  ~TfraKerdo() override;

  static TfraKerdo* Instancia;
  // Opens the manual dialog of this kind modally; set by the program that carries it.
  static std::function<void(QWidget* padre)> AbreManual;

  QPushButton* btnKerdoManual = nullptr;
  // The exchange folder ([KERDO] CARPETAKERDO).
  QLineEdit* edCarpeta = nullptr;

 public slots:
  void btnKerdoManualClick();
};

}  // namespace tornix
