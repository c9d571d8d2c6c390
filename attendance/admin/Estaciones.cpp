/*
 * Shows and edits the records of the terminals: the dialog loads a station by its number, reads
 * model and serial from the terminal itself, and adds, changes or deletes the row. Two flags steer
 * a save: bNuevo chooses between insert and update, and bDatosLeidos tells that a terminal has
 * answered since the form was last cleared or saved. lblEstacion holds the number of the loaded
 * row, which changes and deletions act on. The terminal is read on a worker thread, and the
 * counter lectura_ lets the form drop an answer that arrives after it was cleared.
 */
#include "Estaciones.h"

#include "Selectores.h"
#include "attendance/catalogues/Seleccion.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/context/Avisos.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"
#include "shared/EstacionesDB.h"
#include "shared/stations/Estaciones.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <limits>

namespace tornix::db25 {

namespace {

const QString kPicker = QStringLiteral("TfrmSeleccionarEstaciones");
const QString kModo = QStringLiteral("Estaciones");

}  // namespace

// Registers the list and the function that opens it, which does nothing while there is no main
// form. It has to run before the dialog is built, because the constructor asks HaySelector just
// once whether to enable the "..." button.
void registraSeleccionEstaciones() {
  DefSeleccion d = DefBase("TfrmSeleccionarEstaciones", "Seleccionar Estaciones", "edDescripcionDepartamento",
                           "cxViewEstaciones", "", "", "Estacion", "Estacion", "Catálogo de Terminales",
                           "Catálogo de Terminales", "Catálogo de Terminales");
  d.sql = estacionesdb::ConsultaLista();
  // "Descripción" shows; its text takes no part in the list (Enter lists again).
  d.busquedaSinParametro = true;
  // The picked row's Estacion goes to the dialog's TraeEstacion, which is named here as text: the
  // compiler does not notice when the method is renamed.
  d.modos = {{kModo, {{AccionModo::Llama, QStringLiteral("TraeEstacion"), QStringLiteral("Estacion")}}}};
  RegistraSeleccion(d);
  RegistraSelector(kPicker, [](QWidget* pantalla, QAbstractButton* b, const QString& modo) {
    if (TMainForm* m = TMainForm::MainForm()) TfrmSeleccionar::Abre(*m, kPicker, modo, pantalla, b);
  });
}

TfrmEstaciones::TfrmEstaciones(TMainForm& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("frmEstaciones"));
  setWindowTitle(QStringLiteral("Estaciones"));
  auto* v = new QVBoxLayout(this);

  auto* barra = new QHBoxLayout;
  btnNuevo = BotonTexto(this, "btnNuevo", QStringLiteral("Nuevo"));
  btnGuardar = BotonTexto(this, "btnGuardar", QStringLiteral("Guardar"));
  btnSuprimir = BotonTexto(this, "btnSuprimir", QStringLiteral("Suprimir"));
  for (QToolButton* b : {btnNuevo, btnGuardar, btnSuprimir}) barra->addWidget(b);
  barra->addStretch();
  v->addLayout(barra);

  auto* forma = new QFormLayout;
  forma->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  auto* fila = new QHBoxLayout;
  edEstacion = new QSpinBox(this);
  edEstacion->setObjectName(QStringLiteral("edEstacion"));
  edEstacion->setRange(0, std::numeric_limits<int>::max());
  edEstacion->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edEstacion->setMinimumWidth(90);
  edEstacion->installEventFilter(this);
  sbSeleccionaEstaciones = BotonTexto(this, "sbSeleccionaEstaciones", QStringLiteral("..."));
  sbSeleccionaEstaciones->setToolTip(QStringLiteral("Seleccionar una Estación (Ctrl+B)"));
  lblEstacion = new QLabel(this);
  lblEstacion->setObjectName(QStringLiteral("lblEstacion"));
  lblEstacion->setMinimumWidth(40);
  fila->addWidget(edEstacion);
  fila->addWidget(sbSeleccionaEstaciones);
  fila->addWidget(lblEstacion);
  fila->addStretch();
  forma->addRow(QStringLiteral("Estación Número *"), fila);
  edDescripcion = Edicion(this, "edDescripcion", 100);
  forma->addRow(QStringLiteral("Descripción o ubicación *"), edDescripcion);
  edIP = Edicion(this, "edIP", 100);
  forma->addRow(QStringLiteral("IP"), edIP);
  edModelo = Edicion(this, "edModelo", 100);
  edSerial = Edicion(this, "edSerial", 100);
  for (QLineEdit* e : {edModelo, edSerial}) e->setReadOnly(true);
  forma->addRow(QStringLiteral("Modelo"), edModelo);
  forma->addRow(QStringLiteral("Serial"), edSerial);
  auto* clave = new QHBoxLayout;
  edPassword = Edicion(this, "edPassword", 100);
  cbMostrarPassword = CajaMostrar(this, "cbMostrarPassword", edPassword);
  clave->addWidget(edPassword, 1);
  clave->addWidget(cbMostrarPassword);
  forma->addRow(QStringLiteral("Password"), clave);
  v->addLayout(forma);

  btnLeerDatosTerminal = BotonTexto(this, "btnLeerDatosTerminal", QStringLiteral("Leer datos de la terminal"));
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(btnLeerDatosTerminal);
  v->addLayout(abajo);
  v->addStretch();

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmEstaciones::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmEstaciones::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmEstaciones::btnSuprimirClick);
  connect(btnLeerDatosTerminal, &QToolButton::clicked, this, &TfrmEstaciones::btnLeerDatosTerminalClick);
  connect(sbSeleccionaEstaciones, &QToolButton::clicked, this, &TfrmEstaciones::sbSeleccionaEstacionesClick);
  auto* buscar = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this);
  // Goes through click, so the shortcut does nothing while the button is disabled.
  connect(buscar, &QShortcut::activated, sbSeleccionaEstaciones, &QToolButton::click);
  sbSeleccionaEstaciones->setEnabled(HaySelector(kPicker));

  // FormCreate
  bNuevo = false;
  bDatosLeidos = false;
  Nuevo();
}

TfrmEstaciones::~TfrmEstaciones() = default;

bool TfrmEstaciones::eventFilter(QObject* o, QEvent* e) {
  if (o == edEstacion && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Commits the typed digits so that value() returns them. Returning true then consumes the
      // key, and neither the spin box nor the dialog acts on Enter.
      edEstacion->interpretText();
      TraeEstacion(edEstacion->value());
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Takes the loaded station's number from lblEstacion, not from the box the user can edit; 0 when
// the label is empty, which the callers read as nothing loaded.
int TfrmEstaciones::Cargada() const {
  bool ok = false;
  const int n = lblEstacion->text().trimmed().toInt(&ok);
  return ok ? n : 0;
}

void TfrmEstaciones::ErrorDatos(const QString& texto) {
  avisos::Error(QStringLiteral("Error al actualizar los datos \r\r") + texto);
}

// Clears the form but leaves bNuevo to the caller. Raising lectura_ makes a terminal reading still
// under way stale, so its answer cannot fill the form of another station.
void TfrmEstaciones::Nuevo() {
  for (QLineEdit* e : {edDescripcion, edIP, edModelo, edSerial, edPassword}) e->clear();
  lblEstacion->clear();
  edEstacion->setValue(0);
  bDatosLeidos = false;
  ++lectura_;
}

// Proposes the number for a new station. After a failure, which it shows itself, it gives 0.
int TfrmEstaciones::UltimaClave() {
  const Resultado<int> r = estacionesdb::Siguiente(main_.ctx().db());
  if (r) return *r;
  ErrorDatos(r.error());
  return 0;
}

void TfrmEstaciones::btnNuevoClick() {
  Nuevo();
  // Set here because Nuevo does not touch it. The proposed number goes into the box only:
  // lblEstacion stays empty until the insert succeeds.
  bNuevo = true;
  edEstacion->setValue(UltimaClave());
  edDescripcion->setFocus();
}

// The form is cleared before the query, so a failed or empty lookup leaves it blank and no station
// counts as loaded.
void TfrmEstaciones::TraeEstacion(int estacion) {
  Nuevo();
  const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(main_.ctx().db(), estacion);
  if (!r) {
    ErrorDatos(r.error());
    return;
  }
  if (!*r) {
    avisos::Informacion(QStringLiteral("La Estación ") + QString::number(estacion) +
                        QStringLiteral(" no ha sido registrada"));
    return;
  }
  const DatosEstacion& d = **r;
  edEstacion->setValue(d.estacion);
  lblEstacion->setText(QString::number(d.estacion));
  edDescripcion->setText(d.descripcion);
  edIP->setText(d.ip);
  edModelo->setText(d.modelo);
  edSerial->setText(d.serial);
  edPassword->setText(d.password);
  // A placeholder shows only while the box is empty, so the notice gives way once a key is typed.
  edPassword->setPlaceholderText(d.claveIlegible ? estacionesdb::kClaveIlegible : QString());
}

void TfrmEstaciones::sbSeleccionaEstacionesClick() {
  Selecciona(kPicker, this, sbSeleccionaEstaciones, kModo);
  // With a station in the label the next save is a change; a list closed without a choice, with
  // nothing loaded, keeps a new entry new.
  if (Cargada() > 0) bNuevo = false;
}

void TfrmEstaciones::btnGuardarClick() {
  const QSqlDatabase db = main_.ctx().db();
  const int cargada = Cargada();
  if (!bNuevo && cargada == 0) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar"));
    return;
  }
  if (edDescripcion->text().trimmed().isEmpty()) {
    avisos::Advertencia(QStringLiteral("Falta la descripción de la Estación"));
    return;
  }
  edEstacion->interpretText();
  // A change keeps the loaded number: with station 12 loaded and 15 typed in the box, row 12 is
  // updated. A new station takes the number in the box.
  const int numero = bNuevo ? edEstacion->value() : cargada;
  const Resultado<bool> existe = estacionesdb::Existe(db, numero);
  if (!existe) {
    ErrorDatos(existe.error());
    return;
  }
  if (bNuevo && *existe) {
    avisos::Informacion(QStringLiteral("La clave ") + QString::number(numero) +
                        QStringLiteral(" ya esta asignada a otra Estación"));
    return;
  }
  if (!bNuevo && !*existe) {
    avisos::Informacion(QStringLiteral("La Estación ha sido suprimida por otro medio"));
    return;
  }
  // Each save needs a fresh reading, as the flag is cleared when a station is loaded and again
  // after a successful save.
  if (!bDatosLeidos) {
    avisos::Informacion(QStringLiteral("Debe leer los datos de la terminal, para registrar Modelo y Serial"));
    return;
  }
  // The key goes to the terminal as a number: refuse what no terminal would take.
  if (!ClaveComunicacionValida(edPassword->text())) {
    avisos::Informacion(kMsgClaveInvalida);
    return;
  }

  DatosEstacion d;
  d.estacion = numero;
  d.descripcion = edDescripcion->text();
  d.ip = edIP->text();
  d.modelo = edModelo->text();
  d.serial = edSerial->text();
  d.password = edPassword->text();
  // The audit row goes in before the write, and its failure is shown without stopping the save.
  avisos::MuestraError(main_.ctx().RegistraBitacora(
      (bNuevo ? QStringLiteral("Estaciones. Añadió: ") : QStringLiteral("Estaciones. Modificó: ")) +
      QString::number(numero)));
  if (bNuevo) {
    const Resultado<> r = estacionesdb::Inserta(db, d);
    if (!r) {
      ErrorDatos(r.error());
      return;
    }
    lblEstacion->setText(QString::number(numero));
    avisos::Informacion(QStringLiteral("El registro ha sido Añadido"));
  } else {
    const Resultado<bool> r = estacionesdb::Actualiza(db, d);
    if (!r) {
      ErrorDatos(r.error());
      return;
    }
    // Existe found the row a moment ago, but another workstation may have deleted it since; the
    // update then reports false instead of an error.
    if (!*r) {
      avisos::Informacion(QStringLiteral("La Estación ha sido suprimida por otro medio"));
      return;
    }
    avisos::Informacion(QStringLiteral("El registro ha sido Modificado"));
  }
  // From here the form holds a loaded station, so the next save updates it instead of inserting it
  // again.
  bNuevo = false;
  bDatosLeidos = false;
}

// Deletes the station in the label, whatever number the box shows.
void TfrmEstaciones::btnSuprimirClick() {
  const int cargada = Cargada();
  if (cargada == 0) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir"));
    return;
  }
  const QSqlDatabase db = main_.ctx().db();
  const Resultado<bool> existe = estacionesdb::Existe(db, cargada);
  if (!existe) {
    ErrorDatos(existe.error());
    return;
  }
  if (!*existe) {
    avisos::Informacion(QStringLiteral("La estación ha sido suprimida por otro medio"));
    return;
  }
  if (!avisos::Pregunta(QStringLiteral("¿Esta seguro de suprimir este registro?"))) return;
  avisos::MuestraError(
      main_.ctx().RegistraBitacora(QStringLiteral("Estaciones. Suprimió: ") + QString::number(cargada)));
  const Resultado<bool> r = estacionesdb::Suprime(db, cargada);
  if (!r) {
    ErrorDatos(r.error());
    return;
  }
  // The row may have gone while the question was open, so the deletion itself tells whether it
  // found one.
  if (!*r) {
    avisos::Informacion(QStringLiteral("La estación ha sido suprimida por otro medio"));
    return;
  }
  avisos::Informacion(QStringLiteral("El registro ha sido Suprimido"));
  Nuevo();
}

void TfrmEstaciones::btnLeerDatosTerminalClick() {
  if (leyendo_) return;
  // Cleared before the attempt, so that a failed reading cannot be saved on the strength of an
  // earlier one.
  bDatosLeidos = false;
  const QString ip = edIP->text().trimmed();
  if (ip.isEmpty()) {
    avisos::Informacion(QStringLiteral("¡No se ha seleccionado una estación con IP válida!"));
    return;
  }
  // The key in the box, not the stored one: a new station is read before it is saved.
  const QString clave = edPassword->text();
  leyendo_ = true;
  btnLeerDatosTerminal->setEnabled(false);
  // Marks this reading: if Nuevo raises lectura_ meanwhile, say from 4 to 5, the answer marked 4
  // is dropped without a message, yet the button is enabled again and lecturaTerminada is still
  // emitted.
  const int lectura = ++lectura_;
  auto* w = new QFutureWatcher<DatosTerminal>(this);
  // Connected before setFuture, so that a reading that ends at once is not missed.
  connect(w, &QFutureWatcher<DatosTerminal>::finished, this, [this, w, lectura] {
    w->deleteLater();
    leyendo_ = false;
    btnLeerDatosTerminal->setEnabled(true);
    const DatosTerminal d = w->result();
    if (lectura == lectura_) {
      if (d.conectado) {
        // A value the terminal did not give leaves the text of its box as it was.
        if (d.leyoSerial) edSerial->setText(d.serial);
        if (d.leyoModelo) edModelo->setText(d.modelo);
        bDatosLeidos = true;
      } else if (d.error == -6) {
        avisos::Informacion(
            QStringLiteral("¡No se ha podido establecer conexión con la terminal!, necesita el password de la "
                           "terminal, Código de error: ") +
            QString::number(d.error));
      } else {
        avisos::Informacion(QStringLiteral("¡No se ha podido establecer conexión con la terminal! Código de error: ") +
                            QString::number(d.error));
      }
    }
    emit lecturaTerminada();
  });
  // The address and key are copied into the task, so the worker thread touches no widget.
  w->setFuture(QtConcurrent::run([ip, clave] { return LeeDatosTerminal(ip, clave); }));
}

}  // namespace tornix::db25
