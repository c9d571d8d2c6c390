#pragma once
// The readers of a terminal's access definitions: choose a station, read what
// the terminal holds into a grid of ticked rows, and apply the ticked rows to
// the database's table, replacing the stored rows of the same key.

#include "CatalogoEnroll.h"
#include "ConexionTerminal.h"
#include "shared/Conexion.h"
#include "shared/widgets/ModeloLista.h"
#include "shared/stations/SeleccionarEstaciones.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tornix {
class ColumnaSelClic;
class GridKit;
}  // namespace tornix

namespace tornix::enroll {

class PanelEstacion;

class TfrmLeerAcceso : public QDialog, public DestinoEstacion {
  Q_OBJECT
 public:
  struct Textos {
    QString caption;  // also the log context
    QString opcion;   // the station picker's mode
    QString gridTerminal, gridDB;
    QString sinControl;  // status of a terminal without access control
    QString concluida;   // status at the end of a read
    QString pregunta;    // the confirmation of an apply
    DefCatalogo def;     // the table written and listed
  };
  TfrmLeerAcceso(QWidget* parent, const Textos& t);
  ~TfrmLeerAcceso() override;

  bool bCancelar = false;
  bool isConnected = false;
  bool isTFTMachine = false;
  int Estacion = 0;
  QString IP, Modelo, Serial, ProductVersion, EngineVersion;

  void LimpiaEtiquetas();
  bool ConnectDB();
  void CreaColumnas();
  // Opens the chosen terminal: false (status and log written) unless it is
  // connected and has access control. The session closes the terminal.
  bool ConnectDevice(SesionTerminal& sesion);
  bool OpenDataDB();
  // Writes one read row to the table (update when its key exists).
  bool EscribeDatos(const FilaCatalogo& fila);
  void RecibeEstacion(const QString& opcion, const DatosEstacion& e) override;

  // What was read: rows, their ticks and "Status Proceso".
  int Leidos() const;
  const FilaCatalogo& Leido(int r) const;
  bool Marcado(int r) const;
  void Marca(int r, bool si);
  QString StatusProceso(int r) const;
  int FilasDB() const;

  PanelEstacion* pnlEstacion;
  QPushButton *btnLeerTerminal, *btnActualizarTerminales, *btnCancelar;
  QCheckBox* cbSelTerminales;
  GridKit *gcTerminal, *gcDB;
  QLabel* pnlStatus;

 public slots:
  void btnSeleccionaEstacionesClick();
  void btnLeerTerminalClick();
  void btnActualizarTerminalesClick();
  void btnCancelarClick();
  void cbSelTerminalesClick();
  void reject() override;

 protected:
  // The terminal's rows (the device is disabled by the caller).
  virtual QVector<FilaCatalogo> Lee(CZKEM& zk) = 0;
  // The values written for a read row (the definition's columns).
  virtual QVariantList Valores(const FilaCatalogo& f) const = 0;
  void Status(const QString& texto);
  void Log(const QString& mensaje, const QString& error = {}) const;
  Textos t_;
  Conexion conexion_;

 private:
  struct FilaLeida {
    FilaCatalogo valores;
    QString status;
  };
  void ponStatus(int r, const QString& s);
  ModeloLista<FilaLeida>* leidos_;
  ColumnaSelClic* sel_;
  ModeloLista<FilaCatalogo>* db_;
  bool corriendo_ = false;
};

}  // namespace tornix::enroll
