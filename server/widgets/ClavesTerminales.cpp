/*
 * Asks for one communication key and applies it to the chosen terminals through the batch window
 * it derives from. The main thread checks and confirms the key in AntesDeEjecutar and keeps it in
 * two members; the run's worker then reads those for each terminal, not the edit box. For a
 * terminal, the device is written first and the station's row second, so a refused key leaves the
 * stored one as it was.
 */
#include "ClavesTerminales.h"

#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/Mensajes.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Claves a Terminales");
const QString kTitulo = QStringLiteral("Tornix Server");

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Establece claves para las terminales");
  c.accion = QStringLiteral("btnActualizarTerminales");
  c.textoAccion = QStringLiteral("Aplicar clave");
  c.contexto = kContexto;
  c.textoInicio = QStringLiteral("Aplicando claves...");
  c.avisaSinSeleccion = true;
  return c;
}
}  // namespace

TfrmClavesTerminales* TfrmClavesTerminales::Instancia = nullptr;

TfrmClavesTerminales::TfrmClavesTerminales(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmClavesTerminales"));
  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Clave:")));
  edPassword = new QLineEdit;
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  fila->addWidget(edPassword);
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"));
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  fila->addWidget(cbMostrarPassword);
  fila->addStretch();
  pnlArriba->addLayout(fila);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmClavesTerminales::cbMostrarPasswordClick);
  // Comes last, once the widgets of this window exist.
  InitDatos();
}

TfrmClavesTerminales::~TfrmClavesTerminales() {
  // The run must end here, while this class's members and its ProcesaTerminal override still
  // exist; the base destructor would be too late.
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

void TfrmClavesTerminales::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Returning false cancels the run, and the members keep their earlier values.
bool TfrmClavesTerminales::AntesDeEjecutar() {
  const QString texto = edPassword->text().trimmed();
  if (texto.isEmpty()) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay un password"));
    return false;
  }
  // Only a key the terminals can hold is sent; nothing is touched otherwise.
  if (!ClaveComunicacionValida(texto)) {
    mensajes::Informacion(this, kTitulo, kMsgClaveInvalida);
    return false;
  }
  if (mensajes::Pregunta(this, kTitulo, QStringLiteral("Las terminales quedarán protegidas por password")) !=
      mensajes::Si)
    return false;
  // One key in two forms: for 1234 the terminal gets the number and the station's row the text.
  texto_ = texto;
  clave_ = texto.toInt();
  return true;
}

int TfrmClavesTerminales::ProcesaTerminal(PasoLote& p) { return EscribeTerminal(p); }

int TfrmClavesTerminales::EscribeTerminal(PasoLote& p) {
  SesionTerminal sesion;
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  // The connection's own result code is passed on, and neither terminal nor row is changed.
  if (conexion != lote::Ok) return conexion;
  sesion.Deshabilita();
  if (!sesion->SetDeviceCommPwd(1, clave_)) {
    p.Status(TextoFallaTerminal(QStringLiteral("Error al actualizar el código o clave de acceso"),
                                UltimoErrorTerminal(sesion.zk())));
    sesion.RefrescarAlCerrar(false);
    return lote::Falla;
  }
  // The session is closed before the database is written, so the terminal is not held during the
  // update.
  sesion.Cierra();
  lote::UpdatePassword(p.db(), p.estacion, texto_, kContexto);
  return lote::Ok;
}

}  // namespace tornix
