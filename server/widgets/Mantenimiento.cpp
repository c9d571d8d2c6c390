/*
 * Clears logs on the chosen terminals as a batch, on top of TfrmTerminalesLote. config() hands the
 * base its texts and the constructor adds two check boxes that say what to clear. AntesDeEjecutar
 * copies the boxes into checadas_ and logs_ and asks for confirmation; ProcesaTerminal then
 * handles one terminal from those two fields and returns a lote code.
 */
#include "Mantenimiento.h"

#include "shared/widgets/Mensajes.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace tornix {

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");

// A free function because its result is an argument of the base constructor, which runs before any
// member of the form exists.
TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Mantenimiento");
  c.accion = QStringLiteral("btnActualizarTerminales");
  c.textoAccion = QStringLiteral("Suprimir");
  c.contexto = QStringLiteral("Mantenimiento");
  c.textoInicio = QStringLiteral("Suprimiendo registros...");
  c.avisaSinSeleccion = true;
  return c;
}
}  // namespace

TfrmMantenimiento* TfrmMantenimiento::Instancia = nullptr;

TfrmMantenimiento::TfrmMantenimiento(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmMantenimiento"));
  auto* fila = new QHBoxLayout;
  cbSuprimirChecadas = new QCheckBox(QStringLiteral("Suprimir Registros"));
  cbSuprimirChecadas->setObjectName(QStringLiteral("cbSuprimirChecadas"));
  cbSuprimirLogs = new QCheckBox(QStringLiteral("Suprimir Logs"));
  cbSuprimirLogs->setObjectName(QStringLiteral("cbSuprimirLogs"));
  fila->addWidget(cbSuprimirChecadas);
  fila->addWidget(cbSuprimirLogs);
  fila->addStretch();
  pnlArriba->addLayout(fila);
  InitDatos();
}

TfrmMantenimiento::~TfrmMantenimiento() {
  // Called here and not left to the base destructor: after this body, virtual calls no longer
  // reach this class's ProcesaTerminal, and checadas_ and logs_ are gone.
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

bool TfrmMantenimiento::AntesDeEjecutar() {
  checadas_ = cbSuprimirChecadas->isChecked();
  logs_ = cbSuprimirLogs->isChecked();
  const bool checadas = checadas_, logs = logs_;
  if (!checadas && !logs) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Seleccione una opción: Suprimir Registros o Suprimir Logs"));
    return false;
  }
  const QString texto =
      checadas && logs ? QStringLiteral(
                             "Los registros de asistencia y registros de configuración de las terminales seleccionadas "
                             "serán suprimidos")
      : checadas ? QStringLiteral("Los registros de asistencia de las terminales seleccionadas serán suprimidos")
                 : QStringLiteral("Los registros de configuración de las terminales seleccionadas serán suprimidos");
  return mensajes::Pregunta(this, kTitulo, texto + QStringLiteral("\n\r¿Desea continuar?")) == mensajes::Si;
}

int TfrmMantenimiento::ProcesaTerminal(PasoLote& p) { return EscribeTerminal(p); }

int TfrmMantenimiento::EscribeTerminal(PasoLote& p) {
  SesionTerminal sesion;
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  if (conexion != lote::Ok) return conexion;
  sesion.Deshabilita();
  // Every clearing asked for must succeed for the terminal to be done.
  bool ok = true;
  // The call stands before "&& ok" so that it is made whatever came earlier. If ClearGLog fails,
  // ok turns false, ClearSLog is still tried, and the result is lote::Falla.
  if (checadas_) ok = sesion->ClearGLog(1) && ok;
  if (logs_) ok = sesion->ClearSLog(1) && ok;
  return ok ? lote::Ok : lote::Falla;
}

}  // namespace tornix
