#pragma once
// The readers of a terminal's access definitions: choose a station, read what
// the terminal holds into a grid of ticked rows, and apply the ticked rows to
// the database's table, replacing the stored rows of the same key. The reading
// and the apply run on the window's worker; "Cancelar" stops the apply between rows.

#include "CatalogoEnroll.h"
#include "ConexionTerminal.h"
#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/ModeloLista.h"
#include "terminales/widgets/SeleccionarEstaciones.h"

#include <QDialog>

#include <memory>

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
  bool OpenDataDB();
  // Writes one read row to the table on `db` (update when its key exists).
  bool EscribeDatos(const QSqlDatabase& db, const FilaCatalogo& fila) const;
  // A reading or an apply is in progress.
  bool Corriendo() const;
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
  // The terminal's rows, on the worker (the device is disabled by the caller);
  // progress texts go through `p`.
  virtual QVector<FilaCatalogo> Lee(CZKEM& zk, const HechosTerminal& h, PasoTerminal& p) = 0;
  // The values written for a read row (the definition's columns).
  virtual QVariantList Valores(const FilaCatalogo& f) const = 0;
  void Status(const QString& texto);
  void Log(const QString& mensaje, const QString& error = {}) const;
  // A member's destructor calls it first: a reading in progress ends before the
  // member goes (the reading calls it).
  void TerminaLectura();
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
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

}  // namespace tornix::enroll
