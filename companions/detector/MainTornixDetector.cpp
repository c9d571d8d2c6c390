/*
 * Runs the detector's main window: it probes an address range or a single host for terminals,
 * records those that answer with a serial, and shows the station table in a grid. Each probe runs
 * on a worker from a pool and reports back to the window, which alone changes the queues and
 * counters. Database changes collect in lists that one station job at a time drains, and that
 * job's callback updates the grid and looks for more work. A search therefore ends in two stages:
 * first every address is accounted for, then a last station job writes what is left and rereads
 * the list.
 */
#include "MainTornixDetector.h"

#include "RegistroDetector.h"
#include "shared/widgets/Apariencia.h"
#include "shared/widgets/Controles.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Ping.h"
#include "shared/Tools.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tornix::detector {

namespace {
const QString kTitulo = QStringLiteral("Registro de Tornix Detector");
const QString kEnlace = QStringLiteral(" (Ejecute Enlace o instale Tornix 2.5)");
}  // namespace

// Builds the three tabs, the grid, the status line and the menus, then connects the signals.
// FormCreate comes last because it already uses the menus, the tabs and the range label.
TfrmMainTornixDetector::TfrmMainTornixDetector(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMainTornixDetector"));

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));

  tsAutomatico = new QWidget(PageControl);
  tsAutomatico->setObjectName(QStringLiteral("tsAutomatico"));
  // All five boxes stop at 254, so 255 cannot be typed as part of an address.
  seIPUno = Spin(tsAutomatico, "seIPUno", 0, 254, 192);
  seIPDos = Spin(tsAutomatico, "seIPDos", 0, 254, 168);
  seIPTres = Spin(tsAutomatico, "seIPTres", 0, 254, 1);
  seIPCuatro = Spin(tsAutomatico, "seIPCuatro", 0, 254, 1);
  seIPFin = Spin(tsAutomatico, "seIPFin", 0, 254, 254);
  lblIPHasta = new QLabel(tsAutomatico);
  lblIPHasta->setObjectName(QStringLiteral("lblIPHasta"));
  edPasswordGeneral = Edicion(tsAutomatico, "edPasswordGeneral");
  cbMostrarGeneral = CajaMostrar(tsAutomatico, "cbMostrarGeneral", edPasswordGeneral);
  // The buttons are created with the window as parent, but adding them to the grid layout below
  // reparents them to the tab, so they are hidden and disabled along with it.
  btnBuscar = Boton(this, "btnBuscar", QStringLiteral("Buscar"));
  btnCancelar = Boton(this, "btnCancelar", QStringLiteral("Cancelar"));
  lblIPLocal = new QLabel(tsAutomatico);
  lblIPLocal->setObjectName(QStringLiteral("lblIPLocal"));
  {
    auto* g = new QGridLayout(tsAutomatico);
    g->addWidget(new QLabel(QStringLiteral("Rango de direcciones"), tsAutomatico), 0, 0, 1, 6);
    auto* rango = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(seIPUno), static_cast<QWidget*>(seIPDos), static_cast<QWidget*>(seIPTres),
                       static_cast<QWidget*>(seIPCuatro)})
      rango->addWidget(w);
    rango->addWidget(new QLabel(QStringLiteral("a"), tsAutomatico));
    // The end of the range repeats the first three numbers as a label and only the last one can be
    // edited, so a search stays within one block of the form a.b.c.x.
    rango->addWidget(lblIPHasta);
    rango->addWidget(new QLabel(QStringLiteral("."), tsAutomatico));
    rango->addWidget(seIPFin);
    rango->addStretch();
    g->addLayout(rango, 1, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Password:"), tsAutomatico), 2, 0);
    g->addWidget(edPasswordGeneral, 2, 1);
    g->addWidget(cbMostrarGeneral, 2, 2);
    g->addWidget(btnBuscar, 2, 3);
    g->addWidget(btnCancelar, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("IP Local: "), tsAutomatico), 3, 0);
    g->addWidget(lblIPLocal, 3, 1, 1, 5);
    g->setColumnStretch(5, 1);
    g->setRowStretch(4, 1);
  }
  PageControl->addTab(tsAutomatico, QStringLiteral("Automático"));

  tsManual = new QWidget(PageControl);
  tsManual->setObjectName(QStringLiteral("tsManual"));
  edIPDN = new QLineEdit(tsManual);
  edIPDN->setObjectName(QStringLiteral("edIPDN"));
  btnPing = Boton(this, "btnPing", QStringLiteral("Ping"));
  btnIPND = Boton(this, "btnIPND", QStringLiteral("IP > ND"));
  btnNDIP = Boton(this, "btnNDIP", QStringLiteral("ND > IP"));
  mmManual = new QPlainTextEdit(tsManual);
  mmManual->setObjectName(QStringLiteral("mmManual"));
  mmManual->setReadOnly(true);
  edPassword = Edicion(tsManual, "edPassword");
  cbMostrar = CajaMostrar(tsManual, "cbMostrar", edPassword);
  btnBuscarManual = Boton(this, "btnBuscarManual", QStringLiteral("Buscar"));
  {
    auto* g = new QGridLayout(tsManual);
    g->addWidget(new QLabel(QStringLiteral("Dirección IP o Nombre de Dominio"), tsManual), 0, 0);
    g->addWidget(edIPDN, 0, 1);
    g->addWidget(btnPing, 0, 2);
    g->addWidget(btnIPND, 0, 3);
    g->addWidget(btnNDIP, 0, 4);
    g->addWidget(mmManual, 1, 0, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Password:"), tsManual), 2, 0);
    g->addWidget(edPassword, 2, 1);
    g->addWidget(cbMostrar, 2, 2);
    g->addWidget(btnBuscarManual, 2, 3);
  }
  PageControl->addTab(tsManual, QStringLiteral("Manual"));

  tsMensajes = new QWidget(PageControl);
  tsMensajes->setObjectName(QStringLiteral("tsMensajes"));
  mmMensajes = new QPlainTextEdit(tsMensajes);
  mmMensajes->setObjectName(QStringLiteral("mmMensajes"));
  mmMensajes->setReadOnly(true);
  (new QVBoxLayout(tsMensajes))->addWidget(mmMensajes);
  PageControl->addTab(tsMensajes, QStringLiteral("Mensajes"));

  // Each column pairs its header with the function that draws the cell from a DatosEstacion, so a
  // new column needs only one more entry here.
  modelo_ = new ModeloLista<DatosEstacion>(
      {{QStringLiteral("Estación"), [](const DatosEstacion& e) { return QVariant(e.estacion); }},
       {QStringLiteral("Descripción"), [](const DatosEstacion& e) { return QVariant(e.descripcion); }},
       {QStringLiteral("IP"), [](const DatosEstacion& e) { return QVariant(e.ip); }},
       {QStringLiteral("Modelo"), [](const DatosEstacion& e) { return QVariant(e.modelo); }},
       {QStringLiteral("Serial"), [](const DatosEstacion& e) { return QVariant(e.serial); }}},
      this);
  gcTerminales = new GridKit(this);
  gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
  gcTerminales->setModel(modelo_);
  mnuSuprimir = new QAction(QStringLiteral("Suprimir"), this);
  mnuSuprimir->setObjectName(QStringLiteral("mnuSuprimir"));
  // With this policy the table offers its own actions as the context menu; without it, mnuSuprimir
  // would not appear on a right click.
  gcTerminales->tabla()->setContextMenuPolicy(Qt::ActionsContextMenu);
  gcTerminales->tabla()->addAction(mnuSuprimir);

  pnlStatus = new QLabel(this);
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 0);  // marquee
  ProgressBar->setFixedWidth(240);
  ProgressBar->hide();
  auto* pie = new QHBoxLayout;
  pie->addWidget(pnlStatus, 1);
  pie->addWidget(ProgressBar);  // kept centred by the stretches around it
  pie->addStretch(1);

  auto* central = new QWidget(this);
  auto* raiz = new QVBoxLayout(central);
  raiz->addWidget(PageControl);
  raiz->addWidget(gcTerminales, 1);
  raiz->addLayout(pie);
  setCentralWidget(central);

  mnuArchivo = MenuArchivo(menuBar(), this, [this] { mnuEstacionesClick(); });
  mnuApariencia = MenuApariencia(menuBar(), this, &skins_, PageControl, false);
  mnuAyuda = MenuAyuda(menuBar(), this, QStringLiteral("TornixDetector"));

  connect(btnBuscar, &QPushButton::clicked, this, &TfrmMainTornixDetector::btnBuscarClick);
  connect(btnBuscarManual, &QPushButton::clicked, this, &TfrmMainTornixDetector::btnBuscarManualClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmMainTornixDetector::btnCancelarClick);
  connect(btnPing, &QPushButton::clicked, this, &TfrmMainTornixDetector::btnPingClick);
  connect(btnIPND, &QPushButton::clicked, this, &TfrmMainTornixDetector::btnIPNDClick);
  connect(btnNDIP, &QPushButton::clicked, this, &TfrmMainTornixDetector::btnNDIPClick);
  connect(mnuSuprimir, &QAction::triggered, this, &TfrmMainTornixDetector::mnuSuprimirClick);
  // Only the first three numbers feed the label. The boxes got their starting values before this
  // connection, which is why FormCreate fills the label once by itself.
  for (QSpinBox* s : {seIPUno, seIPDos, seIPTres})
    connect(s, &QSpinBox::valueChanged, this, &TfrmMainTornixDetector::ActIPHasta);

  resize(820, 600);
  FormCreate();
}

// Worker callbacks capture this window, so the probes and the station job have to end before the
// members they use are destroyed.
TfrmMainTornixDetector::~TfrmMainTornixDetector() { CancelaYEspera(); }

// Sets the starting state and opens the database. If the connection fails, the window stays open
// with an empty grid, iniciado_ is not set and no station list is requested.
void TfrmMainTornixDetector::FormCreate() {
  setWindowTitle(kTitulo + TraeVersion());
  Menus(true);
  CargaApariencia(skins_, PageControl, QStringLiteral("Office2010 Blue"));
  ActIPHasta();
  lblIPLocal->setText(TraeIPLocal() + QStringLiteral(" (") + QHostInfo::localHostName() + QStringLiteral(")"));
  pnlStatus->clear();
  Procesos = TotalProcesos = 0;
  if (!ConnectDB()) {
    mensajes::Error(this, QStringLiteral("Tornix Detector"),
                    QStringLiteral("Error al conectarse con la DB, hay más detalles en la bitácora") + kEnlace);
    return;
  }
  iniciado_ = true;
  OpenData();
}

// A failure of kind Conexion is reported here with its error text; any other failure only gets the
// general message that FormCreate shows whenever this returns false.
bool TfrmMainTornixDetector::ConnectDB() {
  const ResultadoConexion r = tornix::ConnectDB(conn_, kContexto);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, QString(), kMsgConexionDB + kEnlace + QStringLiteral(" \n\n") + r.error);
  return r.ok();
}

// Reads the first list on the station worker, so the window keeps answering. An empty optional
// means the read failed, while an empty vector is a valid table with no stations.
void TfrmMainTornixDetector::OpenData() {
  base_.Tarea([](PasoTerminal& p) { return ListaEstaciones(p.BaseDatos(kContexto)); }, this,
              [this](const std::optional<QVector<DatosEstacion>>& lista) {
                if (!lista) return ListaIlegible();
                modelo_->ponFilas(*lista);
                gcTerminales->tabla()->resizeColumnsToContents();
                // What was queued meanwhile.
                Avanza();
              });
}

// Ends the program with exit code 1. Callers return straight after it, so the rest of their
// callback, including the next Avanza, is skipped.
void TfrmMainTornixDetector::ListaIlegible() {
  iniciado_ = false;
  mensajes::Error(this, QString(),
                  QStringLiteral("Error al leer la tabla de Terminales (Ejecute Enlace o instale Tornix 2.5."));
  close();
  QCoreApplication::exit(1);
}

// The request is a flag and not a count: several calls made while a station job runs are served by
// one read.
void TfrmMainTornixDetector::Refresh() {
  listaPendiente_ = true;
  Avanza();
}

// Covers the running station job and everything queued for it, including a search's pending end.
// Probes still in progress do not count by themselves.
bool TfrmMainTornixDetector::Guardando() const {
  return base_.Corriendo() || !registros_.isEmpty() || !supresiones_.isEmpty() || listaPendiente_ || finPendiente_;
}

// Starts the next station job if none is running and there is something to do, so it can be called
// after any change to the queues. While a job runs it just returns, because that job's callback
// calls it again. For example, if three terminals answer in quick succession, the first may start
// a job alone and the other two then go together in the next one.
void TfrmMainTornixDetector::Avanza() {
  if (base_.Corriendo()) return;
  // The search's end waits for every probe; its list comes after its registrations.
  const bool fin = finPendiente_ && activas_ == 0;
  if (registros_.isEmpty() && supresiones_.isEmpty() && !listaPendiente_ && !fin) return;
  // Both a list that was not asked for and one that could not be read leave lista empty; leida
  // tells the two apart.
  struct Hecho {
    QVector<int> suprimidas;
    bool leida = false;  // the list was asked for
    std::optional<QVector<DatosEstacion>> lista;
  };
  // The end of a search always rereads the list, so the grid shows its registrations before the
  // status says "Fin".
  const bool leer = listaPendiente_ || fin;
  // The queues are emptied as the job takes their contents. Whatever is added while it runs lands
  // in fresh lists and waits for the next job, and the worker uses its own copies instead of the
  // members.
  QVector<ResultadoSonda> registros = std::exchange(registros_, {});
  QVector<int> supresiones = std::exchange(supresiones_, {});
  listaPendiente_ = false;
  base_.Tarea(
      [registros, supresiones, leer](PasoTerminal& p) {
        Hecho h;
        // A Qt database connection may only be used in the thread that created it, so the job asks
        // for its own instead of using conn_, which was opened on the window's thread.
        const QSqlDatabase db = p.BaseDatos(kContexto);
        // Registrations and deletions go before the read, so that the list already reflects both.
        for (const ResultadoSonda& r : registros) RegistraPorSerial(db, r);
        for (int e : supresiones)
          if (SuprimeEstacion(db, e)) h.suprimidas << e;
        h.leida = leer;
        if (leer) h.lista = ListaEstaciones(db);
        return h;
      },
      this,
      [this, fin](const Hecho& h) {
        // Without a new list, only the rows whose deletion succeeded are taken out of the grid; a
        // station that could not be deleted stays visible.
        if (!h.suprimidas.isEmpty() && !h.leida) {
          QVector<DatosEstacion> filas = modelo_->filas();
          filas.erase(std::remove_if(filas.begin(), filas.end(),
                                     [&](const DatosEstacion& e) { return h.suprimidas.contains(e.estacion); }),
                      filas.end());
          modelo_->ponFilas(filas);
        }
        if (h.leida) {
          if (!h.lista) return ListaIlegible();
          modelo_->ponFilas(*h.lista);
          gcTerminales->tabla()->resizeColumnsToContents();
        }
        // This uses the value captured when the job started. If the search's last probe ended
        // later, this job did not include its end, and finPendiente_ stays set for the next one.
        if (fin) TerminaBusqueda();
        // What was queued meanwhile.
        QMetaObject::invokeMethod(this, [this] { Avanza(); }, Qt::QueuedConnection);
      });
}

// The label is also data: btnBuscarClick builds every address from its text, so a change to its
// format would change what is probed.
void TfrmMainTornixDetector::ActIPHasta() {
  lblIPHasta->setText(seIPUno->text() + QLatin1Char('.') + seIPDos->text() + QLatin1Char('.') + seIPTres->text());
}

void TfrmMainTornixDetector::Menus(bool estado) {
  for (QMenu* m : {mnuArchivo, mnuApariencia, mnuAyuda}) m->menuAction()->setEnabled(estado);
  PageControl->setEnabled(estado);
}

// --- searches -------------------------------------------------------------------

void TfrmMainTornixDetector::Buscando(bool si) {
  // btnCancelar is left enabled at all times, so its handler has to check for itself that a search
  // is under way.
  btnBuscar->setEnabled(!si);
  btnBuscarManual->setEnabled(!si);
}

void TfrmMainTornixDetector::btnBuscarClick() {
  // Procesos reaches 0 before the last station job is done; in that interval it is the disabled
  // buttons that prevent a second search.
  if (Procesos > 0) return;
  if (seIPFin->value() < seIPCuatro->value()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("Error en el rango de direcciones"));
    return;
  }
  QStringList direcciones;
  // Both ends are included: 10 to 12 gives three addresses, and equal ends give one.
  for (int n = seIPCuatro->value(); n <= seIPFin->value(); ++n)
    direcciones << lblIPHasta->text() + QLatin1Char('.') + QString::number(n);
  PageControl->setCurrentWidget(tsMensajes);
  mmMensajes->clear();
  ProgressBar->show();
  Busca(direcciones, SesionTerminal::ClaveDeTexto(edPasswordGeneral->text()));
}

void TfrmMainTornixDetector::btnBuscarManualClick() {
  if (Procesos > 0) return;
  const QString ip = edIPDN->text().trimmed();
  if (ip.isEmpty()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("Seleccine una IP válida"));
    return;
  }
  PageControl->setCurrentWidget(tsMensajes);
  // A blank line separates this search from earlier messages, which are kept here; the range
  // search clears them instead.
  mmMensajes->appendPlainText(QString());
  Busca({ip}, SesionTerminal::ClaveDeTexto(edPassword->text()));
}

// Sets up all the search state before the first probe starts. Resetting bCancelar matters, since
// after a cancelled search LanzaSondas would otherwise launch nothing.
void TfrmMainTornixDetector::Busca(const QStringList& direcciones, int clave) {
  Procesos = TotalProcesos = int(direcciones.size());
  bCancelar = false;
  pendientes_ = direcciones;
  claveBusqueda_ = clave;
  Buscando(true);
  pnlStatus->setText(QStringLiteral("Por checar %1 nodos de %2").arg(Procesos).arg(TotalProcesos));
  LanzaSondas();
}

// Tops up the running probes to kMaxSondas. It is called at the start and again after each probe
// ends, so the range moves forward without a timer. Idle workers are reused and a new one is
// created only when all are busy.
void TfrmMainTornixDetector::LanzaSondas() {
  while (!bCancelar && !pendientes_.isEmpty() && activas_ < kMaxSondas) {
    TrabajoTerminales* libre = nullptr;
    for (const auto& t : sondas_)
      if (!t->Corriendo()) {
        libre = t.get();
        break;
      }
    if (!libre) {
      sondas_.push_back(std::make_unique<TrabajoTerminales>(QStringLiteral("Sonda")));
      libre = sondas_.back().get();
    }
    const QString ip = pendientes_.takeFirst();
    const int clave = claveBusqueda_;
    // The address and the key are copied into the task because the members may change while it
    // runs. Sondea receives a function to poll, which is how Cancela reaches a probe already under
    // way.
    if (!libre->Tarea([ip, clave](PasoTerminal& p) { return Sondea(ip, clave, [&p] { return p.Cancelado(); }); },
                      this, [this](const ResultadoSonda& r) { AlTerminarSonda(r); }))
      break;
    // activas_ counts launched probes only, while Procesos also includes the addresses still
    // waiting. With 254 addresses and 10 finished, Procesos is 244 however many are active.
    ++activas_;
  }
}

// Runs once for each launched probe, whether or not a terminal answered. activas_ drops first,
// because Avanza will not start the closing job until it is 0.
void TfrmMainTornixDetector::AlTerminarSonda(const ResultadoSonda& r) {
  --activas_;
  if (!r.mensaje.isEmpty()) EscribeBitacora(r.mensaje);
  // Terminals that answer after a cancellation are neither shown nor registered, though their
  // probes still count towards the end.
  if (r.terminal && !bCancelar) {
    mmMensajes->appendPlainText(QStringLiteral("Respondiendo desde %1 en %2 msecs").arg(r.ip).arg(r.status));
    // A terminal with a blank serial is reported in the messages but not queued for registration.
    if (!r.serial.trimmed().isEmpty()) {
      registros_ << r;
      Avanza();
    }
  }
  FinProceso();
  LanzaSondas();
  Avanza();
}

// Takes one address off the count. The last one does not finish the search directly; it sets
// finPendiente_ and leaves the closing to Avanza.
void TfrmMainTornixDetector::FinProceso() {
  if (Procesos <= 0) return;
  --Procesos;
  if (Procesos != 0) {
    pnlStatus->setText(QStringLiteral("Por checar %1 nodos de %2").arg(Procesos).arg(TotalProcesos));
    return;
  }
  // "Fin" once the terminals found are written and the grid read again.
  finPendiente_ = true;
  Avanza();
}

// Called from the closing station job, and the only place where the search buttons are enabled
// again. Hiding the bar does no harm after a manual search, which never shows it.
void TfrmMainTornixDetector::TerminaBusqueda() {
  finPendiente_ = false;
  Buscando(false);
  ProgressBar->hide();
  pnlStatus->setText(QStringLiteral("Fin"));
}

// Leaves Procesos equal to the number of probes still running, each of which takes off one as it
// ends. With 244 left and 240 of them waiting, it falls to 4.
void TfrmMainTornixDetector::btnCancelarClick() {
  if (Procesos <= 0) return;
  bCancelar = true;
  // Addresses not probed yet are dropped; the running probes are asked to stop.
  Procesos -= int(pendientes_.size());
  pendientes_.clear();
  for (const auto& t : sondas_) t->Cancela();
  // With no probe left to report back, nothing would call FinProceso, and it ignores a count of 0.
  // Setting 1 lets it take its last step and close the search.
  if (Procesos <= 0) {
    Procesos = 1;
    FinProceso();
  }
}

// Used both on closing and on destruction, so it has to work when run twice. It blocks the
// window's thread until the workers are done.
void TfrmMainTornixDetector::CancelaYEspera() {
  bCancelar = true;
  pendientes_.clear();
  // All probes are told to stop before the first wait, so they wind down together and the total
  // wait is not the sum of their time-outs.
  for (const auto& t : sondas_) t->Cancela();
  // Each probe ends within its own time-outs; the station work after it.
  for (const auto& t : sondas_) t->EnHilo([] {});
  base_.EnHilo([] {});
  // With the count at 0, a probe result delivered later cannot bring about the end of a search,
  // since FinProceso returns at once.
  Procesos = 0;
}

void TfrmMainTornixDetector::closeEvent(QCloseEvent* e) {
  CancelaYEspera();
  QMainWindow::closeEvent(e);
}

// --- grid and menus -------------------------------------------------------------

void TfrmMainTornixDetector::mnuSuprimirClick() {
  const int fila = gcTerminales->filaActual();
  if (fila < 0) return;
  // The station number is queued, not the row, because the grid may be refilled before the job
  // runs.
  supresiones_ << modelo_->fila(fila).estacion;
  Avanza();
}

void TfrmMainTornixDetector::mnuEstacionesClick() {
  {
    // The inner block destroys the dialog before Refresh, which runs however the dialog was
    // closed, as stations may have changed in it.
    TfrmEstaciones d(this);
    d.exec();
  }
  Refresh();
}

// --- network tools of the tab "Manual" --------------------------------------------

void TfrmMainTornixDetector::btnPingClick() {
  const QString host = edIPDN->text().trimmed();
  if (host.isEmpty()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("No hay una IP válida"));
    return;
  }
  mmManual->appendPlainText(QStringLiteral("Resolviendo host ") + host);
  // The lookup is asynchronous, and passing the window as context keeps the callback from running
  // once the window is gone.
  QHostInfo::lookupHost(host, this, [this, host](const QHostInfo& info) {
    // Stays null unless an IPv4 address turns up, so a host with only IPv6 addresses is reported
    // as unknown, just like a failed lookup.
    QHostAddress direccion;
    for (const QHostAddress& a : info.addresses())
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        direccion = a;
        break;
      }
    if (info.error() != QHostInfo::NoError || direccion.isNull()) {
      mmManual->appendPlainText(QStringLiteral("Desconocido Host ") + host);
      return;
    }
    mmManual->appendPlainText(QStringLiteral("Haciendo ping a %1 con 56 bytes de datos").arg(host));
    // Lookups may finish while another ping is running, so addresses wait in a queue and are
    // pinged in turn.
    pings_ << direccion.toString();
    Pinguea();
  });
}

void TfrmMainTornixDetector::Pinguea() {
  if (ping_.Corriendo() || pings_.isEmpty()) return;
  const QString ip = pings_.takeFirst();
  // There are three outcomes: a value of 0 or more is the time in milliseconds, so 12 prints
  // "tiempo=12ms"; a negative value means the host did not answer; no value means the ping itself
  // failed, with its error text.
  ping_.Tarea([ip](PasoTerminal&) { return Ping(ip); }, this, [this, ip](const Resultado<int>& r) {
    if (r && *r >= 0)
      mmManual->appendPlainText(QStringLiteral("Respuesta desde %1 bytes=56 tiempo=%2ms").arg(ip).arg(*r));
    else if (r)
      mmManual->appendPlainText(QStringLiteral("Respuesta desde %1: Host de destino inaccesible.").arg(ip));
    else
      mmManual->appendPlainText(QStringLiteral("No se puede hacer ping con (%1) : %2. Status = -1").arg(ip, r.error()));
    // Queued so that the next ping starts from the event loop, after this callback has returned.
    QMetaObject::invokeMethod(this, [this] { Pinguea(); }, Qt::QueuedConnection);
  });
}

void TfrmMainTornixDetector::btnIPNDClick() {
  const QString texto = edIPDN->text().trimmed();
  if (texto.isEmpty()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("No hay una IP válida"));
    return;
  }
  // For an IP address QHostInfo does a reverse lookup and hostName holds the name found; for a
  // name, it gives that name back.
  QHostInfo::lookupHost(texto, this, [this](const QHostInfo& info) {
    if (!info.hostName().isEmpty()) mmManual->appendPlainText(info.hostName());
  });
}

void TfrmMainTornixDetector::btnNDIPClick() {
  const QString texto = edIPDN->text().trimmed();
  if (texto.isEmpty()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("No hay un URL válido"));
    return;
  }
  // Lists every address found, IPv6 included, unlike the ping, which takes the first IPv4 one. A
  // failed lookup has no addresses and prints nothing.
  QHostInfo::lookupHost(texto, this, [this](const QHostInfo& info) {
    for (const QHostAddress& a : info.addresses())
      if (!a.isNull()) mmManual->appendPlainText(a.toString());
  });
}

}  // namespace tornix::detector
