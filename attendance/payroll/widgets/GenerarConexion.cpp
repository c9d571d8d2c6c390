/*
 * Copies the connection values into line edits and reads them back as a new DatosConexion, leaving
 * the caller's untouched. Each text change runs muestraTexto, which gathers the fields through
 * Datos and shows what TextoVisible makes of them. Edita runs the dialog modally and hands over
 * the values only when it was accepted.
 */
#include "GenerarConexion.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tornix::nomina {

TfrmGenerarConexion::TfrmGenerarConexion(const contpaq::DatosConexion& d, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmGenerarConexion"));
  setWindowTitle(QStringLiteral("Generar Conexión"));
  auto* v = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  v->addLayout(f);
  const auto edicion = [this, f](const char* nombre, const QString& titulo, const QString& valor) {
    // The value goes in through the constructor, before textChanged is connected. Set after it, it
    // would run muestraTexto while later edits and mmConexion do not exist yet.
    auto* e = new QLineEdit(valor, this);
    e->setObjectName(QLatin1String(nombre));
    e->setMinimumWidth(260);
    f->addRow(titulo, e);
    connect(e, &QLineEdit::textChanged, this, &TfrmGenerarConexion::muestraTexto);
    return e;
  };
  edControlador = edicion("edControlador", QStringLiteral("Controlador ODBC"), d.controlador);
  edServidor = edicion("edServidor", QStringLiteral("Dirección IP (Servidor)"), d.servidor);
  edDataBase = edicion("edDataBase", QStringLiteral("Base de Datos"), d.baseDatos);
  edUsuario = edicion("edUsuario", QStringLiteral("Usuario"), d.usuario);
  edClave = edicion("edClave", QStringLiteral("Clave"), d.clave);
  edClave->setEchoMode(QLineEdit::Password);
  mmConexion = new QPlainTextEdit(this);
  mmConexion->setObjectName(QStringLiteral("mmConexion"));
  mmConexion->setReadOnly(true);
  mmConexion->setMaximumHeight(fontMetrics().lineSpacing() * 4);
  f->addRow(QStringLiteral("Cadena de conexión"), mmConexion);
  botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  v->addWidget(botones);
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The initial values raised no signal, so the text is filled once here, when all the widgets
  // exist.
  muestraTexto();
}

contpaq::DatosConexion TfrmGenerarConexion::Datos() const {
  // Values are placed by position, in the order of the struct's members. Only the driver is
  // trimmed; spaces in the others, the password included, are kept as typed.
  return {edControlador->text().trimmed(), edServidor->text(), edDataBase->text(), edUsuario->text(), edClave->text()};
}

void TfrmGenerarConexion::muestraTexto() { mmConexion->setPlainText(contpaq::TextoVisible(Datos())); }

std::optional<contpaq::DatosConexion> TfrmGenerarConexion::Edita(QWidget* padre, const contpaq::DatosConexion& d) {
  TfrmGenerarConexion dlg(d, padre);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.Datos();
}

}  // namespace tornix::nomina
