#pragma once
// Copies the ticked users of TSUsuarios (record, card, fingerprints and face)
// to every ticked terminal, or to one terminal attached by USB.

#include "ConexionTerminal.h"
#include "UsuariosDB.h"
#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"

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
  // A run is in progress (on the window's worker).
  bool Corriendo() const { return trabajo_->Corriendo(); }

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
  // A run keeps the window open.
  void reject() override;
  void btnActualizarTerminalesClick();
  void btnCancelarClick();
  void cbSelUsuariosClick();
  void cbSelTerminalesClick();
  void cbTerminalUSBClick();
  void cbMostrarPasswordClick();
  void gcUsuariosDBTableViewCellClick(const QModelIndex& celda);
  void gcTerminalesDBTableViewCellClick(const QModelIndex& celda);

 private:
  void Status(const QString& texto);
  void Log(const QString& mensaje, const QString& error = {});

  Conexion conexion_;
  bool usbCorrida_ = false;   // the run writes to the USB terminal
  QVector<int> filasCorrida_;  // the terminal rows of the run
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

}  // namespace tornix::enroll
