#pragma once
// The enrollment frame: every terminal user in a grid and, for the focused
// person, the data, fingers, face, access profiles and photos; the connection to
// one terminal with its enrollment and card events, and the person's data,
// templates and face moved between the database and that terminal.
//
// The people are value rows (PersonaEnroll) shown through ModeloLista. The
// terminal half is headless (EnlaceEnroll, PersonaTerminal) and runs on the
// frame's worker: the window keeps answering while the terminal works, and a
// link found gone is shown as lost and opened again by the next operation.
//
// The pickers of time zones, groups and departments and the access propagation
// dialogs belong to other areas: they are registered with RegistraSelector and
// call back TraeZH, TraeGrupo and TraeDepartamento. A button without a
// registration is disabled.

#include "ConexionTerminal.h"
#include "Foto.h"
#include "MarcasDedos.h"
#include "PersonaEnroll.h"
#include "PersonaTerminal.h"
#include "UsuariosDB.h"
#include "shared/Conexion.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "shared/stations/SeleccionarEstaciones.h"
#include "shared/widgets/ModeloLista.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;

namespace tornix {
class GridKit;
class TrabajoTerminales;
}  // namespace tornix

namespace tornix::enroll {

class TfraEnroll : public QWidget, public DestinoEnroll {
  Q_OBJECT
 public:
  enum class Selector { ZonaHoraria, Grupo, Departamento, PropagarPersonal, PropagarGrupo };
  // A picker (mode "Enroll", target this frame) or propagation dialog, placed
  // below `boton`; the frame shows it modally and frees it.
  using FabricaSelector = std::function<QDialog*(TfraEnroll* frame, QWidget* boton)>;
  static void RegistraSelector(Selector s, FabricaSelector fabrica);

  explicit TfraEnroll(QWidget* parent = nullptr);
  ~TfraEnroll() override;

  // Called back by the pickers.
  void TraeZH(int claveZH);
  void TraeGrupo(int claveGrupo);
  void TraeDepartamento(int claveDepartamento);
  void TraeEstacion(int estacion) override;
  void RegistraDefaultDeviceEnroll();

  // The person in the ID label (0 when none).
  int IDActual() const;
  // The finger chosen in the drop-down.
  int DedoActual() const;
  // Whether an enrollment started here is waiting for its result.
  bool Enrolando() const { return enrolando_; }
  // A terminal operation (connecting included) is in progress on the worker,
  // or a database write is on its way there.
  bool Corriendo() const;
  // The link to the terminal was found gone; the next operation opens it again.
  bool EnlacePerdido() const { return enlacePerdido_; }
  // The grid's person at a source row.
  const PersonaEnroll& Persona(int fila) const { return modelo_->fila(fila); }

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

  // The person's cells (index = finger) and face cell.
  Celdas Template9, Template10;
  QString TemplateFace;
  bool GoodMuestra1 = false, GoodMuestra2 = false, GoodMuestra3 = false;
  int NumMuestra = 0;
  bool bEditing = false;
  // The person's stored password could not be read: an empty password box then
  // keeps it, in the database and on the terminal.
  bool passwordIlegible_ = false;
  int NumZH = 1;

  QLabel* pnlMensaje = nullptr;  // the status line, lent by the main window

  // Controls.
  QPushButton* btnSeleccionaEstaciones;
  QLabel *lblEstacion, *lblModelo, *lblIP;
  QPushButton *btnConectar, *btnDesconectar;
  GridKit* gcUsuarios;
  QTabWidget* pcPersona;
  // "Datos"
  QPushButton* btnGuardar;
  QLineEdit* edID;
  QLabel* lblID;
  QLineEdit *edNombre, *edPassword;
  QCheckBox* cbMostrar;
  QComboBox* cbRol;
  QLineEdit* edClaveDepartamento;
  QPushButton* btnSeleccionaDepartamento;
  QLabel *lblClaveDepartamento, *lblDescripcionDepartamento;
  QLineEdit* edRFID;
  QPushButton* btnSuprimeRFID;
  QCheckBox* cbModoLecturaRF;
  Foto* imgFotoDatos;
  QGroupBox* gbTerminal;
  QPushButton *btnEscribeTerminal, *btnLeeTerminal, *btnSuprimeTerminal, *btnPropagar;
  // "Huellas"
  QComboBox* cbDedos;
  QPushButton *btnSuprimeHuellaTerminal, *btnSuprimeHuellaDB, *btnIniciaEnroll, *btnCancelarEnroll;
  QWidget* imgManos;
  std::array<MarcaDedo*, usuarios::kDedos> shpDedo;
  QPlainTextEdit *memoInfo, *memoTemplate;
  // "Rostro (Template)"
  QPushButton *btnEscribeRostroTerminal, *btnLeeRostroTerminal, *btnSuprimeRostroTerminal, *btnSuprimeRostroDB;
  QPushButton* btnMostrarTemplate;
  QPlainTextEdit *memoInfoRostro, *memoTemplateRostro;
  // "Perfil de Accesp Personal"
  std::array<QLineEdit*, 3> edZH;
  std::array<QPushButton*, 3> btnSeleccionaZH;
  std::array<QLabel*, 3> lblClaveZH, lblDescripcionZH;
  QPushButton *btnVerPerfilPersonal, *btnPropagarPersonal;
  GridKit* gcPerfilPersonal;
  // "Perfil de Acceso por Grupo"
  QLineEdit* edGrupo;
  QPushButton* btnSeleccionaGrupo;
  QLabel *lblClaveGrupo, *lblDescripcionGrupo;
  std::array<QLabel*, 3> lblClaveZHGrupo, lblDescripcionZHGrupo;
  QPushButton *btnVerPerfilGrupo, *btnPropagarGrupo;
  GridKit* gcPerfilGrupo;
  // "Foto"
  std::array<Foto*, 3> imgFoto;
  std::array<QPushButton*, 3> btnCargaFoto;
  QLabel* pnlFotoActiva;
  Foto* imgFotoActiva;
  QMenu* pmFoto;

  // Grid statement and person loading.
  bool ConnectDB();
  bool OpenDataUsuarios();
  // The grid read again, the focus kept on the same person.
  void RecargaUsuarios();
  void CargaPersona();
  void TraeHuellas(int id);
  void TraeFoto(int id);
  void MuestraDedo();
  void MuestraRostro();

  // Terminal operations on the worker, the terminal disabled around each; the
  // outcome shows on the status line.
  void EscribeDatosTerminal();
  void EscribeRostroTerminal();
  void SuprimeUsarioTerminal();
  void SuprimeHuellaTerminal();
  void SuprimeRostroTerminal();

  // A photo from a JPEG file into slot n (1-3), as the load button does after
  // its dialog: shown, made active and stored once decoded.
  void CargaFoto(int n, const QString& archivo);
  // The photos asked for and not decoded yet (tests wait for 0).
  int FotosPendientes() const {
    return fotoAparte_[0].Pendientes() + fotoAparte_[1].Pendientes() + fotoAparte_[2].Pendientes();
  }

 public slots:
  void btnSeleccionaEstacionesClick();
  void btnConectarClick();
  void btnDesconectarClick();
  void btnGuardarClick();
  void btnIniciaEnrollClick();
  void btnCancelarEnrollClick();
  void btnEscribeTerminalClick();
  void btnLeeTerminalClick();
  void btnSuprimeTerminalClick();
  void btnSuprimeHuellaTerminalClick();
  void btnSuprimeHuellaDBClick();
  void btnEscribeRostroTerminalClick();
  void btnLeeRostroTerminalClick();
  void btnSuprimeRostroTerminalClick();
  void btnSuprimeRostroDBClick();
  void btnMostrarTemplateClick();
  void btnSuprimeRFIDClick();
  void btnVerPerfilPersonalClick();
  void btnVerPerfilGrupoClick();
  void cbMostrarClick();
  void cbDedosChange();
  void shpDedoClick(int dedo);
  void imgFotoClick(int n);
  void btnCargaFotoClick(int n);
  void mnuBorrarFotoClick();
  void mnuCopiarClick();
  void mnuGuardarComoClick();

  // Terminal events.
  void CZKEMFingerFeature(int score);
  void CZKEMEnrollFingerEx(const QString& enrollNumber, int finger, int result, int length);
  void CZKEMEnrollFinger(int enrollNumber, int finger, int result, int length);
  void CZKEMHIDNum(quint32 cardNumber);

 signals:
  // Every text the frame writes on its status line.
  void Mensaje(const QString& texto);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // A write the database refused: logged, and told on the status line in place of an earlier outcome.
  void FallaDB(const QString& que, const QString& error);
  void Status(const QString& texto);
  void CreaControles();
  QWidget* CreaDatos();
  QWidget* CreaHuellas();
  QWidget* CreaRostro();
  QWidget* CreaPerfilPersonal();
  QWidget* CreaPerfilGrupo();
  QWidget* CreaFoto();
  void LimpiaPerfiles();
  void BotonesConexion(bool conectado);
  void MarcasTodas(const QColor& c);
  void MarcasConTemplate();
  void RecargaHuellas();
  void FinEnrolamiento(int resultado);
  void BloqueaSeleccion(bool bloquear);
  void TerminaEnrolamiento();
  void EnterZH(int n);
  void EnterGrupo();
  void GuardaZH(int n);
  void GuardaGrupo();
  void AbreSelector(Selector s, QWidget* boton);
  void LlenaPerfil(GridKit* grid, QStandardItemModel* modelo, const std::array<int, 3>& claves);
  void PonFotoActiva(int n);
  // A decoded photo into slot n, and into the active ones when n is active.
  void MuestraFoto(int n, const QPixmap& p, const QByteArray& jpeg);
  int FilaFocal() const;
  // Changes the person of a row in the grid (no database write).
  void CambiaPersona(int fila, const std::function<void(PersonaEnroll&)>& cambio);
  void CierraTerminal();
  // The terminal's facts into the frame's fields and labels.
  void AplicaHechos(const HechosTerminal& h);
  // On the worker, right after the link opened: the client's events to the frame.
  void Engancha(CZKEM& zk, const HechosTerminal& h);
  // Runs `op` on the worker with the link open (a link found gone is opened
  // again first), then `alTerminar` with its value on the window.
  template <class F, class G>
  void Opera(F op, G alTerminar);
  // A database write of the frame on the worker, after what is already queued
  // there, on a connection of its own: `escribe(UsuariosDB&)`, then
  // `alTerminar` with its value on the window. Never refused; the terminal's
  // buttons and "Guardar" wait for it. A connection that does not open is told
  // as `que` failing, and `alTerminar` is not called.
  template <class F, class G>
  void EscribeDB(const QString& que, F escribe, G alTerminar);
  // The grid's row of person `id`; -1 when it is not listed.
  int FilaDe(int id) const;
  // Whether the user's record went in; else its failure is told as `que`
  // failing, or another workstation's save of it and the grid read again.
  bool RegistroEscrito(const QString& que, const Resultado<Vigencia>& r);
  void MarcaPerdida(int codigo);
  void Ocupado(bool ocupado);
  void MuestraAvisos(const Avisos& a);
  // The rostro cell read from the terminal into the database and the grid.
  void GuardaRostroLeido(int id, const std::optional<QString>& rostro);
  // Photos `fotos` (1-3) of person `id` and the employee's photo stored as
  // `jpeg`, or emptied when it is null; a refusal goes to the log.
  void EscribeFotos(int id, const QVector<int>& fotos, const QByteArray& jpeg);
  UsuariosDB db() const { return UsuariosDB(conexion_.db()); }
  celda::Encabezado Encabezado() const { return {Modelo, ProductVersion, Serial, EngineVersion}; }

  Conexion conexion_;
  bool conectadoDB_ = false;
  ModeloLista<PersonaEnroll>* modelo_;
  QStandardItemModel* perfilPersonal_;
  QStandardItemModel* perfilGrupo_;
  // The enrollment in progress: person and finger fixed at its start.
  bool enrolando_ = false;
  int enrolID_ = 0, enrolDedo_ = 0;
  bool enlacePerdido_ = false;
  bool mostrado_ = false;
  int escrituras_ = 0;  // database writes sent to the worker, their outcome not shown yet
  QPixmap fondo_;
  std::array<QByteArray, 3> jpeg_;  // the photos as stored
  int fotoActiva_ = 0;              // the slot shown as active, 0 when none
  std::array<imagenes::FotoAparte, 3> fotoAparte_{imagenes::FotoAparte(this, {}, "jpeg"),
                                                  imagenes::FotoAparte(this, {}, "jpeg"),
                                                  imagenes::FotoAparte(this, {}, "jpeg")};
  // The link, used only on the worker; the worker, declared after it, ends first.
  std::shared_ptr<EnlaceEnroll> enlace_;
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

}  // namespace tornix::enroll
