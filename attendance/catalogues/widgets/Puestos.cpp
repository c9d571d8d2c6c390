/*
 * Describes the job-position screen to the common catalogue frame and loads one position into its
 * controls. The bar, the key row, the lookup and the saves are the base's work.
 */
#include "Puestos.h"

#include "attendance/shell/Main.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace tornix::db25 {

// The salary is declared as Moneda, which is why TraePuesto reaches it through Moneda() and not
// Edit(). The names given here are the ones the load method looks up, so they must change
// together.
TfrmPuestos::TfrmPuestos(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefPuestos(),
                    {QStringLiteral("Puesto"),
                     QStringLiteral("Clave Puesto *"),
                     {{QStringLiteral("edDescripcionPuesto"), QStringLiteral("Descripción Puesto *"),
                       QStringLiteral("DescripcionPuesto")},
                      {QStringLiteral("edDescripcionCorta"), QStringLiteral("Descripción Corta"),
                       QStringLiteral("DescripcionPuestoCorta")},
                      {QStringLiteral("edSalarioDiario"), QStringLiteral("Salario Diario"),
                       QStringLiteral("SalarioDiario"), CampoCatalogo::Moneda}},
                     QStringLiteral("edDescripcionPuesto"),
                     QStringLiteral("sbSeleccionaPuestos"),
                     QString(),
                     QStringLiteral("TfrmSeleccionarPuestos"),
                     QStringLiteral("ModificarPuesto"),
                     QKeySequence(Qt::CTRL | Qt::Key_B),
                     QStringLiteral("Catálogo de Puestos")},
                    {}, parent) {
  setObjectName(QStringLiteral("frmPuestos"));
  Nuevo();
}

// Shows the notice that the context returns and then fills the controls from `p` whatever the
// notice was. The key goes to the label, not to the key edit.
void TfrmPuestos::TraePuesto(int clave) {
  TPuesto p;
  avisos::Muestra(main().ctx().TraePuesto(clave, p));
  lblClave->setText(QString::number(p.ClavePuesto));
  Edit(QStringLiteral("edDescripcionCorta"))->setText(p.DescripcionPuestoCorta);
  Edit(QStringLiteral("edDescripcionPuesto"))->setText(p.DescripcionPuesto);
  Moneda(QStringLiteral("edSalarioDiario"))->setValue(p.SalarioDiario);
}

}  // namespace tornix::db25
