/*
 * Sets up the branch catalogue by handing FrameCatalogo its captions, edits with their field
 * names, lookup dialog and shortcut, and loads one branch by key. The record is read through the
 * window's context into a TSucursal, whose members then fill the key label and the two edits.
 */
#include "Sucursales.h"

#include "attendance/shell/Main.h"

#include <QLabel>
#include <QLineEdit>

namespace tornix::db25 {

TfrmSucursales::TfrmSucursales(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefSucursales(),
                    {QStringLiteral("Sucursal"),
                     QStringLiteral("Clave Sucursal *"),
                     {{QStringLiteral("edDescripcionSucursal"), QStringLiteral("Descripción Sucursal *"),
                       QStringLiteral("DescripcionSucursal")},
                      {QStringLiteral("edDescripcionCorta"), QStringLiteral("Descripción Corta"),
                       QStringLiteral("DescripcionSucursalCorta")}},
                     QStringLiteral("edDescripcionSucursal"),
                     QStringLiteral("sbSeleccionaSucursales"),
                     QStringLiteral("Seleccionar una Sucursal (Ctrl+B)"),
                     QStringLiteral("TfrmSeleccionarSucursales"),
                     QStringLiteral("ModificarSucursales"),
                     QKeySequence(Qt::CTRL | Qt::Key_B),
                     QStringLiteral("Catálogo de Sucursales")},
                    {}, parent) {
  setObjectName(QStringLiteral("frmSucursales"));
  // Runs the inherited Nuevo, since this class has no override of its own.
  Nuevo();
}

// The key label shows the key held in the record, not the argument; edClave is left as it stands.
void TfrmSucursales::TraeSucursal(int clave) {
  TSucursal s;
  avisos::Muestra(main().ctx().TraeSucursal(clave, s));
  lblClave->setText(QString::number(s.ClaveSucursal));
  Edit(QStringLiteral("edDescripcionCorta"))->setText(s.DescripcionSucursalCorta);
  Edit(QStringLiteral("edDescripcionSucursal"))->setText(s.DescripcionSucursal);
}

}  // namespace tornix::db25
