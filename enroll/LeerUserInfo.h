#pragma once
// Reads the users stored on one terminal into a list, then copies the ticked
// users' data, fingerprints or faces into TSUsuarios, replacing what the
// database held.

#include "ConexionTerminal.h"
#include "UsuariosDB.h"
#include "shared/Conexion.h"
#include "shared/stations/SeleccionarEstaciones.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace tornix {
class ColumnaSelClic;
class GridKit;
}  // namespace tornix

namespace tornix::enroll {

class ListaUsuariosTerminal;
class PanelEstacion;

class TfrmLeerUserInfo : public QDialog, public DestinoEstacion {
  Q_OBJECT
 public:
  explicit TfrmLeerUserInfo(QWidget* parent = nullptr);
  ~TfrmLeerUserInfo() override;

  bool bCancelar = false;
  bool isConnected = false;
  bool bActualizoDatos = false;
  int Estacion = 0;
  QString IP;
  HechosTerminal hechos;

  bool ConnectDB();
  bool ConnectDevice();
  void LeeUsuarios();
  bool OpenDataUsuarios();
  // One user's templates or face from the connected terminal into the database.
  bool UpdateHuella(int id);
  bool UpdateRostro(int id);

  void RecibeEstacion(const QString& opcion, const DatosEstacion& e) override;

  // The list and its ticks (rows of the list model).
  ListaUsuariosTerminal* cds;
  ColumnaSelClic* sel;

  PanelEstacion* pnlEstacion;
  QCheckBox* cbTerminalUSB;
  QLabel* lblPassword;
  QLineEdit* edPassword;
  QCheckBox* cbMostrarPassword;
  QPushButton* btnLeerTerminal;
  QCheckBox* cbSelTerminales;
  GridKit* gcUsuariosTerminal;
  QPushButton *btnActualizarDatos, *btnActualizaHuellas, *btnActualizaRostros, *btnCancelar;
  GridKit* gcUsuarios;
  QLabel* pnlStatus;

 public slots:
  void btnSeleccionaEstacionesClick();
  void btnLeerTerminalClick();
  void btnActualizarDatosClick();
  void btnActualizaHuellasClick();
  void btnActualizaRostrosClick();
  void btnCancelarClick();
  void cbSelTerminalesClick();
  void cbTerminalUSBClick();
  void cbMostrarPasswordClick();
  void gcUsuariosTerminalDBTableViewCellClick(const QModelIndex& celda);

 private:
  void Status(const QString& texto);
  void Log(const QString& mensaje, const QString& error = {});
  // The fingerprint and face runs: connection, question, the loop over the list.
  void CopiaBiometria(bool rostros);
  void Desconecta();
  UsuariosDB db() const { return UsuariosDB(conexion_.db()); }

  Conexion conexion_;
  std::vector<std::unique_ptr<CZKEM>> controles_;  // one per connection, kept while the window lives
  std::unique_ptr<SesionTerminal> sesion_;
  QStandardItemModel* usuariosDB_;
};

}  // namespace tornix::enroll
