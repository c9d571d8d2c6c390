#pragma once
// TornixMonitor: identifications of the watched terminals as they happen, with
// the person's name and active photo.
#include "TerminalesMonitor.h"
#include "shared/Conexion.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/SelectSkins.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPixmap>

#include <memory>
#include <mutex>

class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QMenu;

namespace tornix {
class GridKit;
}

namespace tornix::monitor {

class TfrmMainTornixMonitor : public QMainWindow {
  Q_OBJECT
 public:
  // How often the open sessions are checked for a dropped connection.
  static constexpr int kRevisionMs = 10000;

  explicit TfrmMainTornixMonitor(QWidget* parent = nullptr);
  ~TfrmMainTornixMonitor() override;

  QString Nombre;  // the name of the last identification

  QTabWidget* PageControl;
  QWidget* tsMonitor;
  QWidget* tsTerminales;
  QLabel* imgFoto;
  QLabel* pnlNombre;
  GridKit* gcChecadas;
  QStandardItemModel* cds;
  TfraTerminalesMonitor* Terminales;
  QLabel* pnlStatus;
  QTimer* Revision;
  QMenu* mnuArchivo;
  QMenu* mnuApariencia;
  QMenu* mnuAyuda;
  QPixmap imgFotoFondo;  // shown for a person without photo

  // The start-up check of the connection, on the window's worker on a
  // connection of its own; a refused one is told when the answer comes.
  void ConnectDB();
  // Shows the name of a user number and sets Nombre, once read on the window's
  // worker (Leyendo() false then); the photo shows once decoded
  // (Foto().Pendientes() is 0 then). Numbers asked meanwhile are read in order.
  void TraeID(int id);
  // Identifications still being read.
  bool Leyendo() const { return !pendientes_.isEmpty(); }
  const imagenes::FotoAparte& Foto() const { return foto_; }
  void CreaColumnas();

 public slots:
  void CZKEMVerify(int estacion, int userID);
  void mnuEstacionesClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  // An identification waiting for its person: shown, and with a row when `fila`.
  struct Identificacion {
    int id = 0;
    QDateTime fecha;
    bool fila = false;
  };
  void Pide(const Identificacion& i);
  void Lee();
  void Muestra(const Identificacion& i, const QVariant& persona);
  QList<Identificacion> pendientes_;
  // The numbers the worker takes, in order.
  struct Cola {
    std::mutex m;
    QList<int> ids;
  };
  std::shared_ptr<Cola> cola_ = std::make_shared<Cola>();
  TrabajoTerminales trabajo_{QStringLiteral("Identificaciones")};

  GestorSkins skins_;
  imagenes::FotoAparte foto_{this, {}, "jpeg"};
};

}  // namespace tornix::monitor
