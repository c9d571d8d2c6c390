/*
 * Fills one grid row per terminal with its versions and counters, on top of the batch run of
 * TfrmTerminalesLote. config() sets the columns before the base is built, and LeeTerminal later
 * finds them by name, so a name used there must also exist in config(). The base calls
 * ProcesaTerminal for a terminal, which connects, reads and writes cells through the PasoLote it
 * is given. The counters come from one table, kCuentas, that drives both the columns and the
 * reading.
 */
#include "Informacion.h"

#include "InformeTerminal.h"
#include "shared/widgets/GridKit.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace tornix {

namespace {

// A count of the device: the column and the GetDeviceStatus item.
struct Cuenta {
  const char* caption;
  const char* nombre;
  int item;
};
// Row order is the column order after the three version columns. A new row is enough to add a
// counter, since config() and LeeTerminal both walk this table.
constexpr Cuenta kCuentas[] = {
    {"Administradores", "Administradores", 1},
    {"Usuarios", "Usuarios", 2},
    {"Huellas", "Huellas", 3},
    {"Passwords", "Passwords", 4},
    {"Rostros", "Rostros", 21},
    {"Logs", "Logs", 5},
    {"Checadas", "Checadas", 6},
    {"Cap. Huellas", "CapHuellas", 7},
    {"Cap. Usuarios", "CapUsuarios", 8},
    {"Cap. Rostros", "CapRostros", 22},
    {"Cap. Checadas", "CapChecadas", 9},
    {"Huellas que quedan", "HuellasQueQuedan", 10},
    {"Usuarios que quedan", "UsuariosQueQuedan", 11},
    {"Checadas que quedan", "ChecadasQueQuedan", 12},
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
  // The run is ended while this object is still whole; once the base destructor runs, virtual
  // calls no longer reach the ProcesaTerminal of this class.
  TerminaCorrida();
  // A newer form may have taken the pointer, so it is cleared only when it still names this one.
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
  // The connection's own code goes back as the result, and no cell has been written by then.
  if (conexion != lote::Ok) return conexion;
  sesion.Deshabilita();
  auto pon = [&](int columna, const QVariant& valor) { p.PonCelda(columna, valor); };
  p.PonTerminal(modelo, serial);
  QString texto;
  pon(TraeNumColumn(QStringLiteral("Firmware")), sesion->GetFirmwareVersion(1, texto) ? QVariant(texto) : QVariant());
  pon(TraeNumColumn(QStringLiteral("SDK")), sesion->GetSDKVersion(texto) ? QVariant(texto) : QVariant());
  // Clears the SDK version still held in the string, which would otherwise be compared below if
  // the option is not filled in.
  texto.clear();
  sesion->GetSysOption(1, QStringLiteral("~ZKFPVersion"), texto);
  // Only the exact text "10" after trimming counts as 10; other answers, an empty one included,
  // show 9.
  pon(TraeNumColumn(QStringLiteral("VerAlgoritmo")), texto.trimmed() == QLatin1String("10") ? 10 : 9);
  for (const Cuenta& c : kCuentas) {
    // An item the terminal does not answer stays blank; faces a unit lacks are 0.
    const std::optional<int> valor = ContadorTerminal(sesion.zk(), c.item);
    pon(TraeNumColumn(QString::fromLatin1(c.nombre)), valor ? QVariant(*valor) : QVariant());
  }
  return lote::Ok;
}

void TfrmInformacion::AlConcluir(bool, int) { gcTerminales->tabla()->resizeColumnsToContents(); }

}  // namespace tornix
