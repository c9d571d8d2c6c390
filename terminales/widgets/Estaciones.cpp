/*
 * Edits one stored station at a time, filling model and serial from the terminal itself and then
 * inserting, updating or deleting the row. PerfilEstaciones picks between two windows built by the
 * same class, which differ in layout, checks and messages. Database reads go through base() on the
 * window's thread, while terminal reads and writes go to the worker and come back as callbacks
 * that update the widgets. A save passes the checks, then Graba, then Escribe, and needs a
 * terminal read first. The label with the loaded number, leida_, lectura_ and escribiendo_ keep
 * late results and edits from reaching the wrong station.
 */
#include "Estaciones.h"

#include "attendance/db/LimiteEspera.h"
#include "shared/Conflicto.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/Controles.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace tornix {

namespace {

const QString kContexto = QStringLiteral("Estaciones");
const QString kModo = QStringLiteral("Estaciones");
const QString kTituloServidor = QStringLiteral("Tornix Server");
const QString kErrorDatos = QStringLiteral("Error al actualizar los datos \r\r");
const QString kSuprimidaOtroMedio = QStringLiteral("La Estación ha sido suprimida por otro medio");
const QString kSuprimidaAlBorrar = QStringLiteral("La estación ha sido suprimida por otro medio");

// Built once, at the first call. The anchors make the whole text count, so "12a" is refused
// although it begins with digits.
const QRegularExpression& patronClave() {
  static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}$"));
  return re;
}

// One write of estacionesdb (each commits on its own), its wait for locks
// bounded and tried again in a new transaction on a conflict.
Resultado<Vigencia> acotada(const QSqlDatabase& db, const std::function<Resultado<Vigencia>(const QSqlDatabase&)>& e) {
  // The wait limit sits inside the retry, so each attempt calls AcotaEspera afresh instead of
  // sharing what an earlier attempt left of the wait.
  return ReintentaConflictos<Vigencia>([&] { return db::AcotaEspera<Vigencia>(db, [&] { return e(db); }); });
}

// Gives Actualiza and Suprime, which answer with a bool, the same result type as ActualizaLeida:
// false becomes Suprimida, meaning that no row was there. The error keeps its code as well as its
// text because the result still passes through the retry in acotada.
Resultado<Vigencia> comoVigencia(const Resultado<bool>& r) {
  if (!r) return Error{r.error(), r.codigo()};
  return *r ? Vigencia::Escrita : Vigencia::Suprimida;
}

}  // namespace

// Blanks around the key are ignored: " 123 " passes, "   " passes as no key, and "1234567" fails
// because it has seven digits.
bool ClaveComunicacionValida(const QString& texto) {
  const QString t = texto.trimmed();
  return t.isEmpty() || patronClave().match(t).hasMatch();
}

// The mask has six asterisks whatever the key's length, so it does not show how long the key is. A
// key of blanks counts as none, as in ClaveComunicacionValida.
QString MascaraClave(const QString& clave) { return clave.trimmed().isEmpty() ? QString() : QStringLiteral("******"); }

// --- terminal -----------------------------------------------------------------

DatosTerminal LeeDatosTerminal(const QString& ip, const QString& clave) {
  DatosTerminal d;
  SesionTerminal sesion;
  sesion.RefrescarAlCerrar(false);
  // A blank key becomes 0 here and is not handed to ClaveDeTexto.
  const int numero = clave.trimmed().isEmpty() ? 0 : SesionTerminal::ClaveDeTexto(clave);
  // On failure the error code is taken from the session before it goes out of scope, and conectado
  // stays false, which is how the window tells this case apart.
  if (sesion.Conecta(ip.trimmed(), numero) != SesionTerminal::Resultado::Conectada) {
    d.error = sesion.CodigoError();
    return d;
  }
  d.conectado = true;
  sesion.Deshabilita();
  // Each read reports its own success, so the window can fill one box even when the other value
  // could not be read.
  d.leyoSerial = sesion->GetSerialNumber(1, d.serial);
  d.leyoModelo = sesion->GetProductCode(1, d.modelo);
  sesion.Cierra();
  return d;
}

bool ConectaVentanaEstaciones(Conexion& c, const QString& contexto, QWidget* padre) {
  ParametrosDB p;
  switch (tornixini::Lee(p)) {
    case tornixini::Lectura::SinArchivo: Bitacora(QStringLiteral("TornixServer"), kMsgSinIni); return false;
    case tornixini::Lectura::Incompleta: Bitacora(QStringLiteral("TornixServer"), kMsgConfigDB); return false;
    case tornixini::Lectura::Ok: break;
  }
  const ResultadoConexion r = tornix::ConnectDB(c, contexto);
  // The box appears just for a failed connection. Another kind of failure still makes the function
  // return false, but shows nothing here.
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(padre, kTituloServidor, kMsgConexionDB + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

AvisoEstaciones& AvisoEstaciones::Instancia() {
  // Made at the first call and shared from then on, so the window that emits Cambiaron and the
  // lists that listen to it meet on the same object.
  static AvisoEstaciones a;
  return a;
}

// --- TfrmEstaciones -----------------------------------------------------------

// What a write on the worker came to.
struct TfrmEstaciones::Escrito {
  // Starts as an error, so a unit that never gets to run is not taken for a successful write.
  Resultado<Vigencia> r = Error{QString()};
  QString auditoria;                   // why the audit line was not written
  std::optional<DatosEstacion> ahora;  // the row as stored, when another workstation changed it
};

TfrmEstaciones::TfrmEstaciones(QWidget* parent) : TfrmEstaciones(PerfilEstaciones{}, parent) {}

TfrmEstaciones::TfrmEstaciones(PerfilEstaciones perfil, QWidget* parent)
    : QDialog(parent), perfil_(std::move(perfil)), conexion_(kContexto) {
  // Has to come first: Nuevo(), ConnectDB() and the label below work on widgets or on a parent
  // window that must already be set up.
  Construye();
  // FormCreate
  if (perfil_.administracion) {
    // This branch opens no connection of its own; base() takes the one the profile supplies at
    // each read.
    bNuevo = false;
    bLeyoDatos = false;
    Nuevo();
  } else {
    ConnectDB();
    lblEstacion->clear();
  }
}

// Defined here and not in the header because unique_ptr needs the complete TrabajoTerminales to
// destroy it, and the header just declares that class.
TfrmEstaciones::~TfrmEstaciones() = default;

void TfrmEstaciones::Construye() {
  const bool adm = perfil_.administracion;
  setObjectName(QStringLiteral("frmEstaciones"));
  setWindowTitle(QStringLiteral("Estaciones"));
  auto* raiz = new QVBoxLayout(this);

  // The lower bound of 0 matters: 0 is the value the save and delete checks read as "no station".
  edEstacion = Spin(this, QStringLiteral("edEstacion"), 0, adm ? std::numeric_limits<int>::max() : 999999999);
  lblEstacion = new QLabel(this);
  lblEstacion->setObjectName(QStringLiteral("lblEstacion"));
  btnSeleccionaEstaciones = adm ? Boton(this, QStringLiteral("sbSeleccionaEstaciones"), QStringLiteral("..."),
                                        QStringLiteral("Seleccionar una Estación (Ctrl+B)"))
                                : Boton(this, QStringLiteral("btnSeleccionaEstaciones"), QStringLiteral("..."));
  auto* numero = new QHBoxLayout;
  BarraCatalogo barra{};
  if (adm) {
    auto* arriba = new QHBoxLayout;
    barra = BotonesCatalogo(this, arriba);
    arriba->addStretch();
    raiz->addLayout(arriba);
    edEstacion->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edEstacion->setMinimumWidth(90);
    // Lets eventFilter see Enter in the number. It is installed in this branch alone, so Enter
    // does not load a station in the server family's window.
    edEstacion->installEventFilter(this);
    lblEstacion->setMinimumWidth(40);
    numero->addWidget(edEstacion);
    numero->addWidget(btnSeleccionaEstaciones);
    numero->addWidget(lblEstacion);
    numero->addStretch();
  } else {
    numero->addWidget(new QLabel(QStringLiteral("Estación:"), this));
    numero->addWidget(edEstacion);
    numero->addWidget(lblEstacion);
    numero->addWidget(btnSeleccionaEstaciones);
    numero->addStretch();
    barra = BotonesCatalogo(this, numero);
    raiz->addLayout(numero);
  }
  btnNuevo = barra.nuevo;
  btnGuardar = barra.guardar;
  btnSuprimir = barra.suprimir;

  auto* forma = new QFormLayout;
  if (adm) {
    forma->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    forma->addRow(QStringLiteral("Estación Número *"), numero);
  }
  const int largo = adm ? 100 : 200;
  edDescripcion = Edicion(this, QStringLiteral("edDescripcion"), largo);
  forma->addRow(adm ? QStringLiteral("Descripción o ubicación *") : QStringLiteral("Descripción"), edDescripcion);
  edIP = Edicion(this, QStringLiteral("edIP"), largo);
  forma->addRow(QStringLiteral("IP"), edIP);
  const int largoTerminal = adm ? 100 : 32767;
  edModelo = Edicion(this, QStringLiteral("edModelo"), largoTerminal);
  edSerial = Edicion(this, QStringLiteral("edSerial"), largoTerminal);
  // Read-only, so the user cannot type a model or serial: they come from a loaded row or from the
  // terminal.
  for (QLineEdit* e : {edModelo, edSerial}) e->setReadOnly(true);
  forma->addRow(QStringLiteral("Modelo"), edModelo);
  forma->addRow(QStringLiteral("Serial"), edSerial);
  auto* clave = new QHBoxLayout;
  edPassword = Edicion(this, QStringLiteral("edPassword"), largoTerminal);
  // Only a whole number can be typed as the communication key (TornixDB25 checks it at the save).
  if (!adm)
    edPassword->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edPassword));
  cbMostrarPassword = CajaMostrar(this, QStringLiteral("cbMostrarPassword"), edPassword);
  clave->addWidget(edPassword, 1);
  clave->addWidget(cbMostrarPassword);
  forma->addRow(QStringLiteral("Password"), clave);
  raiz->addLayout(forma);

  btnLeerDatosTerminal =
      Boton(this, QStringLiteral("btnLeerDatosTerminal"),
            adm ? QStringLiteral("Leer datos de la terminal") : QStringLiteral("Leer datos de la Terminal"));
  if (adm) {
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(btnLeerDatosTerminal);
    raiz->addLayout(abajo);
    raiz->addStretch();
  } else {
    raiz->addWidget(btnLeerDatosTerminal);
    // Created in this branch alone. In the other window the pointer stays null, which is why
    // Status() tests it before writing.
    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    raiz->addWidget(pnlStatus);
  }

  connect(btnNuevo, &QPushButton::clicked, this, &TfrmEstaciones::btnNuevoClick);
  connect(btnGuardar, &QPushButton::clicked, this, &TfrmEstaciones::btnGuardarClick);
  connect(btnSuprimir, &QPushButton::clicked, this, &TfrmEstaciones::btnSuprimirClick);
  connect(btnLeerDatosTerminal, &QPushButton::clicked, this, &TfrmEstaciones::btnLeerDatosTerminalClick);
  connect(btnSeleccionaEstaciones, &QPushButton::clicked, this, &TfrmEstaciones::btnSeleccionaEstacionesClick);
  if (adm) {
    auto* buscar = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this);
    // Goes through the button's click() and not straight to the slot, so the shortcut does nothing
    // while the button is disabled.
    connect(buscar, &QShortcut::activated, btnSeleccionaEstaciones, &QPushButton::click);
  }
  btnSeleccionaEstaciones->setEnabled(perfil_.haySelector);
}

// Enter in the number box loads that station. Returning true consumes the key, so the dialog does
// not also press its default button. Other events go on to QDialog.
bool TfrmEstaciones::eventFilter(QObject* o, QEvent* e) {
  if (o == edEstacion && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Commits the digits still being typed; without it value() could return the number from
      // before the edit.
      edEstacion->interpretText();
      TraeEstacion(edEstacion->value());
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// With a connection from the profile this just reports whether it is open. Otherwise it opens the
// window's own, with the logging and the box of ConectaVentanaEstaciones.
bool TfrmEstaciones::ConnectDB() {
  conectado_ = perfil_.conexion ? perfil_.conexion().isOpen() : ConectaVentanaEstaciones(conexion_, kContexto, this);
  return conectado_;
}

// Asks the profile at each call instead of keeping a copy, so a read uses whatever connection the
// program hands out at that moment.
QSqlDatabase TfrmEstaciones::base() const { return perfil_.conexion ? perfil_.conexion() : conexion_.db(); }

// The profile's handler, when given, replaces the boxes below and its answer is returned as it is.
// In the built-in path the result is false just for a question not answered with Si, so callers
// can ignore it for plain messages.
bool TfrmEstaciones::Aviso(mensajes::Tipo tipo, const QString& texto) {
  if (perfil_.aviso) return perfil_.aviso(tipo, texto);
  switch (tipo) {
    case mensajes::Tipo::Informacion: mensajes::Informacion(this, kTituloServidor, texto); break;
    case mensajes::Tipo::Advertencia: mensajes::Advertencia(this, kTituloServidor, texto); break;
    case mensajes::Tipo::Error: mensajes::Error(this, kTituloServidor, texto); break;
    case mensajes::Tipo::Pregunta: return mensajes::Pregunta(this, kTituloServidor, texto) == mensajes::Si;
  }
  return true;
}

void TfrmEstaciones::Status(const QString& texto) {
  if (pnlStatus) pnlStatus->setText(texto);
}

TrabajoTerminales& TfrmEstaciones::Trabajo() {
  // The worker is made on first use, so a window that is opened just to look at a station does not
  // create one.
  if (!trabajo_) trabajo_ = std::make_unique<TrabajoTerminales>(kContexto);
  return *trabajo_;
}

// Tests the pointer instead of calling Trabajo(), which would create a worker merely to answer
// that nothing runs.
bool TfrmEstaciones::Corriendo() const { return trabajo_ && trabajo_->Corriendo(); }

void TfrmEstaciones::reject() {
  // QDialog routes Escape and the title bar's close button through reject(), so this one test
  // covers both.
  if (!Corriendo()) QDialog::reject();
}

// The number that a new station is offered. The administration window asks estacionesdb directly
// and, if that fails, shows the error and returns 0, so the number box ends up at 0.
int TfrmEstaciones::MaxEstacion() {
  if (!perfil_.administracion) return EstacionesDB(base(), kContexto).MaxEstacion();
  const Resultado<int> r = estacionesdb::Siguiente(base());
  if (r) return *r;
  Aviso(mensajes::Tipo::Error, kErrorDatos + r.error());
  return 0;
}

bool TfrmEstaciones::ExisteEstacion(int estacion) { return EstacionesDB(base(), kContexto).ExisteEstacion(estacion); }

// The label is the window's record of which station is loaded. An empty or non-numeric text fails
// the conversion and gives 0; "42" gives 42.
int TfrmEstaciones::Cargada() const {
  bool ok = false;
  const int n = lblEstacion->text().trimmed().toInt(&ok);
  return ok ? n : 0;
}

int TfrmEstaciones::NumeroEstacion() const {
  // The loaded number wins over the box: with 12 in the label and 15 typed, the result is 12. The
  // box counts when nothing is loaded, as after Nuevo().
  const int n = Cargada();
  return n != 0 ? n : edEstacion->value();
}

DatosEstacion TfrmEstaciones::DeLosEdits(int estacion) const {
  DatosEstacion e;
  e.estacion = estacion;
  e.descripcion = edDescripcion->text();
  e.ip = edIP->text();
  e.modelo = edModelo->text();
  e.serial = edSerial->text();
  e.password = perfil_.administracion ? edPassword->text() : edPassword->text().trimmed();
  return e;
}

// Empties the window and forgets the loaded row, so a later save is not compared with the previous
// station. Raising lectura_ makes a terminal read still under way drop its result instead of
// filling the emptied boxes.
void TfrmEstaciones::Nuevo() {
  for (QLineEdit* e : {edDescripcion, edIP, edModelo, edSerial, edPassword}) e->clear();
  lblEstacion->clear();
  bLeyoDatos = false;
  leida_.reset();
  ++lectura_;
  // In the administration window the next number is asked for by btnNuevoClick alone, so clearing
  // the window before a load costs no query there.
  edEstacion->setValue(perfil_.administracion ? 0 : std::max(0, MaxEstacion()));
}

void TfrmEstaciones::btnNuevoClick() {
  // Blocked by a write but not by a terminal read, whose late result lectura_ already discards.
  if (escribiendo_) return;
  Nuevo();
  if (perfil_.administracion) {
    bNuevo = true;
    edEstacion->setValue(MaxEstacion());
    edDescripcion->setFocus();
  } else {
    Status(QStringLiteral("Editando nuevo registro"));
  }
}

// Puts a row in the window and makes it the loaded one: the label set here is what Cargada() reads
// back.
void TfrmEstaciones::Muestra(const DatosEstacion& e) {
  lblEstacion->setText(QString::number(e.estacion));
  edEstacion->setValue(e.estacion);
  edDescripcion->setText(e.descripcion);
  edIP->setText(e.ip);
  edModelo->setText(e.modelo);
  edSerial->setText(e.serial);
  edPassword->setText(e.password);
  // A stored key that could not be read is explained by the placeholder, which Qt draws while the
  // box is empty.
  edPassword->setPlaceholderText(e.claveIlegible ? estacionesdb::kClaveIlegible : QString());
  // The loaded row's model and serial are the stored ones: read the terminal again.
  bLeyoDatos = false;
  // A terminal read started before this load belongs to the earlier contents, so its result must
  // not land on this station.
  ++lectura_;
  // Kept as loaded, apart from the edits, because Graba passes it to ActualizaLeida as the row it
  // expects to find.
  leida_ = e;
}

void TfrmEstaciones::TraeEstacion(int estacion) {
  if (escribiendo_) return;
  // Clears before the query, so an unknown number or a failed read leaves an empty window and not
  // the previous station's data under a new number.
  Nuevo();
  const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(base(), estacion);
  if (!r) {
    Aviso(mensajes::Tipo::Error, kErrorDatos + r.error());
    return;
  }
  if (!*r) {
    Aviso(mensajes::Tipo::Informacion,
          QStringLiteral("La Estación ") + QString::number(estacion) + QStringLiteral(" no ha sido registrada"));
    return;
  }
  Muestra(**r);
}

void TfrmEstaciones::RecibeEstacion(const QString& opcion, const DatosEstacion& e) {
  // Ignores a hand-over meant for another mode, and one that arrives during a write, whose
  // callback still refers to the station being saved.
  if (opcion != kModo || escribiendo_) return;
  Muestra(e);
}

void TfrmEstaciones::btnSeleccionaEstacionesClick() {
  if (escribiendo_) return;
  if (perfil_.selecciona) {
    perfil_.selecciona(this, btnSeleccionaEstaciones);
    // The profile's picker returns nothing, so the label tells whether a station was chosen.
    // Nuevo() had cleared it, so a number found there while bNuevo is true was loaded since.
    if (perfil_.administracion && Cargada() > 0) bNuevo = false;
    return;
  }
  TfrmSeleccionarEstaciones picker(this);
  picker.move(btnSeleccionaEstaciones->mapToGlobal(QPoint(0, btnSeleccionaEstaciones->height())));
  // Opcion and ptr_Form must be set before exec(): the picker reads both on the double click and
  // calls RecibeEstacion before it closes.
  picker.Opcion = kModo;
  picker.ptr_Form = this;
  picker.exec();
}

void TfrmEstaciones::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmEstaciones::btnLeerDatosTerminalClick() {
  if (Corriendo()) return;
  const bool adm = perfil_.administracion;
  Status(QString());
  // Withdrawn before the attempt, so a refused or failed read leaves the save blocked.
  bLeyoDatos = false;
  if (edIP->text().trimmed().isEmpty()) {
    Aviso(mensajes::Tipo::Informacion,
          adm ? QStringLiteral("¡No se ha seleccionado una estación con IP válida!") : QStringLiteral("Falta la IP"));
    return;
  }
  // The server family checks the key before contacting the terminal; the administration window
  // checks it in GuardaAdministracion.
  if (!adm && !ClaveComunicacionValida(edPassword->text())) {
    Aviso(mensajes::Tipo::Informacion, kMsgClaveInvalida);
    return;
  }
  // The key in the box, not the stored one: a new station is read before it is saved.
  btnLeerDatosTerminal->setEnabled(false);
  Status(QStringLiteral("Leyendo datos de la Terminal..."));
  // Takes a ticket for this read. If lectura_ goes from 4 to 5 here and a station is loaded
  // meanwhile, it becomes 6; the callback then finds 5 != 6 and discards the values.
  const int lectura = ++lectura_;
  Trabajo().Tarea(
      [ip = edIP->text(), clave = edPassword->text()](PasoTerminal&) { return LeeDatosTerminal(ip, clave); }, this,
      [this, lectura, adm](const DatosTerminal& d) {
        // Comes before the outcome is examined, so the button returns even when the result is
        // stale or the connection failed.
        btnLeerDatosTerminal->setEnabled(true);
        if (lectura != lectura_) {
          Status(QString());
        } else if (d.conectado) {
          // A value the terminal did not report leaves its box as it was.
          if (d.leyoSerial) edSerial->setText(d.serial);
          if (d.leyoModelo) edModelo->setText(d.modelo);
          Status(QStringLiteral("Se leyó Modelo y Serial de la Terminal"));
          bLeyoDatos = true;
        } else if (adm) {
          Aviso(mensajes::Tipo::Informacion,
                (d.error == CZKEM::ErrClave
                     ? QStringLiteral("¡No se ha podido establecer conexión con la terminal!, necesita el password de "
                                      "la terminal, Código de error: ")
                     : QStringLiteral("¡No se ha podido establecer conexión con la terminal! Código de error: ")) +
                    QString::number(d.error));
        } else if (d.error == CZKEM::ErrClave) {
          Status(QStringLiteral("Terminal protegida por password de seguridad"));
        } else {
          Status(TextoFallaTerminal(QStringLiteral("No se pudo establecer la conexión con la terminal"), d.error));
        }
        // Emitted last, after the boxes and messages are updated, so a listener finds the final
        // state.
        emit trabajoTerminado();
      });
}

void TfrmEstaciones::Escribe(int estacion, const QString& referencia, Escritura escritura,
                             std::function<void(const Escrito&)> listo) {
  // The task works on copies of the profile's function, the number and the write, so the worker
  // does not reach into the window's members.
  escribiendo_ = Trabajo().Tarea(
      [enTrabajador = perfil_.enTrabajador, estacion, referencia, escritura = std::move(escritura)](PasoTerminal& p) {
        Escrito s;
        // One unit serves both ways of getting a connection. It captures s by reference, so it has
        // to finish before the task returns s.
        const PerfilEstaciones::Unidad unidad = [&](const QSqlDatabase& db, const PerfilEstaciones::Auditoria& audita) {
          // The audit line is written once, outside acotada, so retries of the write do not repeat
          // it. A failure is noted for the window and the write goes ahead.
          if (audita)
            if (const Resultado<> a = audita(referencia); !a) s.auditoria = a.error();
          s.r = acotada(db, escritura);
          // Another workstation changed the row, so it is read again on the same connection for
          // the window to show. If this read fails, ahora stays empty and Graba keeps the edits on
          // screen.
          if (s.r && *s.r == Vigencia::Cambiada)
            if (const auto ahora = estacionesdb::Trae(db, estacion); ahora && ahora->has_value()) s.ahora = **ahora;
        };
        if (enTrabajador) {
          // An error here replaces whatever the unit left in s.r, so a connection that could not
          // be opened shows up as a failed write.
          if (const Resultado<> c = enTrabajador(unidad); !c) s.r = Error{c.error(), c.codigo()};
        } else if (const QSqlDatabase db = p.BaseDatos(kContexto); db.isOpen()) {
          // The empty Auditoria makes the unit skip the audit step.
          unidad(db, {});
        } else {
          s.r = Error{kMsgSinConexion};
        }
        return s;
      },
      this,
      [this, listo = std::move(listo)](const Escrito& s) {
        // Cleared before the messages and signals below: TraeEstacion, RecibeEstacion and
        // btnNuevoClick return at once while it is set, and a slot connected to those signals may
        // call them.
        escribiendo_ = false;
        if (!s.auditoria.isEmpty()) Aviso(mensajes::Tipo::Error, s.auditoria);
        // Sent before listo, so lists of stations refresh without waiting for the user to close
        // the message box that listo may open.
        if (s.r && *s.r == Vigencia::Escrita) emit AvisoEstaciones::Instancia().Cambiaron();
        listo(s);
        emit trabajoTerminado();
      });
}

// Picks one of three writes: an insert for a new station, an update held to the row as loaded, or
// a plain update by number when no loaded row matches.
void TfrmEstaciones::Graba(int estacion, bool nueva) {
  const bool adm = perfil_.administracion;
  // Copied before the worker starts, so typing during the write changes neither what is stored nor
  // what leida_ receives afterwards.
  const DatosEstacion e = DeLosEdits(estacion);
  // Used just when the number agrees: with station 7 loaded and 9 being saved, comparing against
  // 7's old values would be meaningless.
  const std::optional<DatosEstacion> leida =
      leida_ && leida_->estacion == estacion ? leida_ : std::optional<DatosEstacion>();
  Escritura escritura;
  if (nueva)
    escritura = [e](const QSqlDatabase& db) -> Resultado<Vigencia> {
      const Resultado<> r = estacionesdb::Inserta(db, e);
      if (!r) return Error{r.error(), r.codigo()};
      return Vigencia::Escrita;
    };
  else if (leida)
    escritura = [e, antes = *leida](const QSqlDatabase& db) { return estacionesdb::ActualizaLeida(db, e, antes); };
  else
    escritura = [e](const QSqlDatabase& db) { return comoVigencia(estacionesdb::Actualiza(db, e)); };
  const QString referencia =
      (nueva ? QStringLiteral("Estaciones. Añadió: ") : QStringLiteral("Estaciones. Modificó: ")) +
      QString::number(estacion);
  Escribe(estacion, referencia, std::move(escritura), [this, e, nueva, adm](const Escrito& s) {
    if (s.r && *s.r == Vigencia::Cambiada) {
      // Another workstation saved the station meanwhile: shown as it is now.
      Aviso(mensajes::Tipo::Advertencia, kRegistroCambiado);
      // Replaces the user's edits with the stored row and, through Muestra, asks for a new
      // terminal read before the next save.
      if (s.ahora) Muestra(*s.ahora);
      return;
    }
    if (!s.r || *s.r == Vigencia::Suprimida) {
      if (adm) {
        // A result that holds a value means that the row was gone; otherwise the write itself
        // failed and its reason is shown.
        if (s.r)
          Aviso(mensajes::Tipo::Informacion, kSuprimidaOtroMedio);
        else
          Aviso(mensajes::Tipo::Error, kErrorDatos + db::RazonEscritura(s.r));
        return;
      }
      Bitacora(kContexto,
               nueva ? QStringLiteral("Error al actualizar la Estación en la DB|Error: ")
                     : QStringLiteral("Error al modificar la Estación en la DB|Error: "),
               s.r ? QStringLiteral("La estación ya no existe") : s.r.error());
      Aviso(mensajes::Tipo::Error, nueva ? QStringLiteral("Error al añadir la estación, consulte la bitácora")
                                         : QStringLiteral("Error al modificar la estación, consulte la bitácora"));
      return;
    }
    // The saved values become the new reference. Without this, the next save would compare the row
    // with the old values and take this window's own change for another workstation's.
    leida_ = e;
    if (!adm) {
      Status(QStringLiteral("Se actualizarón los datos"));
      return;
    }
    // From here Cargada() finds the number, so the next save is an update. The server family
    // returned above: it decides between insert and update by asking the database.
    if (nueva) lblEstacion->setText(QString::number(e.estacion));
    Aviso(mensajes::Tipo::Informacion,
          nueva ? QStringLiteral("El registro ha sido Añadido") : QStringLiteral("El registro ha sido Modificado"));
    bNuevo = false;
    bLeyoDatos = false;
  });
}

void TfrmEstaciones::btnGuardarClick() {
  // Also refuses during a terminal read, which is about to replace the model and serial that would
  // be saved.
  if (Corriendo()) return;
  if (perfil_.administracion)
    GuardaAdministracion();
  else
    GuardaServidor();
}

void TfrmEstaciones::GuardaServidor() {
  Status(QString());
  const int estacion = NumeroEstacion();
  const auto info = [this](const QString& t) { Aviso(mensajes::Tipo::Informacion, t); };
  if (estacion == 0) return info(QStringLiteral("Para registrar una nueva estación oprima el botón Nuevo"));
  if (edDescripcion->text().trimmed().isEmpty()) return info(QStringLiteral("Falta la descripción"));
  if (edIP->text().trimmed().isEmpty()) return info(QStringLiteral("Falta la IP"));
  if (edModelo->text().trimmed().isEmpty() || edSerial->text().trimmed().isEmpty() || !bLeyoDatos)
    return info(QStringLiteral("Oprima el botón \"Leer datos de la Terminal\""));
  if (!ClaveComunicacionValida(edPassword->text())) return info(kMsgClaveInvalida);
  // Used up before the write, so each attempt needs its own terminal read, even when the write
  // then fails.
  bLeyoDatos = false;
  // The database decides between insert and update, since this window does not use bNuevo.
  if (ExisteEstacion(estacion))
    UpdateEstacion(estacion);
  else
    InsertEstacion(estacion);
}

void TfrmEstaciones::GuardaAdministracion() {
  const auto info = [this](const QString& t) { Aviso(mensajes::Tipo::Informacion, t); };
  const int cargada = Cargada();
  if (!bNuevo && cargada == 0) return info(QStringLiteral("Seleccione el Registro que desea Modificar"));
  if (edDescripcion->text().trimmed().isEmpty()) {
    Aviso(mensajes::Tipo::Advertencia, QStringLiteral("Falta la descripción de la Estación"));
    return;
  }
  edEstacion->interpretText();
  // A new station takes the number typed; an existing one keeps its loaded number. With 7 loaded
  // and 9 typed without Enter, the save goes to 7.
  const int numero = bNuevo ? edEstacion->value() : cargada;
  // Catches the common cases before the terminal and key checks. Another workstation can still act
  // before the write runs, so Graba handles a vanished row again.
  const Resultado<bool> existe = estacionesdb::Existe(base(), numero);
  if (!existe) {
    Aviso(mensajes::Tipo::Error, kErrorDatos + existe.error());
    return;
  }
  if (bNuevo && *existe)
    return info(QStringLiteral("La clave ") + QString::number(numero) +
                QStringLiteral(" ya esta asignada a otra Estación"));
  if (!bNuevo && !*existe) return info(kSuprimidaOtroMedio);
  // Cleared by Graba after success and not here, so a write that failed with an error can be tried
  // again without another terminal read.
  if (!bLeyoDatos) return info(QStringLiteral("Debe leer los datos de la terminal, para registrar Modelo y Serial"));
  // The key goes to the terminal as a number: refuse what no terminal would take.
  if (!ClaveComunicacionValida(edPassword->text())) return info(kMsgClaveInvalida);
  if (bNuevo)
    InsertEstacion(numero);
  else
    UpdateEstacion(numero);
}

void TfrmEstaciones::btnSuprimirClick() {
  if (Corriendo()) return;
  const bool adm = perfil_.administracion;
  const auto info = [this](const QString& t) { Aviso(mensajes::Tipo::Informacion, t); };
  const QString suprimida = adm ? kSuprimidaAlBorrar : QStringLiteral("La estación ya ha sido suprimida o no existe");
  // The administration window deletes just a loaded station; the server family also accepts a
  // number typed in the box.
  const int estacion = adm ? Cargada() : NumeroEstacion();
  if (estacion == 0)
    return info(adm ? QStringLiteral("Seleccione el Registro que desea Suprimir")
                    : QStringLiteral("Seleccione la estación que desea suprimir"));
  if (adm) {
    // Existe keeps a failed query apart from a missing row, so a database error is not reported as
    // a station already deleted.
    const Resultado<bool> existe = estacionesdb::Existe(base(), estacion);
    if (!existe) {
      Aviso(mensajes::Tipo::Error, kErrorDatos + existe.error());
      return;
    }
    if (!*existe) return info(suprimida);
  } else if (!ExisteEstacion(estacion)) {
    return info(suprimida);
  }
  // Asked after the existence check, so nobody has to confirm deleting a row that is already gone.
  if (!Aviso(mensajes::Tipo::Pregunta, adm ? QStringLiteral("¿Esta seguro de suprimir este registro?")
                                           : QStringLiteral("¿Desea suprimir este registro de la DB?")))
    return;
  DeleteEstacion(estacion);
}

// Deletes by number alone: the row is not compared with leida_, so a change made by another
// workstation does not stop it.
void TfrmEstaciones::DeleteEstacion(int estacion) {
  const bool adm = perfil_.administracion;
  Escribe(
      estacion, QStringLiteral("Estaciones. Suprimió: ") + QString::number(estacion),
      [estacion](const QSqlDatabase& db) { return comoVigencia(estacionesdb::Suprime(db, estacion)); },
      [this, adm](const Escrito& s) {
        const auto info = [this](const QString& t) { Aviso(mensajes::Tipo::Informacion, t); };
        if (!s.r) {
          if (adm) {
            Aviso(mensajes::Tipo::Error, kErrorDatos + db::RazonEscritura(s.r));
          } else {
            Bitacora(kContexto, QStringLiteral("Error al suprimir una estación|Error: "), s.r.error());
            Aviso(mensajes::Tipo::Error, QStringLiteral("Error al suprimir la estación, consulte la bitácora"));
          }
          return;
        }
        // The server family counts a row another workstation removed as deleted.
        if (adm && *s.r == Vigencia::Suprimida) return info(kSuprimidaAlBorrar);
        info(adm ? QStringLiteral("El registro ha sido Suprimido")
                 : QStringLiteral("¡Se suprimió la Terminal de la DB!"));
        // Empties the window, so the deleted station's number is no longer in the label for a
        // later save or delete to pick up.
        Nuevo();
      });
}

}  // namespace tornix
