/*
 * Carries a report screen from its filters to rows in the grid, and from there to a template or an
 * export. bbBuscarClick gets a read from Busca and parks it in pendiente_; LanzaBusqueda moves it
 * to the worker once that is free; Recibe, back in the window, runs the function the read
 * returned, which fills the model, and rebuilds the grid. numero_ ties each result to its request,
 * so a late one can be told apart. Printing and designing take their rows from FuenteDe and hand
 * over to the functions of AccionesPlantilla.
 */
#include "FrameReporte.h"

#include "AccionesPlantilla.h"

#include "shared/widgets/OrdenarEx.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/catalogues/widgets/Empleados.h"
#include "reports/FuenteDatos.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/MenuResumen.h"
#include "shared/widgets/TeclaEnter.h"
#include "terminales/TrabajoTerminales.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace tornix::db25 {

// The initialisers depend on the declaration order in the class: the base and OrdenarPor read d
// before def_ moves it away, and plantilla_ reads def_ after that. Moving one of these members in
// the header can leave another reading an emptied or not yet built definition.
TfrmReporte::TfrmReporte(TMainForm& main, DefinicionReporte d, QWidget* parent)
    : TfraListaBusqueda(
          parent, d.vista, [t = d.tituloExporta] { return t; }, QStringLiteral("Opciones")),
      OrdenarPor(d.orden),
      main_(main),
      def_(std::move(d)),
      plantilla_(main.ctx(), def_.numero, def_.plantilla, def_.disenoParaTodos),
      trabajo_(new TrabajoTerminales(QStringLiteral("Reporte"), this)) {
  layout()->setContentsMargins(2, 2, 2, 2);
  pnlMenosTop = panelBusqueda;
  pnlMenosTop->setObjectName(def_.panel);
  filtros_ = filaBusqueda();
  // The stretch goes in front of what the row already holds, and AgregaFiltro counts back from the
  // row's end to insert before it.
  filtros_->insertStretch(0);
  filasFiltros_ << filtros_;

  PopupMenuImprimir = new QMenu(btnImprimir);
  PopupMenuImprimir->setObjectName(QStringLiteral("PopupMenuImprimir"));
  mnuImprimir = Accion(PopupMenuImprimir, "mnuImprimir", QStringLiteral("Imprimir"));
  mnuDisenarReporte = Accion(PopupMenuImprimir, "mnuDisenarReporte", QStringLiteral("Diseñar"));
  mnuReporteOriginal = Accion(PopupMenuImprimir, "mnuReporteOriginal", QStringLiteral("Original"));
  btnImprimir->setMenu(PopupMenuImprimir);
  btnImprimir->setPopupMode(QToolButton::InstantPopup);

  modelo = new ModeloReporte(this);
  // datos_ is the model that rows, fields and print sources are read from; it equals modelo until
  // UsaModelo replaces it.
  datos_ = modelo;
  cxView->setModel(modelo);

  // Design and restore of the template: administrators only, unless the
  // screen opens them to every user.
  const bool disena = plantilla_.PuedeDisenar();
  // The state is set once, at construction; DisenaPlantilla and OriginalPlantilla ask the protocol
  // again when the action runs.
  mnuDisenarReporte->setEnabled(disena);
  mnuReporteOriginal->setEnabled(disena);
  // Archivo hands this function on, and ArchivoPlantilla calls it only after the level check, so a
  // refused user never sees the file dialog.
  PideArchivoPlantilla = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QStringLiteral("*.rep"), QStringLiteral("*.rep"));
  };

  // A search asked for while the worker was busy starts when its run ends.
  connect(trabajo_, &TrabajoTerminales::Concluido, this, [this] { LanzaBusqueda(); });
  connect(bbBuscar, &QToolButton::clicked, this, &TfrmReporte::bbBuscarClick);
  connect(btnOrdenar, &QToolButton::clicked, this, &TfrmReporte::btnOrdenarClick);
  connect(mnuImprimir, &QAction::triggered, this, &TfrmReporte::mnuImprimirClick);
  connect(mnuDisenarReporte, &QAction::triggered, this, &TfrmReporte::mnuDisenarReporteClick);
  connect(mnuReporteOriginal, &QAction::triggered, this, &TfrmReporte::mnuReporteOriginalClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmReporte::btnAyudaClick);
  if (def_.abreEmpleado) {
    // The row the signal brings is ignored: the handler works on the grid's focused row, which
    // lets Enter share it.
    connect(cxView, &GridKit::filaDobleClic, this, [this](int) { cxViewEmpleadosDblClick(); });
    AlPulsarEnter(cxView->tabla(), [this] { cxViewEmpleadosDblClick(); });
  }
}

TfrmReporte::~TfrmReporte() = default;

const TablaReporte& TfrmReporte::resultado() const { return modelo->tabla(); }

// On a first row with just the stretch and the search button, the count of 2 gives position 0;
// after one label and control the count is 4 and the next pair goes in at 2. On a later row, which
// starts with the stretch alone, a count of 1 gives 0 as well.
void TfrmReporte::AgregaFiltro(const QString& etiqueta, QWidget* control) {
  // Before the row's stretch (and the search button on the first row).
  const int pos = filtros_->count() - (filasFiltros_.size() == 1 ? 2 : 1);
  if (!etiqueta.isEmpty()) {
    auto* l = new QLabel(etiqueta, pnlMenosTop);
    l->setBuddy(control);
    if (pos > 0) l->setContentsMargins(6, 0, 0, 0);  // apart from the control before it
    filtros_->insertWidget(pos, l);
    filtros_->insertWidget(pos + 1, control);
  } else {
    filtros_->insertWidget(pos, control);
  }
}

// Looks through all the filter rows, since the anchor may sit in any of them. If none holds it,
// the control is not placed in a row.
void TfrmReporte::AgregaFiltroTras(QWidget* ancla, QWidget* control) {
  for (QHBoxLayout* fila : filasFiltros_)
    if (const int i = fila->indexOf(ancla); i >= 0) fila->insertWidget(i + 1, control);
}

// The new row gets its stretch at once, because AgregaFiltro expects one at the end. The cast is
// unchecked and needs the panel's layout to be a QVBoxLayout.
void TfrmReporte::NuevaFilaFiltros() {
  filtros_ = new QHBoxLayout;
  filtros_->addStretch();
  static_cast<QVBoxLayout*>(pnlMenosTop->layout())->addLayout(filtros_);
  filasFiltros_ << filtros_;
}

// The frame just points at m, which must live as long as the grid shows it. The default Busca
// still fills modelo, so a member that brings its own model needs its own Busca too.
void TfrmReporte::UsaModelo(ModeloFilas* m) {
  datos_ = m;
  MuestraModelo();
}

void TfrmReporte::MuestraModelo() {
  main_.ctx().Diccionario.AplicaTitulos(*datos_);
  cxView->setModel(datos_);
  cxView->tabla()->resizeColumnsToContents();
}

void TfrmReporte::BuscaConEnter(QLineEdit* edit) {
  AlPulsarEnter(edit, [this] { bbBuscarClick(); });
}

// The order of the blocks is the order on the panel: name, period, keys. A group that is not asked
// for leaves its pointers null, which Filtro and Variable test.
void TfrmReporte::CreaFiltrosEmpleados(bool periodo, bool claves, bool nombre, bool enterEnClaves, bool enterEnNombre) {
  if (nombre) {
    edNombre = new QLineEdit(pnlMenosTop);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    edNombre->setMinimumWidth(160);
    AgregaFiltro(QStringLiteral("Nombre"), edNombre);
    if (enterEnNombre) BuscaConEnter(edNombre);
  }
  if (periodo) {
    const QDate hoy = QDate::currentDate();
    dtFechaINI = new QDateEdit(hoy, pnlMenosTop);
    dtFechaINI->setObjectName(QStringLiteral("dtFechaINI"));
    dtFechaFIN = new QDateEdit(hoy, pnlMenosTop);
    dtFechaFIN->setObjectName(QStringLiteral("dtFechaFIN"));
    for (QDateEdit* d : {dtFechaINI, dtFechaFIN}) {
      d->setCalendarPopup(true);
      d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    AgregaFiltro(QStringLiteral("Período del"), dtFechaINI);
    AgregaFiltro(QStringLiteral("al"), dtFechaFIN);
  }
  if (!claves) return;
  edClaveEmpleadoINI = new QLineEdit(QStringLiteral("0"), pnlMenosTop);
  edClaveEmpleadoINI->setObjectName(QStringLiteral("edClaveEmpleadoINI"));
  edClaveEmpleadoFIN = new QLineEdit(QStringLiteral("0"), pnlMenosTop);
  edClaveEmpleadoFIN->setObjectName(QStringLiteral("edClaveEmpleadoFIN"));
  for (QLineEdit* e : {edClaveEmpleadoINI, edClaveEmpleadoFIN}) {
    e->setValidator(new QDoubleValidator(0, 1e9, 0, e));
    e->setMaximumWidth(80);
    if (enterEnClaves) BuscaConEnter(e);
  }
  AgregaFiltro(QStringLiteral("Clave de"), edClaveEmpleadoINI);
  AgregaFiltro(QStringLiteral("a"), edClaveEmpleadoFIN);
}

// A filter the member lacks leaves its field as FiltroPeriodo sets it by default. The user's
// department and project are filled in regardless of the controls.
FiltroPeriodo TfrmReporte::Filtro() const {
  FiltroPeriodo f;
  if (edNombre) f.empleados.nombre = edNombre->text();
  if (edClaveEmpleadoINI) f.empleados.claveIni = edClaveEmpleadoINI->text().toDouble();
  if (edClaveEmpleadoFIN) f.empleados.claveFin = edClaveEmpleadoFIN->text().toDouble();
  if (dtFechaINI) f.inicio = dtFechaINI->date();
  if (dtFechaFIN) f.fin = dtFechaFIN->date();
  const Contexto& c = const_cast<TMainForm&>(main_).ctx();
  f.departamentoUsuario = c.gClaveDepartamento;
  f.proyectoUsuario = c.gClaveProyecto;
  f.orden = OrdenarPor;
  return f;
}

// Everything taken from the filters is fixed here, on the window's thread; the read keeps a copy
// of the statement and touches no control. ultima_ changes as soon as the statement is built,
// before its rows are read.
Resultado<TfrmReporte::Lectura> TfrmReporte::Busca() {
  const Resultado<Sentencia> s = Construye();
  if (!s) return Error{s.error()};
  ultima_ = *s;
  return Lectura([s = *s, m = modelo](Contexto& ctx) -> Resultado<PonFilas> {
    auto r = EjecutaSentencia(ctx.db(), s);
    if (!r) return Error{r.error()};
    // The model is only touched inside this function, which Recibe runs in the window. It moves
    // the table out, so it can be run once.
    return PonFilas([m, t = std::move(*r)]() mutable { m->ponTabla(std::move(t)); });
  });
}

// Besides emptying modelo, this gives it back to the grid, which may have been showing a model set
// by UsaModelo; the next good search shows datos_ again.
void TfrmReporte::SinFilas() {
  modelo->limpia();
  cxView->setModel(modelo);
}

void TfrmReporte::bbBuscarClick() {
  auto l = Busca();
  if (!l) {
    avisos::Simple(l.error());
    return;
  }
  // The bar's state is taken only when no search is under way. A second click during a search
  // would otherwise read the bar already disabled by the first, and a failure would then leave it
  // disabled for good.
  if (!buscando_) barra_ = spnlBarraIzquierda->isEnabled();
  buscando_ = true;
  // With search 4 still running, a new click makes this 5, and Recibe then drops the rows that
  // come back marked 4.
  ++numero_;
  // Overwrites a read that is still waiting: of three quick clicks on an idle worker, the first
  // and the third are read and the second never starts.
  pendiente_ = std::move(*l);
  spnlBarraIzquierda->setEnabled(false);  // the rows it acts on are on their way
  LanzaBusqueda();
}

// When the worker is busy the read stays in pendiente_ for the Concluido signal. That signal also
// follows runs with nothing waiting, hence the first test.
void TfrmReporte::LanzaBusqueda() {
  if (!pendiente_ || trabajo_->Corriendo()) return;
  // The login is taken in the capture, on the window's thread, and the exchange empties pendiente_
  // so that the end of this run does not start the same read again. numero_ is captured only now,
  // which is correct because the waiting read is the latest one asked for.
  trabajo_->Tarea(
      [login = LoginAparte::De(main_.ctx()), lee = std::exchange(pendiente_, {})](PasoTerminal&) -> Resultado<PonFilas> {
        auto r = login.Con(lee);
        if (!r) return Error{r.error(), r.codigo()};
        return std::move(*r);
      },
      this, [this, n = numero_](Resultado<PonFilas> r) { Recibe(n, std::move(r)); });
}

// Dropping an outdated result leaves buscando_ true and the bar disabled, as the newer search is
// still due; Buscado is emitted only for the latest one.
void TfrmReporte::Recibe(int numero, Resultado<PonFilas> r) {
  if (numero != numero_) return;  // a newer search was asked for
  buscando_ = false;
  if (!r) {
    // The query stays closed: no rows, the action bar as it was.
    SinFilas();
    spnlBarraIzquierda->setEnabled(barra_);
    avisos::Error(r.error());
    emit Buscado();
    return;
  }
  (*r)();
  // Counted after the returned function has filled the model, and on datos_, since the member may
  // show a model of its own.
  const int filas = datos_->rowCount();
  spnlBarraIzquierda->setEnabled(filas > 0);
  MuestraModelo();
  if (filas > 0) cxView->tabla()->selectRow(0);
  DespuesDeBuscar();
  emit Buscado();
}

// Ordering means a new search: the chosen list goes into OrdenarPor, which Filtro passes on.
// Cancelling keeps both the order and the rows.
void TfrmReporte::btnOrdenarClick() {
  const auto orden = TfrmOrdenarEx::EjecutaTexto(this, cxView);
  if (!orden) return;
  OrdenarPor = *orden;
  bbBuscarClick();
}

// The base class has to switch the row first, so that Filtros() tells the new state.
void TfrmReporte::sbFiltroClick() {
  TfraListaBusqueda::sbFiltroClick();
  if (!Filtros()) cxView->agrupaPor(-1);
}

QStringList TfrmReporte::Variables() const {
  return def_.rango ? kVariablesUsuario + QStringList{QStringLiteral("Rango")} : kVariablesUsuario;
}

// Rango is answered only with the flag set and a period filter present; other names go to
// ValorUsuario. Only the first date is tested, so a member that creates its own dates must create
// both.
QVariant TfrmReporte::Variable(const QString& nombre) const {
  if (def_.rango && dtFechaINI && nombre == QLatin1String("Rango"))
    return TextoRango(dtFechaINI->date(), dtFechaFIN->date());
  return ValorUsuario(const_cast<TMainForm&>(main_).ctx(), nombre);
}

// The source keeps a function that captures this frame and calls the virtual Variable when a value
// is asked for, so the frame must outlive the source.
std::unique_ptr<reportes::FuenteDatos> TfrmReporte::Fuente() const {
  auto f = datos_->Fuente(cxView->filasFiltradas());
  f->estableceVariables(Variables(), [this](const QString& n) { return Variable(n); });
  return f;
}

std::unique_ptr<reportes::FuenteDatos> TfrmReporte::FuenteDe(const ProtocoloPlantilla&) const { return Fuente(); }

int TfrmReporte::Columna(const QString& campo) const {
  const QStringList campos = datos_->Campos();
  for (int c = 0; c < campos.size(); ++c)
    if (campos[c].compare(campo, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// A missing row or field gives an invalid QVariant instead of an index out of range.
QVariant TfrmReporte::ValorActual(const QString& campo) const {
  const int fila = cxView->filaActual();
  const int c = Columna(campo);
  if (fila < 0 || c < 0) return {};
  return datos_->Valores(fila).value(c);
}

void TfrmReporte::mnuImprimirClick() { Imprime(plantilla_); }
void TfrmReporte::mnuDisenarReporteClick() { Disena(plantilla_); }
void TfrmReporte::mnuReporteOriginalClick() { Original(plantilla_); }

void TfrmReporte::Imprime(ProtocoloPlantilla& p) { ImprimePlantilla(this, p, FuenteDe(p)); }

// Passes a function, whereas Imprime builds the rows at once: here they are wanted only after the
// level check.
void TfrmReporte::Disena(ProtocoloPlantilla& p) {
  DisenaPlantilla(main_, this, p, [this, &p] { return FuenteDe(p); });
}

void TfrmReporte::Original(ProtocoloPlantilla& p) { OriginalPlantilla(main_, p); }

void TfrmReporte::Archivo(ProtocoloPlantilla& p) { ArchivoPlantilla(main_, p, PideArchivoPlantilla); }

// The actions keep a reference to p, so it must live as long as the frame's connections. The
// suffix keeps object names apart: "Nomina" gives mnuImprimirNomina.
void TfrmReporte::AgregaGrupoPlantilla(QMenu* menu, ProtocoloPlantilla& p, const QString& sufijo) {
  const auto item = [&](const char* nombre, const QString& texto,
                        void (TfrmReporte::*accionPlantilla)(ProtocoloPlantilla&)) {
    QAction* a = Accion(menu, QLatin1String(nombre) + sufijo, texto);
    // Calling through the member pointer still honours a derived class's override of Imprime.
    connect(a, &QAction::triggered, this, [this, &p, accionPlantilla] { (this->*accionPlantilla)(p); });
    return a;
  };
  item("mnuImprimir", QStringLiteral("Imprimir"), &TfrmReporte::Imprime);
  const bool disena = p.PuedeDisenar();
  item("mnuDisenarReporte", QStringLiteral("Diseñar"), &TfrmReporte::Disena)->setEnabled(disena);
  item("mnuReporteOriginal", QStringLiteral("Original"), &TfrmReporte::Original)->setEnabled(disena);
  item("mnuArchivo", QStringLiteral("Archivo"), &TfrmReporte::Archivo)->setEnabled(disena);
}

void TfrmReporte::Exporta(Exportacion formato) { ExportaVista(cxView, formato, def_.tituloExporta); }
void TfrmReporte::btnAyudaClick() { main_.AyudaTema(def_.temaAyuda); }

void TfrmReporte::cxViewEmpleadosDblClick() {
  if (cxView->filaActual() < 0) return;
  const QVariant clave = ValorActual(QStringLiteral("ClaveEmpleado"));
  // The employee module opens as from its menu item: refused without the right
  // to open it, its buttons guarded by the user's rights.
  auto* empleados = qobject_cast<TfrmEmpleados*>(main_.AbreModulo(QStringLiteral("mnuEmpleados")));
  // Null when the module was not opened or is of another type; the key is then dropped.
  if (!empleados) return;
  empleados->TraeEmpleado(clave.toInt(), QString(), 0);
  empleados->show();
}

void TfrmReporte::CreaMenuGrid() {
  auto* menu = new MenuResumen(cxView);
  PopupMenu = menu;
  mnuSumario = menu->mnuSumario;
  mnuSumarioGrupo = menu->mnuSumarioGrupo;
  mnuOculltarMostrarElementos = menu->mnuOculltarMostrarElementos;
}

// A field the model lacks is skipped silently, as in Suma.
void TfrmReporte::Cuenta(const QString& campo) {
  if (const int c = Columna(campo); c >= 0) cxView->setResumen(c, GridKit::Resumen::Cuenta);
}

void TfrmReporte::Suma(const QString& campo) {
  if (const int c = Columna(campo); c >= 0) cxView->setResumen(c, GridKit::Resumen::Suma);
}

// The menu is detached first, because with an instant pop-up a press opens the menu instead of
// clicking. The menu and its actions still exist, so their pointers stay valid. Call it once: a
// second connection would print twice per click.
void TfrmReporte::ImprimeDirecto() {
  btnImprimir->setMenu(nullptr);
  btnImprimir->setPopupMode(QToolButton::DelayedPopup);
  connect(btnImprimir, &QToolButton::clicked, this, &TfrmReporte::mnuImprimirClick);
}

}  // namespace tornix::db25
