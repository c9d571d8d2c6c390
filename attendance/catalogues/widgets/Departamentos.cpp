/*
 * Extends the common catalogue form with a parent department, shown as a key, a button to pick it
 * and its description. The parent is filled in when a department is loaded, when Enter is pressed
 * in the key field, or by the selection dialog. A parent is itself a department, so it is read
 * from the same catalogue.
 */
#include "Departamentos.h"

#include "attendance/context/Avisos.h"
#include "Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tornix::db25 {

TfrmDepartamentos::TfrmDepartamentos(TMainForm& main, QWidget* parent)
    : FrameCatalogo(
          main, DefDepartamentos(),
          {QStringLiteral("Departamento"),
           QStringLiteral("Clave Departamento *"),
           {{QStringLiteral("edDescripcionDepartamento"), QStringLiteral("Descripción Departamento *"),
             QStringLiteral("DescripcionDepartamento")},
            {QStringLiteral("edDescripcionCorta"), QStringLiteral("Descripción Corta"),
             QStringLiteral("DescripcionDepartamentoCorta")},
            {QStringLiteral("edCuentaContable"), QStringLiteral("Cuenta Contable"), QStringLiteral("CuentaContable")},
            {QStringLiteral("edClavePadre"), QStringLiteral("Clave Departamento Padre"), QStringLiteral("ClavePadre"),
             CampoCatalogo::Entero}},
           QStringLiteral("edDescripcionDepartamento"),
           QStringLiteral("sbSeleccionaDepartamentos"),
           QStringLiteral("Seleccionar un Departamento (Ctrl+B)"),
           QStringLiteral("TfrmSeleccionarDepartamentos"),
           QStringLiteral("ModificarDepartamento"),
           QKeySequence(Qt::CTRL | Qt::Key_B),
           QStringLiteral("Catálogo de Departamentos")},
          {}, parent) {
  setObjectName(QStringLiteral("frmDepartamentos"));
  // The base made this field from the list above; the name must match the one given there.
  edClavePadre = Edit(QStringLiteral("edClavePadre"));
  auto* fila = new QHBoxLayout;
  sbSeleccionaDepartamentosPadre = new QToolButton(this);
  sbSeleccionaDepartamentosPadre->setObjectName(QStringLiteral("sbSeleccionaDepartamentosPadre"));
  sbSeleccionaDepartamentosPadre->setText(QStringLiteral("..."));
  sbSeleccionaDepartamentosPadre->setToolTip(QStringLiteral("Seleccionar un Departamento padre"));
  lblDescripcionDepartamentoPadre = new QLabel(this);
  // The selection dialog writes the chosen parent's description into the control with this name.
  lblDescripcionDepartamentoPadre->setObjectName(QStringLiteral("lblDescripcionDepartamentoPadre"));
  fila->addWidget(sbSeleccionaDepartamentosPadre);
  fila->addWidget(lblDescripcionDepartamentoPadre, 1);
  forma->addRow(QString(), fila);
  connect(sbSeleccionaDepartamentosPadre, &QToolButton::clicked, this,
          &TfrmDepartamentos::sbSeleccionaDepartamentosPadreClick);
  // Typing a parent key does not look it up; that waits for Enter.
  connect(edClavePadre, &QLineEdit::returnPressed, this,
          [this] { TraeDepartamentoPadre(ClaveDeTexto(edClavePadre->text())); });
  // Called here because the override clears the parent label, which has to exist first.
  Nuevo();
}

void TfrmDepartamentos::Nuevo() {
  FrameCatalogo::Nuevo();
  lblDescripcionDepartamentoPadre->clear();
}

// Reads twice when there is a parent: department 4 with ClavePadre 2 shows 2 in the key field and
// then reads department 2 for its description. Without a parent the label is cleared, so that of
// the department shown before does not remain.
void TfrmDepartamentos::TraeDepartamento(int clave) {
  TDepartamento d;
  avisos::Muestra(main().ctx().TraeDepartamento(clave, d));
  lblClave->setText(QString::number(d.ClaveDepartamento));
  Edit(QStringLiteral("edDescripcionCorta"))->setText(d.DescripcionDepartamentoCorta);
  Edit(QStringLiteral("edDescripcionDepartamento"))->setText(d.DescripcionDepartamento);
  Edit(QStringLiteral("edCuentaContable"))->setText(d.CuentaContable);
  edClavePadre->setText(QString::number(d.ClavePadre));
  if (d.ClavePadre > 0) {
    TDepartamento padre;
    avisos::Muestra(main().ctx().TraeDepartamento(d.ClavePadre, padre));
    lblDescripcionDepartamentoPadre->setText(padre.DescripcionDepartamento);
  } else {
    lblDescripcionDepartamentoPadre->clear();
  }
}

// Key 0 means no parent, so the label is cleared without a notice. An unknown key gives a notice
// and clears the label but leaves the typed key in place for correction.
void TfrmDepartamentos::TraeDepartamentoPadre(int clave) {
  if (clave == 0) {
    lblDescripcionDepartamentoPadre->clear();
    return;
  }
  if (const auto r = Lee(clave)) {
    edClavePadre->setText(QString::number(r->value(QStringLiteral("ClaveDepartamento")).toInt()));
    lblDescripcionDepartamentoPadre->setText(r->value(QStringLiteral("DescripcionDepartamento")).toString());
    return;
  }
  avisos::Informacion(QStringLiteral("La clave del Departamento %1 no ha sido registrada").arg(clave));
  lblDescripcionDepartamentoPadre->clear();
}

// Uses the same dialog as the main search but another mode, which writes just the parent's key and
// description and leaves the department being edited alone.
void TfrmDepartamentos::sbSeleccionaDepartamentosPadreClick() {
  TfrmSeleccionar::Abre(main(), QStringLiteral("TfrmSeleccionarDepartamentos"),
                        QStringLiteral("ModificarDepartamentoPadre"), this, sbSeleccionaDepartamentosPadre);
}

}  // namespace tornix::db25
