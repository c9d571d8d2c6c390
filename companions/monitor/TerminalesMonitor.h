#pragma once
// The monitor's terminal list: the batch grid of the terminal dialogs with
// "Conectar terminales" and "Desconectar terminales", and the live sessions it
// keeps, one per station, registered for the terminals' real-time events. The
// passes run on the grid's worker; each session on a thread of its own.
#include "SesionMonitor.h"
#include "terminales/widgets/TerminalesLote.h"

#include <map>
#include <memory>

namespace tornix::monitor {

inline const QString kContexto = QStringLiteral("TornixMonitor");

class TfraTerminalesMonitor : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  // Sessions open at once.
  static constexpr int kMaxSesiones = 100;
  // Results of a connection.
  using Codigo = SesionMonitor::Codigo;

  explicit TfraTerminalesMonitor(QWidget* parent = nullptr);
  ~TfraTerminalesMonitor() override;

  QPushButton* btnConectar;  // the batch grid's action
  QPushButton* btnDesconectar;
  QPushButton* btnRefresh;

  // Whether the station's session is connected and not found lost.
  bool SesionActiva(int estacion) const;
  int Sesiones() const { return int(sesiones_.size()); }
  // Asks every session for a sign of life, not waiting; a lost one is shown and
  // connected again.
  void RevisaConexiones();
  // Releases every terminal, not waiting (the sessions' threads end with the frame).
  void LiberaTodas();
  // Releases the ticked rows' terminals, not waiting, as "Desconectar
  // terminales" does; the other sessions stay until the frame ends.
  void LiberaMarcadas();

 public slots:
  void btnConectarClick();
  void btnDesconectarClick();
  void btnRefreshClick();

 signals:
  // A connected terminal identified a user.
  void Identificacion(int estacion, int id);

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(PasoLote& p) override;
  QString TextoStatus(int codigo, int leidos, int nuevos) const override;

 private:
  enum class Pasada { Conectar, Desconectar };
  void Pasa(Pasada p);
  void AlConcluirPasada();
  void PonStatusEstacion(int estacion, const QString& texto);

  Pasada pasada_ = Pasada::Conectar;
  std::map<int, std::unique_ptr<SesionMonitor>> sesiones_;
  std::vector<std::unique_ptr<SesionMonitor>> liberadas_;
  // The sessions of the pass in progress by station, read by the worker; none
  // is freed while the pass lasts.
  std::map<int, SesionMonitor*> enPasada_;
};

}  // namespace tornix::monitor
