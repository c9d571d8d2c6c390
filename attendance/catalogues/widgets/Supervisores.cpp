/*
 * Sets up the supervisor catalogue by handing FrameCatalogo its captions, edits with their field
 * names, lookup dialog and shortcut, and loads one supervisor by key. The row comes from the
 * base's Lee and its columns are copied into the edits.
 */
#include "Supervisores.h"

#include "attendance/context/Avisos.h"

#include <QLabel>
#include <QLineEdit>

namespace tornix::db25 {

TfrmSupervisores::TfrmSupervisores(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefSupervisores(),
                    {QStringLiteral("Supervisor"),
                     QStringLiteral("Clave Supervisor *"),
                     {{QStringLiteral("edNombre"), QStringLiteral("Nombre *"), QStringLiteral("Nombre")},
                      {QStringLiteral("edNombreCorto"), QStringLiteral("Nombre Corto"), QStringLiteral("NombreCorto")}},
                     QStringLiteral("edNombre"),
                     QStringLiteral("sbSeleccionaSupervisores"),
                     QStringLiteral("Seleccionar un Supervisor (Ctrl+B)"),
                     QStringLiteral("TfrmSeleccionarSupervisores"),
                     QStringLiteral("Supervisores"),
                     QKeySequence(Qt::CTRL | Qt::Key_B),
                     QStringLiteral("Catálogo de Supervisores")},
                    {}, parent) {
  setObjectName(QStringLiteral("frmSupervisores"));
  Nuevo();
}

void TfrmSupervisores::TraeSupervisor(int clave) {
  // Key 0 stands for no supervisor: the screen stays untouched and no message appears.
  if (clave == 0) return;
  if (const auto r = Lee(clave)) {
    edClave->setText(QString::number(clave));
    lblClave->setText(QString::number(clave));
    Edit(QStringLiteral("edNombre"))->setText(r->value(QStringLiteral("Nombre")).toString());
    Edit(QStringLiteral("edNombreCorto"))->setText(r->value(QStringLiteral("NombreCorto")).toString());
    return;
  }
  // Reached when Lee gives no row. The label and names are cleared so that no earlier supervisor's
  // data stays beside the unknown key, while edClave keeps its text.
  avisos::Informacion(QStringLiteral("La clave del Supervisor %1 no ha sido registrada").arg(clave));
  lblClave->clear();
  Edit(QStringLiteral("edNombre"))->clear();
  Edit(QStringLiteral("edNombreCorto"))->clear();
}

}  // namespace tornix::db25
