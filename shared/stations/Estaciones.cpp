/*
 * Lets the user edit one station at a time, and supplies the key check, the connection set-up and
 * the terminal reading that go with it. A save flows from the edits through DeLosEdits to
 * InsertEstacion or UpdateEstacion, and a change that succeeds is announced through
 * AvisoEstaciones. Two pieces of state tie the steps together: bLeyoDatos, set by a terminal
 * reading and required by the next save, and leida_, the row as last picked or saved, which an
 * update is checked against. A program with its own connection must call
 * EstableceEntornoEstaciones before building the window, because the constructor already connects.
 */
#include "Estaciones.h"

#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include "shared/terminals/TrabajoTerminales.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tornix {

namespace {
// One environment for the whole program, built on the first call. It is consulted at each use and
// not copied into the windows, so a later change also reaches a window that is already open.
EntornoEstaciones& entorno() {
  static EntornoEstaciones e;
  return e;
}
// The $ would also match before a final newline, so the text must be trimmed before it is matched.
const QRegularExpression& patronClave() {
  static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}$"));
  return re;
}
}  // namespace

// " 123 " passes because it is trimmed first, "1234567" fails for its seventh digit and "12a" for
// its letter. A caller that goes on to use the text has to trim it too, as DeLosEdits does.
bool ClaveComunicacionValida(const QString& texto) {
  const QString t = texto.trimmed();
  return t.isEmpty() || patronClave().match(t).hasMatch();
}

void EstableceEntornoEstaciones(EntornoEstaciones e) { entorno() = std::move(e); }
const EntornoEstaciones& EntornoDeEstaciones() { return entorno(); }

// Six asterisks whatever the key, so "7" and "123456" look alike and the length is not revealed.
QString MascaraClave(const QString& clave) { return clave.trimmed().isEmpty() ? QString() : QStringLiteral("******"); }

// --- terminal -----------------------------------------------------------------

DatosTerminal LeeDatosTerminal(const QString& ip, const QString& clave) {
  DatosTerminal d;
  SesionTerminal sesion;
  sesion.RefrescarAlCerrar(false);
  // A blank text is turned into key 0 here and never reaches ClaveDeTexto.
  const int numero = clave.trimmed().isEmpty() ? 0 : SesionTerminal::ClaveDeTexto(clave);
  if (sesion.Conecta(ip.trimmed(), numero) != SesionTerminal::Resultado::Conectada) {
    // The code is taken while the session still exists, since it is destroyed on return.
    d.error = sesion.CodigoError();
    return d;
  }
  d.conectado = true;
  sesion.Deshabilita();
  // Each reading has its own flag, so a terminal that gives only one of the two values still
  // delivers that one.
  d.leyoSerial = sesion->GetSerialNumber(1, d.serial);
  d.leyoModelo = sesion->GetProductCode(1, d.modelo);
  sesion.Cierra();
  return d;
}

// --- TfrmEstaciones -----------------------------------------------------------

TfrmEstaciones::TfrmEstaciones(QWidget* parent) : QDialog(parent), conexion_(QStringLiteral("Estaciones")) {
  setObjectName(QStringLiteral("frmEstaciones"));
  setWindowTitle(QStringLiteral("Estaciones"));
  auto* raiz = new QVBoxLayout(this);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Estación:")));
  edEstacion = new QSpinBox;
  edEstacion->setObjectName(QStringLiteral("edEstacion"));
  // 0 stands for "no station" in NumeroEstacion. The spin box clamps whatever is outside this
  // range, while lblEstacion shows the picked number unclamped.
  edEstacion->setRange(0, 999999999);
  arriba->addWidget(edEstacion);
  lblEstacion = new QLabel;
  lblEstacion->setObjectName(QStringLiteral("lblEstacion"));
  arriba->addWidget(lblEstacion);
  btnSeleccionaEstaciones = new QPushButton(QStringLiteral("..."));
  btnSeleccionaEstaciones->setObjectName(QStringLiteral("btnSeleccionaEstaciones"));
  arriba->addWidget(btnSeleccionaEstaciones);
  arriba->addStretch();
  btnNuevo = new QPushButton(QStringLiteral("Nuevo"));
  btnNuevo->setObjectName(QStringLiteral("btnNuevo"));
  btnGuardar = new QPushButton(QStringLiteral("Guardar"));
  btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
  btnSuprimir = new QPushButton(QStringLiteral("Suprimir"));
  btnSuprimir->setObjectName(QStringLiteral("btnSuprimir"));
  arriba->addWidget(btnNuevo);
  arriba->addWidget(btnGuardar);
  arriba->addWidget(btnSuprimir);
  raiz->addLayout(arriba);

  auto* forma = new QFormLayout;
  // The pointer is taken by reference so that the member itself is assigned. The order of the
  // calls is the order of the rows on screen.
  auto edit = [&](QLineEdit*& e, const char* nombre, const QString& etiqueta) {
    e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    forma->addRow(etiqueta, e);
  };
  edit(edDescripcion, "edDescripcion", QStringLiteral("Descripción"));
  edit(edIP, "edIP", QStringLiteral("IP"));
  edit(edModelo, "edModelo", QStringLiteral("Modelo"));
  edit(edSerial, "edSerial", QStringLiteral("Serial"));
  // Neither can be typed: the text comes from a terminal reading or from a stored row.
  edModelo->setReadOnly(true);
  edSerial->setReadOnly(true);
  edDescripcion->setMaxLength(200);
  edIP->setMaxLength(200);

  auto* filaClave = new QHBoxLayout;
  edPassword = new QLineEdit;
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  // Only a whole number can be typed as the communication key.
  edPassword->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edPassword));
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"));
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  filaClave->addWidget(edPassword);
  filaClave->addWidget(cbMostrarPassword);
  forma->addRow(QStringLiteral("Password"), filaClave);
  raiz->addLayout(forma);

  btnLeerDatosTerminal = new QPushButton(QStringLiteral("Leer datos de la Terminal"));
  btnLeerDatosTerminal->setObjectName(QStringLiteral("btnLeerDatosTerminal"));
  raiz->addWidget(btnLeerDatosTerminal);
  pnlStatus = new QLabel;
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  raiz->addWidget(pnlStatus);

  connect(btnNuevo, &QPushButton::clicked, this, &TfrmEstaciones::btnNuevoClick);
  connect(btnGuardar, &QPushButton::clicked, this, &TfrmEstaciones::btnGuardarClick);
  connect(btnSuprimir, &QPushButton::clicked, this, &TfrmEstaciones::btnSuprimirClick);
  connect(btnLeerDatosTerminal, &QPushButton::clicked, this, &TfrmEstaciones::btnLeerDatosTerminalClick);
  connect(btnSeleccionaEstaciones, &QPushButton::clicked, this, &TfrmEstaciones::btnSeleccionaEstacionesClick);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmEstaciones::cbMostrarPasswordClick);

  // FormCreate
  ConnectDB();
  lblEstacion->clear();
}

// Defined here because TrabajoTerminales is a complete type in this file. The header only declares
// it, and the unique_ptr needs the full type to delete it.
TfrmEstaciones::~TfrmEstaciones() = default;

// With a connection handed in by the program, c is left unopened and the answer is just whether
// that connection is open, with no box and no log line.
bool ConectaVentanaEstaciones(Conexion& c, const QString& contexto, QWidget* padre) {
  if (entorno().conexion) return entorno().conexion().isOpen();
  ParametrosDB p;
  // Tornix.ini is checked before connecting so that its faults are logged under "TornixServer";
  // tornix::ConnectDB would log them under contexto.
  switch (tornixini::Lee(p)) {
    case tornixini::Lectura::SinArchivo: Bitacora(QStringLiteral("TornixServer"), kMsgSinIni); return false;
    case tornixini::Lectura::Incompleta: Bitacora(QStringLiteral("TornixServer"), kMsgConfigDB); return false;
    case tornixini::Lectura::Ok: break;
  }
  const ResultadoConexion r = tornix::ConnectDB(c, contexto);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(padre, entorno().titulo, kMsgConexionDB + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

bool TfrmEstaciones::ConnectDB() {
  conectado_ = ConectaVentanaEstaciones(conexion_, QStringLiteral("Estaciones"), this);
  return conectado_;
}

void TfrmEstaciones::Status(const QString& texto) { pnlStatus->setText(texto); }

// Must choose by the same test as ConectaVentanaEstaciones: when the program supplies the
// connection, conexion_ was never opened.
QSqlDatabase TfrmEstaciones::base() const { return entorno().conexion ? entorno().conexion() : conexion_.db(); }

void TfrmEstaciones::Audita(const QString& referencia) const {
  // Calling an empty std::function throws, hence the test.
  if (entorno().auditoria) entorno().auditoria(referencia);
}

// Lists connect to this single object, so they need not know which station window made the change.
AvisoEstaciones& AvisoEstaciones::Instancia() {
  static AvisoEstaciones a;
  return a;
}

int TfrmEstaciones::MaxEstacion() { return EstacionesDB(base()).MaxEstacion(); }
bool TfrmEstaciones::ExisteEstacion(int estacion) { return EstacionesDB(base()).ExisteEstacion(estacion); }
bool TfrmEstaciones::InsertEstacion(int estacion) {
  Audita(QStringLiteral("Estaciones. Añadió: ") + QString::number(estacion));
  const DatosEstacion e = DeLosEdits(estacion);
  const bool hecho = EstacionesDB(base()).InsertEstacion(e);
  // The row just written becomes the reference for the next save of this station. A failed insert
  // leaves the old reference alone.
  if (hecho) leida_ = e;
  return Avisa(hecho);
}
// Writes in one of two ways. If leida_ is this same station, ActualizaLeida writes only while the
// row still matches it; otherwise, for instance when the number was typed in the spin box and
// nothing was picked, the row is updated without that comparison.
bool TfrmEstaciones::UpdateEstacion(int estacion) {
  Audita(QStringLiteral("Estaciones. Modificó: ") + QString::number(estacion));
  const DatosEstacion e = DeLosEdits(estacion);
  // Cleared on every call, or btnGuardarClick could take the mark of an earlier save for this one
  // and show no error.
  cambiada_ = false;
  if (!leida_ || leida_->estacion != estacion) return Avisa(EstacionesDB(base()).UpdateEstacion(e));
  const Resultado<Vigencia> r = estacionesdb::ActualizaLeida(base(), e, *leida_);
  // A database error is logged here and leaves cambiada_ false, so btnGuardarClick shows the error
  // box.
  if (!r) {
    Bitacora(QStringLiteral("Estaciones"), QStringLiteral("Error al modificar la Estación en la DB|Error: "),
             r.error());
    return false;
  }
  if (*r != Vigencia::Escrita) {
    // Another workstation saved the station meanwhile: shown as it is now.
    mensajes::Advertencia(this, entorno().titulo, kRegistroCambiado);
    // RecibeEstacion replaces what the user typed, renews leida_ and clears bLeyoDatos, so the
    // terminal has to be read again before another try. If the row cannot be fetched or is gone,
    // the edits and leida_ stay as they were.
    const Resultado<std::optional<DatosEstacion>> ahora = estacionesdb::Trae(base(), estacion);
    if (ahora && ahora->has_value()) RecibeEstacion(QStringLiteral("Estaciones"), **ahora);
    cambiada_ = true;
    return false;
  }
  leida_ = e;
  return Avisa(true);
}
bool TfrmEstaciones::DeleteEstacion(int estacion) {
  Audita(QStringLiteral("Estaciones. Suprimió: ") + QString::number(estacion));
  return Avisa(EstacionesDB(base()).DeleteEstacion(estacion));
}
bool TfrmEstaciones::Avisa(bool hecho) {
  if (hecho) emit AvisoEstaciones::Instancia().Cambiaron();
  return hecho;
}

// Only the key is trimmed, to match what ClaveComunicacionValida accepted; the other texts go as
// typed.
DatosEstacion TfrmEstaciones::DeLosEdits(int estacion) const {
  DatosEstacion e;
  e.estacion = estacion;
  e.descripcion = edDescripcion->text();
  e.ip = edIP->text();
  e.modelo = edModelo->text();
  e.serial = edSerial->text();
  e.password = edPassword->text().trimmed();
  return e;
}

// The label wins over the spin box. With "12" in the label and 15 in the spin box the station is
// 12; once Nuevo has emptied the label, toInt fails and the spin box's 15 counts.
int TfrmEstaciones::NumeroEstacion() const {
  bool ok = false;
  const int n = lblEstacion->text().trimmed().toInt(&ok);
  if (ok && n != 0) return n;
  return edEstacion->value();
}

void TfrmEstaciones::Nuevo() {
  // A negative result is raised to 0, a number btnGuardarClick refuses.
  edEstacion->setValue(std::max(0, MaxEstacion()));
  lblEstacion->clear();
  edDescripcion->clear();
  edIP->clear();
  edModelo->clear();
  edSerial->clear();
  edPassword->clear();
  bLeyoDatos = false;
  // Without this, a later save of the same number would be compared with a row that is no longer
  // on screen.
  leida_.reset();
}

void TfrmEstaciones::btnNuevoClick() {
  Nuevo();
  Status(QStringLiteral("Editando nuevo registro"));
}

void TfrmEstaciones::btnLeerDatosTerminalClick() {
  if (Corriendo()) return;
  Status(QString());
  // Cleared before the checks, so a reading that is refused or fails also blocks the save.
  bLeyoDatos = false;
  if (edIP->text().trimmed().isEmpty()) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("Falta la IP"));
    return;
  }
  if (!ClaveComunicacionValida(edPassword->text())) {
    mensajes::Informacion(this, entorno().titulo, kMsgClaveInvalida);
    return;
  }
  // Kept after the first reading and used again for the later ones.
  if (!lectura_) lectura_ = std::make_unique<TrabajoTerminales>(QStringLiteral("Estaciones"));
  btnLeerDatosTerminal->setEnabled(false);
  Status(QStringLiteral("Leyendo datos de la Terminal..."));
  // The first function runs on the worker, so it gets copies of the texts and touches no widget.
  // The second receives the result and updates the window, which reject keeps open meanwhile.
  lectura_->Tarea([ip = edIP->text(), clave = edPassword->text()](PasoTerminal&) { return LeeDatosTerminal(ip, clave); },
                  this, [this](const DatosTerminal& d) {
                    // Comes before the early return for a failed connection, or the button would
                    // stay disabled after it.
                    btnLeerDatosTerminal->setEnabled(true);
                    if (!d.conectado) {
                      if (d.error == CZKEM::ErrClave)
                        Status(QStringLiteral("Terminal protegida por password de seguridad"));
                      else
                        Status(TextoFallaTerminal(QStringLiteral("No se pudo establecer la conexión con la terminal"),
                                                  d.error));
                      return;
                    }
                    if (d.leyoSerial) edSerial->setText(d.serial);
                    if (d.leyoModelo) edModelo->setText(d.modelo);
                    Status(QStringLiteral("Se leyó Modelo y Serial de la Terminal"));
                    bLeyoDatos = true;
                  });
}

bool TfrmEstaciones::Corriendo() const { return lectura_ && lectura_->Corriendo(); }

// QDialog sends both Escape and the window's close button through reject, so this one test holds
// back both.
void TfrmEstaciones::reject() {
  if (!Corriendo()) QDialog::reject();
}

void TfrmEstaciones::btnGuardarClick() {
  Status(QString());
  const int estacion = NumeroEstacion();
  if (estacion == 0) {
    mensajes::Informacion(this, entorno().titulo,
                          QStringLiteral("Para registrar una nueva estación oprima el botón Nuevo"));
    return;
  }
  if (edDescripcion->text().trimmed().isEmpty()) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("Falta la descripción"));
    return;
  }
  if (edIP->text().trimmed().isEmpty()) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("Falta la IP"));
    return;
  }
  // Filled edits are not enough: a picked row fills them with stored values, and only bLeyoDatos
  // tells that the terminal was read since.
  if (edModelo->text().trimmed().isEmpty() || edSerial->text().trimmed().isEmpty() || !bLeyoDatos) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("Oprima el botón \"Leer datos de la Terminal\""));
    return;
  }
  if (!ClaveComunicacionValida(edPassword->text())) {
    mensajes::Informacion(this, entorno().titulo, kMsgClaveInvalida);
    return;
  }
  // Spent before the write is tried, so a save that fails also needs a new reading.
  bLeyoDatos = false;
  // The database decides between update and insert at this moment, so typing the number of an
  // existing station updates it.
  if (ExisteEstacion(estacion)) {
    // When cambiada_ is set the user has already been warned by UpdateEstacion, and a second box
    // would call it an error.
    if (UpdateEstacion(estacion))
      Status(QStringLiteral("Se actualizarón los datos"));
    else if (!cambiada_)
      mensajes::Error(this, entorno().titulo, QStringLiteral("Error al modificar la estación, consulte la bitácora"));
  } else {
    if (InsertEstacion(estacion))
      Status(QStringLiteral("Se actualizarón los datos"));
    else
      mensajes::Error(this, entorno().titulo, QStringLiteral("Error al añadir la estación, consulte la bitácora"));
  }
}

void TfrmEstaciones::btnSuprimirClick() {
  const int estacion = NumeroEstacion();
  if (estacion == 0) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("Seleccione la estación que desea suprimir"));
    return;
  }
  // Checked before asking, so a station already deleted elsewhere gets its own message and leaves
  // no audit line.
  if (!ExisteEstacion(estacion)) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("La estación ya ha sido suprimida o no existe"));
    return;
  }
  if (mensajes::Pregunta(this, entorno().titulo, QStringLiteral("¿Desea suprimir este registro de la DB?")) !=
      mensajes::Si)
    return;
  if (DeleteEstacion(estacion)) {
    mensajes::Informacion(this, entorno().titulo, QStringLiteral("¡Se suprimió la Terminal de la DB!"));
    // Empties the label and leida_, so the deleted station is no longer the target of the next
    // click.
    Nuevo();
  } else {
    mensajes::Error(this, entorno().titulo, QStringLiteral("Error al suprimir la estación, consulte la bitácora"));
  }
}

void TfrmEstaciones::btnSeleccionaEstacionesClick() {
  TfrmSeleccionarEstaciones picker(this);
  picker.move(btnSeleccionaEstaciones->mapToGlobal(QPoint(0, btnSeleccionaEstaciones->height())));
  // Opcion and ptr_Form have to be set before exec, which returns only once the picker is closed.
  picker.Opcion = QStringLiteral("Estaciones");
  picker.ptr_Form = this;
  picker.exec();
}

void TfrmEstaciones::RecibeEstacion(const QString& opcion, const DatosEstacion& e) {
  if (opcion != QLatin1String("Estaciones")) return;
  lblEstacion->setText(QString::number(e.estacion));
  edEstacion->setValue(e.estacion);
  edDescripcion->setText(e.descripcion);
  edIP->setText(e.ip);
  edModelo->setText(e.modelo);
  edSerial->setText(e.serial);
  edPassword->setText(e.password);
  // A line edit shows its placeholder only while it is empty. Setting an empty one removes the
  // notice left by a previous row.
  edPassword->setPlaceholderText(e.claveIlegible ? estacionesdb::kClaveIlegible : QString());
  // The picked row's model and serial are the stored ones: read the terminal again.
  bLeyoDatos = false;
  leida_ = e;
}

void TfrmEstaciones::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

}  // namespace tornix
