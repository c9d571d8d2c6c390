#pragma once
#include "shared/Conexion.h"
#include "ProgramasDB.h"
#include "shared/widgets/ModeloLista.h"

#include <QFrame>
#include <QTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;
class QHBoxLayout;

namespace tornix {

class ColumnaSel;
class GridKit;

// The schedule editor frame shared by every kind of run: the kind's TSProgramas
// rows, the editing panel and (for kinds that have one) the terminal grid whose
// ticks become the entry's TSProgramaTerminal rows.
class TfraProgramas : public QFrame {
  Q_OBJECT
 public:
  struct Config {
    int tipoProceso = 0;
    QString contexto;          // log context of the table statements
    QString contextoConexion;  // log context of connection and grid-opening lines
    QString textoDia;          // prompt before the day
    bool conTerminales = true;
    QString textoErrorConexion = QStringLiteral("Error al conectarse con la DB ");
  };
  TfraProgramas(QWidget* owner, const Config& cfg);
  ~TfraProgramas() override;

  void InitDatos();
  bool ConnectDB();
  bool OpenDataProgramas();
  bool OpenDataTerminales();
  void RefreshData();
  void RefreshNewData(int idPrograma, const QString& dia, const QTime& hora);
  int MaxIDPrograma();
  bool ExistePrograma(int dia, int tipoProceso, int idPrograma, const QTime& hora);
  bool ExisteIDPrograma(int idPrograma);
  bool InsertPrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia);
  bool UpdatePrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia);
  bool DeletePrograma(int idPrograma);
  bool DeleteProgramaTerminal(int idPrograma);
  void ActualizaProgramaTerminales(int idPrograma, int dia, const QTime& hora);
  bool InsertProgramaTerminal(int idPrograma, int estacion, const QTime& hora, int dia, int tipoProceso);
  bool ExisteProgramaTerminal(int idPrograma, int tipoProceso, const QTime& hora, int dia, int estacion);

  int tipoProceso() const { return cfg_.tipoProceso; }
  // The clock of "Nuevo"; tests set a fixed instant.
  std::function<QDateTime()> reloj;

  GridKit* gcProgramas = nullptr;
  GridKit* gcTerminales = nullptr;
  QLabel* lblIDPrograma = nullptr;
  QComboBox* cbDias = nullptr;
  QTimeEdit* teHora = nullptr;
  QPushButton* btnNuevo = nullptr;
  QPushButton* btnGuardar = nullptr;
  QPushButton* btnSuprimir = nullptr;
  QCheckBox* cbSelTerminales = nullptr;

 public slots:
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void cbSelTerminalesClick();
  void gcTerminalesDBTableViewCellClick(const QModelIndex& celda);
  void gcProgramasDBTableViewFocusedRecordChanged();
  void ActionRefreshExecute();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Row under the editing panel where members put their extras.
  QVBoxLayout* pnlExtras = nullptr;
  // A push button on the extras row that runs `accion`.
  QPushButton* BotonManual(const QString& nombre, const QString& texto, std::function<void()> accion);

  Conexion conexion_;
  QString carpeta_;

 private:
  ProgramasDB db() const;
  int FilaProgramaActual() const;
  void EnfocaFilaPrograma(int fila);

  Config cfg_;
  ModeloLista<EntradaPrograma>* modeloProgramas_;
  ModeloLista<TerminalGrid>* modeloTerminales_ = nullptr;
  ColumnaSel* sel_ = nullptr;
  bool selAlPresionar_ = false;
  bool presionado_ = false;
};

}  // namespace tornix
