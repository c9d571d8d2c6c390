#pragma once
// The read-only list of every terminal user with the descriptions of its role,
// department, group and zones and its active photo, refreshed on request and
// exported in four formats.

#include "shared/widgets/FrameConsulta.h"

class QStandardItemModel;

namespace tornix::imagenes {
class ModeloConFotos;
}

namespace tornix::enroll {

class TfraConsultarUsuarios : public TfraConsultaConexion {
  Q_OBJECT
 public:
  explicit TfraConsultarUsuarios(QWidget* parent = nullptr);

  bool OpenDataRegistros();
  // The list as the grid shows it, with its decoded photos.
  const imagenes::ModeloConFotos* Fotos() const { return fotos_; }

  GridKit* gcUsuarios;

 protected:
  bool AbreDatos() override { return OpenDataRegistros(); }

 private:
  QStandardItemModel* modelo_;
  imagenes::ModeloConFotos* fotos_;
};

}  // namespace tornix::enroll
