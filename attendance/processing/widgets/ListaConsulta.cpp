#include "ListaConsulta.h"

#include "shared/widgets/OrdenarEx.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/ModeloConsulta.h"
#include "reports/FuenteDatos.h"
#include "reports/ModoTabla.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace tornix::db25 {

TfraListaConsulta::TfraListaConsulta(TMainForm& main, const QString& sufijo, std::function<QString()> titulo,
                                     bool exportaciones, QWidget* parent)
    : TfraConsulta(parent, Barra::Izquierda, QStringLiteral("cxView") + sufijo, std::move(titulo)), main_(main) {
  spnlBarraIzquierda = panelBarra_;
  spnlBarraIzquierda->setObjectName(QStringLiteral("spnlBarraIzquierda") + sufijo);
  // Icons only; the text is the hint.
  const auto boton = [&](const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
    QToolButton* b = BotonIcono(spnlBarraIzquierda, QLatin1String(nombre) + sufijo, texto, icono);
    b->setText(texto);
    barra_->addWidget(b);
    return b;
  };
  btnOrdenar = boton("btnOrdenar", QStringLiteral("Ordenar"), QStyle::SP_ArrowDown);
  btnImprimir = boton("btnImprimir", QStringLiteral("Imprimir"), QStyle::SP_FileDialogDetailedView);
  btnExportaExcel = boton("btnExportaExcel", QStringLiteral("Exportar a Excel"), QStyle::SP_DialogSaveButton);
  btnAyuda = boton("btnAyuda", QStringLiteral("Ayuda"), QStyle::SP_DialogHelpButton);
  btnAyuda->hide();
  sbFiltro = boton("sbFiltro",
                   QStringLiteral("Agrupar, filtrar y ordenar (para imprmir en un orden diferente use el botón "
                                  "Ordenar)"),
                   QStyle::SP_FileDialogContentsView);
  sbFiltro->setCheckable(true);
  if (exportaciones) {
    auto* menu = new QMenu(btnExportaExcel);
    menu->addAction(QStringLiteral("Exportar a HTML"), this, &TfraConsulta::btnExportaHTMLClick);
    menu->addAction(QStringLiteral("Exportar a XML"), this, &TfraConsulta::btnExportaXLMClick);
    menu->addAction(QStringLiteral("Exportar a TXT"), this, &TfraConsulta::btnExportaTXTClick);
    btnExportaExcel->setMenu(menu);
    btnExportaExcel->setPopupMode(QToolButton::MenuButtonPopup);
  }
  barra_->addStretch();
  spnlBarraIzquierda->setEnabled(false);
  cxView = grid_;
  modelo = new ModeloConsulta(this);
  cxView->setModel(modelo);
  connect(btnOrdenar, &QToolButton::clicked, this, &TfraListaConsulta::btnOrdenarClick);
  connect(sbFiltro, &QToolButton::clicked, this, &TfraListaConsulta::sbFiltroClick);
  connect(btnImprimir, &QToolButton::clicked, this, &TfraListaConsulta::btnImprimirClick);
  connect(btnExportaExcel, &QToolButton::clicked, this, &TfraConsulta::btnExportaExcelClick);
}

void TfraListaConsulta::PonAyuda(std::function<void()> ayuda) {
  connect(btnAyuda, &QToolButton::clicked, this, std::move(ayuda));
  btnAyuda->show();
}

bool TfraListaConsulta::Carga(const Consulta& c) {
  const Resultado<> r = LeeEnModelo(*modelo, main_.ctx().db(), c);
  if (!r) {
    avisos::Error(r.error());
    Cierra();
    return false;
  }
  cxView->setModel(modelo);
  main_.ctx().Diccionario.AplicaTitulos(*modelo);
  cxView->tabla()->resizeColumnsToContents();
  const int clave = modelo->record().indexOf(QStringLiteral("ClaveEmpleado"));
  if (clave >= 0) cxView->setResumen(clave, GridKit::Resumen::Cuenta);
  spnlBarraIzquierda->setEnabled(modelo->rowCount() > 0);
  if (modelo->rowCount() > 0) cxView->tabla()->selectRow(0);
  connect(cxView->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfraListaConsulta::filaCambiada, Qt::UniqueConnection);
  emit filaCambiada();
  return true;
}

void TfraListaConsulta::Cierra() {
  modelo->clear();
  spnlBarraIzquierda->setEnabled(false);
}

int TfraListaConsulta::Filas() const { return modelo->rowCount(); }

QVector<int> TfraListaConsulta::Claves(const QString& campo) const {
  QVector<int> v;
  const int c = modelo->record().indexOf(campo);
  if (c < 0) return v;
  for (int r = 0; r < modelo->rowCount(); ++r) v << modelo->record(r).value(c).toInt();
  return v;
}

int TfraListaConsulta::filaActual() const { return cxView->filaActual(); }

void TfraListaConsulta::seleccionaFila(int fila) {
  if (fila >= 0 && fila < modelo->rowCount()) cxView->tabla()->selectRow(fila);
}

std::optional<QSqlRecord> TfraListaConsulta::Actual() const {
  const int r = cxView->filaActual();
  if (r < 0 || r >= modelo->rowCount()) return std::nullopt;
  return modelo->record(r);
}

void TfraListaConsulta::btnOrdenarClick() {
  const auto o = TfrmOrdenarEx::Ejecuta(this, cxView);
  if (!o) return;
  orden = *o;
  if (alOrdenar) alOrdenar();
}

void TfraListaConsulta::sbFiltroClick() { cxView->muestraFiltros(sbFiltro->isChecked()); }

void TfraListaConsulta::btnImprimirClick() {
  reportes::OpcionesTabla o;
  o.titulo = Titulo();
  reportes::MuestraTabla(this, reportes::FuenteTabla::desdeModelo(*modelo), o);
}

void TfraListaConsulta::Exporta(Exportacion formato) { ExportaVista(cxView, formato, Titulo()); }

}  // namespace tornix::db25
