#include "Enroll.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "shared/widgets/EtiquetaRecortada.h"
#include "shared/stations/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/TerminalEnroll.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"
#include "shared/terminals/TrabajoTerminales.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {

const QString kEnroll = QStringLiteral("Enroll");
const QString kTornixEnroll = QStringLiteral("TornixEnroll");
const QString kTornixServer = QStringLiteral("Tornix Server");
const QString kTornix = QStringLiteral("Tornix");
const QString kCrLf = QStringLiteral("\r\n");
const QString kPasswordIlegible = QStringLiteral("No se pudo leer el password guardado del usuario; capture uno nuevo");

QHash<TfraEnroll::Selector, TfraEnroll::FabricaSelector>& selectores() {
  static QHash<TfraEnroll::Selector, TfraEnroll::FabricaSelector> s;
  return s;
}

// A label's whole number; 0 when empty or not a number.
int entero(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// A photo that could not be shown: the message follows "Error" directly.
void BitacoraFoto(int id, const QString& mensaje) {
  EscribeBitacora(LineaBitacora(kEnroll, QStringLiteral("Formato de foto no soportado. Use JPG|ID: %1|Error").arg(id)) +
                  mensaje);
}

// The grid's columns, in order.
QVector<ModeloLista<PersonaEnroll>::Columna> columnasPersonas() {
  using P = PersonaEnroll;
  return {{QStringLiteral("ID"), [](const P& p) { return QVariant(p.id); }},
          {QStringLiteral("Nombre"), [](const P& p) { return QVariant(p.nombre); }},
          // The stored password stays out of sight.
          {QStringLiteral("Password"), [](const P& p) { return QVariant(MascaraClave(p.password)); }},
          {QStringLiteral("RFID"), [](const P& p) { return QVariant(p.rfid); }},
          {QStringLiteral("Clave Rol"), [](const P& p) { return QVariant(p.rol); }},
          {QStringLiteral("Descripción Rol"), [](const P& p) { return QVariant(p.descripcionRol); }},
          {QStringLiteral("Clave Departamento"), [](const P& p) { return QVariant(p.departamento); }},
          {QStringLiteral("Descripción Departamento"), [](const P& p) { return QVariant(p.descripcionDepartamento); }},
          {QStringLiteral("Clave Grupo"), [](const P& p) { return QVariant(p.grupo); }},
          {QStringLiteral("Descripción Grupo"), [](const P& p) { return QVariant(p.descripcionGrupo); }},
          {QStringLiteral("Clave ZH1"), [](const P& p) { return QVariant(p.zonas[0]); }},
          {QStringLiteral("Clave ZH2"), [](const P& p) { return QVariant(p.zonas[1]); }},
          {QStringLiteral("Clave ZH3"), [](const P& p) { return QVariant(p.zonas[2]); }},
          {QStringLiteral("Template Rostro"), [](const P& p) { return QVariant(p.rostro); }}};
}

// A label's number where the terminal wants one: 1 when empty or not a number.
int numeroOUno(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 1;
}

// What a terminal operation of the frame brings back: its value, or why the
// link could not be opened again; whether it had to be opened again (with its
// facts) and whether it was lost meanwhile (with the client's code).
template <class T>
struct EnTerminal {
  std::optional<T> valor;
  QString falla;
  bool reabierto = false;
  HechosTerminal hechos;
  bool perdido = false;
  int codigo = 0;
};

}  // namespace

// ----------------------------------------------------------------- TfraEnroll

void TfraEnroll::RegistraSelector(Selector s, FabricaSelector fabrica) { selectores().insert(s, std::move(fabrica)); }

TfraEnroll::TfraEnroll(QWidget* parent)
    : QWidget(parent),
      conexion_(QStringLiteral("Enroll")),
      enlace_(std::make_shared<EnlaceEnroll>()),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Enroll"))) {
  setObjectName(QStringLiteral("fraEnroll"));
  fondo_ = FotoDeFondo();
  trabajo_->AlTerminarHilo([e = enlace_] { e->Cierra(); });
  modelo_ = new ModeloLista<PersonaEnroll>(columnasPersonas(), this);
  perfilPersonal_ = new QStandardItemModel(this);
  perfilGrupo_ = new QStandardItemModel(this);
  CreaControles();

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
  if (ConnectDB() && !OpenDataUsuarios())
    Bitacora(kTornixEnroll, QStringLiteral("Error al abrir la tabla de TSUsuarios"));
  if (const auto ini = enrol::LeeDefaultDeviceEnroll()) {
    Estacion = ini->estacion;
    IP = ini->ip;
    Modelo = ini->modelo;
    Serial = ini->serial;
    if (Estacion > 0 && !IP.isEmpty()) TraeEstacion(Estacion);
  }
  isConnectedTerminal = false;
  bEditing = false;
  BotonesConexion(false);
  pcPersona->setCurrentIndex(0);
  connect(&AvisoUsuarios::Instancia(), &AvisoUsuarios::Cambiaron, this, &TfraEnroll::RecargaUsuarios);
}

TfraEnroll::~TfraEnroll() {
  CierraTerminal();
  trabajo_.reset();  // after the terminal is released
  conexion_.cierra();
}

bool TfraEnroll::Corriendo() const { return trabajo_->Corriendo() || escrituras_ > 0; }

template <class F, class G>
void TfraEnroll::EscribeDB(const QString& que, F escribe, G alTerminar) {
  using T = std::decay_t<std::invoke_result_t<F&, UsuariosDB&>>;
  ++escrituras_;
  Ocupado(true);
  // The frame outlives its worker: the destructor ends the worker first.
  trabajo_->Envia([this, que, escribe = std::move(escribe), alTerminar = std::move(alTerminar)]() mutable {
    std::optional<T> hecho;
    QString falla;
    {
      Conexion c(QStringLiteral("EnrollEscritura"));
      const ResultadoConexion abierta = tornix::ConnectDB(c, kEnroll);
      if (abierta.ok()) {
        UsuariosDB db(c.db());
        hecho.emplace(escribe(db));
      } else {
        falla = kMsgConexionDB + QStringLiteral(": ") +
                (abierta.falla == ResultadoConexion::Conexion     ? abierta.error
                 : abierta.falla == ResultadoConexion::SinArchivo ? kMsgSinIni
                                                                  : kMsgConfigDB);
      }
    }
    QMetaObject::invokeMethod(
        this,
        [this, que, hecho = std::move(hecho), falla, alTerminar = std::move(alTerminar)]() mutable {
          --escrituras_;
          if (!trabajo_->Corriendo()) Ocupado(false);
          if (hecho)
            alTerminar(std::move(*hecho));
          else
            FallaDB(que, falla);
        },
        Qt::QueuedConnection);
  });
}

bool TfraEnroll::RegistroEscrito(const QString& que, const Resultado<Vigencia>& r) {
  if (!r) {
    FallaDB(que, r.error());
    return false;
  }
  if (*r == Vigencia::Escrita) return true;
  // Another workstation saved the user meanwhile: shown as it is now.
  mensajes::Advertencia(this, kTornixServer, kRegistroCambiado);
  RecargaUsuarios();
  return false;
}

int TfraEnroll::FilaDe(int id) const {
  for (int r = 0; r < modelo_->rowCount(); ++r)
    if (modelo_->fila(r).id == id) return r;
  return -1;
}

void TfraEnroll::CierraTerminal() {
  enrolando_ = false;
  enlacePerdido_ = false;
  isConnectedTerminal = false;
  trabajo_->Envia([e = enlace_] { e->Cierra(); });
}

void TfraEnroll::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Users another window wrote meanwhile show when the tab is back.
  if (mostrado_ && !e->spontaneous()) RecargaUsuarios();
  mostrado_ = true;
}

void TfraEnroll::FallaDB(const QString& que, const QString& error) {
  Bitacora(kEnroll, que + QStringLiteral("|Error: "), error);
  Status(que + QStringLiteral(": ") +
         (EsConexionPerdida(error) ? kMsgServidorInalcanzable + QStringLiteral(". Detalle: ") + error : error));
}

void TfraEnroll::Status(const QString& texto) {
  if (pnlMensaje) pnlMensaje->setText(texto);
  emit Mensaje(texto);
}

// ---- controls

void TfraEnroll::CreaControles() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(4, 4, 4, 4);
  auto* arriba = new QHBoxLayout;
  auto* lblEnrolarDesde = new QLabel(QStringLiteral("Enrolar desde"), this);
  lblEnrolarDesde->setObjectName(QStringLiteral("lblEnrolarDesde"));
  btnSeleccionaEstaciones = new QPushButton(QStringLiteral("..."), this);
  btnSeleccionaEstaciones->setObjectName(QStringLiteral("btnSeleccionaEstaciones"));
  btnSeleccionaEstaciones->setFixedWidth(28);
  lblEstacion = new QLabel(this);
  lblEstacion->setObjectName(QStringLiteral("lblEstacion"));
  lblEstacion->setMinimumWidth(30);
  lblModelo = new QLabel(this);
  lblModelo->setObjectName(QStringLiteral("lblModelo"));
  lblIP = new EtiquetaRecortada(this);
  lblIP->setObjectName(QStringLiteral("lblIP"));
  // The connection facts may be longer than the strip: the label gives way, ending
  // in "…" with the whole text in its tooltip.
  lblIP->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblIP->setMinimumWidth(120);
  btnConectar = new QPushButton(QStringLiteral("Conectar"), this);
  btnConectar->setObjectName(QStringLiteral("btnConectar"));
  btnDesconectar = new QPushButton(QStringLiteral("Desconectar"), this);
  btnDesconectar->setObjectName(QStringLiteral("btnDesconectar"));
  arriba->addWidget(lblEnrolarDesde);
  arriba->addWidget(btnSeleccionaEstaciones);
  arriba->addWidget(lblEstacion);
  arriba->addWidget(lblModelo);
  arriba->addWidget(lblIP, 1);
  arriba->addWidget(btnConectar);
  arriba->addWidget(btnDesconectar);
  raiz->addLayout(arriba);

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
  pcPersona->addTab(CreaFoto(), QStringLiteral("Foto"));
  auto* izquierda = new QWidget(division);
  auto* vi = new QVBoxLayout(izquierda);
  vi->setContentsMargins(0, 0, 0, 0);
  vi->addWidget(gcUsuarios, 1);
  vi->addWidget(NavegadorRegistros(gcUsuarios, izquierda));
  division->addWidget(izquierda);
  division->addWidget(pcPersona);
  division->setStretchFactor(0, 2);
  division->setStretchFactor(1, 3);
  pcPersona->setUsesScrollButtons(true);
  gcUsuarios->setMinimumWidth(200);
  raiz->addWidget(division, 1);

  connect(btnSeleccionaEstaciones, &QPushButton::clicked, this, &TfraEnroll::btnSeleccionaEstacionesClick);
  connect(btnConectar, &QPushButton::clicked, this, &TfraEnroll::btnConectarClick);
  connect(btnDesconectar, &QPushButton::clicked, this, &TfraEnroll::btnDesconectarClick);
  connect(gcUsuarios->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!bEditing) CargaPersona();
  });
}

QWidget* TfraEnroll::CreaDatos() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsDatos"));
  auto* g = new QGridLayout(w);
  auto nombre = [](QWidget* c, const char* n) {
    c->setObjectName(QString::fromLatin1(n));
    return c;
  };
  btnGuardar = new QPushButton(QStringLiteral("Guardar"));
  nombre(btnGuardar, "btnGuardar");
  edID = new QLineEdit;
  nombre(edID, "edID");
  edID->setValidator(new QIntValidator(0, 2147483647, edID));
  edID->setReadOnly(true);
  lblID = new QLabel;
  nombre(lblID, "lblID");
  edNombre = new QLineEdit;
  nombre(edNombre, "edNombre");
  edNombre->setMaxLength(100);
  edPassword = new QLineEdit;
  nombre(edPassword, "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  // Terminals keep passwords of up to eight characters.
  edPassword->setMaxLength(8);
  cbMostrar = new QCheckBox(QStringLiteral("Mostrar"));
  nombre(cbMostrar, "cbMostrar");
  cbRol = new QComboBox;
  nombre(cbRol, "cbRol");
  cbRol->addItems(usuarios::Roles());
  edClaveDepartamento = new QLineEdit;
  nombre(edClaveDepartamento, "edClaveDepartamento");
  edClaveDepartamento->setValidator(new QIntValidator(0, 32767, edClaveDepartamento));
  btnSeleccionaDepartamento = new QPushButton(QStringLiteral("..."));
  nombre(btnSeleccionaDepartamento, "btnSeleccionaDepartamento");
  btnSeleccionaDepartamento->setFixedWidth(28);
  lblClaveDepartamento = new QLabel;
  nombre(lblClaveDepartamento, "lblClaveDepartamento");
  lblDescripcionDepartamento = new QLabel;
  nombre(lblDescripcionDepartamento, "lblDescripcionDepartamento");
  edRFID = new QLineEdit;
  nombre(edRFID, "edRFID");
  edRFID->setReadOnly(true);
  btnSuprimeRFID = new QPushButton(QStringLiteral("X"));
  nombre(btnSuprimeRFID, "btnSuprimeRFID");
  btnSuprimeRFID->setFixedWidth(28);
  btnSuprimeRFID->setToolTip(QStringLiteral("Suprime de la DB el RFID"));
  cbModoLecturaRF = new QCheckBox(QStringLiteral("Modo de lectura de Tarjeta RF"));
  nombre(cbModoLecturaRF, "cbModoLecturaRF");
  cbModoLecturaRF->hide();
  imgFotoDatos = new Foto;
  nombre(imgFotoDatos, "imgFotoDatos");
  imgFotoDatos->setFixedSize(96, 120);
  gbTerminal = new QGroupBox(QStringLiteral("Terminal"));
  nombre(gbTerminal, "gbTerminal");
  auto* t = new QHBoxLayout(gbTerminal);
  btnEscribeTerminal = new QPushButton(QStringLiteral("Escribir"));
  nombre(btnEscribeTerminal, "btnEscribeTerminal");
  btnEscribeTerminal->setToolTip(
      QStringLiteral("Esta opción registra en la terminal la información de la DB, datos e información biométrica"));
  btnLeeTerminal = new QPushButton(QStringLiteral("Leer"));
  nombre(btnLeeTerminal, "btnLeeTerminal");
  btnLeeTerminal->setToolTip(
      QStringLiteral("Esta opción lee los datos y la información biométrica de la terminal y la registra en la DB"));
  btnSuprimeTerminal = new QPushButton(QStringLiteral("Suprimir"));
  nombre(btnSuprimeTerminal, "btnSuprimeTerminal");
  btnSuprimeTerminal->setToolTip(
      QStringLiteral("Esta opción suprime de la terminal la información de la DB, datos e información biométrica"));
  t->addWidget(btnEscribeTerminal);
  t->addWidget(btnLeeTerminal);
  t->addWidget(btnSuprimeTerminal);
  btnPropagar = new QPushButton(QStringLiteral("Propagar"));
  nombre(btnPropagar, "btnPropagar");

  int f = 0;
  g->addWidget(btnGuardar, f++, 0, 1, 2, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("ID")), f, 0);
  auto* idFila = new QHBoxLayout;
  idFila->addWidget(edID);
  idFila->addWidget(lblID);
  g->addLayout(idFila, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Nombre")), f, 0);
  g->addWidget(edNombre, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Password")), f, 0);
  auto* pw = new QHBoxLayout;
  pw->addWidget(edPassword);
  pw->addWidget(cbMostrar);
  g->addLayout(pw, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Rol")), f, 0);
  g->addWidget(cbRol, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Departamento")), f, 0);
  auto* dep = new QHBoxLayout;
  dep->addWidget(edClaveDepartamento);
  dep->addWidget(btnSeleccionaDepartamento);
  dep->addWidget(lblClaveDepartamento);
  dep->addWidget(lblDescripcionDepartamento, 1);
  g->addLayout(dep, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("RFID")), f, 0);
  auto* rf = new QHBoxLayout;
  rf->addWidget(edRFID);
  rf->addWidget(btnSuprimeRFID);
  g->addLayout(rf, f++, 1);
  g->addWidget(cbModoLecturaRF, f++, 1);
  g->addWidget(gbTerminal, f, 0, 1, 2);
  g->addWidget(imgFotoDatos, 1, 2, 6, 1, Qt::AlignTop);
  g->addWidget(btnPropagar, f++, 2);
  g->setRowStretch(f, 1);

  connect(btnGuardar, &QPushButton::clicked, this, &TfraEnroll::btnGuardarClick);
  connect(cbMostrar, &QCheckBox::clicked, this, &TfraEnroll::cbMostrarClick);
  connect(btnSuprimeRFID, &QPushButton::clicked, this, &TfraEnroll::btnSuprimeRFIDClick);
  connect(btnSeleccionaDepartamento, &QPushButton::clicked, this,
          [this] { AbreSelector(Selector::Departamento, btnSeleccionaDepartamento); });
  connect(btnEscribeTerminal, &QPushButton::clicked, this, &TfraEnroll::btnEscribeTerminalClick);
  connect(btnLeeTerminal, &QPushButton::clicked, this, &TfraEnroll::btnLeeTerminalClick);
  connect(btnSuprimeTerminal, &QPushButton::clicked, this, &TfraEnroll::btnSuprimeTerminalClick);
  btnSeleccionaDepartamento->setEnabled(selectores().contains(Selector::Departamento));
  return w;
}

QWidget* TfraEnroll::CreaHuellas() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsHuellas"));
  auto* v = new QVBoxLayout(w);
  auto* barra = new QHBoxLayout;
  cbDedos = new QComboBox;
  cbDedos->setObjectName(QStringLiteral("cbDedos"));
  cbDedos->addItems(usuarios::NombresDedos());
  cbDedos->setCurrentIndex(1);
  btnSuprimeHuellaTerminal = new QPushButton(QStringLiteral("Suprimir de la Terminal"));
  btnSuprimeHuellaTerminal->setObjectName(QStringLiteral("btnSuprimeHuellaTerminal"));
  btnSuprimeHuellaTerminal->setToolTip(QStringLiteral("Suprime el Template de Huella seleccionada de la Terminal "));
  btnSuprimeHuellaDB = new QPushButton(QStringLiteral("Suprimir de la DB"));
  btnSuprimeHuellaDB->setObjectName(QStringLiteral("btnSuprimeHuellaDB"));
  btnIniciaEnroll = new QPushButton(QStringLiteral("Iniciar enroll"));
  btnIniciaEnroll->setObjectName(QStringLiteral("btnIniciaEnroll"));
  btnCancelarEnroll = new QPushButton(QStringLiteral("Cancelar"));
  btnCancelarEnroll->setObjectName(QStringLiteral("btnCancelarEnroll"));
  barra->addWidget(cbDedos, 1);
  barra->addWidget(btnSuprimeHuellaTerminal);
  barra->addWidget(btnSuprimeHuellaDB);
  v->addLayout(barra);
  auto* barra2 = new QHBoxLayout;
  barra2->addStretch(1);
  barra2->addWidget(btnIniciaEnroll);
  barra2->addWidget(btnCancelarEnroll);
  v->addLayout(barra2);
  imgManos = new Manos(w);
  imgManos->setObjectName(QStringLiteral("imgManos"));
  for (int d = 0; d < usuarios::kDedos; ++d) {
    shpDedo[d] = new MarcaDedo(d, imgManos);
    connect(shpDedo[d], &QAbstractButton::clicked, this, [this, d] { shpDedoClick(d); });
  }
  v->addWidget(imgManos, 1);
  auto* textos = new QHBoxLayout;
  auto* info = new QVBoxLayout;
  info->addWidget(new QLabel(QStringLiteral("Info:")));
  memoInfo = new QPlainTextEdit;
  memoInfo->setObjectName(QStringLiteral("memoInfo"));
  memoInfo->setReadOnly(true);
  info->addWidget(memoInfo);
  auto* tmp = new QVBoxLayout;
  tmp->addWidget(new QLabel(QStringLiteral("Template:")));
  memoTemplate = new QPlainTextEdit;
  memoTemplate->setObjectName(QStringLiteral("memoTemplate"));
  memoTemplate->setReadOnly(true);
  tmp->addWidget(memoTemplate);
  textos->addLayout(info);
  textos->addLayout(tmp);
  v->addLayout(textos);
  MarcasTodas(kColorDedoLibre);
  shpDedo[1]->PonColor(kColorDedoConHuella);

  connect(cbDedos, &QComboBox::activated, this, &TfraEnroll::cbDedosChange);
  connect(btnSuprimeHuellaTerminal, &QPushButton::clicked, this, &TfraEnroll::btnSuprimeHuellaTerminalClick);
  connect(btnSuprimeHuellaDB, &QPushButton::clicked, this, &TfraEnroll::btnSuprimeHuellaDBClick);
  connect(btnIniciaEnroll, &QPushButton::clicked, this, &TfraEnroll::btnIniciaEnrollClick);
  connect(btnCancelarEnroll, &QPushButton::clicked, this, &TfraEnroll::btnCancelarEnrollClick);
  return w;
}

QWidget* TfraEnroll::CreaRostro() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsRostro"));
  auto* v = new QVBoxLayout(w);
  auto* barra = new QHBoxLayout;
  btnEscribeRostroTerminal = new QPushButton(QStringLiteral("Escribir en la Terminal"));
  btnEscribeRostroTerminal->setObjectName(QStringLiteral("btnEscribeRostroTerminal"));
  btnEscribeRostroTerminal->setToolTip(QStringLiteral("Escribe el Template de Rostro de la DB en la Terminal"));
  btnLeeRostroTerminal = new QPushButton(QStringLiteral("Leer de la Terminal"));
  btnLeeRostroTerminal->setObjectName(QStringLiteral("btnLeeRostroTerminal"));
  btnSuprimeRostroTerminal = new QPushButton(QStringLiteral("Suprimir de la Terminal"));
  btnSuprimeRostroTerminal->setObjectName(QStringLiteral("btnSuprimeRostroTerminal"));
  btnSuprimeRostroDB = new QPushButton(QStringLiteral("Suprimir de la DB"));
  btnSuprimeRostroDB->setObjectName(QStringLiteral("btnSuprimeRostroDB"));
  btnMostrarTemplate = new QPushButton(QStringLiteral("Mostrar Template completo"));
  btnMostrarTemplate->setObjectName(QStringLiteral("btnMostrarTemplate"));
  for (QPushButton* b : {btnEscribeRostroTerminal, btnLeeRostroTerminal, btnSuprimeRostroTerminal}) barra->addWidget(b);
  barra->addStretch(1);
  v->addLayout(barra);
  auto* otra = new QHBoxLayout;
  otra->addWidget(btnSuprimeRostroDB);
  otra->addWidget(btnMostrarTemplate);
  otra->addStretch(1);
  v->addLayout(otra);
  memoInfoRostro = new QPlainTextEdit;
  memoInfoRostro->setObjectName(QStringLiteral("memoInfoRostro"));
  memoInfoRostro->setReadOnly(true);
  memoInfoRostro->setMaximumHeight(110);
  memoTemplateRostro = new QPlainTextEdit;
  memoTemplateRostro->setObjectName(QStringLiteral("memoTemplateRostro"));
  memoTemplateRostro->setReadOnly(true);
  v->addWidget(memoInfoRostro);
  v->addWidget(memoTemplateRostro, 1);
  btnSuprimeRostroTerminal->setEnabled(false);

  connect(btnEscribeRostroTerminal, &QPushButton::clicked, this, &TfraEnroll::btnEscribeRostroTerminalClick);
  connect(btnLeeRostroTerminal, &QPushButton::clicked, this, &TfraEnroll::btnLeeRostroTerminalClick);
  connect(btnSuprimeRostroTerminal, &QPushButton::clicked, this, &TfraEnroll::btnSuprimeRostroTerminalClick);
  connect(btnSuprimeRostroDB, &QPushButton::clicked, this, &TfraEnroll::btnSuprimeRostroDBClick);
  connect(btnMostrarTemplate, &QPushButton::clicked, this, &TfraEnroll::btnMostrarTemplateClick);
  return w;
}

QWidget* TfraEnroll::CreaPerfilPersonal() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsPerfilPersonal"));
  auto* v = new QVBoxLayout(w);
  auto* g = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    const int n = i + 1;
    edZH[i] = new QLineEdit;
    edZH[i]->setObjectName(QStringLiteral("edZH%1").arg(n));
    edZH[i]->setValidator(new QIntValidator(0, 2147483647, edZH[i]));
    edZH[i]->setMaximumWidth(70);
    btnSeleccionaZH[i] = new QPushButton(QStringLiteral("..."));
    btnSeleccionaZH[i]->setObjectName(QStringLiteral("btnSeleccionaZH%1").arg(n));
    btnSeleccionaZH[i]->setFixedWidth(28);
    btnSeleccionaZH[i]->setEnabled(selectores().contains(Selector::ZonaHoraria));
    lblClaveZH[i] = new QLabel;
    lblClaveZH[i]->setObjectName(QStringLiteral("lblClaveZH%1").arg(n));
    lblClaveZH[i]->setMinimumWidth(30);
    lblDescripcionZH[i] = new QLabel;
    lblDescripcionZH[i]->setObjectName(QStringLiteral("lblDescripcionZH%1").arg(n));
    g->addWidget(new QLabel(QStringLiteral("Zona Horaria %1").arg(n)), i, 0);
    g->addWidget(edZH[i], i, 1);
    g->addWidget(btnSeleccionaZH[i], i, 2);
    g->addWidget(lblClaveZH[i], i, 3);
    g->addWidget(lblDescripcionZH[i], i, 4);
    g->setColumnStretch(4, 1);
    connect(edZH[i], &QLineEdit::returnPressed, this, [this, n] { EnterZH(n); });
    connect(btnSeleccionaZH[i], &QPushButton::clicked, this, [this, n, i] {
      NumZH = n;
      AbreSelector(Selector::ZonaHoraria, btnSeleccionaZH[i]);
      GuardaZH(n);
    });
  }
  v->addLayout(g);
  auto* barra = new QHBoxLayout;
  btnVerPerfilPersonal = new QPushButton(QStringLiteral("Ver Perfil de Acceso Personal"));
  btnVerPerfilPersonal->setObjectName(QStringLiteral("btnVerPerfilPersonal"));
  btnPropagarPersonal = new QPushButton(QStringLiteral("Propagar"));
  btnPropagarPersonal->setObjectName(QStringLiteral("btnPropagarPersonal"));
  btnPropagarPersonal->setEnabled(selectores().contains(Selector::PropagarPersonal));
  barra->addWidget(btnVerPerfilPersonal);
  barra->addWidget(btnPropagarPersonal);
  barra->addStretch(1);
  v->addLayout(barra);
  gcPerfilPersonal = new GridKit;
  gcPerfilPersonal->setObjectName(QStringLiteral("gcPerfilPersonal"));
  gcPerfilPersonal->setModel(perfilPersonal_);
  v->addWidget(gcPerfilPersonal, 1);
  connect(btnVerPerfilPersonal, &QPushButton::clicked, this, &TfraEnroll::btnVerPerfilPersonalClick);
  connect(btnPropagarPersonal, &QPushButton::clicked, this,
          [this] { AbreSelector(Selector::PropagarPersonal, btnPropagarPersonal); });
  return w;
}

QWidget* TfraEnroll::CreaPerfilGrupo() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsPerfilGrupo"));
  auto* v = new QVBoxLayout(w);
  auto* g = new QGridLayout;
  edGrupo = new QLineEdit;
  edGrupo->setObjectName(QStringLiteral("edGrupo"));
  edGrupo->setValidator(new QIntValidator(0, 2147483647, edGrupo));
  edGrupo->setMaximumWidth(70);
  btnSeleccionaGrupo = new QPushButton(QStringLiteral("..."));
  btnSeleccionaGrupo->setObjectName(QStringLiteral("btnSeleccionaGrupo"));
  btnSeleccionaGrupo->setFixedWidth(28);
  btnSeleccionaGrupo->setEnabled(selectores().contains(Selector::Grupo));
  lblClaveGrupo = new QLabel;
  lblClaveGrupo->setObjectName(QStringLiteral("lblClaveGrupo"));
  lblClaveGrupo->setMinimumWidth(30);
  lblDescripcionGrupo = new QLabel;
  lblDescripcionGrupo->setObjectName(QStringLiteral("lblDescripcionGrupo"));
  g->addWidget(new QLabel(QStringLiteral("Grupo")), 0, 0);
  g->addWidget(edGrupo, 0, 1);
  g->addWidget(btnSeleccionaGrupo, 0, 2);
  g->addWidget(lblClaveGrupo, 0, 3);
  g->addWidget(lblDescripcionGrupo, 0, 4);
  for (int i = 0; i < 3; ++i) {
    lblClaveZHGrupo[i] = new QLabel;
    lblClaveZHGrupo[i]->setObjectName(QStringLiteral("lblClaveZHGrupo%1").arg(i + 1));
    lblDescripcionZHGrupo[i] = new QLabel;
    lblDescripcionZHGrupo[i]->setObjectName(QStringLiteral("lblDescripcionZHGrupo%1").arg(i + 1));
    g->addWidget(new QLabel(QStringLiteral("Zona Horaria %1").arg(i + 1)), i + 1, 0);
    g->addWidget(lblClaveZHGrupo[i], i + 1, 3);
    g->addWidget(lblDescripcionZHGrupo[i], i + 1, 4);
  }
  g->setColumnStretch(4, 1);
  v->addLayout(g);
  auto* barra = new QHBoxLayout;
  btnVerPerfilGrupo = new QPushButton(QStringLiteral("Ver Perfil de Acceso Personal"));
  btnVerPerfilGrupo->setObjectName(QStringLiteral("btnVerPerfilGrupo"));
  btnPropagarGrupo = new QPushButton(QStringLiteral("Propagar"));
  btnPropagarGrupo->setObjectName(QStringLiteral("btnPropagarGrupo"));
  btnPropagarGrupo->setEnabled(selectores().contains(Selector::PropagarGrupo));
  barra->addWidget(btnVerPerfilGrupo);
  barra->addWidget(btnPropagarGrupo);
  barra->addStretch(1);
  v->addLayout(barra);
  gcPerfilGrupo = new GridKit;
  gcPerfilGrupo->setObjectName(QStringLiteral("gcPerfilGrupo"));
  gcPerfilGrupo->setModel(perfilGrupo_);
  v->addWidget(gcPerfilGrupo, 1);
  connect(edGrupo, &QLineEdit::returnPressed, this, &TfraEnroll::EnterGrupo);
  connect(btnSeleccionaGrupo, &QPushButton::clicked, this, [this] {
    NumZH = 1;
    AbreSelector(Selector::Grupo, btnSeleccionaGrupo);
    GuardaGrupo();
  });
  connect(btnVerPerfilGrupo, &QPushButton::clicked, this, &TfraEnroll::btnVerPerfilGrupoClick);
  connect(btnPropagarGrupo, &QPushButton::clicked, this,
          [this] { AbreSelector(Selector::PropagarGrupo, btnPropagarGrupo); });
  return w;
}

QWidget* TfraEnroll::CreaFoto() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsFoto"));
  auto* h = new QHBoxLayout(w);
  auto* miniaturas = new QVBoxLayout;
  for (int i = 0; i < 3; ++i) {
    const int n = i + 1;
    auto* fila = new QHBoxLayout;
    imgFoto[i] = new Foto;
    imgFoto[i]->setObjectName(QStringLiteral("imgFoto%1").arg(n));
    imgFoto[i]->setFixedSize(72, 90);
    imgFoto[i]->setCursor(Qt::PointingHandCursor);
    imgFoto[i]->PonImagen(fondo_);
    btnCargaFoto[i] = new QPushButton(QStringLiteral("..."));
    btnCargaFoto[i]->setObjectName(QStringLiteral("btnCargaFoto%1").arg(n));
    btnCargaFoto[i]->setFixedWidth(28);
    fila->addWidget(imgFoto[i]);
    fila->addWidget(btnCargaFoto[i], 0, Qt::AlignTop);
    miniaturas->addLayout(fila);
    connect(imgFoto[i], &Foto::clic, this, [this, n] { imgFotoClick(n); });
    connect(btnCargaFoto[i], &QPushButton::clicked, this, [this, n] { btnCargaFotoClick(n); });
  }
  miniaturas->addStretch(1);
  h->addLayout(miniaturas);
  auto* activa = new QVBoxLayout;
  pnlFotoActiva = new QLabel(QStringLiteral("Foto Activa: 1"));
  pnlFotoActiva->setObjectName(QStringLiteral("pnlFotoActiva"));
  pnlFotoActiva->setAlignment(Qt::AlignCenter);
  pnlFotoActiva->setFrameShape(QFrame::Panel);
  imgFotoActiva = new Foto;
  imgFotoActiva->setObjectName(QStringLiteral("imgFotoActiva"));
  imgFotoActiva->PonImagen(fondo_);
  imgFotoActiva->setContextMenuPolicy(Qt::CustomContextMenu);
  activa->addWidget(pnlFotoActiva);
  activa->addWidget(imgFotoActiva, 1);
  h->addLayout(activa, 1);
  imgFotoDatos->PonImagen(fondo_);

  pmFoto = new QMenu(this);
  pmFoto->setObjectName(QStringLiteral("pmFoto"));
  auto marca = [this](const char* caption, const char* n, bool Foto::*campo) {
    QAction* a = pmFoto->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(n));
    a->setCheckable(true);
    a->setChecked(imgFotoActiva->*campo);
    connect(a, &QAction::toggled, this, [this, campo](bool si) {
      imgFotoActiva->*campo = si;
      imgFotoActiva->Repinta();
    });
  };
  marca("Estirar", "mnuEstirar", &Foto::estirar);
  marca("Centrar", "mnuCentrar", &Foto::centrar);
  marca("Proporcional", "mnuProporcional", &Foto::proporcional);
  marca("Tamaño automático", "mnuTamanoAutomatico", &Foto::autoTamano);
  pmFoto->addSeparator();
  QAction* copiar = pmFoto->addAction(QStringLiteral("Copiar"));
  copiar->setObjectName(QStringLiteral("mnuCopiar"));
  copiar->setShortcut(QKeySequence::Copy);
  connect(copiar, &QAction::triggered, this, &TfraEnroll::mnuCopiarClick);
  QAction* guardar = pmFoto->addAction(QStringLiteral("Guardar como..."));
  guardar->setObjectName(QStringLiteral("mnuGuardarComo"));
  connect(guardar, &QAction::triggered, this, &TfraEnroll::mnuGuardarComoClick);
  QAction* borrar = pmFoto->addAction(QStringLiteral("Borrar Foto"));
  borrar->setObjectName(QStringLiteral("mnuBorrarFoto"));
  connect(borrar, &QAction::triggered, this, &TfraEnroll::mnuBorrarFotoClick);
  connect(imgFotoActiva, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmFoto->popup(imgFotoActiva->mapToGlobal(p)); });
  return w;
}

// ---- database, grid and person

bool TfraEnroll::ConnectDB() {
  conectadoDB_ = ConectaDB(conexion_, kTornixEnroll, this);
  return conectadoDB_;
}

bool TfraEnroll::OpenDataUsuarios() {
  const auto r = LeePersonas(conexion_.db());
  if (!r) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla|Error: "), r.error());
    return false;
  }
  bEditing = true;
  modelo_->ponFilas(*r);
  bEditing = false;
  gcUsuarios->tabla()->resizeColumnsToContents();
  EnfocaPrimeraFila(gcUsuarios);
  CargaPersona();
  return true;
}

void TfraEnroll::RecargaUsuarios() {
  if (!conectadoDB_ || enrolando_) return;
  const int id = IDActual();
  const auto r = LeePersonas(conexion_.db());
  if (!r) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla|Error: "), r.error());
    return;
  }
  bEditing = true;
  modelo_->ponFilas(*r);
  bEditing = false;
  gcUsuarios->tabla()->resizeColumnsToContents();
  QAbstractItemModel* vista = gcUsuarios->tabla()->model();
  bool enfocada = false;
  for (int v = 0; v < vista->rowCount() && !enfocada; ++v) {
    const QModelIndex i = vista->index(v, 0);
    const int f = gcUsuarios->filaFuente(i);
    if (f >= 0 && modelo_->fila(f).id == id) {
      bEditing = true;
      gcUsuarios->tabla()->setCurrentIndex(i);
      bEditing = false;
      enfocada = true;
    }
  }
  if (!enfocada) EnfocaPrimeraFila(gcUsuarios);
  CargaPersona();
}

int TfraEnroll::FilaFocal() const {
  const int f = gcUsuarios->filaActual();
  if (f >= 0) return f;
  return modelo_->rowCount() > 0 ? 0 : -1;
}

void TfraEnroll::CambiaPersona(int fila, const std::function<void(PersonaEnroll&)>& cambio) {
  if (fila < 0 || fila >= modelo_->rowCount()) return;
  PersonaEnroll p = modelo_->fila(fila);
  cambio(p);
  bEditing = true;
  modelo_->cambiaFila(fila, std::move(p));
  bEditing = false;
}

int TfraEnroll::IDActual() const { return entero(lblID->text()); }
int TfraEnroll::DedoActual() const { return cbDedos->currentIndex(); }

void TfraEnroll::CargaPersona() {
  const int fila = FilaFocal();
  if (fila < 0) return;
  const PersonaEnroll& p = modelo_->fila(fila);
  const QString id = QString::number(p.id);
  edID->setText(id);
  lblID->setText(id);
  edNombre->setText(p.nombre);
  const auto clara = db().LeePassword(p.id, p.password);
  if (!clara)
    Bitacora(kEnroll, QStringLiteral("Error al leer el password del usuario %1|Error: ").arg(id), clara.error());
  passwordIlegible_ = !clara;
  edPassword->setText(clara.valorO(QString()));
  edPassword->setPlaceholderText(passwordIlegible_ ? QStringLiteral("No se pudo leer el password guardado")
                                                   : QString());
  edClaveDepartamento->setText(QString::number(p.departamento));
  lblClaveDepartamento->setText(QString::number(p.departamento));
  lblDescripcionDepartamento->setText(p.descripcionDepartamento);
  cbRol->setCurrentIndex(std::clamp(p.rol, 0, 3));
  edRFID->setText(p.rfid);

  LimpiaPerfiles();
  // A copy: the look-ups below may change the row.
  const PersonaEnroll persona = p;
  for (int n = 1; n <= 3; ++n) {
    NumZH = n;
    TraeZH(persona.zonas[n - 1]);
  }
  TraeGrupo(persona.grupo);

  if (persona.id > 0) {
    TraeFoto(persona.id);
    MarcasTodas(kColorDedoLibre);
    TraeHuellas(persona.id);
    MuestraDedo();
    MarcasConTemplate();
    TemplateFace = persona.rostro;
    MuestraRostro();
  }
}

void TfraEnroll::LimpiaPerfiles() {
  perfilPersonal_->clear();
  perfilGrupo_->clear();
  for (int i = 0; i < 3; ++i) {
    edZH[i]->setText(QStringLiteral("0"));
    lblClaveZH[i]->clear();
    lblDescripcionZH[i]->clear();
    lblClaveZHGrupo[i]->clear();
    lblDescripcionZHGrupo[i]->clear();
  }
  edGrupo->setText(QStringLiteral("0"));
  lblClaveGrupo->clear();
  lblDescripcionGrupo->clear();
}

void TfraEnroll::TraeZH(int claveZH) {
  const auto r = db().TraeZH(claveZH);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  const bool personal = NumZH >= 1 && NumZH <= 3;
  const bool grupo = NumZH >= 11 && NumZH <= 13;
  const int i = personal ? NumZH - 1 : NumZH - 11;
  if (!personal && !grupo) return;
  if (*r) {
    const QString clave = QString::number((*r)->clave);
    if (personal) {
      edZH[i]->setText(clave);
      lblClaveZH[i]->setText(clave);
      lblDescripcionZH[i]->setText((*r)->descripcion);
    } else {
      lblClaveZHGrupo[i]->setText(clave);
      lblDescripcionZHGrupo[i]->setText((*r)->descripcion);
    }
  } else if (personal) {
    edZH[i]->setText(QStringLiteral("0"));
    lblClaveZH[i]->clear();
    lblDescripcionZH[i]->clear();
  } else {
    lblClaveZHGrupo[i]->clear();
    lblDescripcionZHGrupo[i]->clear();
  }
}

void TfraEnroll::TraeGrupo(int claveGrupo) {
  const auto r = db().TraeGrupo(claveGrupo);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  if (!*r) {
    edGrupo->setText(QStringLiteral("0"));
    lblClaveGrupo->clear();
    lblDescripcionGrupo->clear();
    return;
  }
  edGrupo->setText(QString::number(claveGrupo));
  lblClaveGrupo->setText(QString::number(claveGrupo));
  lblDescripcionGrupo->setText((*r)->descripcion);
  for (int i = 0; i < 3; ++i) {
    NumZH = 11 + i;
    TraeZH((*r)->zonas[i]);
  }
}

void TfraEnroll::TraeDepartamento(int claveDepartamento) {
  const auto r = db().TraeDepartamento(claveDepartamento);
  if (!r) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla de Departamentos|Error: "), r.error());
    return;
  }
  if (*r) {
    edClaveDepartamento->setText(QString::number(claveDepartamento));
    lblClaveDepartamento->setText(QString::number(claveDepartamento));
    lblDescripcionDepartamento->setText(**r);
  } else {
    edClaveDepartamento->setText(QStringLiteral("0"));
    lblClaveDepartamento->clear();
    lblDescripcionDepartamento->clear();
  }
}

void TfraEnroll::EnterZH(int n) {
  const int tecleada = entero(edZH[n - 1]->text());
  // A typed key that names no zone is refused, not saved as 0.
  if (tecleada != 0) {
    const auto r = db().TraeZH(tecleada);
    if (!r) {
      Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
      return;
    }
    if (!*r) {
      mensajes::Informacion(this, kTornix, QStringLiteral("La Zona Horaria %1 no existe").arg(tecleada));
      edZH[n - 1]->setText(lblClaveZH[n - 1]->text().isEmpty() ? QStringLiteral("0") : lblClaveZH[n - 1]->text());
      return;
    }
  }
  NumZH = n;
  TraeZH(tecleada);
  GuardaZH(n);
}

void TfraEnroll::GuardaZH(int n) {
  const int id = IDActual();
  const int clave = entero(lblClaveZH[n - 1]->text());
  const QString que = QStringLiteral("Error al actualizar la ZonaHoraria del usuario");
  EscribeDB(
      que, [id, n, clave](UsuariosDB& db) { return db.UpdateZH(id, n, clave); },
      [this, que, id, n, clave](const Resultado<>& r) {
        if (!r) return FallaDB(que, r.error());
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) { p.zonas[n - 1] = clave; });
      });
}

void TfraEnroll::EnterGrupo() {
  const int tecleado = entero(edGrupo->text());
  // A typed key that names no group is refused, not saved as 0.
  if (tecleado != 0) {
    const auto r = db().TraeGrupo(tecleado);
    if (!r) {
      Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSGrupos|Error: "), r.error());
      return;
    }
    if (!*r) {
      mensajes::Informacion(this, kTornix, QStringLiteral("El Grupo %1 no existe").arg(tecleado));
      edGrupo->setText(lblClaveGrupo->text().isEmpty() ? QStringLiteral("0") : lblClaveGrupo->text());
      return;
    }
  }
  TraeGrupo(tecleado);
  GuardaGrupo();
}

void TfraEnroll::GuardaGrupo() {
  const int id = IDActual();
  const int clave = entero(lblClaveGrupo->text());
  const QString que = QStringLiteral("Error al actualizar el Grupo del usuario");
  EscribeDB(
      que, [id, clave](UsuariosDB& db) { return db.UpdateGrupo(id, clave); },
      [this, que, id, clave, descripcion = lblDescripcionGrupo->text()](const Resultado<>& r) {
        if (!r) return FallaDB(que, r.error());
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) {
          p.grupo = clave;
          p.descripcionGrupo = descripcion;
        });
      });
}

void TfraEnroll::AbreSelector(Selector s, QWidget* boton) {
  const auto it = selectores().constFind(s);
  if (it == selectores().constEnd()) return;
  QDialog* d = (*it)(this, boton);
  if (!d) return;
  d->exec();
  delete d;
}

void TfraEnroll::LlenaPerfil(GridKit* grid, QStandardItemModel* modelo, const std::array<int, 3>& claves) {
  modelo->clear();
  modelo->setHorizontalHeaderLabels({QStringLiteral("ClaveZH"), QStringLiteral("Domingo"), QStringLiteral("Lunes"),
                                     QStringLiteral("Martes"), QStringLiteral("Miercoles"), QStringLiteral("Jueves"),
                                     QStringLiteral("Viernes"), QStringLiteral("Sabado")});
  Transaccion t(conexion_.db());
  QSqlQuery q(t.db());
  q.prepare(
      QStringLiteral("Select ClaveZH, ZH From TSZonasHorarias Where ClaveZH In (:Z1, :Z2, :Z3) Order By ClaveZH"));
  for (int i = 0; i < 3; ++i) q.bindValue(i, claves[i]);
  if (!t.iniciada() || !q.exec()) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla de Zonas Horarias|Error: "),
             t.iniciada() ? q.lastError().text() : t.error());
    return;
  }
  while (q.next()) {
    QList<QStandardItem*> fila;
    auto* clave = new QStandardItem;
    clave->setData(q.value(0).toInt(), Qt::DisplayRole);
    fila << clave;
    const QString zh = q.value(1).toString();
    for (int d = 0; d < 7; ++d) {
      const QString b = zh.mid(d * 8, 8);
      fila << new QStandardItem(b.mid(0, 2) + QLatin1Char(':') + b.mid(2, 2) + QLatin1Char('-') + b.mid(4, 2) +
                                QLatin1Char(':') + b.mid(6, 2));
    }
    for (QStandardItem* it : fila) it->setEditable(false);
    modelo->appendRow(fila);
  }
  grid->tabla()->resizeColumnsToContents();
}

void TfraEnroll::btnVerPerfilPersonalClick() {
  LlenaPerfil(gcPerfilPersonal, perfilPersonal_,
              {entero(lblClaveZH[0]->text()), entero(lblClaveZH[1]->text()), entero(lblClaveZH[2]->text())});
}

void TfraEnroll::btnVerPerfilGrupoClick() {
  LlenaPerfil(
      gcPerfilGrupo, perfilGrupo_,
      {entero(lblClaveZHGrupo[0]->text()), entero(lblClaveZHGrupo[1]->text()), entero(lblClaveZHGrupo[2]->text())});
}

void TfraEnroll::btnGuardarClick() {
  const int id = IDActual();
  if (id == 0) {
    mensajes::Informacion(
        this, kTornixServer,
        QStringLiteral("Para registrar un nuevo Empleado necesitará ejecutar el Administrador de Tornix"));
    return;
  }
  if (Corriendo()) {
    Status(QStringLiteral("Espere a que termine la operación en curso y vuelva a guardar"));
    return;
  }
  struct Datos {
    int depto = 0;
    QString descripcionDepto;
    int privilegio = 0;
    QString descripcionRol;
    QString rfid;
    QString nombre;
    // An unreadable stored password is kept unless a new one is typed.
    std::optional<QString> password;
  };
  Datos d;
  d.depto = entero(lblClaveDepartamento->text());
  d.descripcionDepto = lblDescripcionDepartamento->text();
  d.privilegio = cbRol->currentIndex();
  d.descripcionRol = cbRol->currentText();
  d.rfid = edRFID->text();
  d.nombre = edNombre->text();
  if (!(passwordIlegible_ && edPassword->text().isEmpty())) d.password = edPassword->text();
  struct Guardado {
    QString llave;  // why the password could not be protected (nothing written)
    Resultado<Vigencia> r = Vigencia::Escrita;
    FilaLeida leida;
  };
  const QString que = QStringLiteral("Error al actualizar los datos del usuario");
  EscribeDB(
      que,
      [leida = FilaDePersona(Persona(FilaFocal())), d](UsuariosDB& db) mutable {
        Guardado g;
        if (d.password)
          if (const auto protegido = db.ProtegePassword(*d.password); !protegido) {
            g.llave = protegido.error();
            return g;
          }
        g.r = db.UpdateDatos(leida, d.depto, d.privilegio, d.rfid, d.password, d.nombre);
        g.leida = std::move(leida);
        return g;
      },
      [this, que, id, d](const Guardado& g) {
        if (!g.llave.isEmpty()) {
          Bitacora(kEnroll, QStringLiteral("Error al actualizar los datos del usuario|Error: "), g.llave);
          Status(QStringLiteral("Error al actualizar los datos: ") + g.llave);
          return;
        }
        if (!RegistroEscrito(que, g.r)) return;
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) {
          p.departamento = d.depto;
          p.descripcionDepartamento = d.descripcionDepto;
          p.nombre = d.nombre;
          p.password = g.leida.valores.value(QStringLiteral("PASSWORDFB")).toString();
          p.rfid = d.rfid;
          p.rol = d.privilegio;
          p.descripcionRol = d.descripcionRol;
        });
        if (d.password && IDActual() == id) passwordIlegible_ = false;
        Status(QStringLiteral("Se actualizaron los datos en la DB"));
      });
}

void TfraEnroll::cbMostrarClick() {
  edPassword->setEchoMode(cbMostrar->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfraEnroll::btnSuprimeRFIDClick() {
  const int id = IDActual();
  if (mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea suprimir el RDID del usuario %1 de la DB?").arg(lblID->text())) !=
          mensajes::Si ||
      id == 0)
    return;
  const QString que = QStringLiteral("Error al suprimir el RFID del usuario");
  EscribeDB(
      que, [id](UsuariosDB& db) { return db.SuprimeRFID(id); },
      [this, que, id](const Resultado<>& r) {
        if (!r) return FallaDB(que, r.error());
        if (IDActual() == id) edRFID->clear();
        CambiaPersona(FilaDe(id), [](PersonaEnroll& p) { p.rfid.clear(); });
      });
}

void TfraEnroll::btnSuprimeHuellaDBClick() {
  const int id = IDActual();
  if (mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Huella del %1 de la DB?")
                             .arg(usuarios::NombreDedo(DedoActual()))) != mensajes::Si ||
      id == 0)
    return;
  const QString que = QStringLiteral("Error al suprimir el template de huella del usuario");
  EscribeDB(
      que, [id, dedo = DedoActual()](UsuariosDB& db) { return db.SuprimeHuella(id, dedo); },
      [this, que](const Resultado<>& r) {
        if (!r) FallaDB(que, r.error());
      });
}

void TfraEnroll::btnSuprimeRostroDBClick() {
  if (isConnectedTerminal &&
      mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Rostro de la Base de Datos?")) != mensajes::Si)
    return;
  const int id = IDActual();
  if (id == 0) return;
  const QString que = QStringLiteral("Error al suprimir el template de rostro del usuario");
  EscribeDB(
      que, [id](UsuariosDB& db) { return db.SuprimeRostro(id); },
      [this, que, id](const Resultado<>& r) {
        if (!r) return FallaDB(que, r.error());
        if (IDActual() == id) {
          memoInfoRostro->clear();
          memoTemplateRostro->clear();
          TemplateFace.clear();
        }
        CambiaPersona(FilaDe(id), [](PersonaEnroll& p) { p.rostro.clear(); });
        Status(QStringLiteral("Se actualizaron los datos en la DB"));
      });
}

// ---- templates and marks

void TfraEnroll::TraeHuellas(int id) {
  for (int d = 0; d < usuarios::kDedos; ++d) {
    Template9[d].clear();
    Template10[d].clear();
  }
  TemplateFace.clear();
  const auto r = db().TraeHuellas(id);
  if (!r) {
    Bitacora(QStringLiteral("Enrol"), QStringLiteral("Error al leer los templates de la DB|Error: "), r.error());
    return;
  }
  if (!*r) return;
  TemplateFace = (*r)->face;
  Template9 = (*r)->t9;
  Template10 = (*r)->t10;
}

void TfraEnroll::MuestraDedo() {
  memoInfo->clear();
  memoTemplate->clear();
  const int d = DedoActual();
  if (d < 0) return;
  QString info, tmp;
  auto agrega = [&](const QString& titulo, const QString& celdaDedo) {
    const QStringList lineas = celdaDedo.split(QLatin1Char('\n'));
    info += titulo + kCrLf;
    for (int i = 0; i < 4; ++i) info += lineas.value(i).trimmed() + kCrLf;
    info += kCrLf;
    tmp += titulo + kCrLf + celda::Plantilla(celdaDedo) + kCrLf;
  };
  if (!celda::Vacia(Template9[d])) agrega(QStringLiteral("Algoritmo 9:"), Template9[d]);
  if (!celda::Vacia(Template10[d])) {
    if (!info.isEmpty()) {
      info += kCrLf;
      tmp += kCrLf;
    }
    agrega(QStringLiteral("Algoritmo 10:"), Template10[d]);
  }
  memoInfo->setPlainText(info);
  memoTemplate->setPlainText(tmp);
}

void TfraEnroll::MuestraRostro() {
  memoInfoRostro->clear();
  memoTemplateRostro->clear();
  if (celda::Vacia(TemplateFace)) return;
  QString info = QStringLiteral("Info:") + kCrLf;
  for (const QString& l : celda::Informacion(TemplateFace)) info += l + kCrLf;
  memoInfoRostro->setPlainText(info + kCrLf);
  memoTemplateRostro->setPlainText(QStringLiteral("Template:") + kCrLf + celda::Plantilla(TemplateFace));
}

void TfraEnroll::btnMostrarTemplateClick() {
  const auto r = db().TraeTemplateRostro(IDActual());
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
    return;
  }
  if (*r) {
    TemplateFace = **r;
    MuestraRostro();
  }
}

void TfraEnroll::MarcasTodas(const QColor& c) {
  for (MarcaDedo* m : shpDedo) m->PonColor(c);
}

void TfraEnroll::MarcasConTemplate() {
  for (int d = 0; d < usuarios::kDedos; ++d)
    if (!celda::Vacia(Template9[d]) || !celda::Vacia(Template10[d])) shpDedo[d]->PonColor(kColorDedoConHuella);
}

void TfraEnroll::RecargaHuellas() {
  MarcasTodas(kColorDedoLibre);
  TraeHuellas(IDActual());
  MuestraDedo();
  MarcasConTemplate();
}

void TfraEnroll::shpDedoClick(int dedo) {
  if (enrolando_) return;
  MarcasTodas(kColorDedoLibre);
  shpDedo[dedo]->PonColor(kColorDedoConHuella);
  cbDedos->setCurrentIndex(dedo);
  if (IDActual() > 0) RecargaHuellas();
}

void TfraEnroll::cbDedosChange() {
  MarcasTodas(kColorDedoLibre);
  shpDedo[DedoActual()]->PonColor(kColorDedoConHuella);
}

// ---- photos

void TfraEnroll::PonFotoActiva(int n) {
  fotoActiva_ = n;
  const QPixmap& p = imgFoto[n - 1]->imagen();
  imgFotoActiva->PonImagen(p);
  imgFotoDatos->PonImagen(p);
  pnlFotoActiva->setText(QStringLiteral("Foto Activa: %1").arg(n));
}

void TfraEnroll::MuestraFoto(int n, const QPixmap& p, const QByteArray& jpeg) {
  imgFoto[n - 1]->PonImagen(p);
  jpeg_[n - 1] = jpeg;
  if (n == fotoActiva_) PonFotoActiva(n);
}

void TfraEnroll::TraeFoto(int id) {
  for (Foto* f : {imgFotoActiva, imgFotoDatos, imgFoto[0], imgFoto[1], imgFoto[2]}) f->PonImagen(fondo_);
  for (QByteArray& j : jpeg_) j.clear();
  for (imagenes::FotoAparte& a : fotoAparte_) a.Olvida();
  fotoActiva_ = 0;
  pnlFotoActiva->setText(QStringLiteral("Foto Activa: 1"));
  const auto r = db().TraeFoto(id);
  if (!r || !*r) {
    if (!r) BitacoraFoto(id, r.error());
    return;
  }
  const Fotos& f = **r;
  if (f.activa >= 1 && f.activa <= 3) {
    fotoActiva_ = f.activa;
    pnlFotoActiva->setText(QStringLiteral("Foto Activa: %1").arg(f.activa));
  }
  // Each photo shows once decoded off the window's thread; another person
  // chosen meanwhile drops them.
  for (int i = 0; i < 3; ++i) {
    if (!f.hay[i]) continue;
    const QByteArray jpeg = f.fotos[i];
    fotoAparte_[i].Pide(jpeg, [this, id, n = i + 1, jpeg](const imagenes::Decodificada& d) {
      if (!d.ok()) {
        BitacoraFoto(id, QStringLiteral("La foto %1 no es JPEG").arg(n));
        return;
      }
      MuestraFoto(n, QPixmap::fromImage(d.imagen), jpeg);
    });
  }
}

void TfraEnroll::btnCargaFotoClick(int n) {
  QFileDialog d(this);
  d.setObjectName(QStringLiteral("odFoto"));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setNameFilters({QStringLiteral("All (*.jpg *.jpeg)"), QStringLiteral("JPEG Image File (*.jpg)"),
                    QStringLiteral("JPEG Image File (*.jpeg)")});
  d.setFileMode(QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  CargaFoto(n, d.selectedFiles().first());
}

void TfraEnroll::CargaFoto(int n, const QString& archivo) {
  QFile f(archivo);
  if (archivo.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) return;
  const imagenes::LimitesImagen limites;
  const QByteArray bytes = f.read(limites.bytes + 1);
  const int id = IDActual();
  // Stored for the person it was chosen for once it decoded; another person
  // chosen meanwhile drops it.
  fotoAparte_[n - 1].Pide(
      bytes, [this, n, id, bytes, nombre = QFileInfo(archivo).fileName()](const imagenes::Decodificada& d) {
        if (!d.ok()) {
          BitacoraFoto(id, nombre + QStringLiteral(" no es JPEG"));
          return;
        }
        MuestraFoto(n, QPixmap::fromImage(d.imagen), bytes);
        PonFotoActiva(n);
        if (id <= 0) return;
        EscribeFotos(id, {n}, bytes);
      });
}

void TfraEnroll::EscribeFotos(int id, const QVector<int>& fotos, const QByteArray& jpeg) {
  EscribeDB(
      QStringLiteral("Error al actualizar la foto del usuario"),
      [id, fotos, jpeg](UsuariosDB& db) {
        const QByteArray* foto = jpeg.isNull() ? nullptr : &jpeg;
        QStringList errores;
        for (const int n : fotos) {
          if (const auto r = db.UpdateFoto(id, foto, n); !r) errores << r.error();
          if (const auto r = db.UpdateFotoEmpleado(id, foto); !r) errores << r.error();
        }
        return errores;
      },
      [](const QStringList& errores) {
        for (const QString& e : errores)
          Bitacora(kTornixEnroll, QStringLiteral("Error al actualizar la foto del usuario|Error: "), e);
      });
}

void TfraEnroll::imgFotoClick(int n) {
  PonFotoActiva(n);
  const int id = IDActual();
  if (id <= 0) return;
  const QString que = QStringLiteral("Error al actualizar la foto activa del usuario");
  EscribeDB(
      que,
      [id, n, jpeg = jpeg_[n - 1]](UsuariosDB& db) {
        std::pair<Resultado<>, Resultado<>> r{db.UpdateFotoActiva(id, n), Resultado<>()};
        // The employee's photo follows the active one.
        if (r.first) r.second = db.UpdateFotoEmpleado(id, jpeg.isEmpty() ? nullptr : &jpeg);
        return r;
      },
      [this, que](const std::pair<Resultado<>, Resultado<>>& r) {
        if (!r.first) return FallaDB(que, r.first.error());
        if (!r.second)
          Bitacora(kTornixEnroll, QStringLiteral("Error al actualizar la foto del usuario|Error: "), r.second.error());
      });
}

void TfraEnroll::mnuBorrarFotoClick() {
  const int id = IDActual();
  if (id <= 0) return;
  const QString caption = pnlFotoActiva->text();
  QVector<int> borradas;
  for (int n = 1; n <= 3; ++n) {
    if (!caption.contains(QString::number(n))) continue;
    imgFotoActiva->PonImagen(fondo_);
    imgFotoDatos->PonImagen(fondo_);
    imgFoto[n - 1]->PonImagen(fondo_);
    jpeg_[n - 1].clear();
    fotoAparte_[n - 1].Olvida();
    borradas << n;
  }
  if (!borradas.isEmpty()) EscribeFotos(id, borradas, QByteArray());
}

void TfraEnroll::mnuCopiarClick() { QApplication::clipboard()->setPixmap(imgFotoActiva->imagen()); }

void TfraEnroll::mnuGuardarComoClick() {
  QFileDialog d(this);
  d.setObjectName(QStringLiteral("sdFoto"));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setNameFilters({QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
  d.setDefaultSuffix(QStringLiteral("jpg"));
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  imgFotoActiva->imagen().save(d.selectedFiles().first(), "JPG");
}

// ---- station and default terminal

void TfraEnroll::TraeEstacion(int estacion) {
  const auto r = enrol::TraeEstacion(conexion_.db(), estacion);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  if (!*r) {
    Bitacora(kEnroll, QStringLiteral("La estación %1 no existe").arg(estacion));
    return;
  }
  Estacion = estacion;
  IP = (*r)->ip;
  Modelo = (*r)->modelo;
  Serial = (*r)->serial;
  lblEstacion->setText(QString::number(estacion));
  lblIP->setText(IP);
  lblModelo->setText(Modelo);
  RegistraDefaultDeviceEnroll();
}

void TfraEnroll::RegistraDefaultDeviceEnroll() { enrol::RegistraDefaultDeviceEnroll({Estacion, IP, Modelo, Serial}); }

void TfraEnroll::btnSeleccionaEstacionesClick() {
  btnDesconectarClick();
  TfrmSeleccionarEstaciones d(this);
  d.Opcion = kEnroll;
  d.ptr_Frame = this;
  d.move(btnSeleccionaEstaciones->mapToGlobal(btnSeleccionaEstaciones->rect().bottomLeft()));
  d.exec();
}

// ---- terminal connection

void TfraEnroll::BotonesConexion(bool conectado) {
  btnConectar->setEnabled(!conectado);
  btnDesconectar->setEnabled(true);
  for (QPushButton* b : {btnIniciaEnroll, btnCancelarEnroll, btnEscribeTerminal, btnLeeTerminal, btnSuprimeTerminal,
                         btnSuprimeHuellaTerminal})
    b->setEnabled(conectado);
  for (QPushButton* b : {btnEscribeRostroTerminal, btnLeeRostroTerminal, btnSuprimeRostroTerminal})
    b->setEnabled(conectado && isIFace);
}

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
  unsetCursor();
  btnGuardar->setEnabled(true);
  btnSeleccionaEstaciones->setEnabled(!enrolando_);
  BotonesConexion(isConnectedTerminal);
  if (enrolando_) BloqueaSeleccion(true);
}

void TfraEnroll::MuestraAvisos(const Avisos& a) {
  for (const QString& t : a.status) Status(t);
}

void TfraEnroll::AplicaHechos(const HechosTerminal& h) {
  isIFace = h.isIFace;
  ZKAlgoritmo = h.ZKAlgoritmo;
  EngineVersion = h.EngineVersion;
  Modelo = h.Modelo;
  ProductVersion = h.ProductVersion;
  isTFTMachine = h.isTFTMachine;
  FirmwareVersion = h.FirmwareVersion;
  CardFun = h.CardFun;
  lblIP->setText(QStringLiteral("IP: %1\tFirmware Version: %2\tSDK Version %3\t Algoritmo %4")
                     .arg(IP, TextoFirmware(FirmwareVersion), EngineVersion)
                     .arg(ZKAlgoritmo));
  lblIP->setToolTip(lblIP->text());
  if (h.cardFunLeida) cbModoLecturaRF->setVisible(h.LeeTarjetas());
  enlacePerdido_ = false;
}

void TfraEnroll::Engancha(CZKEM& zk, const HechosTerminal& h) {
  // The client lives on the worker, the frame on the window: the calls are queued.
  connect(&zk, &CZKEM::OnFingerFeature, this, &TfraEnroll::CZKEMFingerFeature);
  if (h.isTFTMachine)
    connect(&zk, &CZKEM::OnEnrollFingerEx, this, &TfraEnroll::CZKEMEnrollFingerEx);
  else
    connect(&zk, &CZKEM::OnEnrollFinger, this, &TfraEnroll::CZKEMEnrollFinger);
  if (h.cardFunLeida && h.LeeTarjetas()) connect(&zk, &CZKEM::OnHIDNum, this, &TfraEnroll::CZKEMHIDNum);
}

void TfraEnroll::MarcaPerdida(int codigo) {
  enlacePerdido_ = true;
  Status(TextoFallaTerminal(QStringLiteral("Se perdió la conexión con la terminal en ") + IP, codigo) +
         QStringLiteral(". La siguiente operación se volverá a conectar"));
  lblIP->setText(QStringLiteral("IP: %1\tConexión perdida").arg(IP));
  lblIP->setToolTip(lblIP->text());
}

template <class F, class G>
void TfraEnroll::Opera(F op, G alTerminar) {
  using T = std::decay_t<std::invoke_result_t<F&, EnlaceEnroll&>>;
  if (!isConnectedTerminal || trabajo_->Corriendo()) return;
  const EnlaceEnroll::Estacion destino{Estacion, IP, Serial};
  const bool iniciada = trabajo_->Tarea(
      [this, e = enlace_, destino, op = std::move(op)](PasoTerminal& p) mutable {
        EnTerminal<T> r;
        if (!e->Abierto()) {
          // The terminal restarted or went away since: the link is opened again.
          const auto h = e->Abre(p.BaseDatos(kEnroll), destino,
                                 [this](CZKEM& zk, const HechosTerminal& hechos) { Engancha(zk, hechos); });
          if (!h) {
            r.falla = h.error();
            return r;
          }
          r.reabierto = true;
          r.hechos = *h;
        }
        r.valor.emplace(op(*e));
        if (!e->Abierto()) {
          r.perdido = true;
          r.codigo = e->Abrio() ? UltimoErrorTerminal(e->zk()) : CZKEM::ErrNoConectado;
        }
        return r;
      },
      this,
      [this, alTerminar = std::move(alTerminar)](EnTerminal<T> r) mutable {
        if (r.reabierto) AplicaHechos(r.hechos);
        Ocupado(false);
        if (!r.valor) {
          Status(r.falla);
          enlacePerdido_ = true;
          return;
        }
        alTerminar(std::move(*r.valor));
        if (r.perdido) MarcaPerdida(r.codigo);
      });
  if (iniciada) Ocupado(true);
}

void TfraEnroll::btnConectarClick() {
  if (trabajo_->Corriendo()) return;
  if (isConnectedTerminal) CierraTerminal();
  if (IP.trimmed().isEmpty()) {
    mensajes::Informacion(this, kTornix, QStringLiteral("Seleccione una terminal"));
    return;
  }
  Status(QStringLiteral("Conectandose a la terminal en ") + IP);
  const EnlaceEnroll::Estacion destino{Estacion, IP, Serial};
  const bool iniciada = trabajo_->Tarea(
      [this, e = enlace_, destino](PasoTerminal& p) {
        return e->Abre(p.BaseDatos(kEnroll), destino, [this](CZKEM& zk, const HechosTerminal& h) { Engancha(zk, h); });
      },
      this,
      [this](const Resultado<HechosTerminal>& r) {
        isConnectedTerminal = r.ok();
        if (!r) {
          Ocupado(false);
          Status(r.error());
          return;
        }
        AplicaHechos(*r);
        Ocupado(false);
        Status(QStringLiteral("Conectado a ") + IP);
      });
  if (iniciada) Ocupado(true);
}

void TfraEnroll::btnDesconectarClick() {
  if (!isConnectedTerminal) return;
  BloqueaSeleccion(false);
  CierraTerminal();
  Status(QStringLiteral("Desconectado de ") + IP);
  BotonesConexion(false);
}

// ---- enrollment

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

void TfraEnroll::btnIniciaEnrollClick() {
  const int id = IDActual();
  if (id == 0 || !isConnectedTerminal || enrolando_) return;
  const int dedo = DedoActual();
  if (isTFTMachine && FirmwareVersion < 6.6 &&
      mensajes::Pregunta(this, kEnroll,
                         QStringLiteral("¡ Es probable que su terminal no soporte esta característica !\r\n"
                                        "Se suguiere que inicie el enrol desde la terminal\r\n"
                                        "¿Desea continuar de todas formas?")) != mensajes::Si)
    return;
  const bool hay =
      (ZKAlgoritmo == 9 && !Template9[dedo].isEmpty()) || (ZKAlgoritmo == 10 && !Template10[dedo].isEmpty());
  if (hay && mensajes::Pregunta(this, kEnroll,
                                QStringLiteral("Ya hay un registro para este dedo\r\nEl template se perderá\r\n"
                                               "¿Desea recapturar la huella?")) != mensajes::Si)
    return;
  GoodMuestra1 = GoodMuestra2 = GoodMuestra3 = false;
  NumMuestra = 0;
  Opera(
      [id, dedo](EnlaceEnroll& e) {
        int codigo = 0;
        const bool inicio = PersonaTerminal(e.zk(), e.Hechos()).IniciaEnrolamiento(id, dedo, codigo);
        return std::pair{inicio, codigo};
      },
      [this, id, dedo](std::pair<bool, int> r) {
        if (!r.first) {
          Status(QStringLiteral("Función no soportada por la terminal (Código = %1)").arg(r.second));
          return;
        }
        // Person and finger are fixed until the result arrives.
        enrolID_ = id;
        enrolDedo_ = dedo;
        BloqueaSeleccion(true);
        Status(QStringLiteral("Coloque su dedeo en el sensor de la terminal"));
        shpDedo[dedo]->PonColor(kColorDedoEnrolando);
      });
}

void TfraEnroll::btnCancelarEnrollClick() {
  if (!enrolando_) return;
  trabajo_->Envia([e = enlace_] {
    if (!e->Abierto()) return;
    e->zk().CancelOperation();
    e->zk().EnableDevice(1, true);
    e->zk().StartIdentify();
  });
  BloqueaSeleccion(false);
  RecargaHuellas();
}

void TfraEnroll::CZKEMFingerFeature(int score) {
  if (score == 0 || !enrolando_) return;
  ++NumMuestra;
  const bool buena = score == 100;
  static const char* const kBuenas[] = {"Primera muestra de tres correcta...", "Segunda muestra de tres correcta...",
                                        "Fin. Tercera y última muestra correcta."};
  static const char* const kMalas[] = {"Primera muestra de tres incorrecta...", "Segunda muestra de tres incorrecta...",
                                       "Fin. Tercera y última muestra incorrecta."};
  if (NumMuestra >= 1 && NumMuestra <= 3) {
    (NumMuestra == 1 ? GoodMuestra1 : NumMuestra == 2 ? GoodMuestra2 : GoodMuestra3) = buena;
    Status(QString::fromUtf8(buena ? kBuenas[NumMuestra - 1] : kMalas[NumMuestra - 1]));
  }
  if (NumMuestra == 3) {
    trabajo_->Envia([e = enlace_] {
      if (!e->Abierto()) return;
      e->zk().RefreshData(1);
      e->zk().EnableDevice(1, true);
      e->zk().StartIdentify();
    });
    if (!GoodMuestra1 || !GoodMuestra2 || !GoodMuestra3)
      Status(QStringLiteral("Fin. Hubo errores vuelva a intentarlo"));
  }
}

void TfraEnroll::CZKEMEnrollFingerEx(const QString&, int, int result, int) { FinEnrolamiento(result); }
void TfraEnroll::CZKEMEnrollFinger(int, int, int result, int) { FinEnrolamiento(result); }

void TfraEnroll::FinEnrolamiento(int resultado) {
  // The terminal's own enrollment number and finger are not used: the ones
  // fixed at the start are.
  if (!enrolando_) return;
  const int id = enrolID_, dedo = enrolDedo_;
  if (resultado != 0) {
    trabajo_->Envia([e = enlace_] {
      if (!e->Abierto()) return;
      e->zk().RefreshData(1);
      e->zk().EnableDevice(1, true);
      e->zk().StartIdentify();
    });
    BloqueaSeleccion(false);
    RecargaHuellas();
    Status(QStringLiteral("Error al enrolar el ") + usuarios::NombreDedo(dedo));
    return;
  }
  Opera(
      [id, dedo](EnlaceEnroll& e) {
        const std::optional<QString> plantilla = PersonaTerminal(e.zk(), e.Hechos()).PlantillaEnrolada(id, dedo);
        if (!plantilla && e.Abierto()) {
          e.zk().CancelOperation();
          e.zk().EnableDevice(1, true);
          e.zk().StartIdentify();
        }
        return plantilla;
      },
      [this, id, dedo](const std::optional<QString>& plantilla) {
        BloqueaSeleccion(false);
        if (!plantilla) {
          RecargaHuellas();
          Status(QStringLiteral("Error al recuperar la huella de la terminal"));
          return;
        }
        (ZKAlgoritmo == 10 ? Template10 : Template9)[dedo] = *plantilla;
        // The marks show what is stored once the template is in.
        const QString que = QStringLiteral("Error al guardar el template en la DB");
        EscribeDB(
            que,
            [id, dedo, algoritmo = ZKAlgoritmo, celda = celda::Construye(Encabezado(), *plantilla)](UsuariosDB& db) {
              return db.UpdateHuella(id, dedo, algoritmo, celda);
            },
            [this, que](const Resultado<>& r) {
              if (!r) FallaDB(que, r.error());
              RecargaHuellas();
            });
      });
}

void TfraEnroll::CZKEMHIDNum(quint32 cardNumber) {
  QString tarjeta = QString::number(cardNumber);
  if (tarjeta.size() < 10) tarjeta = tarjeta.rightJustified(10, QLatin1Char('0'));
  Status(QStringLiteral("El dispositivo leyó el RFID ") + tarjeta);
  if (!cbModoLecturaRF->isChecked()) return;
  if (mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea asignar el RFID %1 al usuario %2?").arg(tarjeta, lblID->text())) !=
      mensajes::Si)
    return;
  edRFID->setText(tarjeta);
  const int id = IDActual();
  const QString que = QStringLiteral("Error al actualizar el RFID del usuario");
  EscribeDB(
      que, [id, tarjeta](UsuariosDB& db) { return db.UpdateDatosRFID(id, tarjeta); },
      [this, que, id, tarjeta](const Resultado<>& r) {
        if (!r) return FallaDB(que, r.error());
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) { p.rfid = tarjeta; });
        if (IDActual() == id) EscribeDatosTerminal();
      });
}

// ---- the person on the terminal

void TfraEnroll::btnEscribeTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(this, kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  const int id = IDActual();
  const DatosPersona datos{id, edNombre->text(), edPassword->text(), cbRol->currentIndex(), edRFID->text()};
  // An unreadable stored password is not sent: it would clear the terminal's.
  const bool conDatos = !(passwordIlegible_ && edPassword->text().isEmpty());
  TraeHuellas(id);
  // The face as the database holds it (the grid keeps only its start).
  std::optional<QString> rostro;
  if (isIFace && id != 0) {
    const auto r = db().TraeTemplateRostro(id);
    if (r) {
      TemplateFace = r->value_or(QString());
      MuestraRostro();
      rostro = TemplateFace;
    } else {
      Bitacora(kTornixEnroll, QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
    }
  }
  const int grupo = numeroOUno(lblClaveGrupo->text());
  const std::array<int, 3> zonas{numeroOUno(lblClaveZH[0]->text()), numeroOUno(lblClaveZH[1]->text()),
                                 numeroOUno(lblClaveZH[2]->text())};
  Opera(
      [datos, conDatos, t9 = Template9, t10 = Template10, rostro, grupo, zonas](EnlaceEnroll& e) {
        Avisos a;
        {
          Deshabilitado d(e.zk());
          PersonaTerminal p(e.zk(), e.Hechos());
          if (datos.id != 0 && conDatos) p.EscribeDatos(datos, a);
          if (!conDatos) a << kPasswordIlegible;
          p.EscribeHuellas(datos.id, t9, t10);
          if (rostro) p.EscribeRostro(datos.id, *rostro, a);
          p.EscribeAcceso(datos.id, grupo, zonas);
        }
        a << QStringLiteral("Se actualizarón los datos en la terminal del usuario selecconado");
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

void TfraEnroll::EscribeDatosTerminal() {
  const int id = IDActual();
  if (id == 0 || !isConnectedTerminal) return;
  if (passwordIlegible_ && edPassword->text().isEmpty()) {
    // Sending it would clear the terminal's password.
    Status(kPasswordIlegible);
    return;
  }
  const DatosPersona datos{id, edNombre->text(), edPassword->text(), cbRol->currentIndex(), edRFID->text()};
  Opera(
      [datos](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).EscribeDatos(datos, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

void TfraEnroll::EscribeRostroTerminal() {
  const int id = IDActual();
  if (!isConnectedTerminal) return;
  if (!isIFace || id == 0) {
    Status(QStringLiteral("Terminal actualizada con Template de Rostro"));
    return;
  }
  const auto r = db().TraeTemplateRostro(id);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
    return;
  }
  TemplateFace = r->value_or(QString());
  MuestraRostro();
  Opera(
      [id, rostro = TemplateFace](EnlaceEnroll& e) {
        Avisos a;
        bool ok;
        {
          Deshabilitado d(e.zk());
          ok = PersonaTerminal(e.zk(), e.Hechos()).EscribeRostro(id, rostro, a);
        }
        if (ok) a << QStringLiteral("Terminal actualizada con Template de Rostro");
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

void TfraEnroll::btnEscribeRostroTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(this, kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  EscribeRostroTerminal();
}

namespace {
// A person read from the terminal: the record, the fingers of its algorithm,
// the face (see PersonaTerminal for what each empty answer means).
struct LecturaPersona {
  std::optional<UsuarioLeido> datos;
  std::optional<Celdas> huellas;
  std::optional<QString> rostro;
};
}  // namespace

void TfraEnroll::btnLeeTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(this, kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  const int id = IDActual();
  if (id == 0) return;
  Status(QString());
  if (mensajes::Pregunta(this, kEnroll,
                         QStringLiteral("Los datos de la Base de Datos serán sustituidos por los de la Terminal\r\n"
                                        "¿Desea continuar?")) != mensajes::Si)
    return;
  Opera(
      [id](EnlaceEnroll& e) {
        CZKEM& zk = e.zk();
        LecturaPersona l;
        // A terminal that restarted meanwhile fails the first command: the link is gone.
        if (!zk.EnableDevice(1, false) && !zk.Conectado()) return l;
        const auto fin = qScopeGuard([&zk] {
          if (!zk.Conectado()) return;
          zk.RefreshData(1);
          zk.EnableDevice(1, true);
          zk.StartIdentify();
        });
        PersonaTerminal p(zk, e.Hechos());
        l.datos = p.LeeDatos(id);
        if (!l.datos) {
          // A link that broke keeps the reason of its loss (no more commands).
          if (zk.Conectado()) {
            zk.CancelOperation();
            zk.EnableDevice(1, true);
            zk.StartIdentify();
          }
          return l;
        }
        l.huellas = p.LeeHuellas(id);
        l.rostro = p.LeeRostro(id);
        return l;
      },
      [this, id](const LecturaPersona& l) {
        const int fila = FilaDe(id);
        if (!l.datos || fila < 0) {
          Status(QStringLiteral("Error al recuperar los datos de la terminal"));
          return;
        }
        // What the terminal did not give is said now, before the link's state.
        // A broken link is no missing finger: what the database holds stays.
        if (!l.huellas) Status(QStringLiteral("Error al recuperar la huella de la terminal"));
        if (!l.rostro) Status(QStringLiteral("Error al recuperar los datos de la terminal"));
        // The card is not read from the terminal: the database's stays. The
        // fingers and the face go in only with the record, which stays
        // unwritten when another workstation changed it meanwhile.
        struct Escrito {
          Resultado<Vigencia> datos = Vigencia::Escrita;
          FilaLeida leida;
          Resultado<> huellas;
        };
        const UsuarioLeido& u = *l.datos;
        const QString que = QStringLiteral("Error al actualizar los datos del usuario");
        EscribeDB(
            que,
            [id, leida = FilaDePersona(Persona(fila)), u, depto = entero(lblClaveDepartamento->text()),
             rfid = edRFID->text(), huellas = l.huellas,
             algoritmo = celda::Generacion(ZKAlgoritmo)](UsuariosDB& db) mutable {
              Escrito e;
              e.datos = db.UpdateDatos(leida, depto, u.privilegio, rfid, u.password, u.nombre);
              e.leida = std::move(leida);
              if (e.datos && *e.datos == Vigencia::Escrita && huellas)
                e.huellas = db.UpdateHuellas(id, algoritmo, *huellas);
              return e;
            },
            [this, que, id, u, rostro = l.rostro](const Escrito& e) {
              if (!RegistroEscrito(que, e.datos)) return;
              if (IDActual() == id) {
                edNombre->setText(u.nombre);
                edPassword->setText(u.password);
                passwordIlegible_ = false;
                cbRol->setCurrentIndex(std::clamp(u.privilegio, 0, 3));
              }
              CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) {
                p.nombre = u.nombre;
                p.password = e.leida.valores.value(QStringLiteral("PASSWORDFB")).toString();
                p.rol = u.privilegio;
              });
              if (!e.huellas) FallaDB(QStringLiteral("Error al guardar el template en la DB"), e.huellas.error());
              if (rostro) GuardaRostroLeido(id, rostro);
              RecargaHuellas();
            });
      });
}

void TfraEnroll::GuardaRostroLeido(int id, const std::optional<QString>& rostro) {
  if (!rostro) {
    Status(QStringLiteral("Error al recuperar los datos de la terminal"));
    return;
  }
  if (rostro->isEmpty()) return;
  if (IDActual() == id) {
    TemplateFace = *rostro;
    MuestraRostro();
  }
  const QString que = QStringLiteral("Error al guardar el template en la DB");
  EscribeDB(
      que, [id, celda = *rostro](UsuariosDB& db) { return db.UpdateRostro(id, celda, celda.left(1000)); },
      [this, que, id, corta = rostro->left(500)](const Resultado<>& r) {
        if (!r) return FallaDB(que, r.error());
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) { p.rostro = corta; });
      });
}

void TfraEnroll::btnLeeRostroTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(this, kTornix, QStringLiteral("Falta conectarse a una terminal"));
    return;
  }
  const int id = IDActual();
  Opera(
      [id](EnlaceEnroll& e) {
        Deshabilitado d(e.zk(), false);
        return PersonaTerminal(e.zk(), e.Hechos()).LeeRostro(id);
      },
      [this, id](const std::optional<QString>& rostro) { GuardaRostroLeido(id, rostro); });
}

void TfraEnroll::btnSuprimeTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(this, kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  if (mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea suprimir al usuario %1 de la Terminal?").arg(lblID->text())) ==
      mensajes::Si)
    SuprimeUsarioTerminal();
}

void TfraEnroll::SuprimeUsarioTerminal() {
  const int id = IDActual();
  Opera(
      [id, ip = IP](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).SuprimeUsuario(id, ip, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

void TfraEnroll::btnSuprimeHuellaTerminalClick() {
  if (isConnectedTerminal &&
      mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Huella del %1 de la Terminal?")
                             .arg(usuarios::NombreDedo(DedoActual()))) != mensajes::Si)
    return;
  if (IDActual() != 0) SuprimeHuellaTerminal();
}

void TfraEnroll::SuprimeHuellaTerminal() {
  const int id = IDActual(), dedo = DedoActual();
  Opera(
      [id, dedo](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).SuprimeHuella(id, dedo, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

void TfraEnroll::btnSuprimeRostroTerminalClick() {
  if (isConnectedTerminal &&
      mensajes::Pregunta(this, kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Rostro de la Terminal?")) != mensajes::Si)
    return;
  if (IDActual() != 0) SuprimeRostroTerminal();
}

void TfraEnroll::SuprimeRostroTerminal() {
  const int id = IDActual();
  Opera(
      [id](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).SuprimeRostro(id, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

}  // namespace tornix::enroll
