/*
 * Gives the batch dialog its per-terminal connectivity check, either a ping or a real session with
 * a status query. AlIniciar copies the chosen kind into porPing_; ProcesaTerminal and TextoStatus
 * both go by that copy, so a result code is put into words by the kind of test that produced it.
 */
#include "TestManual.h"

#include "shared/Ping.h"
#include "shared/Tools.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Test Manual");

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Test de conectividad Manual");
  c.accion = QStringLiteral("btnActualizarTerminales");
  c.textoAccion = QStringLiteral("Probar");
  c.contexto = kContexto;
  c.textoInicio = QStringLiteral("Conectando...");
  c.textoProgreso = QStringLiteral("Conectando...");
  c.cancelaTrasProgreso = true;
  return c;
}
}  // namespace

TfrmTestManual* TfrmTestManual::Instancia = nullptr;

TfrmTestManual::TfrmTestManual(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmTestManual"));
  rgTipoTest = new QGroupBox(QStringLiteral("Tipo de test"));
  rgTipoTest->setObjectName(QStringLiteral("rgTipoTest"));
  auto* col = new QVBoxLayout(rgTipoTest);
  tiposTest = new QButtonGroup(this);
  const QStringList tipos{QStringLiteral("Basado en Ping"), QStringLiteral("Con conexión a la terminal")};
  for (int i = 0; i < tipos.size(); ++i) {
    auto* r = new QRadioButton(tipos[i]);
    r->setObjectName(QStringLiteral("rbTipoTest%1").arg(i));
    // The button id is the position in the list, and AlIniciar takes id 0 as ping, so reordering
    // the texts alone would swap the tests.
    tiposTest->addButton(r, i);
    col->addWidget(r);
  }
  tiposTest->button(0)->setChecked(true);
  pnlArriba->addWidget(rgTipoTest);
  InitDatos();
}

TfrmTestManual::~TfrmTestManual() {
  // Called in this body because, once it has finished, virtual calls no longer reach the overrides
  // of this class.
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

QString TfrmTestManual::TextoPing(int resultado) {
  switch (resultado) {
    case -1: return QStringLiteral("Host no encontrado");
    case -2: return QStringLiteral("Número de Estación demasiado grande");
    case -3: return QStringLiteral("Error en la red");
    default: break;
  }
  // A reply within the same millisecond is a reply.
  if (resultado >= 0) return QStringLiteral("Ping en %1 milisegundos").arg(resultado);
  return QStringLiteral("Error en la red, host no encontrado");
}

void TfrmTestManual::AlIniciar() { porPing_ = tiposTest->checkedId() == 0; }

QString TfrmTestManual::TextoStatus(int codigo, int leidos, int nuevos) const {
  return porPing_ ? TextoPing(codigo) : TfrmTerminalesLote::TextoStatus(codigo, leidos, nuevos);
}

int TfrmTestManual::ProcesaTerminal(PasoLote& p) { return porPing_ ? PingTerminal(p.ip, p.estacion) : ChecaTerminal(p); }

// Station numbers from 255 up give -2 without any ping. Only -1 is tried again: replies of -1, -1
// and 12 return 12 on the third attempt, while a network error is logged and ends the loop at once
// with -3.
int TfrmTestManual::PingTerminal(const QString& ip, int estacion) {
  if (estacion >= 255) return -2;
  int resultado = -1;
  for (int intento = 0; intento < 3 && resultado == -1; ++intento) {
    const Resultado<int> r = Ping(ip);
    if (!r) {
      Bitacora(kContexto,
               QStringLiteral("TornixServer|Error en la red, pruebe ejecutar TornixServer como Administrador"),
               r.error());
      return -3;
    }
    resultado = *r;
  }
  return resultado;
}

// A failed connection returns its own code unchanged. After that only the success of the status
// call counts; the value read into checadas is dropped.
int TfrmTestManual::ChecaTerminal(PasoLote& p) {
  SesionTerminal sesion;
  const int conexion = p.ConectaTerminal(sesion);
  if (conexion != lote::Ok) return conexion;
  sesion.Deshabilita();
  int checadas = 0;
  return sesion->GetDeviceStatus(1, 6, checadas) ? lote::Ok : lote::Falla;
}

void TfrmTestManual::AlConcluir(bool, int) { bCancelar = false; }

}  // namespace tornix
