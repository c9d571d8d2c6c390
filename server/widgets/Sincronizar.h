#pragma once
#include "Programas.h"

#include <functional>

class QPushButton;

namespace tornix {

// Schedule frame of runs of kind 0.
class TfraSincronizar : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraSincronizar(QWidget* owner);
  ~TfraSincronizar() override;

  static TfraSincronizar* Instancia;
  // Opens the manual dialog of this kind modally; set by the program that carries it.
  static std::function<void(QWidget* padre)> AbreManual;

  QPushButton* btnSincronizarManual = nullptr;

 public slots:
  void btnSincronizarManualClick();
};

}  // namespace tornix
