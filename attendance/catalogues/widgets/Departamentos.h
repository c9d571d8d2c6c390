/*
 * Declares the screen that edits one department and the department it belongs to, extending the
 * shared catalogue frame with a key edit, description label and picker button for the parent.
 */
#pragma once
#include "FrameCatalogo.h"

namespace tornix::db25 {

// The department catalogue, with each department's parent.
class TfrmDepartamentos : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmDepartamentos(TMainForm& main, QWidget* parent = nullptr);

  QLineEdit* edClavePadre;
  QLabel* lblDescripcionDepartamentoPadre;
  QToolButton* sbSeleccionaDepartamentosPadre;

 public slots:
  void Nuevo() override;
  // Lets code that knows only the base class load a department by key.
  void TraeClave(int clave) override { TraeDepartamento(clave); }
  void TraeDepartamento(int clave);
  void TraeDepartamentoPadre(int clave);
  void sbSeleccionaDepartamentosPadreClick();
};

}  // namespace tornix::db25
