/*
 * Shows the rows of one query in a grid, with a side bar to sort, filter, print and export them.
 * Carga hands the query to lectura_, which passes the rows or the error to Muestra; Muestra fills
 * modelo, enables the bar when there are rows and emits Cargada on its way out. Cierra empties the
 * list and drops a read still on its way. Printing and exporting go through EsperaFilas first, so
 * a click during a read is put off instead of using the rows from before.
 */
#include "ListaConsulta.h"

#include "shared/widgets/OrdenarEx.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/ModeloConsulta.h"
#include "reports/FuenteDatos.h"
#include "reports/ModoTabla.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/LecturaLista.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>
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
  // Without the other exports the button gets no menu and stays a plain Excel button.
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
  modelo = new ModeloFilasConsulta(this);
  cxView->setModel(modelo);
  lectura_ = new LecturaLista(QStringLiteral("Lista") + sufijo, this);
  connect(btnOrdenar, &QToolButton::clicked, this, &TfraListaConsulta::btnOrdenarClick);
  connect(sbFiltro, &QToolButton::clicked, this, &TfraListaConsulta::sbFiltroClick);
  connect(btnImprimir, &QToolButton::clicked, this, &TfraListaConsulta::btnImprimirClick);
  connect(btnExportaExcel, &QToolButton::clicked, this, &TfraConsulta::btnExportaExcelClick);
}

void TfraListaConsulta::PonAyuda(std::function<void()> ayuda) {
  // Connections add up: a second call would leave both actions on the button.
  connect(btnAyuda, &QToolButton::clicked, this, std::move(ayuda));
  btnAyuda->show();
}

void TfraListaConsulta::Carga(const Consulta& c) {
  // The query is captured by value because it is read after Carga has returned, and the reading
  // function uses the context it is given, not the one of main_.
  lectura_->Lee(
      LoginAparte::De(main_.ctx()), [c](Contexto& ctx) { return LeeLista(ctx.db(), c); },
      [this](Resultado<FilasConsulta> r) { Muestra(std::move(r)); });
}

bool TfraListaConsulta::Leyendo() const { return lectura_->Leyendo(); }

void TfraListaConsulta::AlCargar(std::function<void()> f) { lectura_->AlTener(std::move(f)); }

bool TfraListaConsulta::EsperaFilas(std::function<void()> f) {
  if (!Leyendo()) return false;
  lectura_->AlTener(std::move(f));
  return true;
}

void TfraListaConsulta::Muestra(Resultado<FilasConsulta> r) {
  // The guard emits Cargada on the error path as well, after the list has been closed, so whoever
  // waits for the signal is told in both cases.
  const auto fin = qScopeGuard([this] { emit Cargada(); });
  if (!r) {
    avisos::Error(r.error());
    Cierra();
    return;
  }
  modelo->ponFilas(std::move(*r));
  cxView->setModel(modelo);
  main_.ctx().Diccionario.AplicaTitulos(*modelo);
  cxView->tabla()->resizeColumnsToContents();
  const int clave = modelo->record().indexOf(QStringLiteral("ClaveEmpleado"));
  if (clave >= 0) cxView->setResumen(clave, GridKit::Resumen::Cuenta);
  spnlBarraIzquierda->setEnabled(modelo->rowCount() > 0);
  if (modelo->rowCount() > 0) cxView->tabla()->selectRow(0);
  // Muestra runs once per load, and the unique connection keeps a repeated load from connecting
  // the same selection model twice.
  connect(cxView->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfraListaConsulta::filaCambiada, Qt::UniqueConnection);
  // Emitted by hand because the first load selects row 0 before the connection exists, and an
  // empty result selects no row; listeners still have to learn that the current row changed.
  emit filaCambiada();
}

void TfraListaConsulta::Cierra() {
  lectura_->Olvida();
  modelo->clear();
  spnlBarraIzquierda->setEnabled(false);
}

int TfraListaConsulta::Filas() const { return modelo->rowCount(); }

QVector<int> TfraListaConsulta::Claves(const QString& campo) const {
  QVector<int> v;
  const int c = modelo->record().indexOf(campo);
  // An unknown column gives an empty list, not a list of zeros; a null value inside a known column
  // does count as 0.
  if (c < 0) return v;
  for (const QVector<QVariant>& fila : modelo->filas().filas) v << fila.value(c).toInt();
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
  // A cancelled dialog keeps the previous order and starts no new search.
  if (!o) return;
  orden = *o;
  if (alOrdenar) alOrdenar();
}

void TfraListaConsulta::sbFiltroClick() { cxView->muestraFiltros(sbFiltro->isChecked()); }

void TfraListaConsulta::btnImprimirClick() {
  // While rows are on their way this call prints nothing and leaves itself behind as the callback,
  // so the title and the rows are taken when it runs again.
  if (EsperaFilas([this] { btnImprimirClick(); })) return;
  reportes::OpcionesTabla o;
  o.titulo = Titulo();
  reportes::MuestraTabla(this, reportes::FuenteTabla::desdeModelo(*modelo), o);
}

void TfraListaConsulta::Exporta(Exportacion formato) {
  if (EsperaFilas([this, formato] { Exporta(formato); })) return;
  ExportaVista(cxView, formato, Titulo());
}

}  // namespace tornix::db25
