#include "Informacion.h"

#include "shared/widgets/GridKit.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace tornix {

namespace {

// A count of the device: the column, the GetDeviceStatus item and whether values
// above 10000 mean "not supported" (face items).
struct Cuenta {
  const char* caption;
  const char* nombre;
  int item;
  bool rostros;
};
constexpr Cuenta kCuentas[] = {
    {"Administradores", "Administradores", 1, false},
    {"Usuarios", "Usuarios", 2, false},
    {"Huellas", "Huellas", 3, false},
    {"Passwords", "Passwords", 4, false},
    {"Rostros", "Rostros", 21, true},
    {"Logs", "Logs", 5, false},
    {"Checadas", "Checadas", 6, false},
    {"Cap. Huellas", "CapHuellas", 7, false},
    {"Cap. Usuarios", "CapUsuarios", 8, false},
    {"Cap. Rostros", "CapRostros", 22, true},
    {"Cap. Checadas", "CapChecadas", 9, false},
    {"Huellas que quedan", "HuellasQueQuedan", 10, false},
    {"Usuarios que quedan", "UsuariosQueQuedan", 11, false},
    {"Checadas que quedan", "ChecadasQueQuedan", 12, false},
};
TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Leer información básica de las terminales");
  c.accion = QStringLiteral("btnRefresh");
  c.textoAccion = QStringLiteral("   Leer información");
  c.contexto = QStringLiteral("Información");
  c.textoInicio = QStringLiteral("Leyendo información...");
  c.avisaSinSeleccion = true;
  c.columnas = {{QStringLiteral("Firmware"), QStringLiteral("Firmware")},
                {QStringLiteral("SDK"), QStringLiteral("SDK")},
                {QStringLiteral("Ver. Algoritmo"), QStringLiteral("VerAlgoritmo")}};
  for (const Cuenta& n : kCuentas) c.columnas.push_back({QString::fromUtf8(n.caption), QString::fromLatin1(n.nombre)});
  return c;
}

}  // namespace

TfrmInformacion* TfrmInformacion::Instancia = nullptr;

TfrmInformacion::TfrmInformacion(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmInformacion"));
  gcTerminales->setObjectName(QStringLiteral("cxTerminales"));
  auto* barra = new QHBoxLayout;
  barra->addStretch();
  lote::BotonesExporta(barra, gcTerminales, QStringLiteral("Tornix Server, Información de Terminales"));
  pnlAbajo->addLayout(barra);
  resize(1100, 520);
  InitDatos();
  gcTerminales->tabla()->resizeColumnsToContents();
  update();
}

TfrmInformacion::~TfrmInformacion() {
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

void TfrmInformacion::resizeEvent(QResizeEvent* e) {
  TfrmTerminalesLote::resizeEvent(e);
  gcTerminales->tabla()->resizeColumnsToContents();
}

int TfrmInformacion::TraeNumColumn(const QString& nombre) const { return Columna(nombre); }

QString TfrmInformacion::Celda(int fila, const QString& columna) const {
  return TfrmTerminalesLote::Celda(fila, Columna(columna)).toString();
}

int TfrmInformacion::ProcesaTerminal(PasoLote& p) { return LeeTerminal(p); }

int TfrmInformacion::LeeTerminal(PasoLote& p) {
  SesionTerminal sesion;
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  if (conexion != lote::Ok) return conexion;
  sesion.Deshabilita();
  auto pon = [&](int columna, const QVariant& valor) { p.PonCelda(columna, valor); };
  p.PonTerminal(modelo, serial);
  QString texto;
  pon(TraeNumColumn(QStringLiteral("Firmware")), sesion->GetFirmwareVersion(1, texto) ? QVariant(texto) : QVariant());
  pon(TraeNumColumn(QStringLiteral("SDK")), sesion->GetSDKVersion(texto) ? QVariant(texto) : QVariant());
  texto.clear();
  sesion->GetSysOption(1, QStringLiteral("~ZKFPVersion"), texto);
  pon(TraeNumColumn(QStringLiteral("VerAlgoritmo")), texto.trimmed() == QLatin1String("10") ? 10 : 9);
  for (const Cuenta& c : kCuentas) {
    // An item the terminal does not answer stays blank.
    int valor = 0;
    QVariant v;
    if (sesion->GetDeviceStatus(1, c.item, valor)) v = c.rostros && valor > 10000 ? 0 : valor;
    pon(TraeNumColumn(QString::fromLatin1(c.nombre)), v);
  }
  return lote::Ok;
}

void TfrmInformacion::AlConcluir(bool, int) { gcTerminales->tabla()->resizeColumnsToContents(); }

}  // namespace tornix
