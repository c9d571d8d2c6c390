#pragma once
// TornixDetector: finds terminals over a range of addresses (one probe per
// address, a bounded number at once) and registers them as stations by serial
// number.
#include "Sonda.h"
#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/ModeloLista.h"
#include "terminales/widgets/SeleccionarEstaciones.h"
#include "shared/widgets/SelectSkins.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QMenu;
class QAction;

namespace tornix {
class GridKit;
}

namespace tornix::detector {

class TfrmMainTornixDetector : public QMainWindow {
  Q_OBJECT
 public:
  // Probes running at once.
  static constexpr int kMaxSondas = 32;

  explicit TfrmMainTornixDetector(QWidget* parent = nullptr);
  ~TfrmMainTornixDetector() override;

  // False when the start could not connect (the program ends). A first list
  // that cannot be read, once it comes back, is told and ends the program.
  bool iniciado() const { return iniciado_; }

  int Procesos = 0;
  int TotalProcesos = 0;
  bool bCancelar = false;

  QTabWidget* PageControl;
  QWidget* tsAutomatico;
  QWidget* tsManual;
  QWidget* tsMensajes;
  QSpinBox* seIPUno;
  QSpinBox* seIPDos;
  QSpinBox* seIPTres;
  QSpinBox* seIPCuatro;
  QSpinBox* seIPFin;
  QLabel* lblIPHasta;
  QLineEdit* edPasswordGeneral;
  QCheckBox* cbMostrarGeneral;
  QPushButton* btnBuscar;
  QPushButton* btnCancelar;
  QLabel* lblIPLocal;
  QLineEdit* edIPDN;
  QPushButton* btnPing;
  QPushButton* btnIPND;
  QPushButton* btnNDIP;
  QPlainTextEdit* mmManual;
  QLineEdit* edPassword;
  QCheckBox* cbMostrar;
  QPushButton* btnBuscarManual;
  QPlainTextEdit* mmMensajes;
  GridKit* gcTerminales;
  QAction* mnuSuprimir;
  QLabel* pnlStatus;
  QProgressBar* ProgressBar;
  QMenu* mnuArchivo;
  QMenu* mnuApariencia;
  QMenu* mnuAyuda;

  bool ConnectDB();
  // The first list, read on the stations' worker; the grid fills when it arrives.
  void OpenData();
  // The grid read again, on the stations' worker; a list that cannot be read
  // ends the program.
  void Refresh();
  void ActIPHasta();
  void Menus(bool estado);
  // The stations the grid shows.
  const QVector<DatosEstacion>& Estaciones() const { return modelo_->filas(); }
  // Station writes or reads are queued or running on the stations' worker.
  bool Guardando() const;

 public slots:
  void btnBuscarClick();
  void btnBuscarManualClick();
  void btnCancelarClick();
  void btnPingClick();
  void btnIPNDClick();
  void btnNDIPClick();
  void mnuSuprimirClick();
  void mnuEstacionesClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  void Busca(const QStringList& direcciones, int clave);
  void LanzaSondas();
  void AlTerminarSonda(const ResultadoSonda& r);
  void FinProceso();
  // Stops the search: no probe starts, the running ones end at their next step;
  // returns once they and the station work have ended.
  void CancelaYEspera();
  void Buscando(bool si);
  // Starts the queued station work on its worker (after what runs there).
  void Avanza();
  // The end of a search, once its terminals are registered: the grid, "Fin".
  void TerminaBusqueda();
  // The stations' list could not be read: told, and the program ends.
  void ListaIlegible();
  // The next queued ping of the tab "Manual".
  void Pinguea();

  bool iniciado_ = false;
  Conexion conn_{QStringLiteral("TornixDetector")};
  GestorSkins skins_;
  ModeloLista<DatosEstacion>* modelo_;
  QStringList pendientes_;
  int claveBusqueda_ = 0;
  // The probes' workers, one probe each at a time, made as needed up to kMaxSondas.
  std::vector<std::unique_ptr<TrabajoTerminales>> sondas_;
  int activas_ = 0;
  // Station work, in order on a worker of its own: found terminals, deletes, the grid's list.
  TrabajoTerminales base_{QStringLiteral("DetectorEstaciones")};
  QVector<ResultadoSonda> registros_;
  QVector<int> supresiones_;
  bool listaPendiente_ = false;
  bool finPendiente_ = false;  // the search ends once its registrations are written
  // Pings of the tab "Manual", one after another.
  TrabajoTerminales ping_{QStringLiteral("DetectorPing")};
  QStringList pings_;
};

}  // namespace tornix::detector
