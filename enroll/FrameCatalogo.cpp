/*
 * Runs a catalogue tab: a worker reads the list, the grid shows it, and the focused row fills the
 * editor. The base frame drives saving and deleting through the CatalogoDB that db() builds, and
 * this class turns the outcomes into messages and patches the grid rows without reading the list
 * again. List reads and writes share the worker escritor_, and results come back to the frame's
 * thread before they touch a widget. bEditing keeps the editor from being reloaded while rows are
 * being replaced.
 */
#include "FrameCatalogo.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "terminales/widgets/TerminalesLote.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {

const QString kTitulo = QStringLiteral("Tornix Server");

DisenoFrameCatalogo diseno(const DefCatalogo& def, const TfraCatalogoEnroll::Textos& t) {
  DisenoFrameCatalogo d;
  d.clave = DisenoFrameCatalogo::Caja;
  d.nombreClave = QStringLiteral("ed") + t.clave;
  d.nombreEtiqueta = QStringLiteral("lbl") + t.clave;
  d.captionClave = QStringLiteral("Clave");
  // The definition's first column is taken as the description, so a catalogue must list it first;
  // Valores keeps the same order.
  d.campos = {{t.descripcion, t.etiquetaDescripcion, def.columnas.value(0), CampoCatalogo::Texto, t.largoDescripcion}};
  return d;
}

}  // namespace

TfraCatalogoEnroll::TfraCatalogoEnroll(QWidget* owner, const DefCatalogo& def, const Textos& textos)
    : TfraCatalogo(diseno(def, textos), owner), conexion_(def.tabla), def_(def), textos_(textos) {
  edClave = CajaClave();
  edDescripcion = Edit(textos.descripcion);
  editor = forma;
  filaClave->setStretchFactor(lblClave, 1);
  auto* raiz = new QHBoxLayout(this);
  auto* izquierda = new QVBoxLayout;
  izquierda->addLayout(editor);
  botones = new QHBoxLayout;
  const BarraCatalogo barra = BotonesCatalogo(this, botones);
  btnNuevo = barra.nuevo;
  btnGuardar = barra.guardar;
  btnSuprimir = barra.suprimir;
  botones->addStretch();
  izquierda->addLayout(botones);
  izquierda->addStretch();
  raiz->addLayout(izquierda);

  auto* derecha = new QVBoxLayout;
  grid = new GridKit(this);
  grid->setObjectName(textos.grid);
  derecha->addWidget(grid, 1);
  if (textos.navegador) derecha->addWidget(NavegadorRegistros(grid, this));
  auto* exporta = new QHBoxLayout;
  lote::BotonesExporta(exporta, grid, textos.tituloExporta);
  exporta->addStretch();
  derecha->addLayout(exporta);
  bajoGrid = new QVBoxLayout;
  derecha->addLayout(bajoGrid);
  raiz->addLayout(derecha, 1);

  PonBotones(btnNuevo, btnGuardar, btnSuprimir);
}

// Members are destroyed in reverse order of declaration, so escritor_, declared last, goes before
// the connection, the definition and the counters.
TfraCatalogoEnroll::~TfraCatalogoEnroll() = default;

namespace {
// Shared by the frame's CatalogoDB and by those built on the worker, so that writes go through
// db::EscribeConRazon on either side.
GanchosCatalogo acotados() {
  GanchosCatalogo g;
  g.escritura = db::EscribeConRazon;
  return g;
}
}  // namespace

// The aparte hook moves a piece of catalogue work to the worker. There a second CatalogoDB is
// built on the worker's own connection, with a copy of the definition and without the aparte hook,
// so the work is not queued again from inside itself. alTerminar runs whatever the result flag
// says; the outcome has to travel inside enHilo.
CatalogoDB TfraCatalogoEnroll::db() const {
  GanchosCatalogo g = acotados();
  g.aparte = [this](TrabajoCatalogo enHilo, QObject* contexto, std::function<void()> alTerminar) {
    return escritor_.Tarea(
        [def = def_, enHilo = std::move(enHilo)](PasoTerminal& p) {
          const CatalogoDB enEste(p.BaseDatos(def.contexto), def, acotados());
          enHilo(&enEste, {});
          return true;
        },
        contexto, [alTerminar = std::move(alTerminar)](bool) { alTerminar(); });
  };
  return CatalogoDB(conexion_.db(), def_, std::move(g));
}

bool TfraCatalogoEnroll::ConnectDB() { return ConectaDB(conexion_, def_.contexto, this); }

// Each call takes a new number, kept in vueltaLista_ for the frame and in the atomic vigente_ for
// the worker. If reads 1 and 2 are queued before the worker starts, read 1 sees 2 in vigente_,
// skips the database and posts an empty list, which is dropped because 1 is not 2. The return
// value only says that the read was queued.
bool TfraCatalogoEnroll::OpenData() {
  const int vuelta = ++vueltaLista_;
  vigente_->store(vuelta);
  ++lecturas_;
  // On the worker after the write in progress, on a connection of its own; a
  // newer read supersedes this one, before it starts and when its rows arrive.
  escritor_.Envia([this, vuelta, vigente = vigente_, def = def_] {
    Resultado<QVector<FilaCatalogo>> lista = QVector<FilaCatalogo>{};
    if (vigente->load() == vuelta) {
      // The suffix gives this connection a name different from conexion_, which uses the bare
      // table name.
      Conexion c(def.tabla + QStringLiteral("Lista"));
      const ResultadoConexion r = tornix::ConnectDB(c, def.contexto);
      lista = r.ok() ? CatalogoDB(c.db(), def, acotados()).Lista()
                     : Resultado<QVector<FilaCatalogo>>(Error{r.error.isEmpty() ? kMsgConexionDB : r.error});
    }
    QMetaObject::invokeMethod(
        this,
        [this, vuelta, lista = std::move(lista)] {
          // Counted down for superseded reads too; otherwise LeyendoLista would stay true for
          // good.
          --lecturas_;
          if (vuelta == vueltaLista_) MuestraLista(lista);
        },
        Qt::QueuedConnection);
  });
  return true;
}

// Replaces the grid's model with a new one built from the definition's titles, where title c shows
// value c of the row. A failed read leaves the grid empty and the editor untouched.
void TfraCatalogoEnroll::MuestraLista(const Resultado<QVector<FilaCatalogo>>& lista) {
  QVector<ModeloLista<FilaCatalogo>::Columna> columnas;
  for (int c = 0; c < def_.titulos.size(); ++c)
    columnas.push_back({def_.titulos[c], [c](const FilaCatalogo& f) {
                          const QVariant v = f.value(c);
                          // Only real date-time values are reformatted; other values keep their
                          // type.
                          if (v.metaType().id() == QMetaType::QDateTime)
                            return QVariant(v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
                          return v;
                        }});
  auto* viejo = modelo_;
  modelo_ = new ModeloLista<FilaCatalogo>(columnas, this);
  modelo_->ponFilas(lista ? *lista : QVector<FilaCatalogo>{});
  grid->setModel(modelo_);
  // Deleted only now, when the grid already holds the new model.
  delete viejo;
  conectaSeleccion();
  grid->tabla()->resizeColumnsToContents();
  if (!lista) {
    if (!textos_.contextoAbrir.isEmpty()) Bitacora(QStringLiteral("TornixEnroll"), textos_.contextoAbrir);
    return;
  }
  if (Filas() > 0) EnfocaFila(0);
  RefreshData();
}

// Called after each setModel, so that the handler sits on the selection model the table has now.
// Moving the focus reloads the editor unless bEditing is set, as AlGuardar and AlSuprimir do while
// they swap rows.
void TfraCatalogoEnroll::conectaSeleccion() {
  connect(grid->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!bEditing) RefreshData();
  });
}

int TfraCatalogoEnroll::Filas() const { return modelo_ ? modelo_->rowCount() : 0; }
const FilaCatalogo& TfraCatalogoEnroll::Fila(int r) const { return modelo_->fila(r); }
int TfraCatalogoEnroll::FilaActual() const { return grid->filaActual(); }

// Takes a source row and maps it through the proxy, so sorting in the grid does not matter. Rows
// out of range are ignored, including the -1 that AlSuprimir passes once the list is empty.
void TfraCatalogoEnroll::EnfocaFila(int r) {
  if (!modelo_ || r < 0 || r >= Filas()) return;
  grid->tabla()->setCurrentIndex(grid->proxy()->mapFromSource(modelo_->index(r, 0)));
}

void TfraCatalogoEnroll::RefreshData() {
  if (Filas() == 0) return;
  // With no focused row the first one is loaded.
  const int r = qMax(0, FilaActual());
  const FilaCatalogo& f = Fila(r);
  ponNuevo(false);
  // The box holds what may be typed and the label the key of the loaded record; ClaveEditor weighs
  // one against the other.
  edClave->setValue(f.value(0).toInt());
  lblClave->setText(f.value(0).toString());
  edDescripcion->setText(f.value(1).toString());
  CargaFila(f);
}

int TfraCatalogoEnroll::Max() { return db().Max(); }

void TfraCatalogoEnroll::Nuevo() {
  TfraCatalogo::Nuevo();
  AlNuevo();
}

int TfraCatalogoEnroll::ClaveEditor() const { return CatalogoDB::ClaveEditor(lblClave->text(), edClave->value()); }

QVariantList TfraCatalogoEnroll::Valores() const { return {edDescripcion->text()}; }

// Replaces the base's values with those of Valores, paired with the column names by position. The
// loop stops at the shorter list, so a catalogue that returns too few values leaves the last
// columns out.
EstadoCatalogo TfraCatalogoEnroll::Estado() const {
  EstadoCatalogo e = TfraCatalogo::Estado();
  const QVariantList v = Valores();
  e.valores.clear();
  for (int i = 0; i < def_.columnas.size() && i < v.size(); ++i) e.valores.insert(def_.columnas[i], v[i]);
  return e;
}

void TfraCatalogoEnroll::Mensaje(const QString& texto) {
  if (pnlMensaje) pnlMensaje->setText(texto);
}

// A conflict is told first, whatever the state, with the text that came with it. States that reach
// the break give a default Aviso.
Aviso TfraCatalogoEnroll::AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const {
  using G = CatalogoDB::Guardado;
  // Another workstation's locks or changes, told as such with what to do.
  if (d.conflicto != Conflicto::Ninguno) return Aviso::Advertencia(d.error);
  switch (d.estado) {
    case G::PideNuevo: return Aviso::Informacion(textos_.pideNuevo);
    case G::FaltaDescripcion: return Aviso::Informacion(textos_.faltaDescripcion);
    case G::Invalido: return d.aviso;
    case G::FallaInsertar: return Aviso::Error(textos_.errAnadir);
    case G::FallaLectura:
    case G::FallaActualizar: return Aviso::Error(textos_.errModificar);
    case G::Insertado:
    case G::Actualizado: return Aviso::Estado(QStringLiteral("Se actualizarón los datos"));
    case G::Listo:
    case G::SinDerechos:
    case G::SinSeleccion:
    case G::Choque:
    case G::Desaparecido: break;
  }
  return {};
}

Aviso TfraCatalogoEnroll::AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const {
  using S = CatalogoDB::Supresion;
  if (d.conflicto != Conflicto::Ninguno) return Aviso::Advertencia(d.error);
  switch (d.estado) {
    case S::PideClave: return Aviso::Informacion(textos_.pideClaveSuprimir);
    case S::NoExiste: return Aviso::Informacion(textos_.noExiste);
    case S::Invalida: return d.aviso;
    case S::FallaLectura:
    case S::Falla: return Aviso::Error(textos_.errSuprimir);
    case S::Suprimido: return Aviso::Estado(textos_.suprimido);
    case S::Lista:
    case S::SinDerechos:
    case S::Cancelada: break;
  }
  return {};
}

QString TfraCatalogoEnroll::PreguntaSupresion() const {
  return QStringLiteral("¿Desea suprimir este registro de la DB?");
}

// Estado goes to the host's status line, where it is lost if pnlMensaje is null; the other kinds
// with text open a message box.
void TfraCatalogoEnroll::Muestra(const Aviso& a) {
  switch (a.tipo) {
    case Aviso::Tipo::Ninguno: return;
    case Aviso::Tipo::Estado: return Mensaje(a.texto);
    case Aviso::Tipo::Informacion:
    case Aviso::Tipo::Simple: return mensajes::Informacion(this, kTitulo, a.texto);
    case Aviso::Tipo::Advertencia: return mensajes::Advertencia(this, kTitulo, a.texto);
    case Aviso::Tipo::Error: return mensajes::Error(this, kTitulo, a.texto);
  }
}

bool TfraCatalogoEnroll::Pregunta(const QString& texto) {
  return mensajes::Pregunta(this, kTitulo, texto) == mensajes::Si;
}

void TfraCatalogoEnroll::btnNuevoClick() {
  TfraCatalogo::btnNuevoClick();
  Mensaje(QStringLiteral("Editando nuevo registro"));
}

void TfraCatalogoEnroll::btnGuardarClick() {
  // Emptied before the save, since the save may write its own outcome there.
  Mensaje(QString());
  TfraCatalogo::btnGuardarClick();
}

// Updates the grid from the editor instead of reading the list. A key found in column 0 has its
// row replaced; an unknown one is appended, so in a list of 4 rows it becomes row 4. bEditing
// stays set until the focus is placed, which keeps the editor from being reloaded meanwhile.
void TfraCatalogoEnroll::AlGuardar(const CatalogoDB::DesenlaceGuardado& d) {
  bEditing = true;
  // The saved key's own row: after "Nuevo" with a key that exists, the focused
  // row is another one.
  QVector<FilaCatalogo> filas = modelo_->filas();
  int r = -1;
  for (int i = 0; i < filas.size() && r < 0; ++i)
    if (filas[i].value(0).toInt() == d.clave) r = i;
  if (r < 0) {
    filas.push_back(FilaGuardada(d.clave));
    r = int(filas.size()) - 1;
  } else {
    filas[r] = FilaGuardada(d.clave);
  }
  modelo_->ponFilas(std::move(filas));
  EnfocaFila(r);
  bEditing = false;
  TfraCatalogo::AlGuardar(d);
}

// Takes the row out and focuses the one that moved into its place, or the new last row. Deleting
// row 4 of 5 leaves 4 rows, and min(4, 3) focuses row 3. The editor is reloaded once, at the end,
// after bEditing is cleared.
void TfraCatalogoEnroll::AlSuprimir(const CatalogoDB::DesenlaceSupresion& d) {
  bEditing = true;
  QVector<FilaCatalogo> filas = modelo_->filas();
  int r = FilaActual();
  if (r < 0)  // the focused row is the deleted key's
    for (int i = 0; i < filas.size(); ++i)
      if (filas[i].value(0).toInt() == d.clave) r = i;
  if (r >= 0 && r < filas.size()) filas.removeAt(r);
  modelo_->ponFilas(std::move(filas));
  EnfocaFila(qMin(qMax(r, 0), Filas() - 1));
  bEditing = false;
  RefreshData();
}

void TfraCatalogoEnroll::BuscaClave() {
  Mensaje(QString());
  // Compared as text, so the box value is turned into plain digits to match the key column.
  const QString buscada = QString::number(edClave->value());
  for (int r = 0; r < Filas(); ++r) {
    if (Fila(r).value(0).toString() == buscada) {
      EnfocaFila(r);
      return;
    }
  }
  Mensaje(QStringLiteral("Registro no encontrado"));
}

}  // namespace tornix::enroll
