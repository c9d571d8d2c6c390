#pragma once
// TornixDetector: finds terminals over a range of addresses (one probe per
// address, a bounded number at once) and registers them as stations by serial
// number.
#include "ThreadPing.h"
#include "shared/Conexion.h"
#include "shared/widgets/ModeloLista.h"
#include "shared/stations/SeleccionarEstaciones.h"
#include "shared/widgets/SelectSkins.h"

#include <QMainWindow>
#include <QSet>
#include <QStringList>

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

inline const QString kContexto = QStringLiteral("TornixDetector");

class TfrmMainTornixDetector : public QMainWindow {
  Q_OBJECT
 public:
  // Probes running at once.
  static constexpr int kMaxSondas = 32;
  // How long closing waits for the running probes.
  static constexpr int kEsperaCierreMs = 15000;

  explicit TfrmMainTornixDetector(QWidget* parent = nullptr);
  ~TfrmMainTornixDetector() override;

  // False when the start could not connect or read the stations (the program ends).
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
  bool OpenData();
  void Refresh();
  bool ExisteSerial(const QString& serial);
  int MaxEstacion();
  bool InsertEstacion(const QString& ip, const QString& modelo, const QString& serial, const QString& password);
  bool UpdateEstacion(const QString& serial, const QString& ip, const QString& modelo, const QString& password);
  bool DeleteEstacion(int estacion);
  void ActIPHasta();
  void Menus(bool estado);
  // The stations the grid shows.
  const QVector<DatosEstacion>& Estaciones() const { return modelo_->filas(); }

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
  void AlTerminarSonda(TThreadPing* sonda, const ResultadoSonda& r);
  void RegistraTerminal(const ResultadoSonda& r);
  void FinProceso();
  void CancelaYEspera(int ms);
  void Buscando(bool si);

  bool iniciado_ = false;
  Conexion conn_{QStringLiteral("TornixDetector")};
  GestorSkins skins_;
  ModeloLista<DatosEstacion>* modelo_;
  QStringList pendientes_;
  int claveBusqueda_ = 0;
  QSet<TThreadPing*> activas_;
};

}  // namespace tornix::detector
