/*
 * Lists employees by the common filters plus status and sex, and prints them through two
 * templates: the frame's own and proyectos_, which is meant for rows ordered by project. Construye
 * builds the statement for both. The column layout lives in an ini file that DespuesDeBuscar
 * restores after a search, unless todas_ says that the user asked for all columns. Saving the
 * layout clears that flag, and showing all columns sets it and searches again.
 */
#include "ReporteEmpleados.h"

#include "attendance/catalogues/widgets/SeleccionarColumnas.h"
#include "ReporteEmpleadosAbreviado.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace tornix::db25 {

namespace {
// Saving and restoring must use the same key, or a saved layout would not be found again.
const QString kClaveDiseno = QStringLiteral("cxViewEmpleados");
}

TfrmReporteEmpleados::TfrmReporteEmpleados(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-2, QStringLiteral("empleados"), QStringLiteral("Catálogo de Empleados"),
                   QStringLiteral("Reporte de Empleados (General)"), QStringLiteral("1")},
                  parent),
      proyectos_(main.ctx(), -20, QStringLiteral("empleadosproyecto")) {
  setObjectName(QStringLiteral("frmReporteEmpleados"));
  CreaFiltrosEstatus(*this, cbStatus, cbSexo);
  CreaFiltrosEmpleados(false, true, true, false);  // Enter searches from the name only
  cxView->parentWidget()->setObjectName(QStringLiteral("pnlDatos"));

  // The print menu: "Normal" (-2) and "Por Proyecto" (-20).
  for (QAction* a : {mnuImprimir, mnuDisenarReporte, mnuReporteOriginal}) PopupMenuImprimir->removeAction(a);
  mnuNormal = PopupMenuImprimir->addMenu(QStringLiteral("Normal"));
  mnuNormal->setObjectName(QStringLiteral("mnuNormal"));
  mnuNormal->addAction(mnuImprimir);
  mnuNormal->addAction(mnuDisenarReporte);
  mnuNormal->addAction(mnuReporteOriginal);
  mnuReporteporPorProyecto = PopupMenuImprimir->addMenu(QStringLiteral("Por Proyecto"));
  mnuReporteporPorProyecto->setObjectName(QStringLiteral("mnuReporteporPorProyecto"));
  mnuImprimirProyecto = mnuReporteporPorProyecto->addAction(QStringLiteral("Imprimir"));
  mnuDisenarProyecto = mnuReporteporPorProyecto->addAction(QStringLiteral("Diseñar"));
  mnuOriginalProyecto = mnuReporteporPorProyecto->addAction(QStringLiteral("Original"));
  mnuImprimirProyecto->setObjectName(QStringLiteral("mnuImprimirProyecto"));
  mnuDisenarProyecto->setObjectName(QStringLiteral("mnuDisenarProyecto"));
  mnuOriginalProyecto->setObjectName(QStringLiteral("mnuOriginalProyecto"));
  // The design right is read once, when the frame is built, and covers both designing the project
  // template and restoring its original.
  mnuDisenarProyecto->setEnabled(proyectos_.PuedeDisenar());
  mnuOriginalProyecto->setEnabled(proyectos_.PuedeDisenar());
  connect(mnuImprimirProyecto, &QAction::triggered, this, &TfrmReporteEmpleados::mnuImprimirProyectoClick);
  connect(mnuDisenarProyecto, &QAction::triggered, this, &TfrmReporteEmpleados::mnuDisenarProyectoClick);
  connect(mnuOriginalProyecto, &QAction::triggered, this, &TfrmReporteEmpleados::mnuOriginalProyectoClick);

  CreaMenuGrid();
  PopupMenu->addSeparator();
  mnuGuardarConfiguracionDeColumnas = PopupMenu->addAction(QStringLiteral("Guardar configuración de columnas"));
  mnuGuardarConfiguracionDeColumnas->setObjectName(QStringLiteral("mnuGuardarConfiguracionDeColumnas"));
  mnuMostrarTodasLasComlumna = PopupMenu->addAction(QStringLiteral("Mostrar todas las comlumnas"));
  mnuMostrarTodasLasComlumna->setObjectName(QStringLiteral("mnuMostrarTodasLasComlumna"));
  mnuSeleccionarColumnas = PopupMenu->addAction(QStringLiteral("Seleccionar Columnas"));
  mnuSeleccionarColumnas->setObjectName(QStringLiteral("mnuSeleccionarColumnas"));
  connect(mnuGuardarConfiguracionDeColumnas, &QAction::triggered, this,
          &TfrmReporteEmpleados::mnuGuardarConfiguracionDeColumnasClick);
  connect(mnuMostrarTodasLasComlumna, &QAction::triggered, this,
          &TfrmReporteEmpleados::mnuMostrarTodasLasComlumnaClick);
  connect(mnuSeleccionarColumnas, &QAction::triggered, this, &TfrmReporteEmpleados::mnuSeleccionarColumnasClick);
}

QString TfrmReporteEmpleados::archivoDiseno() const {
  // The cast serves only to reach main() from a const method; the frame is not changed. Save and
  // restore both take the path from here, so they cannot drift apart.
  return const_cast<TfrmReporteEmpleados*>(this)->main().ctx().gDirectorio + QStringLiteral("ReporteEmpleados.ini");
}

Resultado<Sentencia> TfrmReporteEmpleados::Construye() {
  return SentenciaEmpleados(FiltroEstatus(Filtro(), cbStatus, cbSexo));
}

void TfrmReporteEmpleados::DespuesDeBuscar() {
  // The restore runs after each search, so column changes that were not saved give way to the
  // stored layout. Without an ini file, as before the first save, the columns stay as the search
  // left them.
  if (!todas_ && QFileInfo::exists(archivoDiseno())) cxView->restauraDiseno(archivoDiseno(), kClaveDiseno);
  Cuenta(QStringLiteral("ClaveEmpleado"));
  Suma(QStringLiteral("Salario"));
}

void TfrmReporteEmpleados::mnuImprimirProyectoClick() {
  // The order must be set before the search that is to use it. Project comes first and employee
  // second, so the rows of a project stand together: project 1 with employees 4 and 9, then
  // project 2 with employee 3. The former order is not put back here, so OrdenarPor keeps this
  // value afterwards.
  OrdenarPor = QStringLiteral("E.ClaveProyecto,E.ClaveEmpleado");
  bbBuscarClick();
  Imprime(proyectos_);
}

void TfrmReporteEmpleados::mnuDisenarProyectoClick() {
  // Same order and search as for printing, so the designer is opened for rows grouped as the
  // printed report has them.
  OrdenarPor = QStringLiteral("E.ClaveProyecto,E.ClaveEmpleado");
  bbBuscarClick();
  Disena(proyectos_);
}

// Concerns the template alone, so neither the order nor the rows are touched.
void TfrmReporteEmpleados::mnuOriginalProyectoClick() { Original(proyectos_); }

void TfrmReporteEmpleados::mnuGuardarConfiguracionDeColumnasClick() {
  cxView->guardaDiseno(archivoDiseno(), kClaveDiseno);
  // Ends the show-all state, so the next search restores the layout just written.
  todas_ = false;
}

void TfrmReporteEmpleados::mnuMostrarTodasLasComlumnaClick() {
  // Set before the search so that DespuesDeBuscar skips the restore. The ini file is left alone,
  // and the flag holds for later searches until a layout is saved.
  todas_ = true;
  bbBuscarClick();
}

// Works on the grid directly; this method neither writes the ini file nor changes todas_, so
// keeping a selection takes a separate save.
void TfrmReporteEmpleados::mnuSeleccionarColumnasClick() { TfrmSeleccionarColumnas::Muestra(this, cxView); }

}  // namespace tornix::db25
