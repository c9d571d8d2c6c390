#pragma once
// Reads the users stored on one terminal into a list, then copies the ticked
// users' data, fingerprints or faces into TSUsuarios, replacing what the
// database held. The terminal and the copies run on the window's worker, with
// the progress shown and "Cancelar" seen between users; the lists of users of
// the program are told when the database changed.

#include "ConexionTerminal.h"
#include "UsuariosDB.h"
#include "shared/Conexion.h"
#include "terminales/widgets/SeleccionarEstaciones.h"
#include "terminales/TrabajoTerminales.h"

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
  void LeeUsuarios();
  bool OpenDataUsuarios();
  // A reading or a copy is in progress.
  bool Corriendo() const { return trabajo_->Corriendo(); }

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
  // A reading or a copy keeps the window open.
  void reject() override;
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
  void Ocupado(bool ocupado);
  // The terminal's facts read by a connection into the window.
  void MuestraHechos(const HechosTerminal& h);

  Conexion conexion_;
  QStandardItemModel* usuariosDB_;
  // The session a copy opens before its question and uses after it: worker only.
  std::shared_ptr<std::unique_ptr<SesionTerminal>> sesion_;
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

}  // namespace tornix::enroll
