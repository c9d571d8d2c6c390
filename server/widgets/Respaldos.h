#pragma once
#include "Programas.h"

#include <functional>

class QPushButton;

namespace tornix {

// Schedule frame of runs of kind 3.
class TfraRespaldos : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraRespaldos(QWidget* owner);
  ~TfraRespaldos() override;

  static TfraRespaldos* Instancia;
  // Opens the manual dialog of this kind modally; set by the program that carries it.
  static std::function<void(QWidget* padre)> AbreManual;

  QPushButton* btnRespaldosManual = nullptr;

 public slots:
  void btnRespaldosManualClick();
};

}  // namespace tornix
