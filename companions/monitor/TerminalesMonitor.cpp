#include "TerminalesMonitor.h"

#include "shared/widgets/GridKit.h"
#include "zkem/sdk/CZKEM.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace tornix::monitor {

namespace {
const QString kConectando = QStringLiteral("Conectando...");
const QString kDesconectando = QStringLiteral("Desconectando...");
const QString kDesconectada = QStringLiteral("Desconectada");
const QString kPerdida = QStringLiteral("Conexión perdida, reconectando...");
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
  InitDatos();
}

TfraTerminalesMonitor::~TfraTerminalesMonitor() {
  for (auto& [estacion, s] : sesiones_) Libera(s);
}

void TfraTerminalesMonitor::btnConectarClick() { Pasa(Pasada::Conectar); }
void TfraTerminalesMonitor::btnDesconectarClick() { Pasa(Pasada::Desconectar); }

void TfraTerminalesMonitor::Pasa(Pasada p) {
  pasada_ = p;
  cfg_.textoProgreso = p == Pasada::Conectar ? kConectando : kDesconectando;
  btnDesconectar->setEnabled(false);
  btnRefresh->setEnabled(false);
  Ejecuta();
  btnConectar->setEnabled(true);
  btnDesconectar->setEnabled(true);
  btnRefresh->setEnabled(true);
  gcTerminales->tabla()->resizeColumnsToContents();
}

void TfraTerminalesMonitor::btnRefreshClick() {
  InitDatos();
  // The sessions belong to their stations: a refreshed list shows them again.
  for (const auto& [estacion, s] : sesiones_)
    PonStatusEstacion(estacion, s.perdida ? kPerdida : TextoStatus(Conectada, 0, 0));
}

int TfraTerminalesMonitor::ProcesaTerminal(const QString& ip, int estacion, int&, int&) {
  if (pasada_ == Pasada::Desconectar) {
    DesconectaTerminal(estacion);
    return kDesconectadaCodigo;
  }
  return ConectarTerminal(ip, estacion);
}

QString TfraTerminalesMonitor::TextoStatus(int codigo, int, int) const {
  switch (codigo) {
    case Conectada: return QStringLiteral("Conectada");
    case SinEventos: return QStringLiteral("No permite registrar eventos");
    case IPNoValida: return QStringLiteral("IP no válida");
    case Protegida: return QStringLiteral("Protegida por password");
    case kDesconectadaCodigo: return kDesconectada;
    default: return QStringLiteral("Error al conectarse");
  }
}

void TfraTerminalesMonitor::Libera(Sesion& s) {
  if (!s.zk) return;
  s.zk->disconnect(this);
  if (s.zk->Conectado()) {
    s.zk->EnableDevice(1, true);
    s.zk->StartIdentify();
  }
  s.zk->Disconnect();
}

int TfraTerminalesMonitor::ConectarTerminal(const QString& ip, int estacion) {
  if (ip.trimmed().isEmpty()) return IPNoValida;
  auto it = sesiones_.find(estacion);
  if (it != sesiones_.end()) {
    Libera(it->second);
    sesiones_.erase(it);
  }
  if (int(sesiones_.size()) >= kMaxSesiones) return ErrorConexion;
  Sesion s;
  s.ip = ip.trimmed();
  const int r = Conecta(s, estacion);
  if (r == Conectada) sesiones_.emplace(estacion, std::move(s));
  return r;
}

int TfraTerminalesMonitor::Conecta(Sesion& s, int estacion) {
  s.zk = std::make_unique<CZKEM>();
  const int clave = TraePassword(estacion);
  if (clave > 0) s.zk->SetCommPassword(clave);
  if (!s.zk->Connect_Net(s.ip, 4370)) {
    int codigo = 0;
    s.zk->GetLastError(codigo);
    return codigo == CZKEM::ErrClave ? Protegida : ErrorConexion;
  }
  if (!s.zk->RegEvent(1, 65535)) {
    Libera(s);
    return SinEventos;
  }
  // The verification event may carry the unit's slot instead of the user number:
  // identifications are taken from the attendance transaction, which names the user.
  connect(s.zk.get(), &CZKEM::OnAttTransactionEx, this,
          [this, estacion](const QString& id, int invalido, int, int, int, int, int, int, int, int, int) {
            bool ok = false;
            const int numero = id.trimmed().toInt(&ok);
            if (invalido == 0 && ok) emit Identificacion(estacion, numero);
          });
  s.perdida = false;
  return Conectada;
}

bool TfraTerminalesMonitor::DesconectaTerminal(int estacion) {
  auto it = sesiones_.find(estacion);
  if (it == sesiones_.end()) return false;
  Libera(it->second);
  sesiones_.erase(it);
  return true;
}

bool TfraTerminalesMonitor::SesionActiva(int estacion) const {
  const auto it = sesiones_.find(estacion);
  return it != sesiones_.end() && !it->second.perdida;
}

void TfraTerminalesMonitor::RevisaConexiones() {
  for (auto& [estacion, s] : sesiones_) {
    if (!s.perdida) {
      QString firmware;
      if (s.zk->Conectado() && s.zk->GetFirmwareVersion(1, firmware)) continue;
      s.perdida = true;
      PonStatusEstacion(estacion, kPerdida);
    }
    Libera(s);
    if (Conecta(s, estacion) == Conectada) PonStatusEstacion(estacion, TextoStatus(Conectada, 0, 0));
  }
}

void TfraTerminalesMonitor::PonStatusEstacion(int estacion, const QString& texto) {
  const int columna = Columna(QStringLiteral("Estacion"));
  for (int fila = 0; fila < Registros(); ++fila)
    if (Celda(fila, columna).toInt() == estacion) PonStatus(fila, texto);
}

}  // namespace tornix::monitor
