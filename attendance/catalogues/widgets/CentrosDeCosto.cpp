/*
 * Describes the cost-centre form to FrameCatalogo as data and fills its controls from the record
 * that the context reads for a key.
 */
#include "CentrosDeCosto.h"

#include "attendance/shell/Main.h"

#include <QLabel>
#include <QLineEdit>

namespace tornix::db25 {

// The spelling "Decosto" in the control name differs from the column DescripcionCentroDeCosto.
// Edit() and the ModificarCentrosDeCosto mode of the selection dialog use the control name exactly
// so, and it must be changed in all of them together.
TfrmCentrosDeCosto::TfrmCentrosDeCosto(TMainForm& main, QWidget* parent)
    : FrameCatalogo(
          main, DefCentrosDeCosto(),
          {QStringLiteral("CentroDeCosto"),
           QStringLiteral("Clave Centro de Costo *"),
           {{QStringLiteral("edDescripcionCentroDecosto"), QStringLiteral("Descripción Centro de Costo *"),
             QStringLiteral("DescripcionCentroDeCosto")},
            {QStringLiteral("edCuentaContable"), QStringLiteral("Cuenta Contable"), QStringLiteral("CuentaContable")},
            {QStringLiteral("edDescripcionCorta"), QStringLiteral("Descripción Corta"),
             QStringLiteral("DescripcionCorta")}},
           QStringLiteral("edDescripcionCentroDecosto"),
           QStringLiteral("sbSeleccionaCentrosDeCosto"),
           QStringLiteral("Seleccionar un centro de costo del catálogo (Ctrl+B)"),
           QStringLiteral("TfrmSeleccionarCentrosDeCosto"),
           QStringLiteral("ModificarCentrosDeCosto"),
           QKeySequence(Qt::Key_F4),
           QStringLiteral("Catálogo de Centros de Costo")},
          {}, parent) {
  setObjectName(QStringLiteral("frmCentrosDeCosto"));
  Nuevo();
}

// The outcome of the read goes to avisos::Muestra(), and the controls are then filled from c in
// either case. The label takes the key from the record and not from the argument.
void TfrmCentrosDeCosto::TraeCentroDeCosto(int clave) {
  TCentroDeCosto c;
  avisos::Muestra(main().ctx().TraeCentroDeCosto(clave, c));
  lblClave->setText(QString::number(c.ClaveCentroDeCosto));
  Edit(QStringLiteral("edDescripcionCentroDecosto"))->setText(c.DescripcionCentroDeCosto);
  Edit(QStringLiteral("edDescripcionCorta"))->setText(c.DescripcionCorta);
  Edit(QStringLiteral("edCuentaContable"))->setText(c.CuentaContable);
}

}  // namespace tornix::db25
