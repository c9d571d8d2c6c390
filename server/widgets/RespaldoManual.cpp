/*
 * Backs up the database on request from a modal dialog and saves the default folder and password.
 * The constructor builds the controls, and FormCreate then loads the stored configuration into
 * them. A click on the backup button builds a request from the fields, validates it in the
 * window's thread and hands a copy to trabajo_, with Corre switching the controls before and after
 * the run. Percents return through the Dato signal to Empaca, and the outcome returns to a final
 * callback that reports it. The flags passwordEditado_, hayPasswordGuardado_ and passwordIlegible_
 * decide which password counts.
 */
#include "RespaldoManual.h"

#include "server/Respaldo.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Respaldo Manual");
const QString kTitulo = QStringLiteral("Tornix Server");

// Tags the values sent with paso.Dato, so the Dato handler can tell the packing's percent from
// other keys.
constexpr int kEmpaque = 1;  // the worker's value: the packing's percent
}  // namespace

TfrmRespaldoManual* TfrmRespaldoManual::Instancia = nullptr;

TfrmRespaldoManual::TfrmRespaldoManual(QWidget* parent) : QDialog(parent) {
  Instancia = this;
  setObjectName(QStringLiteral("frmRespaldoManual"));
  setWindowTitle(QStringLiteral("Respaldo Manual"));
  setModal(true);
  resize(560, 380);
  auto* raiz = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  // Takes the member pointers by reference and fills them in, so one helper builds both path rows.
  // The returned layout gets its owner when the grid adds it.
  auto conBoton = [this](QLineEdit*& edit, QToolButton*& boton, const char* nombre, const char* nombreBoton) {
    auto* fila = new QHBoxLayout;
    edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(nombre));
    boton = new QToolButton(this);
    boton->setObjectName(QString::fromLatin1(nombreBoton));
    boton->setText(QStringLiteral("..."));
    fila->addWidget(edit, 1);
    fila->addWidget(boton);
    return fila;
  };
  g->addWidget(new QLabel(QStringLiteral("Archivo DB de Tornix 2.5:")), 0, 0);
  g->addLayout(conBoton(feArchivoFuente, btnArchivoFuente, "feArchivoFuente", "btnArchivoFuente"), 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Carpeta de respaldo:")), 1, 0);
  g->addLayout(conBoton(deCarpetaRespaldo, btnCarpetaRespaldo, "deCarpetaRespaldo", "btnCarpetaRespaldo"), 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Password:")), 2, 0);
  auto* fila = new QHBoxLayout;
  edPassword = new QLineEdit(this);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"), this);
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  fila->addWidget(edPassword, 1);
  fila->addWidget(cbMostrarPassword);
  g->addLayout(fila, 2, 1);
  raiz->addLayout(g);

  auto* botones = new QHBoxLayout;
  btnGuardarConfiguracion = new QPushButton(QStringLiteral("Guardar configuración"), this);
  btnGuardarConfiguracion->setObjectName(QStringLiteral("btnGuardarConfiguracion"));
  btnRespaldosManual = new QPushButton(QStringLiteral("Respaldar"), this);
  btnRespaldosManual->setObjectName(QStringLiteral("btnRespaldosManual"));
  botones->addWidget(btnGuardarConfiguracion);
  botones->addStretch();
  botones->addWidget(btnRespaldosManual);
  raiz->addLayout(botones);

  AbProgressBar = new QProgressBar(this);
  AbProgressBar->setObjectName(QStringLiteral("AbProgressBar"));
  AbProgressBar->hide();
  raiz->addWidget(AbProgressBar);
  mmInfo = new QPlainTextEdit(this);
  mmInfo->setObjectName(QStringLiteral("mmInfo"));
  mmInfo->setReadOnly(true);
  raiz->addWidget(mmInfo, 1);

  connect(btnArchivoFuente, &QToolButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Archivo DB de Tornix 2.5"),
                                                   feArchivoFuente->text(), QStringLiteral("All files (*.fdb)"));
    // A cancelled file dialog returns an empty string, and the path already in the field stays.
    if (!f.isEmpty()) feArchivoFuente->setText(f);
  });
  connect(btnCarpetaRespaldo, &QToolButton::clicked, this, [this] {
    const QString d =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta de respaldo"), deCarpetaRespaldo->text());
    if (!d.isEmpty()) deCarpetaRespaldo->setText(d);
  });
  // textEdited fires for the user's typing but not for clear(), so MuestraPasswordGuardado can
  // empty the field without marking it as edited.
  connect(edPassword, &QLineEdit::textEdited, this, [this] { passwordEditado_ = true; });
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmRespaldoManual::cbMostrarPasswordClick);
  connect(btnGuardarConfiguracion, &QPushButton::clicked, this, &TfrmRespaldoManual::btnGuardarConfiguracionClick);
  connect(btnRespaldosManual, &QPushButton::clicked, this, &TfrmRespaldoManual::btnRespaldosManualClick);
  connect(&trabajo_, &TrabajoTerminales::Dato, this, [this](int, int clave, const QVariant& v) {
    if (clave == kEmpaque) Empaca(v.toInt());
  });
  // Runs last because it writes into the widgets created above.
  FormCreate();
}

TfrmRespaldoManual::~TfrmRespaldoManual() {
  // A newer dialog may have taken the pointer, so it is cleared only while it still names this
  // one.
  if (Instancia == this) Instancia = nullptr;
  // The override cursor belongs to the application, not to the dialog; destroyed in mid-run, the
  // dialog has to remove the one Corre(true) pushed.
  if (Respaldando()) QApplication::restoreOverrideCursor();
}

void TfrmRespaldoManual::FormCreate() {
  const server::ConfiguracionRespaldo c = server::LeeConfiguracionRespaldo();
  if (!c.hayIni) {
    Bitacora(kContexto, QStringLiteral("Error abrir el archivo Tornix.ini"));
    return;
  }
  deCarpetaRespaldo->setText(c.carpeta);
  feArchivoFuente->setText(c.archivoDB);
  passwordGuardado_ = c.password;
  passwordIlegible_ = c.passwordIlegible;
  // An unreadable password still counts as stored: the placeholder shows, and the request can
  // carry the unreadable mark instead of passing for one without a password.
  hayPasswordGuardado_ = c.passwordIlegible || !c.password.isEmpty();
  MuestraPasswordGuardado();
}

void TfrmRespaldoManual::MuestraPasswordGuardado() {
  edPassword->clear();
  passwordEditado_ = false;
  edPassword->setPlaceholderText(hayPasswordGuardado_ ? QStringLiteral("(password guardado)") : QString());
}

// Text typed and then erased gives an empty password, not the stored one, because passwordEditado_
// stays true after the first keystroke.
QString TfrmRespaldoManual::Password() const { return usaPasswordGuardado() ? passwordGuardado_ : edPassword->text(); }

void TfrmRespaldoManual::Info(const QString& texto) { mmInfo->appendPlainText(texto); }

void TfrmRespaldoManual::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmRespaldoManual::btnGuardarConfiguracionClick() {
  // No value means the field was not touched, which differs from an empty value, meaning the user
  // typed and erased.
  std::optional<QString> password;
  if (passwordEditado_) password = edPassword->text();
  const Resultado<> r = server::GuardaConfiguracionRespaldo(deCarpetaRespaldo->text(), password);
  if (!r) {
    Bitacora(kContexto, r.error());
    return;
  }
  // The copies in memory change only after the save succeeded, so a failed save leaves the typed
  // text and the earlier stored password in place.
  if (password) {
    passwordGuardado_ = *password;
    passwordIlegible_ = false;
    hayPasswordGuardado_ = !password->isEmpty();
    MuestraPasswordGuardado();
  }
  Info(QStringLiteral("Se guardo el Password y la carpeta de respaldo por default:\r\n") + deCarpetaRespaldo->text());
}

void TfrmRespaldoManual::btnRespaldosManualClick() {
  if (Respaldando()) return;
  // Read again on each click, so the connection data are those of the configuration at that
  // moment; only the database path comes from the field.
  const server::ConfiguracionRespaldo c = server::LeeConfiguracionRespaldo();
  server::PeticionRespaldo p;
  p.db = c.db;
  p.db.baseDatos = feArchivoFuente->text();
  p.carpeta = deCarpetaRespaldo->text();
  p.password = Password();
  // The unreadable mark matters only while the stored password would be used; a typed one makes it
  // irrelevant.
  p.passwordIlegible = usaPasswordGuardado() && passwordIlegible_;
  // An empty text means the request is valid. Checking before Corre(true) lets this return leave
  // without any cursor or button to restore.
  if (const QString v = server::ValidaRespaldo(p); !v.isEmpty()) {
    mensajes::Error(this, kTitulo, v);
    return;
  }

  Corre(true);
  Info(QStringLiteral("Respaldando DB..."));
  // On the worker: the packing's progress comes back as whole percents.
  trabajo_.Tarea(
      [p](PasoTerminal& paso) {
        // Starting at -1 lets 0 percent through. A fraction of 0.256 sends 25, and 0.259 gives 25
        // again and is skipped, so the window gets one message per whole percent.
        int porciento = -1;
        return server::Respalda(p, QDateTime::currentDateTime(), [&](const server::Avance& a) {
          if (a.etapa == server::Avance::Empaque && int(a.fraccion * 100) != porciento) {
            porciento = int(a.fraccion * 100);
            paso.Dato(kEmpaque, porciento);
          }
          // The callback's result carries the cancel state back into the backup: false once
          // cancellation was asked for.
          return !paso.Cancelado();
        });
      },
      this,
      [this](const Resultado<QString>& r) {
        if (r) {
          // Empaca names the source file at its first progress; a backup that reported none gets
          // that line here.
          if (!empacando_) Info(QStringLiteral("Archivo fuente: ") + feArchivoFuente->text());
          Info(QStringLiteral("Se creó el archivo ") + *r);
        } else {
          Bitacora(kContexto, QStringLiteral("Error al crear el archivo ZIP"), r.error());
          Info(QStringLiteral("Error al crear el archivo ZIP: ") + r.error());
        }
        // Has to follow the test of empacando_ above, because Corre resets that flag.
        Corre(false);
      });
}

// The first percent turns the busy bar into a 0 to 100 one; later calls only move it.
void TfrmRespaldoManual::Empaca(int porciento) {
  if (!empacando_) {
    empacando_ = true;
    Info(QStringLiteral("Archivo fuente: ") + feArchivoFuente->text());
    AbProgressBar->setRange(0, 100);
  }
  AbProgressBar->setValue(porciento);
}

// Calls come in pairs, true and then false, since override cursors are stacked and each one set
// needs its own restore.
void TfrmRespaldoManual::Corre(bool corre) {
  empacando_ = false;
  btnRespaldosManual->setEnabled(!corre);
  btnGuardarConfiguracion->setEnabled(!corre);
  if (corre) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A range of 0 to 0 makes Qt show a busy indicator, used until the first percent arrives.
    AbProgressBar->setRange(0, 0);
    AbProgressBar->show();
  } else {
    QApplication::restoreOverrideCursor();
    AbProgressBar->hide();
  }
}

// QDialog brings both the Escape key and the window's close button here, so this one override
// covers both.
void TfrmRespaldoManual::reject() {
  // The window stays while a backup runs.
  if (!Respaldando()) QDialog::reject();
}

}  // namespace tornix
