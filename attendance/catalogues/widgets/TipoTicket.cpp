/*
 * Sets up the ticket type catalogue, with a description as its one edit besides the key, by
 * handing FrameCatalogo its captions, field name, lookup dialog and shortcut. Loading a key goes
 * through the base's Lee and either fills the screen or resets it.
 */
#include "TipoTicket.h"

#include <QLabel>
#include <QLineEdit>

namespace tornix::db25 {

TfrmTipoTicket::TfrmTipoTicket(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefTipoTicket(),
                    {QStringLiteral("TipoTicket"),
                     QStringLiteral("Clave *"),
                     {{QStringLiteral("edDescripcionTipoTicket"), QStringLiteral("Descripción *"),
                       QStringLiteral("DescripcionTipoTicket")}},
                     QStringLiteral("edDescripcionTipoTicket"),
                     QStringLiteral("sbSeleccionaTipoTicket"),
                     QStringLiteral("Seleccionar un Tipo de Ticket (Ctrl+B)"),
                     QStringLiteral("TfrmSeleccionarTipoTicket"),
                     QStringLiteral("TipoTicket"),
                     QKeySequence(Qt::CTRL | Qt::Key_B),
                     QStringLiteral("Catálogo de Tipos de Ticket")},
                    {}, parent) {
  setObjectName(QStringLiteral("frmTipoTicket"));
  Nuevo();
}

void TfrmTipoTicket::TraeTipoTicket(int clave) {
  if (const auto r = Lee(clave)) {
    lblClave->setText(QString::number(clave));
    edClave->setText(QString::number(clave));
    Edit(QStringLiteral("edDescripcionTipoTicket"))
        ->setText(r->value(QStringLiteral("DescripcionTipoTicket")).toString());
    return;
  }
  // Without a row the screen is reset with no message from here: the label and description are
  // emptied and the key edit goes back to 0, so an unknown key does not stay in it.
  lblClave->clear();
  edClave->setText(QStringLiteral("0"));
  Edit(QStringLiteral("edDescripcionTipoTicket"))->clear();
}

}  // namespace tornix::db25
