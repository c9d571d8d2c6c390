/*
 * Shows one catalogue as a searchable list, with its titles, key and count column taken from the
 * DefListado copied into listado_. A search goes from the description box through Construye, and
 * DespuesDeBuscar then asks for the count. Double click or Enter on a row opens the catalogue's
 * module and hands it that row's key.
 */
#include "ReporteCatalogo.h"

#include "attendance/catalogues/widgets/Festivos.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "reports/FuenteDatos.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/TeclaEnter.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace tornix::db25 {

namespace {
// Drops the 11 characters of "TfrmReporte", so "TfrmReportePuestos" gives "cxViewPuestos". A class
// name in the listings' table must keep that prefix.
QString nombreVista(const QString& clase) { return QStringLiteral("cxView") + clase.mid(11); }
}  // namespace

TfrmReporteCatalogo::TfrmReporteCatalogo(TMainForm& main, const DefListado& d, QWidget* parent)
    : TfrmReporte(main,
                  {0, QString(), d.titulo, d.ayuda, d.orden, QStringLiteral("pnlTop"), nombreVista(d.clase), false},
                  parent),
      listado_(d) {
  setObjectName(d.clase.mid(1));
  edDescripcion = new QLineEdit(pnlMenosTop);
  edDescripcion->setObjectName(d.edit);
  QFont negrita = edDescripcion->font();
  negrita.setBold(true);
  edDescripcion->setFont(negrita);
  AgregaFiltro(d.etiqueta, edDescripcion);
  BuscaConEnter(edDescripcion);
  ImprimeDirecto();
  if (d.menuGrid) CreaMenuGrid();
  connect(cxView, &GridKit::filaDobleClic, this, [this](int) { cxViewDblClick(); });
  AlPulsarEnter(cxView->tabla(), [this] { cxViewDblClick(); });
}

Resultado<Sentencia> TfrmReporteCatalogo::Construye() {
  return SentenciaListado(listado_, edDescripcion->text(), OrdenarPor, main_.ctx().gTipoNomina);
}

void TfrmReporteCatalogo::DespuesDeBuscar() { Cuenta(listado_.cuenta); }

void TfrmReporteCatalogo::mnuImprimirClick() {
  reportes::OpcionesTabla o;
  o.titulo = listado_.titulo;
  reportes::MuestraTabla(this, Fuente(), o);
}

void TfrmReporteCatalogo::cxViewDblClick() {
  const int fila = cxView->filaActual();
  const bool calendario = listado_.clase == QLatin1String("TfrmReporteCalendarioDeAsistencia");
  // The attendance calendar opens its tab even without a row.
  if (fila < 0 && !calendario) return;
  // The catalogue's module as its menu item opens it: refused without the right,
  // buttons guarded by the user's rights, one instance, owned by its own tab.
  QWidget* frame = main_.AbreModulo(listado_.menu);
  // Without a focused row only the calendar gets this far: its tab is open by now, and there is no
  // key to load.
  if (!frame || fila < 0) return;
  const QVariant clave = resultado().valor(fila, listado_.clave);
  if (listado_.tipoClave == ClaveListado::Fecha) {
    if (auto* festivos = qobject_cast<TfrmFestivos*>(frame)) festivos->TraeFestivo(clave.toDate());
  } else if (auto* catalogo = qobject_cast<FrameCatalogo*>(frame)) {
    // The key has to be in the edit before TraeClave runs, for the listings that ask for it.
    if (listado_.claveEnEdit) catalogo->edClave->setText(QString::number(clave.toInt()));
    catalogo->TraeClave(clave.toInt());
  } else {
    // The method is found by name at run time, so the frame must keep an invokable TraeCalendario
    // taking one int; the compiler does not check the string.
    QMetaObject::invokeMethod(frame, "TraeCalendario", Q_ARG(int, clave.toInt()));
  }
  frame->show();
}

}  // namespace tornix::db25
