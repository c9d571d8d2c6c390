/*
 * Builds the frame's controls, wires them to the handlers of its parts and decides which buttons
 * can be used at a given moment. That decision rests on shared flags: BotonesConexion looks at the
 * link and at isIFace, BloqueaSeleccion adds a running enrollment, and Ocupado switches the
 * buttons off during work and later restores them from those flags. The controls have to exist
 * before the wiring or a button method runs. The grid is reloaded at creation, when users change
 * elsewhere and when the tab is shown again.
 */
#include "Enroll.h"

#include "BaseDatos.h"
#include "Foto.h"
#include "Navegador.h"
#include "terminales/TerminalEnroll.h"
#include "shared/widgets/GridKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

using namespace textos_enroll;

namespace {
// Built on first use, so a registration made during static initialisation of another file still
// finds a constructed table.
QHash<TfraEnroll::Selector, TfraEnroll::FabricaSelector>& selectores() {
  static QHash<TfraEnroll::Selector, TfraEnroll::FabricaSelector> s;
  return s;
}
}  // namespace

// Surrounding spaces are accepted but trailing text is not: " 12 " gives 12, while "12a" or a
// number too large for an int gives 0.
int textos_enroll::Entero(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Registering the same selector again replaces its earlier factory.
void TfraEnroll::RegistraSelector(Selector s, FabricaSelector fabrica) { selectores().insert(s, std::move(fabrica)); }

bool TfraEnroll::HaySelector(Selector s) { return selectores().contains(s); }

// constFind leaves the table untouched on a miss. operator[] would insert an empty factory, and
// HaySelector would then answer true.
QDialog* TfraEnroll::CreaSelector(Selector s, QWidget* boton) {
  const auto it = selectores().constFind(s);
  return it == selectores().constEnd() ? nullptr : (*it)(this, boton);
}

TfraEnroll::TfraEnroll(QWidget* parent)
    : QWidget(parent),
      EnrollPersona(this),
      EnrollBiometria(this),
      conexion_(QStringLiteral("Enroll")),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Enroll"))) {
  setObjectName(QStringLiteral("fraEnroll"));
  // Captures its own copy of enlace_ and not the frame, so closing the link does not go through
  // the frame's members.
  trabajo_->AlTerminarHilo([e = enlace_] { e->Cierra(); });
  // Conecta dereferences the buttons and the grid's selection model, so the controls must be
  // created first.
  CreaControles();
  Conecta();

  // Creation.
  lblEstacion->clear();
  lblModelo->clear();
  lblIP->clear();
  lblID->clear();
  lblClaveDepartamento->clear();
  lblDescripcionDepartamento->clear();
  LimpiaPerfiles();
  isIFace = false;
  NumZH = 1;
  // The grid fills once its read on the worker comes back.
  if (ConnectDB()) RecargaUsuarios(true);
  if (const auto ini = enrol::LeeDefaultDeviceEnroll()) {
    Estacion = ini->estacion;
    IP = ini->ip;
    Modelo = ini->modelo;
    Serial = ini->serial;
    // A stored station is brought in only with a positive number and a non-empty IP; otherwise the
    // values are kept in the fields and nothing is looked up.
    if (Estacion > 0 && !IP.isEmpty()) TraeEstacion(Estacion);
  }
  isConnectedTerminal = false;
  bEditing = false;
  BotonesConexion(false);
  pcPersona->setCurrentIndex(0);
  connect(&AvisoUsuarios::Instancia(), &AvisoUsuarios::Cambiaron, this, [this] { RecargaUsuarios(); });
}

// The order matters: the link is closed while the worker still exists, and the worker ends while
// the frame's members, which its queued tasks reach through this, are still alive. The window's
// own connection goes last.
TfraEnroll::~TfraEnroll() {
  CierraTerminal();
  trabajo_.reset();  // after the terminal is released
  conexion_.cierra();
}

bool TfraEnroll::Corriendo() const { return trabajo_->Corriendo() || escrituras_ > 0 || Recargas() > 0; }

// The first show is skipped because the constructor has already asked for the rows. Spontaneous
// events, such as restoring a minimised window, are skipped too, since they do not mean a return
// to the tab.
void TfraEnroll::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Users another window wrote meanwhile show when the tab is back.
  if (mostrado_ && !e->spontaneous()) RecargaUsuarios();
  mostrado_ = true;
}

// The log receives the raw error. The status line puts the unreachable-server message in front of
// it when the connection was lost.
void TfraEnroll::FallaDB(const QString& que, const QString& error) {
  Bitacora(kEnroll, que + QStringLiteral("|Error: "), error);
  Status(que + QStringLiteral(": ") +
         (EsConexionPerdida(error) ? kMsgServidorInalcanzable + QStringLiteral(". Detalle: ") + error : error));
}

// pnlMensaje is null until the main window lends it; the signal carries the text in either case.
void TfraEnroll::Status(const QString& texto) {
  if (pnlMensaje) pnlMensaje->setText(texto);
  emit Mensaje(texto);
}

void TfraEnroll::CreaControles() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(4, 4, 4, 4);
  raiz->addLayout(CreaEstacion(this));

  auto* division = new QSplitter(Qt::Horizontal, this);
  gcUsuarios = new GridKit;
  gcUsuarios->setObjectName(QStringLiteral("gcUsuarios"));
  gcUsuarios->setModel(modelo_);
  pcPersona = new QTabWidget(division);
  pcPersona->setObjectName(QStringLiteral("pcPersona"));
  pcPersona->addTab(CreaDatos(), QStringLiteral("Datos"));
  pcPersona->addTab(CreaHuellas(), QStringLiteral("Huellas"));
  pcPersona->addTab(CreaRostro(), QStringLiteral("Rostro (Template)"));
  pcPersona->addTab(CreaPerfilPersonal(), QStringLiteral("Perfil de Accesp Personal"));
  pcPersona->addTab(CreaPerfilGrupo(), QStringLiteral("Perfil de Acceso por Grupo"));
  // CreaFoto puts the background on imgFotoDatos, which it does not create, so it has to run after
  // the code that does.
  pcPersona->addTab(CreaFoto(), QStringLiteral("Foto"));
  auto* izquierda = new QWidget(division);
  auto* vi = new QVBoxLayout(izquierda);
  vi->setContentsMargins(0, 0, 0, 0);
  vi->addWidget(gcUsuarios, 1);
  vi->addWidget(NavegadorRegistros(gcUsuarios, izquierda));
  // Both widgets entered the splitter when they were created with it as parent, pcPersona first.
  // Adding them again moves them, leaving the grid at index 0 and the tabs at 1, the indexes the
  // stretch factors below use.
  division->addWidget(izquierda);
  division->addWidget(pcPersona);
  division->setStretchFactor(0, 2);
  division->setStretchFactor(1, 3);
  pcPersona->setUsesScrollButtons(true);
  gcUsuarios->setMinimumWidth(200);
  raiz->addWidget(division, 1);
}

bool TfraEnroll::ConnectDB() {
  conectadoDB_ = ConectaDB(conexion_, kTornixEnroll, this);
  return conectadoDB_;
}

// Disconnect stays enabled without a link. The face buttons need both a link and a terminal with
// isIFace set.
void TfraEnroll::BotonesConexion(bool conectado) {
  btnConectar->setEnabled(!conectado);
  btnDesconectar->setEnabled(true);
  for (QPushButton* b : {btnIniciaEnroll, btnCancelarEnroll, btnEscribeTerminal, btnLeeTerminal, btnSuprimeTerminal,
                         btnSuprimeHuellaTerminal})
    b->setEnabled(conectado);
  for (QPushButton* b : {btnEscribeRostroTerminal, btnLeeRostroTerminal, btnSuprimeRostroTerminal})
    b->setEnabled(conectado && isIFace);
}

// Disables at once but re-enables conditionally, rebuilding the buttons from the current flags and
// not from what was enabled before.
void TfraEnroll::Ocupado(bool ocupado) {
  if (ocupado) {
    setCursor(Qt::BusyCursor);
    for (QPushButton* b : {btnConectar, btnDesconectar, btnIniciaEnroll, btnCancelarEnroll, btnEscribeTerminal,
                           btnLeeTerminal, btnSuprimeTerminal, btnSuprimeHuellaTerminal, btnEscribeRostroTerminal,
                           btnLeeRostroTerminal, btnSuprimeRostroTerminal, btnSeleccionaEstaciones, btnGuardar})
      b->setEnabled(false);
    return;
  }
  // Busy until the database writes sent to the worker are in as well.
  if (escrituras_ > 0) return;
  // Reached when no write is pending. With two writes queued, the first outcome lowers escrituras_
  // from 2 to 1 and returns above; the second brings it to 0 and the buttons come back.
  unsetCursor();
  btnGuardar->setEnabled(true);
  btnSeleccionaEstaciones->setEnabled(!enrolando_);
  BotonesConexion(isConnectedTerminal);
  // BotonesConexion does not know about enrollment and has just enabled the terminal buttons, so
  // the block must be applied again after it.
  if (enrolando_) BloqueaSeleccion(true);
}

// Sets the flag as well as the controls. btnCancelarEnroll is left alone, so a running enrollment
// can still be cancelled.
void TfraEnroll::BloqueaSeleccion(bool bloquear) {
  enrolando_ = bloquear;
  gcUsuarios->setEnabled(!bloquear);
  cbDedos->setEnabled(!bloquear);
  imgManos->setEnabled(!bloquear);
  btnSeleccionaEstaciones->setEnabled(!bloquear);
  btnIniciaEnroll->setEnabled(isConnectedTerminal && !bloquear);
  // Nothing else goes to the terminal while it enrolls.
  for (QPushButton* b : {btnEscribeTerminal, btnLeeTerminal, btnSuprimeTerminal, btnSuprimeHuellaTerminal})
    b->setEnabled(isConnectedTerminal && !bloquear);
  for (QPushButton* b : {btnEscribeRostroTerminal, btnLeeRostroTerminal, btnSuprimeRostroTerminal})
    b->setEnabled(isConnectedTerminal && isIFace && !bloquear);
}

void TfraEnroll::Conecta() {
  auto clic = [this](QPushButton* b, auto manejador) { connect(b, &QPushButton::clicked, this, manejador); };
  // The station and the grid.
  clic(btnSeleccionaEstaciones, [this] { btnSeleccionaEstacionesClick(); });
  clic(btnConectar, [this] { btnConectarClick(); });
  clic(btnDesconectar, [this] { btnDesconectarClick(); });
  // Tied to the selection model the table has now. Setting another model on the table would create
  // a new selection model and lose this connection. While bEditing is set, moving through the rows
  // does not load a person.
  connect(gcUsuarios->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!bEditing) CargaPersona();
  });
  // "Datos"
  clic(btnGuardar, [this] { btnGuardarClick(); });
  connect(cbMostrar, &QCheckBox::clicked, this, [this] { cbMostrarClick(); });
  clic(btnSuprimeRFID, [this] { btnSuprimeRFIDClick(); });
  clic(btnSeleccionaDepartamento, [this] { AbreSelector(Selector::Departamento, btnSeleccionaDepartamento); });
  clic(btnEscribeTerminal, [this] { btnEscribeTerminalClick(); });
  clic(btnLeeTerminal, [this] { btnLeeTerminalClick(); });
  clic(btnSuprimeTerminal, [this] { btnSuprimeTerminalClick(); });
  // "Huellas"
  for (int d = 0; d < usuarios::kDedos; ++d)
    connect(shpDedo[d], &QAbstractButton::clicked, this, [this, d] { shpDedoClick(d); });
  // activated is emitted for a choice by the user and not for setCurrentIndex, so shpDedoClick can
  // move the combo without running cbDedosChange.
  connect(cbDedos, &QComboBox::activated, this, [this] { cbDedosChange(); });
  clic(btnSuprimeHuellaTerminal, [this] { btnSuprimeHuellaTerminalClick(); });
  clic(btnSuprimeHuellaDB, [this] { btnSuprimeHuellaDBClick(); });
  clic(btnIniciaEnroll, [this] { btnIniciaEnrollClick(); });
  clic(btnCancelarEnroll, [this] { btnCancelarEnrollClick(); });
  // "Rostro (Template)"
  clic(btnEscribeRostroTerminal, [this] { btnEscribeRostroTerminalClick(); });
  clic(btnLeeRostroTerminal, [this] { btnLeeRostroTerminalClick(); });
  clic(btnSuprimeRostroTerminal, [this] { btnSuprimeRostroTerminalClick(); });
  clic(btnSuprimeRostroDB, [this] { btnSuprimeRostroDBClick(); });
  clic(btnMostrarTemplate, [this] { btnMostrarTemplateClick(); });
  // The access profiles.
  for (int i = 0; i < 3; ++i) {
    const int n = i + 1;
    connect(edZH[i], &QLineEdit::returnPressed, this, [this, n] { EnterZH(n); });
    // NumZH tells which of the three zones is being picked, so it is set before the dialog opens.
    // The dialog is modal, so GuardaZH runs after the choice is made.
    clic(btnSeleccionaZH[i], [this, n, i] {
      NumZH = n;
      AbreSelector(Selector::ZonaHoraria, btnSeleccionaZH[i]);
      GuardaZH(n);
    });
  }
  clic(btnVerPerfilPersonal, [this] { btnVerPerfilPersonalClick(); });
  clic(btnPropagarPersonal, [this] { AbreSelector(Selector::PropagarPersonal, btnPropagarPersonal); });
  connect(edGrupo, &QLineEdit::returnPressed, this, [this] { EnterGrupo(); });
  clic(btnSeleccionaGrupo, [this] {
    NumZH = 1;
    AbreSelector(Selector::Grupo, btnSeleccionaGrupo);
    GuardaGrupo();
  });
  clic(btnVerPerfilGrupo, [this] { btnVerPerfilGrupoClick(); });
  clic(btnPropagarGrupo, [this] { AbreSelector(Selector::PropagarGrupo, btnPropagarGrupo); });
  // "Foto"
  for (int i = 0; i < 3; ++i) {
    const int n = i + 1;
    connect(imgFoto[i], &Foto::clic, this, [this, n] { imgFotoClick(n); });
    clic(btnCargaFoto[i], [this, n] { btnCargaFotoClick(n); });
  }
}

}  // namespace tornix::enroll
