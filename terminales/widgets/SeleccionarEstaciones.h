#pragma once
#include "shared/Conexion.h"
#include "terminales/EstacionesDB.h"
#include "shared/widgets/ModeloLista.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QWidget;

namespace tornix {

class GridKit;

// A window that opens the station picker implements this to receive the station
// double-clicked there. The picker calls it in the modes "Estaciones",
// "UsuariosTerminal", "LeerUserInfo", "LeerZonasHorarias" and "LeerGrupos"; the key
// is filled in mode "Estaciones" only.
class DestinoEstacion {
 public:
  virtual ~DestinoEstacion() = default;
  virtual void RecibeEstacion(const QString& opcion, const DatosEstacion& e) = 0;
};

// The enrollment frame receives the picked station number in mode "Enroll".
class DestinoEnroll {
 public:
  virtual ~DestinoEnroll() = default;
  virtual void TraeEstacion(int estacion) = 0;
};

// Fills the labels lblEstacion, lblDescripcion, lblIP, lblModelo and lblSerial
// found by name among the children of a window (the five-label modes).
void LlenaEtiquetasEstacion(QWidget* ventana, const DatosEstacion& e);

// Station picker: every station in a grid; a double click hands the focused
// station to the opener according to Opcion, then closes.
class TfrmSeleccionarEstaciones : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSeleccionarEstaciones(QWidget* parent = nullptr);
  ~TfrmSeleccionarEstaciones() override;

  QString Opcion;
  DestinoEstacion* ptr_Form = nullptr;
  DestinoEnroll* ptr_Frame = nullptr;

  bool ConnectDB();
  bool OpenData();
  // Hands over the station of a source row of the grid and closes; -1 does nothing.
  void EntregaFila(int fila);

  GridKit* gcTerminales = nullptr;

 public slots:
  void gcTerminalesDBTableViewDblClick();

 private:
  Conexion conexion_;
  bool conectado_ = false;
  ModeloLista<DatosEstacion>* modelo_;  // the key column shows only a mask
};

}  // namespace tornix
