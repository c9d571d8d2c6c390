#pragma once
#include "Programas.h"

#include <functional>

class QPushButton;

namespace tornix {

// Schedule frame of runs of kind 1.
class TfraTest : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraTest(QWidget* owner);
  ~TfraTest() override;

  static TfraTest* Instancia;
  // Opens the manual dialog of this kind modally; set by the program that carries it.
  static std::function<void(QWidget* padre)> AbreManual;

  QPushButton* btnTestManual = nullptr;

 public slots:
  void btnTestManualClick();
};

}  // namespace tornix
