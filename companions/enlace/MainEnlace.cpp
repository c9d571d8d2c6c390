/*
 * Edits the database settings kept in Tornix.ini and tries them out. The constructor builds the
 * form with default values, then FormCreate replaces them with what the file holds. EnPantalla
 * gathers the fields into a ParametrosDB for both saving and testing, so a test uses what is
 * typed, saved or not. passwordIlegible_ links loading to saving: it remembers that the stored
 * password could not be read, so that an empty field does not overwrite it.
 */
#include "MainEnlace.h"

#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tornix::enlace {

namespace {
// Group of the ini file; FormCreate joins it with "/UserName" to ask whether that key is present.
const QString kSeccion = QStringLiteral("FireBirdTornix25");
}

// A port box that accepts a decimal number and is read through entero(). The C locale keeps the
// point as decimal mark whatever the system's language, in line with the conversions below.
CajaNumero::CajaNumero(QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(6);
  setRange(0, 65535);
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setLocale(QLocale::c());
}

// Cuts the fraction instead of rounding: 3050.9 gives 3050. The range set in the constructor keeps
// the result within 0 to 65535.
int CajaNumero::entero() const { return int(std::trunc(value())); }

// The 'g' format drops trailing zeros, so 3050 shows as "3050" and not as "3050.000000" despite
// the six decimals.
QString CajaNumero::textFromValue(double valor) const { return QLocale::c().toString(valor, 'g', 12); }

double CajaNumero::valueFromText(const QString& texto) const { return QLocale::c().toDouble(texto.trimmed()); }

// Judges the text at each edit. Empty text and a lone "." are Intermediate, so the user can clear
// the box or begin ".5". A number out of range is Invalid, which blocks the keystroke: after
// "7000" another 0 would make 70000, above 65535, and is refused.
QValidator::State CajaNumero::validate(QString& texto, int&) const {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return QValidator::Intermediate;
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok) return t == QLatin1String(".") ? QValidator::Intermediate : QValidator::Invalid;
  return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Invalid;
}

TfrmMainEnlace::TfrmMainEnlace(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMainEnlace"));
  setWindowTitle(kTitulo);

  // Sets the object name and returns the widget with its own pointer type, so creating, naming and
  // assigning fit in one expression.
  auto nombrado = [this](auto* w, const char* nombre) {
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
  };
  // The embedded engine, which the package installs, unless Tornix.ini names a server.
  edServer = nombrado(new QLineEdit(QStringLiteral("embedded"), this), "edServer");
  edDataBase = nombrado(new QLineEdit(this), "edDataBase");
  edDataBase->setMaxLength(255);
  btnBuscarDataBase = nombrado(new QToolButton(this), "btnBuscarDataBase");
  btnBuscarDataBase->setText(QStringLiteral("..."));
  edUserName = nombrado(new QLineEdit(QStringLiteral("sysdba"), this), "edUserName");
  edPassword = nombrado(new QLineEdit(this), "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  edPort = nombrado(new CajaNumero(this), "edPort");
  edPort->setValue(3050);
  btnGuardar = nombrado(new QPushButton(QStringLiteral("Guardar configuración y establecer como Predeterminada"), this),
                        "btnGuardar");
  btnProbarConexion = nombrado(new QPushButton(QStringLiteral("Probar conexión"), this), "btnProbarConexion");

  auto* base = new QHBoxLayout;
  base->addWidget(edDataBase, 1);
  base->addWidget(btnBuscarDataBase);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Servidor:"), edServer);
  form->addRow(QStringLiteral("Base de Datos:"), base);
  form->addRow(QStringLiteral("Usuario:"), edUserName);
  form->addRow(QStringLiteral("Password:"), edPassword);
  form->addRow(QStringLiteral("Puerto:"), edPort);
  auto* botones = new QHBoxLayout;
  botones->addWidget(btnGuardar);
  botones->addWidget(btnProbarConexion);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(form);
  todo->addLayout(botones);
  resize(560, sizeHint().height());

  connect(btnGuardar, &QPushButton::clicked, this, &TfrmMainEnlace::btnGuardarClick);
  connect(btnProbarConexion, &QPushButton::clicked, this, &TfrmMainEnlace::btnProbarConexionClick);
  connect(btnBuscarDataBase, &QToolButton::clicked, this, &TfrmMainEnlace::btnBuscarDataBaseClick);
  // Comes last because it writes into the widgets created above.
  FormCreate();
}

void TfrmMainEnlace::FormCreate() {
  carpeta_ = carpetaInstalacion();
  ParametrosDB p;
  // Without a file the constructor's defaults stay on screen; after any other outcome of the
  // reading the fields are overwritten.
  if (tornixini::Lee(p) != tornixini::Lectura::SinArchivo) {
    // Enlace proposes the usual user name when the file names none.
    QSettings ini(rutaTornixIni(), QSettings::IniFormat);
    if (!ini.contains(kSeccion + QStringLiteral("/UserName"))) p.usuario = QStringLiteral("sysdba");
    edServer->setText(p.servidor);
    edDataBase->setText(p.baseDatos);
    edUserName->setText(p.usuario);
    edPassword->setText(p.password);
    passwordIlegible_ = p.passwordIlegible;
    // The placeholder shows only while the field is empty, which tells an unreadable password from
    // one that was never set.
    if (passwordIlegible_) edPassword->setPlaceholderText(QStringLiteral("No se pudo leer el password guardado"));
    edPort->setValue(p.puerto);
  }
  CargaSkin(skins_, QStringLiteral("TornixServer"), QStringLiteral("Office2010 Blue"));
}

// Takes the texts as typed, without trimming; the port goes through entero() and loses any
// fraction.
ParametrosDB TfrmMainEnlace::EnPantalla() const {
  ParametrosDB p;
  p.servidor = edServer->text();
  p.baseDatos = edDataBase->text();
  p.usuario = edUserName->text();
  p.password = edPassword->text();
  p.puerto = edPort->entero();
  return p;
}

void TfrmMainEnlace::btnGuardarClick() {
  const QString ruta = rutaTornixIni();
  // Saving only updates a file that is already there; this check comes before the write so that a
  // missing one gets its own message.
  if (!QFileInfo::exists(ruta)) {
    mensajes::Error(
        this, kTituloMensajes,
        QStringLiteral("Error al guardar la configuración de la DB. El archivo Tornix.ini no se encuentra"));
    return;
  }
  // The stored password is not replaced by an empty one only because it could not be read.
  if (passwordIlegible_ && edPassword->text().isEmpty()) {
    mensajes::Error(this, kTituloMensajes,
                    QStringLiteral("No se pudo leer el password guardado en Tornix.ini; escríbalo de nuevo para "
                                   "guardar la configuración. No se modificó el archivo."));
    return;
  }
  if (const Resultado<> r = tornixini::Escribe(EnPantalla(), ruta); !r) {
    mensajes::Error(this, kTituloMensajes,
                    QStringLiteral("Error al guardar la configuración de la DB; no se modificó el archivo.\n\n") +
                        r.error());
    return;
  }
  // The file now holds the password from the screen, so the guard above no longer applies, and a
  // later save with an empty field goes through.
  passwordIlegible_ = false;
  mensajes::Informacion(this, kTituloMensajes, QStringLiteral("La configuración de la DB se ha registrado"));
}

void TfrmMainEnlace::btnProbarConexionClick() { ConnectDB(); }

// Incomplete settings are told and logged before any attempt to open. When opening fails, the
// engine's own error goes to both the log and the message. The connection is opened on the member
// conn_, not on a local one.
bool TfrmMainEnlace::ConnectDB() {
  const ParametrosDB p = EnPantalla();
  if (!p.completos()) {
    Bitacora(kContexto, kMsgConfigDB);
    mensajes::Error(this, kTituloMensajes, kMsgConfigDB);
    return false;
  }
  if (const Resultado<> r = conn_.abre(p); !r) {
    Bitacora(kContexto, kMsgConexionDB, r.error());
    mensajes::Error(this, kTituloMensajes,
                    kMsgConexionDB + QStringLiteral(". Revise el servidor, la base de datos, el usuario y el password.") +
                        QStringLiteral("\r\rDetalle del motor: ") + r.error());
    return false;
  }
  mensajes::Informacion(this, kTituloMensajes, QStringLiteral("La conexión con la base de datos es correcta"));
  return true;
}

void TfrmMainEnlace::btnBuscarDataBaseClick() {
  const QString archivo = QFileDialog::getOpenFileName(this, QString(), carpeta_,
                                                       QStringLiteral("Firebird DataBase (*.fdb);;All files (*.*)"));
  // A cancelled dialog returns an empty string, and the path already typed is kept.
  if (!archivo.isEmpty()) edDataBase->setText(archivo);
}

}  // namespace tornix::enlace
