#include "ListaConsulta.h"

#include "attendance/admin/OrdenarEx.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/reports/engine/FuenteDatos.h"
#include "attendance/reports/engine/ModoTabla.h"
#include "attendance/reports/engine/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {
QToolButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, QStyle::StandardPixmap icono) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  b->setToolTip(texto);
  b->setIcon(padre->style()->standardIcon(icono));
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return b;
}
}  // namespace

TfraListaConsulta::TfraListaConsulta(TMainForm& main, const QString& sufijo, std::function<QString()> titulo,
                                     bool exportaciones, QWidget* parent)
    : QWidget(parent), main_(main), titulo_(std::move(titulo)) {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  spnlBarraIzquierda = new QWidget(this);
  spnlBarraIzquierda->setObjectName(QStringLiteral("spnlBarraIzquierda") + sufijo);
  auto* v = new QVBoxLayout(spnlBarraIzquierda);
  v->setContentsMargins(0, 0, 0, 0);
  btnOrdenar =
      Boton(spnlBarraIzquierda, QStringLiteral("btnOrdenar") + sufijo, QStringLiteral("Ordenar"), QStyle::SP_ArrowDown);
  btnImprimir = Boton(spnlBarraIzquierda, QStringLiteral("btnImprimir") + sufijo, QStringLiteral("Imprimir"),
                      QStyle::SP_FileDialogDetailedView);
  btnExportaExcel = Boton(spnlBarraIzquierda, QStringLiteral("btnExportaExcel") + sufijo,
                          QStringLiteral("Exportar a Excel"), QStyle::SP_DialogSaveButton);
  btnAyuda = Boton(spnlBarraIzquierda, QStringLiteral("btnAyuda") + sufijo, QStringLiteral("Ayuda"),
                   QStyle::SP_DialogHelpButton);
  btnAyuda->hide();
  sbFiltro = Boton(spnlBarraIzquierda, QStringLiteral("sbFiltro") + sufijo,
                   QStringLiteral("Agrupar, filtrar y ordenar (para imprmir en un orden diferente use el botón "
                                  "Ordenar)"),
                   QStyle::SP_FileDialogContentsView);
  sbFiltro->setCheckable(true);
  if (exportaciones) {
    auto* menu = new QMenu(btnExportaExcel);
    menu->addAction(QStringLiteral("Exportar a HTML"), this, [this] { ExportaVistaHTML(cxView, titulo_()); });
    menu->addAction(QStringLiteral("Exportar a XML"), this, [this] { ExportaVistaXML(cxView, titulo_()); });
    menu->addAction(QStringLiteral("Exportar a TXT"), this, [this] { ExportaVistaTXT(cxView, titulo_()); });
    btnExportaExcel->setMenu(menu);
    btnExportaExcel->setPopupMode(QToolButton::MenuButtonPopup);
  }
  for (QToolButton* b : {btnOrdenar, btnImprimir, btnExportaExcel, btnAyuda, sbFiltro}) v->addWidget(b);
  v->addStretch();
  spnlBarraIzquierda->setEnabled(false);
  cxView = new GridKit(this);
  cxView->setObjectName(QStringLiteral("cxView") + sufijo);
  modelo = new ModeloConsulta(this);
  cxView->setModel(modelo);
  h->addWidget(spnlBarraIzquierda);
  h->addWidget(cxView, 1);
  connect(btnOrdenar, &QToolButton::clicked, this, &TfraListaConsulta::btnOrdenarClick);
  connect(sbFiltro, &QToolButton::clicked, this, &TfraListaConsulta::sbFiltroClick);
  connect(btnImprimir, &QToolButton::clicked, this, &TfraListaConsulta::btnImprimirClick);
  connect(btnExportaExcel, &QToolButton::clicked, this, &TfraListaConsulta::btnExportaExcelClick);
}

void TfraListaConsulta::PonAyuda(std::function<void()> ayuda) {
  connect(btnAyuda, &QToolButton::clicked, this, std::move(ayuda));
  btnAyuda->show();
}

bool TfraListaConsulta::Carga(const Consulta& c) {
  QSqlQuery q(main_.ctx().db());
  q.prepare(c.sql);
  for (int i = 0; i < c.valores.size(); ++i) q.bindValue(i, c.valores[i]);
  if (!q.exec()) {
    avisos::Error(q.lastError().text());
    Cierra();
    return false;
  }
  modelo->setQuery(std::move(q));
  while (modelo->canFetchMore()) modelo->fetchMore();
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
  o.titulo = titulo_();
  reportes::MuestraTabla(this, reportes::FuenteModelo(*modelo), o);
}

void TfraListaConsulta::btnExportaExcelClick() { ExportaVistaExcel(cxView, titulo_()); }

}  // namespace tornix::db25
