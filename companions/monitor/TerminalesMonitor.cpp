/*
 * Adapts the batch grid to open and close live terminal sessions. A button sets pasada_ and starts
 * the batch; AntesDeEjecutar finds or creates the sessions of the ticked rows and lists them in
 * enPasada_, ProcesaTerminal connects or releases them, and AlConcluirPasada drops those left
 * unwatched. Sessions are keyed by station, not by row, so the list can be reread while they run.
 * Those released outside a pass move to liberadas_ and stay there until the frame is destroyed.
 */
#include "TerminalesMonitor.h"

#include "shared/widgets/GridKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace tornix::monitor {

namespace {
const QString kConectando = QStringLiteral("Conectando...");
const QString kDesconectando = QStringLiteral("Desconectando...");
const QString kDesconectada = QStringLiteral("Desconectada");
const QString kPerdida = QStringLiteral("Conexión perdida, reconectando...");
// Kept clear of SesionMonitor::Codigo, which uses 0 to 4, because TextoStatus turns both kinds of
// result into text in one switch.
constexpr int kDesconectadaCodigo = 100;

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Terminales");
  c.accion = QStringLiteral("btnConectar");
  c.textoAccion = QStringLiteral("Conectar terminales");
  c.contexto = kContexto;
  c.textoProgreso = kConectando;
  c.textoCancelado = QStringLiteral("¡ Proceso cancelado por el usuario !");
  return c;
}
}  // namespace

TfraTerminalesMonitor::TfraTerminalesMonitor(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  setObjectName(QStringLiteral("fraTerminalesMonitor"));
  setWindowFlags(Qt::Widget);
  setModal(false);
  btnConectar = btnAccion;
  btnDesconectar = new QPushButton(QStringLiteral("Desconectar terminales"), this);
  btnDesconectar->setObjectName(QStringLiteral("btnDesconectar"));
  btnRefresh = new QPushButton(QStringLiteral("Actualizar"), this);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  auto* barra = new QHBoxLayout;
  barra->addStretch();
  barra->addWidget(btnDesconectar);
  barra->addWidget(btnRefresh);
  pnlArriba->addLayout(barra);

  // The batch grid runs its pass on the action's click; this pass connects.
  disconnect(btnConectar, nullptr, this, nullptr);
  connect(btnConectar, &QPushButton::clicked, this, &TfraTerminalesMonitor::btnConectarClick);
  connect(btnDesconectar, &QPushButton::clicked, this, &TfraTerminalesMonitor::btnDesconectarClick);
  connect(btnRefresh, &QPushButton::clicked, this, &TfraTerminalesMonitor::btnRefreshClick);
  connect(this, &TfrmTerminalesLote::Concluida, this, &TfraTerminalesMonitor::AlConcluirPasada);
  // The sessions belong to their stations: a list read again shows them again.
  connect(this, &TfrmTerminalesLote::TerminalesLeidas, this, [this] {
    for (const auto& [estacion, s] : sesiones_)
      PonStatusEstacion(estacion, s->Perdida() ? kPerdida : TextoStatus(Codigo::Conectada, 0, 0));
  });
  InitDatos();
}

// The pass ends first because enPasada_ holds raw pointers to these sessions. LiberaTodas then
// queues every release before clear() waits for the threads, so slow terminals are released side
// by side rather than in turn.
TfraTerminalesMonitor::~TfraTerminalesMonitor() {
  TerminaCorrida();
  LiberaTodas();
  liberadas_.clear();  // each thread ends once its terminal is released
}

void TfraTerminalesMonitor::btnConectarClick() { Pasa(Pasada::Conectar); }
void TfraTerminalesMonitor::btnDesconectarClick() { Pasa(Pasada::Desconectar); }

void TfraTerminalesMonitor::Pasa(Pasada p) {
  if (Corriendo()) return;
  // Set before Ejecuta because AntesDeEjecutar and ProcesaTerminal choose their path by it; it
  // must not change while a pass runs, hence the return above.
  pasada_ = p;
  cfg_.textoProgreso = p == Pasada::Conectar ? kConectando : kDesconectando;
  Ejecuta();
  // Without a running pass the buttons stay enabled, since it is AlConcluirPasada that turns them
  // on again.
  if (!Corriendo()) return;
  btnDesconectar->setEnabled(false);
  btnRefresh->setEnabled(false);
}

bool TfraTerminalesMonitor::AntesDeEjecutar() {
  // Every session the pass may need exists before it starts: the worker only
  // reads this list.
  enPasada_.clear();
  const int cEstacion = Columna(QStringLiteral("Estacion"));
  const int cIP = Columna(QStringLiteral("IP"));
  for (int fila = 0; fila < Registros(); ++fila) {
    if (!Sel(fila)) continue;
    const int estacion = Celda(fila, cEstacion).toInt();
    auto it = sesiones_.find(estacion);
    if (it == sesiones_.end()) {
      // A row skipped here has no entry in enPasada_, and ProcesaTerminal settles its result. With
      // 99 sessions and two new stations ticked, the first makes 100 and the second is skipped,
      // ending as "Error al conectarse".
      if (pasada_ == Pasada::Desconectar || Celda(fila, cIP).toString().trimmed().isEmpty() ||
          int(sesiones_.size()) >= kMaxSesiones)
        continue;
      auto s = std::make_unique<SesionMonitor>(estacion);
      connect(s.get(), &SesionMonitor::Identificacion, this, &TfraTerminalesMonitor::Identificacion);
      connect(s.get(), &SesionMonitor::Estado, this, [this](int e, bool perdida) {
        PonStatusEstacion(e, perdida ? kPerdida : TextoStatus(Codigo::Conectada, 0, 0));
      });
      it = sesiones_.emplace(estacion, std::move(s)).first;
    }
    enPasada_[estacion] = it->second.get();
  }
  return true;
}

void TfraTerminalesMonitor::AlConcluirPasada() {
  // Emptied before the erasing below, which would leave its raw pointers dangling. Vigilada() is
  // false after a disconnect or a failed connect, but stays true for a session found lost, which
  // is kept so that later checks can reconnect it.
  enPasada_.clear();
  // Sessions that ended unconnected are done with.
  for (auto it = sesiones_.begin(); it != sesiones_.end();)
    it = it->second->Vigilada() ? std::next(it) : sesiones_.erase(it);
  btnConectar->setEnabled(true);
  btnDesconectar->setEnabled(true);
  btnRefresh->setEnabled(true);
  gcTerminales->tabla()->resizeColumnsToContents();
}

void TfraTerminalesMonitor::btnRefreshClick() { InitDatos(); }

// Runs on the grid's worker, which blocks here while the session's own thread talks to the
// terminal. Disconnecting a station without a session still counts as done and shows
// "Desconectada".
int TfraTerminalesMonitor::ProcesaTerminal(PasoLote& p) {
  const auto it = enPasada_.find(p.estacion);
  SesionMonitor* s = it == enPasada_.end() ? nullptr : it->second;
  if (pasada_ == Pasada::Desconectar) {
    if (s) s->LiberaYEspera();
    return kDesconectadaCodigo;
  }
  if (p.ip.trimmed().isEmpty()) return Codigo::IPNoValida;
  if (!s) return Codigo::ErrorConexion;  // beyond the sessions watched at once
  return s->ConectaYEspera(p.ip, p.TraePassword());
}

QString TfraTerminalesMonitor::TextoStatus(int codigo, int, int) const {
  switch (codigo) {
    case Codigo::Conectada: return QStringLiteral("Conectada");
    case Codigo::SinEventos: return QStringLiteral("No permite registrar eventos");
    case Codigo::IPNoValida: return QStringLiteral("IP no válida");
    case Codigo::Protegida: return QStringLiteral("Protegida por password");
    case kDesconectadaCodigo: return kDesconectada;
    default: return QStringLiteral("Error al conectarse");
  }
}

bool TfraTerminalesMonitor::SesionActiva(int estacion) const {
  const auto it = sesiones_.find(estacion);
  // Both flags are needed: Abierta() turns true on the session's thread as soon as it reconnects,
  // while Perdida() clears only when the queued notice reaches this one.
  return it != sesiones_.end() && it->second->Abierta() && !it->second->Perdida();
}

void TfraTerminalesMonitor::RevisaConexiones() {
  for (const auto& [estacion, s] : sesiones_) s->Revisa();
}

void TfraTerminalesMonitor::LiberaTodas() {
  btnCancelarClick();
  // Every terminal is released at once, each on its own thread; the sessions
  // are freed with the frame (a pass may still hold one).
  for (auto& [estacion, s] : sesiones_) {
    s->Libera();
    // Moving the unique_ptr leaves the session at its address, so a pointer the pass took from
    // enPasada_ stays valid.
    liberadas_.push_back(std::move(s));
  }
  sesiones_.clear();
}

void TfraTerminalesMonitor::LiberaMarcadas() {
  btnCancelarClick();
  const int columna = Columna(QStringLiteral("Estacion"));
  for (int fila = 0; fila < Registros(); ++fila) {
    if (!Sel(fila)) continue;
    const auto it = sesiones_.find(Celda(fila, columna).toInt());
    if (it != sesiones_.end()) {
      it->second->Libera();
      liberadas_.push_back(std::move(it->second));
      sesiones_.erase(it);
    }
    // Shown at once, without waiting for the release, and also for ticked rows that had no
    // session.
    PonStatus(fila, kDesconectada);
  }
}

void TfraTerminalesMonitor::PonStatusEstacion(int estacion, const QString& texto) {
  const int columna = Columna(QStringLiteral("Estacion"));
  for (int fila = 0; fila < Registros(); ++fila)
    if (Celda(fila, columna).toInt() == estacion) PonStatus(fila, texto);
}

}  // namespace tornix::monitor
