/*
 * Lists days with an incomplete pair of punches and, beside them, the punches of the focused day.
 * The main search runs through Construye; DespuesDeBuscar then ties the grid's row changes to
 * DBEdit1Change and calls it once for the current row. That method runs a second query from the
 * row's Entrada and ClaveEmpleado and refills modeloChecadas.
 */
#include "ReporteDiasIncompletos.h"

#include "attendance/context/Avisos.h"
#include "reports/FuenteDatos.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>

namespace tornix::db25 {

TfrmReporteDiasIncompletos::TfrmReporteDiasIncompletos(TMainForm& main, QWidget* parent)
    : TfrmReporte(
          main,
          {0, QString(), QStringLiteral("Reporte de Días Incompletos"), QStringLiteral("Reporte de Días Incompletos"),
           QStringLiteral("1,3"), QStringLiteral("pnlTop"), QStringLiteral("cxViewAsistencia"), false},
          parent) {
  setObjectName(QStringLiteral("frmReporteDiasIncompletos"));
  CreaFiltrosEmpleados(true, false, false);
  edClaveEmpleado = new QLineEdit(QStringLiteral("0"), pnlMenosTop);
  edClaveEmpleado->setObjectName(QStringLiteral("edClaveEmpleado"));
  edClaveEmpleado->setValidator(new QDoubleValidator(0, 1e9, 0, edClaveEmpleado));
  edClaveEmpleado->setMaximumWidth(80);
  AgregaFiltro(QStringLiteral("Empleado"), edClaveEmpleado);
  cbTipo = new QComboBox(pnlMenosTop);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->addItems(kTiposIncompletos);
  // Construye passes the index and not the text, so the order of kTiposIncompletos is part of what
  // the statement depends on.
  cbTipo->setCurrentIndex(1);
  AgregaFiltro(QStringLiteral("Tipo"), cbTipo);
  ImprimeDirecto();
  CreaMenuGrid();

  // The day list and the focused day's punches side by side.
  auto* divisor = new QSplitter(Qt::Horizontal, this);
  divisor->setObjectName(QStringLiteral("Splitter"));
  // The splitter takes the grid's place in the layout first. Adding cxView to the splitter changes
  // its parent, after which parentWidget() would no longer lead to the original layout.
  cxView->parentWidget()->layout()->replaceWidget(cxView, divisor);
  divisor->addWidget(cxView);
  cxViewChecadas = new GridKit(divisor);
  cxViewChecadas->setObjectName(QStringLiteral("cxViewChecadas"));
  modeloChecadas = new ModeloReporte(this);
  cxViewChecadas->setModel(modeloChecadas);
  cxViewChecadas->tabla()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  divisor->addWidget(cxViewChecadas);
  // Extra width is shared about 3 to 1: of 400 more pixels, some 300 go to the day list.
  divisor->setStretchFactor(0, 3);
  divisor->setStretchFactor(1, 1);
}

Resultado<Sentencia> TfrmReporteDiasIncompletos::Construye() {
  return SentenciaDiasIncompletos(dtFechaINI->date(), dtFechaFIN->date(), int(edClaveEmpleado->text().toDouble()),
                                  cbTipo->currentIndex(), OrdenarPor);
}

void TfrmReporteDiasIncompletos::DespuesDeBuscar() {
  Cuenta(QStringLiteral("NumAsistencia"));
  // A view gets a new selection model when a model is set on it, so the connection is made again
  // after each search. The unique connection keeps a selection model that stayed the same from
  // calling the slot twice per row change.
  connect(cxView->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmReporteDiasIncompletos::DBEdit1Change, Qt::UniqueConnection);
  DBEdit1Change();
}

void TfrmReporteDiasIncompletos::DBEdit1Change() {
  const int fila = cxView->filaActual();
  if (fila < 0) {
    modeloChecadas->limpia();
  } else {
    const TablaReporte& t = resultado();
    // The query runs within the slot itself, so each move to another row costs one read of the
    // database. Only the date part of Entrada is used: 5 March 08:58 asks for the punches of 5
    // March.
    auto r = EjecutaSentencia(main_.ctx().db(),
                              SentenciaChecadasDelDia(t.valor(fila, QStringLiteral("Entrada")).toDateTime().date(),
                                                      t.valor(fila, QStringLiteral("ClaveEmpleado")).toInt()));
    if (!r) {
      avisos::Error(r.error());
      modeloChecadas->limpia();
    } else {
      modeloChecadas->ponTabla(std::move(*r));
    }
  }
  // Titles go on after the model was filled or cleared, and the widths are measured last, when
  // both titles and rows are in place.
  main_.ctx().Diccionario.AplicaTitulos(*modeloChecadas);
  cxViewChecadas->setModel(modeloChecadas);
  cxViewChecadas->tabla()->resizeColumnsToContents();
}

void TfrmReporteDiasIncompletos::mnuImprimirClick() {
  reportes::OpcionesTabla o;
  o.titulo = QStringLiteral("Reporte de Días Incompletos");
  reportes::MuestraTabla(this, Fuente(), o);
}

}  // namespace tornix::db25
