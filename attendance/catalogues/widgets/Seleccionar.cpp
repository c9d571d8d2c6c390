/*
 * Shows a lookup dialog and carries the chosen row back into the screen that opened it. Abre
 * builds the dialog, whose constructor starts the first search, sets the mode and the target
 * screen, and runs it modally. Each search reads on a separate context and ends in Muestra, which
 * fills the one model. A double click or Enter applies the actions of the mode named by Opcion:
 * some write a field into a control found by object name, others call a slot by name. Choosing and
 * printing wait while a search is under way.
 */
#include "Seleccionar.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/catalogues/Catalogo.h"
#include "reports/FuenteDatos.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/LecturaLista.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/FrameConsulta.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/MenuResumen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlError>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {

// One sorting dialog shared by all lookups. Being a local static, it is built on first use, so it
// can be registered at any point of start-up.
TfrmSeleccionar::DialogoOrdenar& ordenador() {
  static TfrmSeleccionar::DialogoOrdenar f;
  return f;
}

// The lookup's list with the list screens' exports.
class ListaSeleccion : public TfraListaBusqueda {
 public:
  ListaSeleccion(QWidget* padre, const DefSeleccion& d)
      : TfraListaBusqueda(
            padre, d.vista, [t = d.tituloExporta] { return t; }, QStringLiteral("Más")) {}

 protected:
  void Exporta(Exportacion formato) override { ExportaVista(cxView, formato, Titulo()); }
};

}  // namespace

// Gives false when the control is not found or its class does not suit the kind of action; nothing
// is written then.
bool EscribeEnControl(QWidget* pantalla, const AccionModo& a, const QVariant& valor) {
  QWidget* w = pantalla->findChild<QWidget*>(a.control);
  // findChild looks only at descendants, so the screen itself has to be tried apart.
  if (!w && pantalla->objectName() == a.control) w = pantalla;
  if (!w) return false;
  switch (a.tipo) {
    case AccionModo::Numero:
      if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(valor.toInt());
      } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        d->setValue(valor.toDouble());
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(QString::number(valor.toLongLong()));
      } else {
        return false;
      }
      return true;
    case AccionModo::Etiqueta:
    case AccionModo::Texto:
    case AccionModo::Formato: {
      const QString t = valor.toString();
      if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(t);
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(t);
      } else {
        return false;
      }
      return true;
    }
    case AccionModo::Fecha:
      if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        d->setDate(valor.toDate());
        return true;
      }
      return false;
    case AccionModo::FechaLarga:
      if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(FechaLarga(valor.toDate()));
        return true;
      }
      return false;
    case AccionModo::SiNo:
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Index 0 stands for "S"; any other value, an empty one included, selects index 1.
        c->setCurrentIndex(valor.toString().trimmed() == QLatin1String("S") ? 0 : 1);
        return true;
      }
      return false;
    case AccionModo::Llama: return false;
  }
  return false;
}

// Runs the mode's actions in their listed order, so a later one may overwrite what an earlier one
// wrote.
void AplicaModo(QWidget* pantalla, const ModoSeleccion& modo, const QSqlRecord& fila) {
  for (const AccionModo& a : modo.acciones) {
    if (a.tipo == AccionModo::Formato) {
      QString texto = a.formato;
      // Each arg() fills the lowest numbered marker left, so the fields must be listed in marker
      // order. With format "%1 - %2" and fields "A,B" holding 7 and "Norte", the text becomes "7 -
      // Norte".
      for (const QString& campo : a.campo.split(QLatin1Char(',')))
        texto = texto.arg(fila.value(campo.trimmed()).toString().trimmed());
      EscribeEnControl(pantalla, a, texto);
      continue;
    }
    if (a.tipo != AccionModo::Llama) {
      EscribeEnControl(pantalla, a, fila.value(a.campo));
      continue;
    }
    // The slot is found by name and argument types at run time. Renaming it or changing its
    // parameters still compiles, but the call then does nothing except log a warning.
    const QByteArray metodo = a.control.toLatin1();
    if (a.campo.isEmpty()) {
      QMetaObject::invokeMethod(pantalla, metodo.constData());
      continue;
    }
    if (a.extra == AccionModo::ComoTexto) {
      QMetaObject::invokeMethod(pantalla, metodo.constData(), Q_ARG(QString, fila.value(a.campo).toString().trimmed()));
      continue;
    }
    const int clave = fila.value(a.campo).toInt();
    switch (a.extra) {
      case AccionModo::Nada: QMetaObject::invokeMethod(pantalla, metodo.constData(), Q_ARG(int, clave)); break;
      case AccionModo::TextoVacioCero:
        QMetaObject::invokeMethod(pantalla, metodo.constData(), Q_ARG(int, clave), Q_ARG(QString, QString()),
                                  Q_ARG(int, 0));
        break;
      case AccionModo::RenglonDe: {
        auto* g = pantalla->findChild<QTableWidget*>(a.grid);
        // Without the grid the row is 0; a slot such as TfrmProyectos::TraeSupervisor turns that
        // down as out of range.
        const int renglon = g ? g->currentRow() : 0;
        QMetaObject::invokeMethod(pantalla, metodo.constData(), Q_ARG(int, clave), Q_ARG(int, renglon));
        break;
      }
      // Already dealt with before the switch.
      case AccionModo::ComoTexto: break;
    }
  }
}

// Must be called before a lookup is built, since the constructor decides there whether to show the
// sort button.
void TfrmSeleccionar::RegistraOrdenar(DialogoOrdenar f) { ordenador() = std::move(f); }

TfrmSeleccionar::TfrmSeleccionar(TMainForm& main, const DefSeleccion& def, QWidget* parent)
    : QDialog(parent), main_(main), def_(def) {
  // Drops the first letter of the class name: "TfrmSeleccionarPuestos" becomes
  // "frmSeleccionarPuestos".
  setObjectName(def_.clase.mid(1));
  setWindowTitle(def_.caption);
  resize(760, 460);
  auto* v = new QVBoxLayout(this);
  lista = new ListaSeleccion(this, def_);
  lista->setObjectName(def_.grid);
  v->addWidget(lista);

  QWidget* pnlTop = lista->panelBusqueda;
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->layout()->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* h = lista->filaBusqueda();
  lblBusqueda = new QLabel(def_.etiquetaBusqueda, pnlTop);
  edBusqueda = new QLineEdit(pnlTop);
  edBusqueda->setObjectName(def_.edicion);
  lblBusqueda->setBuddy(edBusqueda);
  h->insertWidget(0, lblBusqueda);
  h->insertWidget(1, edBusqueda, 1);
  if (def_.parametro.isEmpty() && !def_.busquedaSinParametro) {
    lblBusqueda->hide();
    edBusqueda->hide();
    // Takes the place of the hidden search box, so the rest of the row stays at the right.
    h->insertStretch(0);
  }
  cxView = lista->cxView;
  cxView->tabla()->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxView->tabla()->installEventFilter(this);
  modelo = new ModeloFilasConsulta(this);
  lectura_ = new LecturaLista(QStringLiteral("Seleccionar"), this);

  auto* menu = new MenuResumen(cxView);
  PopupMenu = menu;
  mnuSumario = menu->mnuSumario;
  mnuSumarioGrupo = menu->mnuSumarioGrupo;
  mnuOculltarMostrarElementos = menu->mnuOculltarMostrarElementos;

  connect(lista->bbBuscar, &QToolButton::clicked, this, &TfrmSeleccionar::bbBuscarClick);
  if (def_.busquedaConEnter) connect(edBusqueda, &QLineEdit::returnPressed, this, &TfrmSeleccionar::bbBuscarClick);
  connect(cxView, &GridKit::filaDobleClic, this, &TfrmSeleccionar::cxViewDblClick);
  connect(lista->btnOrdenar, &QToolButton::clicked, this, &TfrmSeleccionar::btnOrdenarClick);
  connect(lista->btnImprimir, &QToolButton::clicked, this, &TfrmSeleccionar::btnImprimirClick);
  connect(lista->btnAyuda, &QToolButton::clicked, this, &TfrmSeleccionar::btnAyudaClick);
  lista->btnOrdenar->setVisible(bool(ordenador()));

  // The order has to be set before the first search, which starts right here so that the dialog
  // opens with its list on the way.
  Orden = def_.orden;
  bbBuscarClick();
}

TfrmSeleccionar::~TfrmSeleccionar() = default;

void TfrmSeleccionar::bbBuscarClick() {
  const Contexto& ctx = main_.ctx();
  DefSeleccion d = def_;
  // Only the copy receives the query. def_.sql stays empty, so the next search builds it again
  // from the payroll type then in force.
  if (d.sql.isEmpty()) d.sql = ConsultaIncidencias(ctx.gTipoNomina);
  lectura_->Lee(
      LoginAparte::De(ctx),
      [d, orden = Orden, departamento = ctx.gClaveDepartamento, proyecto = ctx.gClaveProyecto,
       busqueda = edBusqueda->text()](Contexto& aparte) {
        return LeeSeleccion(aparte.db(), d, orden, departamento, proyecto, busqueda);
      },
      [this](Resultado<FilasConsulta> r) { Muestra(std::move(r)); });
}

bool TfrmSeleccionar::Buscando() const { return lectura_->Leyendo(); }

void TfrmSeleccionar::Muestra(Resultado<FilasConsulta> r) {
  // Buscado is emitted on every way out, the error one included. After an error the previous rows
  // stay in the list.
  const auto fin = qScopeGuard([this] { emit Buscado(); });
  if (!r) {
    avisos::Error(r.error());
    return;
  }
  modelo->ponFilas(std::move(*r));
  cxView->setModel(modelo);
  main_.ctx().Diccionario.AplicaTitulos(*modelo);
  cxView->tabla()->resizeColumnsToContents();
  // indexOf gives -1 when the query lacks the summary column, and then no count is set.
  const int resumen = modelo->record().indexOf(def_.resumen);
  if (resumen >= 0) cxView->setResumen(resumen, GridKit::Resumen::Cuenta);
  cxView->muestraPie(mnuSumario->isChecked());
  lista->spnlBarraIzquierda->setEnabled(modelo->rowCount() > 0);
  if (modelo->rowCount() > 0) cxView->tabla()->selectRow(0);
}

int TfrmSeleccionar::Filas() const { return modelo->rowCount(); }

std::optional<QSqlRecord> TfrmSeleccionar::Focalizada() const {
  const int r = cxView->filaActual();
  if (r < 0 || r >= modelo->rowCount()) return std::nullopt;
  return modelo->record(r);
}

void TfrmSeleccionar::cxViewDblClick() {
  // The choice is made among the rows of the latest search.
  if (Buscando()) {
    // Returns at once and calls itself again when the rows arrive, so the choice falls on the new
    // list.
    lectura_->AlTener([this] { cxViewDblClick(); });
    return;
  }
  const auto fila = Focalizada();
  if (!fila) return;
  if (ptr_Form) {
    // A mode name with no match writes nothing, yet the dialog still closes as accepted.
    for (const ModoSeleccion& m : def_.modos)
      if (m.nombre == Opcion) AplicaModo(ptr_Form, m, *fila);
  }
  accept();
}

// Only the table is filtered, so Enter in the search edit keeps its own meaning.
bool TfrmSeleccionar::eventFilter(QObject* o, QEvent* e) {
  if (o == cxView->tabla() && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      cxViewDblClick();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmSeleccionar::btnOrdenarClick() {
  if (!ordenador()) return;
  const auto orden = ordenador()(this, cxView);
  // No order given back means the current one is kept and nothing is read again.
  if (!orden) return;
  Orden = *orden;
  bbBuscarClick();
}

void TfrmSeleccionar::btnImprimirClick() {
  if (Buscando()) {
    lectura_->AlTener([this] { btnImprimirClick(); });
    return;
  }
  reportes::OpcionesTabla o;
  o.titulo = def_.tituloImpresion;
  // Prints the rows already loaded in the model, without a new query.
  reportes::MuestraTabla(this, reportes::FuenteTabla::desdeModelo(*modelo), o);
}

void TfrmSeleccionar::btnAyudaClick() { main_.AyudaTema(def_.ayuda); }

void TfrmSeleccionar::Abre(TMainForm& main, const QString& clase, const QString& modo, QWidget* pantalla,
                           QAbstractButton* boton) {
  // The dialog is a child of the screen's window, which could delete it while exec runs. The
  // QPointer then becomes null and the final delete does nothing.
  QPointer<TfrmSeleccionar> d =
      new TfrmSeleccionar(main, DefSeleccionar(clase), pantalla ? pantalla->window() : nullptr);
  if (boton) {
    d->move(boton->mapToGlobal(QPoint(0, boton->height())));
  } else if (pantalla) {
    const QRect r = pantalla->window()->geometry();
    // Centres the dialog on the window: at (100, 100) and sized 1000 by 700 its centre is (599,
    // 449), so a dialog of 760 by 460 goes to (219, 219).
    d->move(r.center() - QPoint(d->width() / 2, d->height() / 2));
  }
  // Set after construction, although the first search has already started: both are read only when
  // a row is chosen.
  d->Opcion = modo;
  d->ptr_Form = pantalla;
  d->exec();
  delete d.data();
}

}  // namespace tornix::db25
