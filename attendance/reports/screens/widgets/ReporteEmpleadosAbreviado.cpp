/*
 * Builds the short employee report: combo boxes for status and sex join the frame's own filters,
 * and their positions become part of the query's filter. The two free functions take the frame and
 * the combos as arguments, so another employee report can share them. The frame asks Construye for
 * the statement and calls DespuesDeBuscar after a search.
 */
#include "ReporteEmpleadosAbreviado.h"

#include <QComboBox>

namespace tornix::db25 {

void CreaFiltrosEstatus(TfrmReporte& f, QComboBox*& status, QComboBox*& sexo) {
  status = new QComboBox(f.pnlMenosTop);
  status->setObjectName(QStringLiteral("cbStatus"));
  // The order of the items matters: FiltroEstatus passes the position, so Alta is 0, Baja Temporal
  // 1 and Baja 2.
  status->addItems({QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
  sexo = new QComboBox(f.pnlMenosTop);
  sexo->setObjectName(QStringLiteral("cbSexo"));
  sexo->addItems({QStringLiteral("Todos"), QStringLiteral("Femenino"), QStringLiteral("Masculino")});
  f.AgregaFiltro(QStringLiteral("Estatus"), status);
  f.AgregaFiltro(QStringLiteral("Sexo"), sexo);
}

// Carries over just the employees, the user's scope and the order from the period filter; nothing
// else in it reaches this query.
FiltroEmpleadosReporte FiltroEstatus(const FiltroPeriodo& base, const QComboBox* status, const QComboBox* sexo) {
  FiltroEmpleadosReporte f;
  f.empleados = base.empleados;
  f.status = status->currentIndex();
  f.sexo = sexo->currentIndex();
  f.departamentoUsuario = base.departamentoUsuario;
  f.proyectoUsuario = base.proyectoUsuario;
  f.orden = base.orden;
  return f;
}

TfrmReporteEmpleadosAbreviado::TfrmReporteEmpleadosAbreviado(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-3, QStringLiteral("empleadosabreviado"), QStringLiteral("Catálogo de Empleados"),
                   QStringLiteral("Reporte de Empleados (Abreviado)"), QStringLiteral("1")},
                  parent) {
  setObjectName(QStringLiteral("frmReporteEmpleadosAbreviado"));
  CreaFiltrosEstatus(*this, cbStatus, cbSexo);
  CreaFiltrosEmpleados(false);
  CreaMenuGrid();
}

Resultado<Sentencia> TfrmReporteEmpleadosAbreviado::Construye() {
  return SentenciaEmpleadosAbreviado(FiltroEstatus(Filtro(), cbStatus, cbSexo));
}

void TfrmReporteEmpleadosAbreviado::DespuesDeBuscar() {
  Cuenta(QStringLiteral("ClaveEmpleado"));
  Suma(QStringLiteral("Salario"));
}

}  // namespace tornix::db25
