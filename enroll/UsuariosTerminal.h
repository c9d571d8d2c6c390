#pragma once
// The users stored on one network terminal, without the database: listed, and
// for the ticked ones enabled, disabled, deleted or given another role. Each
// reading and each run over the ticked users waits for the terminal on the
// window's worker; "Cancelar" stops a run between users.

#include "ConexionTerminal.h"
#include "shared/Conexion.h"
#include "terminales/widgets/SeleccionarEstaciones.h"
#include "terminales/TrabajoTerminales.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tornix {
class ColumnaSelClic;
class GridKit;
}  // namespace tornix

namespace tornix::enroll {

class ListaUsuariosTerminal;
class PanelEstacion;

class TfrmUsuariosTerminal : public QDialog, public DestinoEstacion {
  Q_OBJECT
 public:
  explicit TfrmUsuariosTerminal(QWidget* parent = nullptr);
  ~TfrmUsuariosTerminal() override;

  bool bCancelar = false;
  bool isConnected = false;
  bool isTFTMachine = false;
  QString IP;
  int Estacion = 0;

  bool ConnectDB();
  void LeeUsuarios();
  // The run over the ticked rows: enable or disable (Status), delete or change the role.
  void CambiaStatus(bool Status, bool Borrar, bool Rol);
  // A reading or a run is in progress.
  bool Corriendo() const { return trabajo_->Corriendo(); }

  void RecibeEstacion(const QString& opcion, const DatosEstacion& e) override;

  ListaUsuariosTerminal* cds;
  ColumnaSelClic* sel;

  PanelEstacion* pnlEstacion;
  QPushButton* btnLeerTerminal;
  QCheckBox* cbSelTerminales;
  GridKit* gcUsuariosTerminal;
  QComboBox* cbRol;
  QPushButton *btnDesbloquear, *btnBloquear, *btnBorrar, *btnCambiarRol, *btnCancelar;
  QLabel* pnlStatus;

 public slots:
  // A reading or a run keeps the window open.
  void reject() override;
  void btnSeleccionaEstacionesClick();
  void btnLeerTerminalClick();
  void btnDesbloquearClick();
  void btnBloquearClick();
  void btnBorrarClick();
  void btnCambiarRolClick();
  void btnCancelarClick();
  void cbSelTerminalesClick();
  void gcUsuariosTerminalDBTableViewCellClick(const QModelIndex& celda);

 private:
  void Status(const QString& texto);
  void Log(const QString& mensaje, const QString& error = {});
  void Ocupado(bool ocupado);

  Conexion conexion_;
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

}  // namespace tornix::enroll
