#include "ConsultasPersonalizadas.h"

#include "OrdenarEx.h"
#include "Selectores.h"
#include "attendance/context/Avisos.h"
#include "attendance/reports/engine/widgets/DisenadorReporte.h"
#include "attendance/reports/engine/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

const QString kIncluida = QStringLiteral("consulta");

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& hint) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setText(texto);
  b->setToolTip(hint);
  return b;
}

const QString kError = QStringLiteral("Error al actualizar los datos \n\n");

}  // namespace

TfrmConsultasPersonalizadas::TfrmConsultasPersonalizadas(TMainForm& main, QWidget* parent)
    : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmConsultasPersonalizadas"));
  auto* v = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnNuevo = boton(this, "btnNuevo", QStringLiteral("Nuevo"), QStringLiteral("Nuevo (Ctrl+U)"));
  btnGuardar = boton(this, "btnGuardar", QStringLiteral("Guardar"), QStringLiteral("Guardar (Ctrl+G)"));
  btnSuprimir = boton(this, "btnSuprimir", QStringLiteral("Suprimir"), QStringLiteral("Suprimir (Ctrl+Supr)"));
  sbSeleccionaConsultas =
      boton(this, "sbSeleccionaConsultas", QStringLiteral("..."), QStringLiteral("Seleccionar Consultas"));
  sbSeleccionaConsultas->setEnabled(HaySelector(QStringLiteral("TfrmSeleccionarConsultas")));
  edDescripcionConsulta = new QLineEdit(this);
  edDescripcionConsulta->setObjectName(QStringLiteral("edDescripcionConsulta"));
  edDescripcionConsulta->setMaxLength(100);
  bbEjecutar = boton(this, "bbEjecutar", QStringLiteral("Ejecutar"), QStringLiteral("Ejecutar"));
  for (QWidget* w : std::initializer_list<QWidget*>{btnNuevo, btnGuardar, btnSuprimir, sbSeleccionaConsultas})
    barra->addWidget(w);
  barra->addWidget(edDescripcionConsulta, 1);
  barra->addWidget(bbEjecutar);
  v->addLayout(barra);

  auto* arriba = new QSplitter(Qt::Horizontal, this);
  auto* panelArbol = new QWidget(arriba);
  auto* va = new QVBoxLayout(panelArbol);
  va->setContentsMargins(0, 0, 0, 0);
  TreeView = new QTreeWidget(panelArbol);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->setHeaderHidden(true);
  btnSeleccionaTablasYCampos = boton(panelArbol, "btnSeleccionaTablasYCampos", QStringLiteral("Seleccionar"),
                                     QStringLiteral("Selecciona Tablas y Campos"));
  va->addWidget(TreeView);
  va->addWidget(btnSeleccionaTablasYCampos);
  mmSQL = new QPlainTextEdit(arriba);
  mmSQL->setObjectName(QStringLiteral("mmSQL"));
  arriba->addWidget(panelArbol);
  arriba->addWidget(mmSQL);
  arriba->setStretchFactor(1, 3);

  auto* abajo = new QWidget(this);
  auto* ha = new QHBoxLayout(abajo);
  ha->setContentsMargins(0, 0, 0, 0);
  spnlBarraIzquierda = new QWidget(abajo);
  spnlBarraIzquierda->setObjectName(QStringLiteral("spnlBarraIzquierda"));
  auto* vb = new QVBoxLayout(spnlBarraIzquierda);
  btnOrdenar = boton(spnlBarraIzquierda, "btnOrdenar", QStringLiteral("Ordenar"), QStringLiteral("Ordenar"));
  sbFiltro =
      boton(spnlBarraIzquierda, "sbFiltro", QStringLiteral("Filtrar"), QStringLiteral("Agrupar, filtrar y ordenar"));
  btnImprimir = boton(spnlBarraIzquierda, "btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
  btnExportaExcel =
      boton(spnlBarraIzquierda, "btnExportaExcel", QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"));
  auto* menuImprimir = new QMenu(btnImprimir);
  menuImprimir->addAction(QStringLiteral("Imprimir"), this, &TfrmConsultasPersonalizadas::mnuImprimirClick);
  menuImprimir->addAction(QStringLiteral("Diseñar"), this, &TfrmConsultasPersonalizadas::mnuDisenarReporteClick);
  menuImprimir->addAction(QStringLiteral("Original"), this, &TfrmConsultasPersonalizadas::mnuReporteOriginalClick);
  btnImprimir->setMenu(menuImprimir);
  btnImprimir->setPopupMode(QToolButton::MenuButtonPopup);
  auto* menuExporta = new QMenu(btnExportaExcel);
  menuExporta->addAction(QStringLiteral("Exportar a HTML"), this,
                         [this] { ExportaVistaHTML(cxViewConsulta, edDescripcionConsulta->text()); });
  menuExporta->addAction(QStringLiteral("Exportar a XML"), this,
                         [this] { ExportaVistaXML(cxViewConsulta, edDescripcionConsulta->text()); });
  menuExporta->addAction(QStringLiteral("Exportar a TXT"), this,
                         [this] { ExportaVistaTXT(cxViewConsulta, edDescripcionConsulta->text()); });
  btnExportaExcel->setMenu(menuExporta);
  btnExportaExcel->setPopupMode(QToolButton::MenuButtonPopup);
  for (QToolButton* b : {btnOrdenar, sbFiltro, btnImprimir, btnExportaExcel}) vb->addWidget(b);
  vb->addStretch();
  cxViewConsulta = new GridKit(abajo);
  cxViewConsulta->setObjectName(QStringLiteral("cxViewConsulta"));
  modelo = new QStandardItemModel(this);
  cxViewConsulta->setModel(modelo);
  ha->addWidget(spnlBarraIzquierda);
  ha->addWidget(cxViewConsulta, 1);

  auto* divisor = new QSplitter(Qt::Vertical, this);
  divisor->addWidget(arriba);
  divisor->addWidget(abajo);
  v->addWidget(divisor, 1);
  spnlBarraIzquierda->setEnabled(false);

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnSuprimirClick);
  connect(bbEjecutar, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::bbEjecutarClick);
  connect(sbSeleccionaConsultas, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::sbSeleccionaConsultasClick);
  connect(btnSeleccionaTablasYCampos, &QToolButton::clicked, this,
          &TfrmConsultasPersonalizadas::btnSeleccionaTablasYCamposClick);
  connect(TreeView, &QTreeWidget::itemDoubleClicked, this, &TfrmConsultasPersonalizadas::TreeViewDblClick);
  connect(btnImprimir, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::mnuImprimirClick);
  connect(btnExportaExcel, &QToolButton::clicked, this,
          [this] { ExportaVistaExcel(cxViewConsulta, edDescripcionConsulta->text()); });
  connect(btnOrdenar, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnOrdenarClick);
  connect(sbFiltro, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::sbFiltroClick);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+U")), btnNuevo);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+G")), btnGuardar);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+Del")), btnSuprimir);

  TraeEstructura();
  Nuevo();
}

void TfrmConsultasPersonalizadas::Nuevo() {
  clave_ = 0;
  edDescripcionConsulta->clear();
  mmSQL->clear();
}

void TfrmConsultasPersonalizadas::TraeEstructura() {
  TreeView->clear();
  QSqlQuery q(main_.ctx().db());
  QHash<QString, QTreeWidgetItem*> tablas;
  if (q.exec(QStringLiteral("Select Distinct Tabla From Diccionario Order By 1 ")))
    while (q.next()) {
      const QString t = q.value(0).toString().trimmed();
      auto* it = new QTreeWidgetItem(TreeView, {t});
      it->setData(0, Qt::UserRole, 0);
      tablas.insert(t, it);
    }
  int campos = 0;
  if (!tablas.isEmpty() && q.exec(QStringLiteral("Select Distinct Tabla,Campo From Diccionario Order By 1,2 ")))
    while (q.next()) {
      if (QTreeWidgetItem* padre = tablas.value(q.value(0).toString().trimmed())) {
        auto* it = new QTreeWidgetItem(padre, {q.value(1).toString().trimmed()});
        it->setData(0, Qt::UserRole, 1);
        ++campos;
      }
    }
  if (tablas.isEmpty() || campos == 0) avisos::Error(QStringLiteral("Error: ¡El diccionario ha sido suprimido!"));
}

void TfrmConsultasPersonalizadas::TreeViewDblClick() {
  QTreeWidgetItem* it = TreeView->currentItem();
  if (!it || it->data(0, Qt::UserRole).toInt() != 1) return;
  mmSQL->insertPlainText(it->text(0) + QStringLiteral(", "));
}

void TfrmConsultasPersonalizadas::btnSeleccionaTablasYCamposClick() {
  QTreeWidgetItem* it = TreeView->currentItem();
  if (!it) return;
  if (it->data(0, Qt::UserRole).toInt() == 1)
    TreeViewDblClick();
  else
    mmSQL->setPlainText(QStringLiteral("Select * From ") + it->text(0) + QStringLiteral(" "));
}

void TfrmConsultasPersonalizadas::bbEjecutarClick() {
  const QString texto = mmSQL->toPlainText();
  const QString refusal = RevisaSQL(texto);
  if (!refusal.isEmpty()) {
    avisos::Informacion(refusal);
    return;
  }
  const EjecucionConsulta e = EjecutaConsulta(main_.ctx().db(), texto);
  if (!e.mensaje.isEmpty()) {
    if (e.lectura.estado == nativo::Lectura::Estado::Error)
      avisos::Error(e.mensaje);
    else
      avisos::Informacion(e.mensaje);
    Muestra(nativo::Lectura());
    return;
  }
  Muestra(e.lectura);
}

void TfrmConsultasPersonalizadas::Muestra(const nativo::Lectura& l) {
  ultima_ = l;
  modelo->clear();
  modelo->setColumnCount(int(l.columnas.size()));
  for (int c = 0; c < l.columnas.size(); ++c) {
    const TDic d = main_.ctx().Diccionario.Busca(l.columnas[c]);
    modelo->setHorizontalHeaderItem(c, new QStandardItem(d.Titulo.trimmed().isEmpty() ? l.columnas[c] : d.Titulo));
  }
  for (const auto& fila : l.filas) {
    QList<QStandardItem*> items;
    for (const QVariant& v : fila) {
      auto* it = new QStandardItem;
      it->setData(v, Qt::DisplayRole);
      items << it;
    }
    modelo->appendRow(items);
  }
  cxViewConsulta->setModel(modelo);
  spnlBarraIzquierda->setEnabled(!l.filas.isEmpty());
}

void TfrmConsultasPersonalizadas::btnNuevoClick() {
  Nuevo();
  nueva_ = true;
  const auto k = UltimaClaveConsulta(main_.ctx().db());
  if (!k.ok()) {
    avisos::Error(kError + k.error());
    return;
  }
  clave_ = *k;
  edDescripcionConsulta->setFocus();
}

void TfrmConsultasPersonalizadas::TraeConsulta(int clave) {
  Nuevo();
  if (clave == 0) return;
  const auto r = db25::TraeConsulta(main_.ctx().db(), clave);
  if (!r.ok()) {
    avisos::Error(kError + r.error());
    return;
  }
  if (!r->has_value()) {
    avisos::Informacion(QStringLiteral("Esta Consulta no ha sido registrada"));
    return;
  }
  clave_ = (*r)->ClaveConsulta;
  edDescripcionConsulta->setText((*r)->DescripcionConsulta);
  mmSQL->setPlainText((*r)->SQL);
}

void TfrmConsultasPersonalizadas::btnGuardarClick() {
  if (clave_ == 0 && !nueva_) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar"));
    return;
  }
  if (edDescripcionConsulta->text().trimmed().isEmpty()) {
    avisos::Advertencia(QStringLiteral("Falta la descripción"));
    return;
  }
  const QSqlDatabase db = main_.ctx().db();
  if (!nueva_) {
    const auto e = ExisteClaveConsulta(db, clave_);
    if (e.ok() && !*e) {
      avisos::Informacion(QStringLiteral("La consulta ha sido suprimida por otro medio"));
      return;
    }
  }
  main_.ctx().RegistraBitacora((nueva_ ? QStringLiteral("Consultas Personalizada. Añadió: ")
                                       : QStringLiteral("Consultas Personalizada. Modificó: ")) +
                               QString::number(clave_));
  const Consulta c{clave_, edDescripcionConsulta->text(), main_.ctx().gUserName, QDate::currentDate(),
                   mmSQL->toPlainText()};
  const auto r = GuardaConsulta(db, c, nueva_);
  if (!r.ok()) {
    avisos::Error(kError + r.error());
    return;
  }
  avisos::Informacion(nueva_ ? QStringLiteral("El registro ha sido Añadido")
                             : QStringLiteral("El registro ha sido Modificado"));
  nueva_ = false;
}

void TfrmConsultasPersonalizadas::btnSuprimirClick() {
  if (clave_ == 0) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir"));
    return;
  }
  const QSqlDatabase db = main_.ctx().db();
  const auto e = ExisteClaveConsulta(db, clave_);
  if (e.ok() && !*e) {
    avisos::Informacion(QStringLiteral("La consulta ha sido suprimida por otro medio"));
    return;
  }
  if (!avisos::Pregunta(QStringLiteral("¿Esta seguro de suprimir este registro?"))) return;
  main_.ctx().RegistraBitacora(QStringLiteral("Consultas Personalizada. Suprimió: ") + QString::number(clave_));
  const auto r = SuprimeConsulta(db, clave_);
  if (!r.ok()) {
    avisos::Error(kError + r.error());
    return;
  }
  avisos::Informacion(QStringLiteral("El registro ha sido Suprimido"));
  nueva_ = false;
  Nuevo();
}

void TfrmConsultasPersonalizadas::sbSeleccionaConsultasClick() {
  Selecciona(QStringLiteral("TfrmSeleccionarConsultas"), this, sbSeleccionaConsultas,
             QStringLiteral("ConsultasPersonalizadas"));
  if (clave_ > 0) nueva_ = false;
}

QVariant TfrmConsultasPersonalizadas::Variable(const QString& nombre) const {
  const Contexto& c = const_cast<TMainForm&>(main_).ctx();
  if (nombre == QLatin1String("Empresa")) return c.gRFC + QLatin1Char(' ') + c.gEmpresa.RazonSocial;
  if (nombre == QLatin1String("Version")) return kVersionPrograma;
  if (nombre == QLatin1String("DataBaseName")) return c.db().hostName() + QLatin1Char(':') + c.db().databaseName();
  if (nombre == QLatin1String("UserName")) return c.gUserName;
  if (nombre == QLatin1String("Password")) return QString();
  if (nombre == QLatin1String("DescripcionConsulta")) return edDescripcionConsulta->text();
  return {};
}

std::unique_ptr<reportes::FuenteTabla> TfrmConsultasPersonalizadas::Fuente() const {
  auto f = std::make_unique<reportes::FuenteTabla>(ultima_.columnas);
  for (const auto& fila : ultima_.filas) f->agregaFila(fila);
  f->estableceVariables({QStringLiteral("Empresa"), QStringLiteral("Version"), QStringLiteral("DataBaseName"),
                         QStringLiteral("UserName"), QStringLiteral("Password"), QStringLiteral("DescripcionConsulta")},
                        [this](const QString& n) { return Variable(n); });
  return f;
}

void TfrmConsultasPersonalizadas::mnuImprimirClick() {
  if (clave_ == 0) return;
  const auto f = Fuente();
  if (const auto guardada = main_.ctx().TraeReporte(clave_)) {
    reportes::MuestraReporte(this, *guardada, kIncluida, *f);
    return;
  }
  reportes::OpcionesTabla o;
  o.titulo = edDescripcionConsulta->text();
  reportes::MuestraTabla(this, *f, o);
}

void TfrmConsultasPersonalizadas::mnuDisenarReporteClick() {
  if (clave_ == 0) return;
  const auto f = Fuente();
  QByteArray nueva;
  if (reportes::DisenaReporte(this, main_.ctx().TraeReporte(clave_).value_or(QByteArray()), kIncluida, *f, &nueva))
    main_.ctx().ActualizaReporte(clave_, nueva);
}

void TfrmConsultasPersonalizadas::mnuReporteOriginalClick() {
  if (clave_ == 0) return;
  main_.ctx().ActualizaReporte(clave_, QByteArray());
}

void TfrmConsultasPersonalizadas::btnOrdenarClick() {
  // The statement is the user's own text: the answer orders the grid's rows,
  // keys applied last to first on the stable sort of the view.
  const auto o = TfrmOrdenarEx::Ejecuta(this, cxViewConsulta);
  if (!o) return;
  bbEjecutarClick();
  for (auto k = o->crbegin(); k != o->crend(); ++k)
    cxViewConsulta->proxy()->sort(k->columna - 1, k->descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmConsultasPersonalizadas::sbFiltroClick() {
  filtros_ = !filtros_;
  cxViewConsulta->muestraFiltros(filtros_);
  cxViewConsulta->tabla()->setSortingEnabled(filtros_);
}

}  // namespace tornix::db25
