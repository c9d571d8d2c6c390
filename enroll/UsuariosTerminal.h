#pragma once
// The users stored on one network terminal, without the database: listed, and
// for the ticked ones enabled, disabled, deleted or given another role.

#include "ConexionTerminal.h"
#include "shared/Conexion.h"
#include "shared/stations/SeleccionarEstaciones.h"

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
  bool ConnectDevice();
  void LeeUsuarios();
  // The run over the ticked rows: enable or disable (Status), delete or change the role.
  void CambiaStatus(bool Status, bool Borrar, bool Rol);
  bool EscribeDatosTerminal(int dwEnrollNumber, const QString& Name, const QString& Password, int Privilege,
                            bool Enabled);
  bool SuprimeDatosTerminal(int dwEnrollNumber);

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
  void Desconecta();
  void Ejecuta(QPushButton* boton, bool status, bool borrar, bool rol);

  Conexion conexion_;
  std::vector<std::unique_ptr<CZKEM>> controles_;  // one per connection, kept while the window lives
  std::unique_ptr<SesionTerminal> sesion_;
};

}  // namespace tornix::enroll
