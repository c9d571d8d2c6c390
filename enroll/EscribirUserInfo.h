#pragma once
// Copies the ticked users of TSUsuarios (record, card, fingerprints and face)
// to every ticked terminal, or to one terminal attached by USB.

#include "ConexionTerminal.h"
#include "UsuariosDB.h"
#include "shared/Conexion.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QWidget;

namespace tornix {
class ColumnaSelClic;
class GridKit;
}  // namespace tornix

namespace tornix::enroll {

class TfrmEscribirUserInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEscribirUserInfo(QWidget* parent = nullptr);
  ~TfrmEscribirUserInfo() override;

  bool bCancelar = false;

  void InitDatos();
  bool ConnectDB();
  bool OpenDataUsuarios();
  bool OpenDataTerminales();
  // Writes the ticked users to one terminal.
  ResultadoTerminal EscribeTerminal(int estacion, const QString& ip);

  // Rows of the grids' models and their ticks.
  QStandardItemModel* usuarios;
  QStandardItemModel* terminales;  // "Status" first, then "Estacion", ...
  ColumnaSelClic* selUsuarios;
  ColumnaSelClic* selTerminales;
  QString StatusDe(int filaTerminal) const;

  GridKit* gcUsuarios;
  GridKit* gcTerminales;
  QCheckBox *cbSelUsuarios, *cbSelTerminales, *cbTerminalUSB;
  QWidget* pnlTerminalUSB;
  QLabel *lblSerial, *lblModelo, *lblSDKVersion, *lblFirmWare, *lblAlgoritmo;
  QLineEdit* edPassword;
  QCheckBox* cbMostrarPassword;
  QPushButton *btnActualizarTerminales, *btnCancelar;
  QLabel* pnlStatus;

 public slots:
  void btnActualizarTerminalesClick();
  void btnCancelarClick();
  void cbSelUsuariosClick();
  void cbSelTerminalesClick();
  void cbTerminalUSBClick();
  void cbMostrarPasswordClick();
  void gcUsuariosDBTableViewCellClick(const QModelIndex& celda);
  void gcTerminalesDBTableViewCellClick(const QModelIndex& celda);

 private:
  // One user: false when nothing of it reached the terminal.
  bool EscribeDatosTerminal(CZKEM& zk, const HechosTerminal& h, int fila);
  void EscribeTemplatesTerminal(CZKEM& zk, const HechosTerminal& h, int id);
  void EscribeRostroTerminal(CZKEM& zk, int id);
  void Status(const QString& texto);
  void Log(const QString& mensaje, const QString& error = {});
  UsuariosDB db() const { return UsuariosDB(conexion_.db()); }

  Conexion conexion_;
  std::vector<std::unique_ptr<CZKEM>> controles_;  // one per terminal, kept while the window lives
};

}  // namespace tornix::enroll
