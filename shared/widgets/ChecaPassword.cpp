/*
 * Builds the password prompt, whose edit and button both end in accept(). It checks nothing
 * itself: the typed text stays in edPassword, and dismissing the dialog gives Rejected.
 */
#include "ChecaPassword.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tornix {

TfrmChecaPassword::TfrmChecaPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChecaPassword"));
  setWindowTitle(QStringLiteral("Desactivar el Servicio"));
  edPassword = new QLineEdit(this);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
  // Otherwise Enter in the edit would also click the button through the dialog, running accept()
  // twice.
  btnAceptar->setAutoDefault(false);

  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Password"), this));
  fila->addWidget(edPassword);
  auto* v = new QVBoxLayout(this);
  v->addLayout(fila);
  v->addWidget(btnAceptar);

  connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
  connect(edPassword, &QLineEdit::returnPressed, this, &QDialog::accept);
}

}  // namespace tornix
