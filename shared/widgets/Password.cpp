/*
 * Keeps one service password in Tornix.ini and provides the dialog that changes it. The dialog
 * compares its two boxes and hands the text to GuardaPassword, which stores a hash;
 * PasswordGuardado reads the stored value back, for a caller to pass to VerificaPassword with the
 * typed text. Blanks around a password are dropped when it is compared, stored and checked.
 */
#include "Password.h"

#include "shared/Instalacion.h"
#include "Mensajes.h"
#include "shared/Secretos.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace tornix {

namespace servicio {

namespace {
const QString kClave = QStringLiteral("Servicio/Password");
}

QString PasswordGuardado() {
  const QString ini = rutaTornixIni();
  if (!QFileInfo::exists(ini)) return {};
  return QSettings(ini, QSettings::IniFormat).value(kClave).toString().trimmed();
}

bool GuardaPassword(const QString& claro) {
  const QString ini = rutaTornixIni();
  // QSettings would create a missing file when writing, so this check keeps a save from making a
  // new Tornix.ini.
  if (!QFileInfo::exists(ini)) return false;
  const QString limpio = claro.trimmed();
  QSettings s(ini, QSettings::IniFormat);
  s.setValue(kClave, limpio.isEmpty() ? QString() : hash::Calcula(limpio));
  // Writes to the file now, so that status() tells how this write went; otherwise QSettings could
  // write after the result was read.
  s.sync();
  return s.status() == QSettings::NoError;
}

bool VerificaPassword(const QString& escrito, const QString& guardado) {
  const QString g = guardado.trimmed();
  // A hash cannot be turned back into the password, so it has its own check; other values are
  // unprotected and compared as text.
  if (hash::EsHash(g)) return hash::Verifica(escrito.trimmed(), g);
  // A value written by an older version: protected or clear.
  const auto claro = secretos::Desprotege(g);
  // No result from Desprotege means no match.
  return claro && claro->trimmed() == escrito.trimmed();
}

}  // namespace servicio

TfrmPassword::TfrmPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPassword"));
  setWindowTitle(QStringLiteral("Password"));
  edPasswordA = new QLineEdit(this);
  edPasswordA->setObjectName(QStringLiteral("edPasswordA"));
  edPasswordB = new QLineEdit(this);
  edPasswordB->setObjectName(QStringLiteral("edPasswordB"));
  for (QLineEdit* e : {edPasswordA, edPasswordB}) e->setEchoMode(QLineEdit::Password);
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"), this);
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  btnGuardarPassword = new QPushButton(QStringLiteral("Guardar"), this);
  btnGuardarPassword->setObjectName(QStringLiteral("btnGuardarPassword"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Password"), edPasswordA);
  form->addRow(QStringLiteral("Confirmar"), edPasswordB);
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  v->addWidget(cbMostrarPassword);
  v->addWidget(btnGuardarPassword);

  connect(btnGuardarPassword, &QPushButton::clicked, this, &TfrmPassword::btnGuardarPasswordClick);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmPassword::cbMostrarPasswordClick);
}

void TfrmPassword::btnGuardarPasswordClick() {
  // Trimmed because GuardaPassword trims too: "abc " and "abc" pass as equal, and "abc" is what
  // gets hashed. Two blank boxes are also equal and clear the password.
  if (edPasswordA->text().trimmed() != edPasswordB->text().trimmed()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("Los passwords no son iguales"));
    return;
  }
  servicio::GuardaPassword(edPasswordA->text());
}

void TfrmPassword::cbMostrarPasswordClick() {
  const auto modo = cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
  edPasswordA->setEchoMode(modo);
  edPasswordB->setEchoMode(modo);
}

}  // namespace tornix
