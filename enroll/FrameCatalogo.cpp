#include "FrameCatalogo.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/stations/TerminalesLote.h"
#include "shared/Tools.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");
}

TfraCatalogoEnroll::TfraCatalogoEnroll(QWidget* owner, const DefCatalogo& def, const Textos& textos)
    : QWidget(owner), conexion_(def.tabla), def_(def), textos_(textos) {
  auto* raiz = new QHBoxLayout(this);
  auto* izquierda = new QVBoxLayout;
  editor = new QFormLayout;
  edClave = new QSpinBox;
  edClave->setObjectName(QStringLiteral("ed") + textos.clave);
  edClave->setRange(-1, 999999999);
  edClave->installEventFilter(this);
  lblClave = new QLabel;
  lblClave->setObjectName(QStringLiteral("lbl") + textos.clave);
  auto* filaClave = new QHBoxLayout;
  filaClave->addWidget(edClave);
  filaClave->addWidget(lblClave, 1);
  editor->addRow(QStringLiteral("Clave"), filaClave);
  edDescripcion = new QLineEdit;
  edDescripcion->setObjectName(textos.descripcion);
  if (textos.largoDescripcion > 0) edDescripcion->setMaxLength(textos.largoDescripcion);
  editor->addRow(textos.etiquetaDescripcion, edDescripcion);
  izquierda->addLayout(editor);
  botones = new QHBoxLayout;
  btnNuevo = new QPushButton(QStringLiteral("Nuevo"));
  btnNuevo->setObjectName(QStringLiteral("btnNuevo"));
  btnGuardar = new QPushButton(QStringLiteral("Guardar"));
  btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
  btnSuprimir = new QPushButton(QStringLiteral("Suprimir"));
  btnSuprimir->setObjectName(QStringLiteral("btnSuprimir"));
  botones->addWidget(btnNuevo);
  botones->addWidget(btnGuardar);
  botones->addWidget(btnSuprimir);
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

  connect(btnNuevo, &QPushButton::clicked, this, &TfraCatalogoEnroll::btnNuevoClick);
  connect(btnGuardar, &QPushButton::clicked, this, &TfraCatalogoEnroll::btnGuardarClick);
  connect(btnSuprimir, &QPushButton::clicked, this, &TfraCatalogoEnroll::btnSuprimirClick);
  edClave->setValue(0);
}

TfraCatalogoEnroll::~TfraCatalogoEnroll() = default;

bool TfraCatalogoEnroll::ConnectDB() { return ConectaDB(conexion_, def_.contexto, this); }

bool TfraCatalogoEnroll::OpenData() {
  const Resultado<QVector<FilaCatalogo>> lista = db().Lista();
  QVector<ModeloLista<FilaCatalogo>::Columna> columnas;
  for (int c = 0; c < def_.titulos.size(); ++c)
    columnas.push_back({def_.titulos[c], [c](const FilaCatalogo& f) {
                          const QVariant v = f.value(c);
                          if (v.metaType().id() == QMetaType::QDateTime)
                            return QVariant(v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
                          return v;
                        }});
  auto* viejo = modelo_;
  modelo_ = new ModeloLista<FilaCatalogo>(columnas, this);
  modelo_->ponFilas(lista ? *lista : QVector<FilaCatalogo>{});
  grid->setModel(modelo_);
  delete viejo;
  conectaSeleccion();
  grid->tabla()->resizeColumnsToContents();
  if (!lista) return false;
  if (Filas() > 0) EnfocaFila(0);
  RefreshData();
  return true;
}

void TfraCatalogoEnroll::conectaSeleccion() {
  connect(grid->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!bEditing) RefreshData();
  });
}

int TfraCatalogoEnroll::Filas() const { return modelo_ ? modelo_->rowCount() : 0; }
const FilaCatalogo& TfraCatalogoEnroll::Fila(int r) const { return modelo_->fila(r); }
int TfraCatalogoEnroll::FilaActual() const { return grid->filaActual(); }

void TfraCatalogoEnroll::EnfocaFila(int r) {
  if (!modelo_ || r < 0 || r >= Filas()) return;
  grid->tabla()->setCurrentIndex(grid->proxy()->mapFromSource(modelo_->index(r, 0)));
}

void TfraCatalogoEnroll::RefreshData() {
  if (Filas() == 0) return;
  const int r = qMax(0, FilaActual());
  const FilaCatalogo& f = Fila(r);
  edClave->setValue(f.value(0).toInt());
  lblClave->setText(f.value(0).toString());
  edDescripcion->setText(f.value(1).toString());
  CargaFila(f);
}

int TfraCatalogoEnroll::Max() { return db().Max(); }

void TfraCatalogoEnroll::Nuevo() {
  edClave->setValue(Max());
  lblClave->clear();
  edDescripcion->clear();
  AlNuevo();
}

int TfraCatalogoEnroll::ClaveEditor() const { return CatalogoDB::ClaveEditor(lblClave->text(), edClave->value()); }

QVariantList TfraCatalogoEnroll::Valores() { return {edDescripcion->text()}; }

QString TfraCatalogoEnroll::Descripcion() const { return edDescripcion->text(); }

void TfraCatalogoEnroll::Mensaje(const QString& texto) {
  if (pnlMensaje) pnlMensaje->setText(texto);
}

void TfraCatalogoEnroll::btnNuevoClick() {
  Nuevo();
  Mensaje(QStringLiteral("Editando nuevo registro"));
}

void TfraCatalogoEnroll::btnGuardarClick() {
  const int clave = ClaveEditor();
  Mensaje(QString());
  using G = CatalogoDB::Guardado;
  const G g = db().Guarda(
      clave, Descripcion(), [this] { return Valores(); }, [this] { return Valida(); });
  switch (g) {
    case G::PideNuevo: mensajes::Informacion(this, kTitulo, textos_.pideNuevo); return;
    case G::FaltaDescripcion: mensajes::Informacion(this, kTitulo, textos_.faltaDescripcion); return;
    case G::Invalido: return;
    case G::FallaActualizar: mensajes::Error(this, kTitulo, textos_.errModificar); return;
    case G::FallaInsertar: mensajes::Error(this, kTitulo, textos_.errAnadir); return;
    case G::Actualizado:
    case G::Insertado: break;
  }
  bEditing = true;
  // The saved key's own row: after "Nuevo" with a key that exists, the focused
  // row is another one.
  QVector<FilaCatalogo> filas = modelo_->filas();
  int r = -1;
  for (int i = 0; i < filas.size() && r < 0; ++i)
    if (filas[i].value(0).toInt() == clave) r = i;
  if (r < 0) {
    filas.push_back(FilaGuardada(clave));
    r = int(filas.size()) - 1;
  } else {
    filas[r] = FilaGuardada(clave);
  }
  modelo_->ponFilas(std::move(filas));
  EnfocaFila(r);
  bEditing = false;
  lblClave->setText(QString::number(clave));
  Mensaje(QStringLiteral("Se actualizarón los datos"));
}

void TfraCatalogoEnroll::btnSuprimirClick() {
  const int clave = ClaveEditor();
  using S = CatalogoDB::Supresion;
  const S s = db().Suprime(clave, [this] {
    return mensajes::Pregunta(this, kTitulo, QStringLiteral("¿Desea suprimir este registro de la DB?")) == mensajes::Si;
  });
  switch (s) {
    case S::PideClave: mensajes::Informacion(this, kTitulo, textos_.pideClaveSuprimir); return;
    case S::NoExiste: mensajes::Informacion(this, kTitulo, textos_.noExiste); return;
    case S::Cancelada: return;
    case S::Falla: mensajes::Error(this, kTitulo, textos_.errSuprimir); return;
    case S::Suprimido: break;
  }
  bEditing = true;
  QVector<FilaCatalogo> filas = modelo_->filas();
  int r = FilaActual();
  if (r < 0)  // the focused row is the deleted key's
    for (int i = 0; i < filas.size(); ++i)
      if (filas[i].value(0).toInt() == clave) r = i;
  if (r >= 0 && r < filas.size()) filas.removeAt(r);
  modelo_->ponFilas(std::move(filas));
  EnfocaFila(qMin(qMax(r, 0), Filas() - 1));
  bEditing = false;
  Mensaje(textos_.suprimido);
  RefreshData();
}

void TfraCatalogoEnroll::BuscaClave() {
  Mensaje(QString());
  const QString buscada = QString::number(edClave->value());
  for (int r = 0; r < Filas(); ++r) {
    if (Fila(r).value(0).toString() == buscada) {
      EnfocaFila(r);
      return;
    }
  }
  Mensaje(QStringLiteral("Registro no encontrado"));
}

bool TfraCatalogoEnroll::eventFilter(QObject* o, QEvent* e) {
  if (o == edClave && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      BuscaClave();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace tornix::enroll
