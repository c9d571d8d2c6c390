#pragma once
// The read-only list of every terminal user with the descriptions of its role,
// department, group and zones and its active photo, refreshed on request and
// exported in four formats.

#include "shared/widgets/FrameConsulta.h"

class QStandardItemModel;

namespace tornix::enroll {

class TfraConsultarUsuarios : public TfraConsultaConexion {
  Q_OBJECT
 public:
  explicit TfraConsultarUsuarios(QWidget* parent = nullptr);

  bool OpenDataRegistros();

  GridKit* gcUsuarios;

 protected:
  bool AbreDatos() override { return OpenDataRegistros(); }

 private:
  QStandardItemModel* modelo_;
};

}  // namespace tornix::enroll
