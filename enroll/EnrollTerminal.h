#pragma once
// The terminal half of the enrollment frame: the station it enrolls from, the
// connection to that terminal with its enrollment and card events, and the
// focused person's data, templates and face moved between the database and the
// terminal. The terminal work is headless (EnlaceEnroll, PersonaTerminal) and
// runs on the frame's worker; a link found gone is shown as lost and opened
// again by the next operation. A part of TfraEnroll.

#include "ConexionTerminal.h"
#include "PersonaTerminal.h"
#include "terminales/CeldaBiometrica.h"
#include "terminales/widgets/SeleccionarEstaciones.h"

#include <QString>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace tornix::enroll {

class TfraEnroll;

class EnrollTerminal : public DestinoEnroll {
 public:
  void TraeEstacion(int estacion) override;
  void RegistraDefaultDeviceEnroll();

  // Whether an enrollment started here is waiting for its result.
  bool Enrolando() const { return enrolando_; }
  // The link to the terminal was found gone; the next operation opens it again.
  bool EnlacePerdido() const { return enlacePerdido_; }

  // Station and connection state.
  int Estacion = 0;
  QString IP, Modelo, Serial;
  QString ProductVersion, EngineVersion;
  double FirmwareVersion = 0;
  int ZKAlgoritmo = 0;
  bool isTFTMachine = false;
  bool isIFace = false;
  int CardFun = 0;
  bool isConnectedTerminal = false;
  bool GoodMuestra1 = false, GoodMuestra2 = false, GoodMuestra3 = false;
  int NumMuestra = 0;

  QPushButton* btnSeleccionaEstaciones;
  QLabel *lblEstacion, *lblModelo, *lblIP;
  QPushButton *btnConectar, *btnDesconectar;

  // Terminal operations on the worker, the terminal disabled around each; the
  // outcome shows on the status line.
  void EscribeDatosTerminal();
  void EscribeRostroTerminal();
  void SuprimeUsarioTerminal();
  void SuprimeHuellaTerminal();
  void SuprimeRostroTerminal();

  void btnSeleccionaEstacionesClick();
  void btnConectarClick();
  void btnDesconectarClick();
  void btnIniciaEnrollClick();
  void btnCancelarEnrollClick();
  void btnEscribeTerminalClick();
  void btnLeeTerminalClick();
  void btnSuprimeTerminalClick();
  void btnSuprimeHuellaTerminalClick();
  void btnEscribeRostroTerminalClick();
  void btnLeeRostroTerminalClick();
  void btnSuprimeRostroTerminalClick();

  // Terminal events.
  void CZKEMFingerFeature(int score);
  void CZKEMEnrollFingerEx(const QString& enrollNumber, int finger, int result, int length);
  void CZKEMEnrollFinger(int enrollNumber, int finger, int result, int length);
  void CZKEMHIDNum(quint32 cardNumber);

 protected:
  EnrollTerminal();
  ~EnrollTerminal() override = default;
  EnrollTerminal(const EnrollTerminal&) = delete;
  EnrollTerminal& operator=(const EnrollTerminal&) = delete;

  // The strip above the grid: the station, its facts and the connection buttons.
  QHBoxLayout* CreaEstacion(QWidget* padre);
  void CierraTerminal();
  void FinEnrolamiento(int resultado);
  // The terminal's facts into the frame's fields and labels.
  void AplicaHechos(const HechosTerminal& h);
  // On the worker, right after the link opened: the client's events to the frame.
  void Engancha(CZKEM& zk, const HechosTerminal& h);
  // Runs `op` on the worker with the link open (a link found gone is opened
  // again first), then `alTerminar` with its value on the window.
  template <class F, class G>
  void Opera(F op, G alTerminar);
  void MarcaPerdida(int codigo);
  void MuestraAvisos(const Avisos& a);
  // The rostro cell read from the terminal into the database and the grid.
  void GuardaRostroLeido(int id, const std::optional<QString>& rostro);
  celda::Encabezado Encabezado() const { return {Modelo, ProductVersion, Serial, EngineVersion}; }

  // The enrollment in progress: person and finger fixed at its start.
  bool enrolando_ = false;
  int enrolID_ = 0, enrolDedo_ = 0;
  bool enlacePerdido_ = false;
  // The link, used only on the worker; the frame's worker ends before it goes.
  std::shared_ptr<EnlaceEnroll> enlace_;

 private:
  TfraEnroll& fr();
  QWidget* ventana();
};

}  // namespace tornix::enroll
