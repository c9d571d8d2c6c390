#pragma once
// The read-only list of every terminal user with the descriptions of its role,
// department, group and zones and its active photo, refreshed on request and
// exported in four formats. The list is read on the frame's worker, on a
// connection of its own; the grid fills when the rows arrive.

#include "shared/widgets/FrameConsulta.h"
#include "terminales/TrabajoTerminales.h"

class QStandardItemModel;

namespace tornix::imagenes {
class ModeloConFotos;
}

namespace tornix::enroll {

class TfraConsultarUsuarios : public TfraConsultaConexion {
  Q_OBJECT
 public:
  explicit TfraConsultarUsuarios(QWidget* parent = nullptr);

  // Starts reading the list (one more read after it when one is running);
  // a failure is logged and the grid keeps what it showed.
  bool OpenDataRegistros();
  // A read is on its way (until its list is shown).
  bool Leyendo() const { return lector_.Corriendo(); }
  // The list as the grid shows it, with its decoded photos.
  const imagenes::ModeloConFotos* Fotos() const { return fotos_; }

  GridKit* gcUsuarios;

 protected:
  bool AbreDatos() override { return OpenDataRegistros(); }

 private:
  void Muestra(const QVector<QVariantList>& filas);
  // Refresh and the exports wait for the rows.
  void Botones(bool activos);
  QStandardItemModel* modelo_;
  imagenes::ModeloConFotos* fotos_;
  bool otraLectura_ = false;  // asked for while a read was on its way
  TrabajoTerminales lector_{QStringLiteral("ConsultarUsuarios")};
};

}  // namespace tornix::enroll
