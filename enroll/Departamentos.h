#pragma once
// Tab "Departamentos": the company's departments, which terminal users carry.

#include "FrameCatalogo.h"

namespace tornix::enroll {

class TfraDepartamentos : public TfraCatalogoEnroll {
  Q_OBJECT
 public:
  explicit TfraDepartamentos(QWidget* owner);
};

}  // namespace tornix::enroll
