#pragma once
// The monitor's terminal list: the batch grid of the terminal dialogs with
// "Conectar terminales" and "Desconectar terminales", and the live sessions it
// keeps, one per station, registered for the terminals' real-time events.
#include "shared/stations/TerminalesLote.h"

#include <map>
#include <memory>

namespace tornix::monitor {

inline const QString kContexto = QStringLiteral("TornixMonitor");

class TfraTerminalesMonitor : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  // Sessions open at once.
  static constexpr int kMaxSesiones = 100;
  // Results of ConectarTerminal.
  enum Codigo { Conectada = 0, SinEventos = 1, IPNoValida = 2, Protegida = 3, ErrorConexion = 4 };

  explicit TfraTerminalesMonitor(QWidget* parent = nullptr);
  ~TfraTerminalesMonitor() override;

  QPushButton* btnConectar;  // the batch grid's action
  QPushButton* btnDesconectar;
  QPushButton* btnRefresh;

  // Connects the station's session (releasing an open one first) and registers for events.
  int ConectarTerminal(const QString& ip, int estacion);
  // Releases the station's session; false when it had none.
  bool DesconectaTerminal(int estacion);
  bool SesionActiva(int estacion) const;
  int Sesiones() const { return int(sesiones_.size()); }
  // Asks every open session for a sign of life; a lost one is shown and connected again.
  void RevisaConexiones();

 public slots:
  void btnConectarClick();
  void btnDesconectarClick();
  void btnRefreshClick();

 signals:
  // A connected terminal identified a user.
  void Identificacion(int estacion, int id);

 protected:
  int ProcesaTerminal(const QString& ip, int estacion, int& leidos, int& nuevos) override;
  QString TextoStatus(int codigo, int leidos, int nuevos) const override;

 private:
  struct Sesion {
    std::unique_ptr<CZKEM> zk;
    QString ip;
    bool perdida = false;
  };
  enum class Pasada { Conectar, Desconectar };
  void Pasa(Pasada p);
  void Libera(Sesion& s);
  int Conecta(Sesion& s, int estacion);
  void PonStatusEstacion(int estacion, const QString& texto);

  Pasada pasada_ = Pasada::Conectar;
  std::map<int, Sesion> sesiones_;
};

}  // namespace tornix::monitor
