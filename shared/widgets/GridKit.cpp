#include "GridKit.h"

#include "ExportaGrid.h"
#include "Idioma.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace tornix {

// ---------------------------------------------------------------- ColumnaSel

ColumnaSel::ColumnaSel(QObject* parent) : QIdentityProxyModel(parent) {}

void ColumnaSel::setSourceModel(QAbstractItemModel* m) {
  if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
  QIdentityProxyModel::setSourceModel(m);
  marcas_.fill(false, m ? m->rowCount() : 0);
  if (!m) return;
  connect(m, &QAbstractItemModel::modelReset, this, [this] { marcas_.fill(false, sourceModel()->rowCount()); });
  connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& p, int a, int b) {
    if (!p.isValid()) marcas_.insert(a, b - a + 1, false);
  });
  connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& p, int a, int b) {
    if (!p.isValid()) marcas_.remove(a, b - a + 1);
  });
}

int ColumnaSel::columnCount(const QModelIndex& parent) const {
  return sourceModel() && !parent.isValid() ? sourceModel()->columnCount() + 1 : 0;
}

QModelIndex ColumnaSel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex ColumnaSel::mapToSource(const QModelIndex& proxy) const {
  if (!proxy.isValid() || proxy.column() == 0 || !sourceModel()) return {};
  return sourceModel()->index(proxy.row(), proxy.column() - 1);
}

QModelIndex ColumnaSel::mapFromSource(const QModelIndex& source) const {
  if (!source.isValid()) return {};
  return index(source.row(), source.column() + 1);
}

QVariant ColumnaSel::data(const QModelIndex& i, int role) const {
  if (i.isValid() && i.column() == 0) {
    if (role == Qt::CheckStateRole) return marcado(i.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  return QIdentityProxyModel::data(i, role);
}

bool ColumnaSel::setData(const QModelIndex& i, const QVariant& v, int role) {
  if (i.isValid() && i.column() == 0 && role == Qt::CheckStateRole) {
    marca(i.row(), v.toInt() == Qt::Checked);
    return true;
  }
  return QIdentityProxyModel::setData(i, v, role);
}

Qt::ItemFlags ColumnaSel::flags(const QModelIndex& i) const {
  if (i.isValid() && i.column() == 0) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  return QIdentityProxyModel::flags(i);
}

QVariant ColumnaSel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal) {
    if (section == 0) return role == Qt::DisplayRole ? QVariant(QStringLiteral("Sel")) : QVariant();
    return sourceModel() ? sourceModel()->headerData(section - 1, o, role) : QVariant();
  }
  return QIdentityProxyModel::headerData(section, o, role);
}

bool ColumnaSel::marcado(int fila) const { return fila >= 0 && fila < marcas_.size() && marcas_[fila]; }

void ColumnaSel::marca(int fila, bool si) {
  if (fila < 0 || fila >= marcas_.size() || marcas_[fila] == si) return;
  marcas_[fila] = si;
  const QModelIndex i = index(fila, 0);
  emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ColumnaSel::marcaTodos(bool si) {
  marcas_.fill(si);
  if (!marcas_.isEmpty()) emit dataChanged(index(0, 0), index(int(marcas_.size()) - 1, 0), {Qt::CheckStateRole});
}

QVector<int> ColumnaSel::marcados() const {
  QVector<int> r;
  for (int i = 0; i < marcas_.size(); ++i)
    if (marcas_[i]) r << i;
  return r;
}

// ------------------------------------------------------------ FiltroColumnas

void FiltroColumnas::setFiltro(int columna, const QString& texto) {
  if (texto.isEmpty()) {
    filtros_.remove(columna);
  } else {
    filtros_[columna] = texto;
  }
  invalidateFilter();
}

void FiltroColumnas::limpiaFiltros() {
  filtros_.clear();
  invalidateFilter();
}

bool FiltroColumnas::filterAcceptsRow(int row, const QModelIndex& parent) const {
  for (auto it = filtros_.cbegin(); it != filtros_.cend(); ++it) {
    const QString v = sourceModel()->index(row, it.key(), parent).data(Qt::DisplayRole).toString();
    if (!v.contains(it.value(), Qt::CaseInsensitive)) return false;
  }
  return true;
}

// Rows sort by the model's values (a formatted number or date sorts as the
// number or date), by the shown text where the model has no edit value.
bool FiltroColumnas::lessThan(const QModelIndex& a, const QModelIndex& b) const {
  const auto valor = [this](const QModelIndex& i) {
    const QVariant v = i.data(Qt::EditRole);
    return v.isValid() ? v : i.data(sortRole());
  };
  const QVariant x = valor(a);
  const QVariant y = valor(b);
  if (x.typeId() == y.typeId()) {
    const auto c = QVariant::compare(x, y);
    if (c != QPartialOrdering::Unordered) return c == QPartialOrdering::Less;
  }
  return QString::localeAwareCompare(x.toString(), y.toString()) < 0;
}

namespace {

// The number a cell holds: its edit value (the model's own, whatever the
// column's display format), else its shown text read as a plain number.
bool ValorNumerico(const QModelIndex& i, double& x) {
  QVariant v = i.data(Qt::EditRole);
  if (!v.isValid()) v = i.data(Qt::DisplayRole);
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float: x = v.toDouble(); return true;
    case QMetaType::QString: {
      bool ok = false;
      x = QLocale::c().toDouble(v.toString().trimmed(), &ok);
      return ok;
    }
    default: return false;
  }
}

// A summary value with at most four decimals and no trailing zeros, so that
// binary fractions do not show their rounding noise.
QString TextoResumen(double x) {
  QString t = QLocale::c().toString(x, 'f', 4);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

}  // namespace

// --------------------------------------------------------------- ArbolGrupos

// The grouped tree: a group row holds its text and summaries; the rows under the
// innermost groups are the model's own, read from it when shown, so grouping
// copies no cell. Node 0 is the root. An index's internal id names its parent
// node in the high bits and, in the low ones, where the parent's rows start in
// a count over the whole tree: Qt hashes an index as row * 16 + column + id and
// picks a bucket by the low bits, so every row of the tree hashes apart (the
// tree view keeps a persistent index per row it lays out).
class ArbolGrupos : public QAbstractItemModel {
 public:
  struct Nodo {
    int padre = -1;
    int fila = 0;              // row under the parent
    QStringList textos;        // column 0: the group's text; then the summaries
    QVector<int> grupos;       // child groups
    QVector<int> filasFuente;  // rows of the model (innermost groups)
    quintptr inicio = 0;       // where its rows start in the count over the tree
  };

  using QAbstractItemModel::QAbstractItemModel;

  void empieza(const QAbstractItemModel* fuente, const QStringList& cabeceras) {
    beginResetModel();
    fuente_ = fuente;
    cabeceras_ = cabeceras;
    nodos_.clear();
    nodos_.push_back(Nodo{});
  }
  int agregaGrupo(int padre, QStringList textos) {
    const int n = int(nodos_.size());
    nodos_.push_back(Nodo{padre, int(nodos_[padre].grupos.size()), std::move(textos), {}, {}, 0});
    nodos_[padre].grupos.push_back(n);
    return n;
  }
  void ponFilas(int nodo, QVector<int> filas) { nodos_[nodo].filasFuente = std::move(filas); }
  void termina() {
    quintptr inicio = 0;
    for (int n = 0; n < int(nodos_.size()); ++n) {
      nodos_[n].inicio = inicio;
      inicio += quintptr(hijos(n));
    }
    endResetModel();
  }
  void vacia() {
    empieza(nullptr, {});
    termina();
  }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    const int p = nodoDe(parent);
    if (p < 0 || row < 0 || column < 0 || column >= columnCount() || row >= hijos(p)) return {};
    return createIndex(row, column, id(p));
  }
  QModelIndex parent(const QModelIndex& i) const override {
    if (!i.isValid() || nodo(i) == 0) return {};
    const Nodo& p = nodos_[nodo(i)];
    return createIndex(p.fila, 0, id(p.padre));
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    const int p = nodoDe(parent);
    return p < 0 ? 0 : hijos(p);
  }
  int columnCount(const QModelIndex& = {}) const override { return int(cabeceras_.size()); }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    const Nodo& p = nodos_[nodo(i)];
    if (!p.grupos.isEmpty()) {
      if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
      return nodos_[p.grupos[i.row()]].textos.value(i.column());
    }
    const int f = p.filasFuente[i.row()];
    if (role == Qt::UserRole + 1) return i.column() == 0 ? QVariant(f) : QVariant();
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !fuente_ || f >= fuente_->rowCount()) return {};
    return fuente_->index(f, i.column()).data(Qt::DisplayRole);
  }
  QVariant headerData(int seccion, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) return cabeceras_.value(seccion);
    return QAbstractItemModel::headerData(seccion, o, role);
  }
  // The model's rows never hold children: the tree view then keeps no
  // persistent index per row when it expands everything.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    if (!i.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return nodos_[nodo(i)].grupos.isEmpty() ? f | Qt::ItemNeverHasChildren : f;
  }

 private:
  static_assert(sizeof(quintptr) >= 8);
  quintptr id(int padre) const { return (quintptr(padre) << 40) | (nodos_[padre].inicio << 4); }
  static int nodo(const QModelIndex& i) { return int(i.internalId() >> 40); }
  int hijos(int n) const { return int(nodos_[n].grupos.size() + nodos_[n].filasFuente.size()); }
  // The group node an index stands for (root for an invalid one); -1 for a row.
  int nodoDe(const QModelIndex& i) const {
    if (!i.isValid()) return nodos_.empty() ? -1 : 0;
    if (i.column() != 0) return -1;
    const Nodo& p = nodos_[nodo(i)];
    return p.grupos.isEmpty() ? -1 : p.grupos[i.row()];
  }

  const QAbstractItemModel* fuente_ = nullptr;
  QStringList cabeceras_;
  std::vector<Nodo> nodos_{Nodo{}};
};

// ----------------------------------------------------------------- TablaGrid

namespace {

// A cell's shown value as a key: equal keys are shown as equal text.
struct ValorCelda {
  int tipo = 0;  // 0 none, 1 text, 2 whole number, 3 date and time (n, UTC offset in desvio), 4 date
  qint64 n = 0;
  int desvio = 0;
  QString texto;
  bool operator==(const ValorCelda& o) const {
    return tipo == o.tipo && n == o.n && desvio == o.desvio && texto == o.texto;
  }
};

struct HashValorCelda {
  size_t operator()(const ValorCelda& v) const { return qHash(v.texto, size_t(v.n) * 31 + size_t(v.tipo)); }
};

// The key of a shown value; false for kinds whose text is not told apart here.
bool Clave(const QVariant& v, ValorCelda& k) {
  if (!v.isValid()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: k = {1, 0, 0, v.toString()}; return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: k = {2, v.toLongLong(), 0, {}}; return true;
    case QMetaType::QDateTime: {
      const QDateTime t = v.toDateTime();
      if (t.isValid()) {
        k = {3, t.toMSecsSinceEpoch(), t.offsetFromUtc(), {}};
      } else {
        k = {3, std::numeric_limits<qint64>::min(), 0, {}};
      }
      return true;
    }
    case QMetaType::QDate: k = {4, v.toDate().toJulianDay(), 0, {}}; return true;
    default: return false;
  }
}

}  // namespace

// The grids' cells: dates with four-digit years (the locale's short format has two).
class DelegadoGrid : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& v, const QLocale& l) const override {
    switch (v.typeId()) {
      case QMetaType::QDate: return l.toString(v.toDate(), kFormatoFecha);
      case QMetaType::QDateTime: return l.toString(v.toDateTime(), kFormatoFechaHora);
      default: return QStyledItemDelegate::displayText(v, l);
    }
  }
};

// The table of the grid. Fitting a column to its contents measures the rows on
// screen (for a hidden table, the rows its viewport would show first) and, when
// the list holds more rows than the header's resizeContentsPrecision, rows
// spread evenly over the whole list up to that many in all (Qt measures the
// rows that follow the screen: the first thousand of a long list); with fewer
// rows, every row. Cells of the plain delegate that show the same value, with no
// font, decoration, check box or size of their own, are measured once.
class TablaGrid : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  int sizeHintForColumn(int column) const override {
    QAbstractItemModel* m = model();
    if (!m) return -1;
    ensurePolished();
    const QHeaderView* v = verticalHeader();
    const int filas = v->count();
    const int precision = horizontalHeader()->resizeContentsPrecision();
    QVector<int> visuales;  // visual rows to measure
    if (precision < 0 || (precision > 0 && filas <= precision)) {
      visuales.resize(filas);
      for (int r = 0; r < filas; ++r) visuales[r] = r;
    } else {
      const int arriba = std::max(0, v->visualIndexAt(0));
      int abajo = v->visualIndexAt(viewport()->height());
      if (abajo < 0) abajo = filas - 1;
      for (int r = arriba; r <= abajo; ++r) visuales << r;
      const int resto = precision - int(visuales.size());
      for (int k = 0; k < resto; ++k) {
        const int r = int(qint64(k) * filas / resto);
        if (r < arriba || r > abajo) visuales << r;
      }
    }

    QStyleOptionViewItem opcion;
    initViewItemOption(&opcion);
    std::unordered_map<ValorCelda, int, HashValorCelda> medidos;
    const QModelIndex raiz = rootIndex();
    int ancho = 0;
    for (int visual : visuales) {
      const int fila = v->logicalIndex(visual);
      if (v->isSectionHidden(fila)) continue;
      const QModelIndex i = m->index(fila, column, raiz);
      QAbstractItemDelegate* d = itemDelegateForIndex(i);
      if (!d) continue;
      if (QWidget* editor = indexWidget(i))
        ancho = qBound(editor->minimumWidth(), std::max(ancho, editor->sizeHint().width()), editor->maximumWidth());
      ValorCelda clave;
      const bool simple = typeid(*d) == typeid(DelegadoGrid) && !i.data(Qt::DecorationRole).isValid() &&
                          !i.data(Qt::CheckStateRole).isValid() && !i.data(Qt::FontRole).isValid() &&
                          !i.data(Qt::SizeHintRole).isValid() && Clave(i.data(Qt::DisplayRole), clave);
      if (!simple) {
        ancho = std::max(ancho, d->sizeHint(opcion, i).width());
        continue;
      }
      auto [it, nuevo] = medidos.try_emplace(std::move(clave), 0);
      if (nuevo) {
        it->second = d->sizeHint(opcion, i).width();
        ancho = std::max(ancho, it->second);
      }
    }
    return showGrid() ? ancho + 1 : ancho;
  }
};

// ------------------------------------------------------------------- GridKit

GridKit::GridKit(QWidget* parent)
    : QWidget(parent),
      proxy_(new FiltroColumnas(this)),
      agrupado_(new ArbolGrupos(this)),
      pila_(new QStackedWidget(this)),
      tabla_(new TablaGrid),
      arbol_(new QTreeView),
      filtros_(new QWidget(this)),
      filtrosLayout_(new QHBoxLayout(filtros_)),
      pie_(new QWidget(this)),
      pieLayout_(new QHBoxLayout(pie_)) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  filtrosLayout_->setContentsMargins(0, 0, 0, 0);
  pieLayout_->setContentsMargins(0, 0, 0, 0);
  v->addWidget(filtros_);
  v->addWidget(pila_, 1);
  v->addWidget(pie_);
  filtros_->hide();
  pie_->hide();
  pila_->addWidget(tabla_);
  pila_->addWidget(arbol_);
  tabla_->setObjectName(QStringLiteral("tabla"));
  arbol_->setObjectName(QStringLiteral("arbol"));
  tabla_->setModel(proxy_);
  // Rows keep the model's order until a header is clicked (Qt's default sort
  // indicator would show every list reversed on its first column).
  tabla_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  tabla_->setSortingEnabled(true);
  tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla_->horizontalHeader()->setSectionsMovable(true);
  tabla_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  tabla_->verticalHeader()->setDefaultSectionSize(22);
  arbol_->setModel(agrupado_);
  tabla_->setItemDelegate(new DelegadoGrid(tabla_));
  arbol_->setItemDelegate(new DelegadoGrid(arbol_));
  arbol_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(tabla_->horizontalHeader(), &QWidget::customContextMenuRequested, this, &GridKit::menuColumnas);
  connect(tabla_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    const int f = filaFuente(i);
    if (f >= 0) emit filaDobleClic(f);
  });
  connect(arbol_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    const QModelIndex c = i.siblingAtColumn(0);
    const QVariant f = c.data(Qt::UserRole + 1);
    if (f.isValid()) emit filaDobleClic(f.toInt());
  });
  connect(proxy_, &QAbstractItemModel::modelReset, this, [this] { reconstruye(); });
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] { reconstruye(); });
  connect(proxy_, &QAbstractItemModel::rowsInserted, this, [this] { reconstruye(); });
  connect(proxy_, &QAbstractItemModel::rowsRemoved, this, [this] { reconstruye(); });
  connect(proxy_, &QAbstractItemModel::dataChanged, this, [this] { reconstruye(); });
}

void GridKit::setModel(QAbstractItemModel* modelo) {
  fuente_ = modelo;
  proxy_->setSourceModel(modelo);
  qDeleteAll(editsFiltro_);
  editsFiltro_.clear();
  if (!filtros_->isHidden()) muestraFiltros(true);
  reconstruye();
}

int GridKit::filaFuente(const QModelIndex& vista) const {
  if (!vista.isValid()) return -1;
  if (vista.model() == proxy_) return proxy_->mapToSource(vista).row();
  if (vista.model() == agrupado_) {
    const QVariant f = vista.siblingAtColumn(0).data(Qt::UserRole + 1);
    return f.isValid() ? f.toInt() : -1;
  }
  return -1;
}

int GridKit::filaActual() const {
  return grupos_.isEmpty() ? filaFuente(tabla_->currentIndex()) : filaFuente(arbol_->currentIndex());
}

void GridKit::setResumen(int columna, Resumen r) {
  if (r == Resumen::Ninguno) {
    resumenes_.remove(columna);
  } else {
    resumenes_[columna] = r;
  }
  reconstruye();
}

void GridKit::muestraPie(bool si) {
  pie_->setVisible(si);
  actualizaPie();
}

QString GridKit::resume(int columna, const QVector<int>& filas) const {
  const Resumen r = resumenes_.value(columna, Resumen::Ninguno);
  if (r == Resumen::Ninguno) return {};
  if (r == Resumen::Cuenta) return QStringLiteral("Cuenta = %1").arg(filas.size());
  double suma = 0, minimo = 0, maximo = 0;
  int n = 0;
  for (int f : filas) {
    double x = 0;
    if (!ValorNumerico(proxy_->index(f, columna), x)) continue;
    if (n == 0 || x < minimo) minimo = x;
    if (n == 0 || x > maximo) maximo = x;
    suma += x;
    ++n;
  }
  switch (r) {
    case Resumen::Suma: return QStringLiteral("Suma = ") + TextoResumen(suma);
    case Resumen::Promedio: return QStringLiteral("Promedio = ") + TextoResumen(n ? suma / n : 0.0);
    case Resumen::Minimo: return QStringLiteral("Mín = ") + TextoResumen(minimo);
    case Resumen::Maximo: return QStringLiteral("Máx = ") + TextoResumen(maximo);
    default: return {};
  }
}

void GridKit::muestraResumenGrupos(bool si) {
  if (si == resumenGrupos_) return;
  resumenGrupos_ = si;
  if (!grupos_.isEmpty()) reconstruye();
}

QString GridKit::textoResumen(int columna) const {
  QVector<int> filas(proxy_->rowCount());
  for (int i = 0; i < filas.size(); ++i) filas[i] = i;
  return resume(columna, filas);
}

void GridKit::actualizaPie() {
  if (!pie_->isVisible()) return;
  qDeleteAll(etiquetasPie_);
  etiquetasPie_.clear();
  const int columnas = proxy_->columnCount();
  for (int c = 0; c < columnas; ++c) {
    if (tabla_->isColumnHidden(c)) continue;
    auto* l = new QLabel(textoResumen(c), pie_);
    l->setObjectName(QStringLiteral("pie%1").arg(c));
    pieLayout_->addWidget(l, tabla_->columnWidth(c));
    etiquetasPie_ << l;
  }
}

void GridKit::agrupaPor(int columna) { agrupaPor(columna < 0 ? QVector<int>() : QVector<int>{columna}); }

void GridKit::agrupaPor(const QVector<int>& columnas) {
  grupos_.clear();
  for (int c : columnas)
    if (fuente_ && c >= 0 && c < fuente_->columnCount() && !grupos_.contains(c)) grupos_ << c;
  reconstruye();
}

void GridKit::agregaGrupo(int columna) { agrupaPor(QVector<int>(grupos_) << columna); }

void GridKit::expandeGrupos(bool si) {
  if (si) {
    arbol_->expandAll();
  } else {
    arbol_->collapseAll();
  }
}

void GridKit::expandeHastaNivel(int nivel) {
  arbol_->setUpdatesEnabled(false);
  arbol_->expandAll();
  // Group rows hold children; a group at depth d is closed when d > nivel.
  std::function<void(const QModelIndex&, int)> recorre = [&](const QModelIndex& padre, int d) {
    for (int r = agrupado_->rowCount(padre) - 1; r >= 0; --r) {
      const QModelIndex i = agrupado_->index(r, 0, padre);
      if (!agrupado_->hasChildren(i)) continue;
      recorre(i, d + 1);
      if (d > nivel) arbol_->collapse(i);
    }
  };
  recorre(QModelIndex(), 0);
  arbol_->setUpdatesEnabled(true);
}

QVector<int> GridKit::filasFiltradas() const {
  QVector<int> r;
  r.reserve(proxy_->rowCount());
  for (int i = 0; i < proxy_->rowCount(); ++i) r << proxy_->mapToSource(proxy_->index(i, 0)).row();
  std::sort(r.begin(), r.end());
  return r;
}

// One grouping level under node `nodo`: a group per shown text of the level's
// column, in text order, with its summaries; the rows themselves below the
// innermost level, in the shown order. Rows are gathered by value first (a
// number or a date is turned to text once per value, not per row).
void GridKit::agrupa(int nodo, const QVector<int>& filas, int nivel, const QStringList& cabeceras) {
  if (nivel >= grupos_.size()) {
    QVector<int> fuente(filas.size());
    for (qsizetype i = 0; i < filas.size(); ++i) fuente[i] = proxy_->mapToSource(proxy_->index(filas[i], 0)).row();
    agrupado_->ponFilas(nodo, std::move(fuente));
    return;
  }
  const int columna = grupos_[nivel];
  std::unordered_map<ValorCelda, int, HashValorCelda> porValor;
  std::vector<std::pair<QVariant, QVector<int>>> valores;  // a value of each key and its rows
  for (int f : filas) {
    QVariant v = proxy_->index(f, columna).data();
    ValorCelda k;
    if (!Clave(v, k)) k = {1, 0, 0, v.toString()};
    auto [it, nuevo] = porValor.try_emplace(std::move(k), int(valores.size()));
    if (nuevo) valores.emplace_back(std::move(v), QVector<int>());
    valores[size_t(it->second)].second << f;
  }
  std::map<QString, QVector<int>> grupos;
  for (auto& [valor, suyas] : valores) {
    QVector<int>& g = grupos[valor.toString()];
    if (g.isEmpty()) {
      g = std::move(suyas);
    } else {  // other values shown as the same text: one group, rows in shown order
      g << suyas;
      std::sort(g.begin(), g.end());
    }
  }
  // Group rows hold their caption and, up to the last summarised column, the summaries.
  int ultima = 0;
  if (resumenGrupos_)
    for (auto it = resumenes_.cbegin(); it != resumenes_.cend(); ++it)
      if (it.key() < proxy_->columnCount()) ultima = std::max(ultima, it.key());
  for (const auto& [valor, suyas] : grupos) {
    QStringList textos;
    textos.reserve(ultima + 1);
    textos << QStringLiteral("%1: %2 (%3)").arg(cabeceras.value(columna), valor).arg(suyas.size());
    for (int c = 1; c <= ultima; ++c) textos << resume(c, suyas);
    agrupa(agrupado_->agregaGrupo(nodo, std::move(textos)), suyas, nivel + 1, cabeceras);
  }
}

// Rebuilds the grouped tree from the sorted, filtered rows; the footer follows.
void GridKit::reconstruye() {
  if (grupos_.isEmpty()) {
    if (agrupado_->rowCount() > 0) agrupado_->vacia();
    pila_->setCurrentWidget(tabla_);
    actualizaPie();
    return;
  }
  const int columnas = proxy_->columnCount();
  QStringList cabeceras;
  for (int c = 0; c < columnas; ++c) cabeceras << proxy_->headerData(c, Qt::Horizontal).toString();
  agrupado_->empieza(proxy_->sourceModel(), cabeceras);
  QVector<int> filas(proxy_->rowCount());
  for (int r = 0; r < filas.size(); ++r) filas[r] = r;
  agrupa(0, filas, 0, cabeceras);
  agrupado_->termina();
  // The tree shows the columns as the table has them (fitted or sized by the
  // user); the first also holds the groups' indentation.
  for (int c = 0; c < columnas; ++c) {
    arbol_->setColumnHidden(c, tabla_->isColumnHidden(c));
    arbol_->setColumnWidth(c, tabla_->columnWidth(c) + (c == 0 ? arbol_->indentation() * int(grupos_.size()) : 0));
  }
  arbol_->expandAll();
  pila_->setCurrentWidget(arbol_);
  actualizaPie();
}

void GridKit::setFiltro(int columna, const QString& texto) {
  if (columna >= 0 && columna < editsFiltro_.size()) {
    editsFiltro_[columna]->setText(texto);
  } else {
    proxy_->setFiltro(columna, texto);
  }
}

// The filter edits, one per column, are made when the filter row is first
// shown; each shows the filter in force on its column.
void GridKit::muestraFiltros(bool si) {
  const int columnas = si && editsFiltro_.isEmpty() && fuente_ ? fuente_->columnCount() : 0;
  for (int c = 0; c < columnas; ++c) {
    auto* e = new QLineEdit(proxy_->filtro(c), filtros_);
    e->setObjectName(QStringLiteral("filtro%1").arg(c));
    e->setPlaceholderText(fuente_->headerData(c, Qt::Horizontal).toString());
    if (tabla_->isColumnHidden(c)) e->hide();
    connect(e, &QLineEdit::textChanged, this, [this, c](const QString& t) { proxy_->setFiltro(c, t); });
    filtrosLayout_->addWidget(e);
    editsFiltro_ << e;
  }
  filtros_->setVisible(si);
}

void GridKit::ocultaColumna(int columna, bool oculta) {
  tabla_->setColumnHidden(columna, oculta);
  arbol_->setColumnHidden(columna, oculta);
  if (columna < editsFiltro_.size()) editsFiltro_[columna]->setVisible(!oculta);
  actualizaPie();
}

bool GridKit::columnaOculta(int columna) const { return tabla_->isColumnHidden(columna); }

void GridKit::menuColumnas(const QPoint& p) {
  QMenu menu(this);
  for (int c = 0; c < proxy_->columnCount(); ++c) {
    QAction* a = menu.addAction(proxy_->headerData(c, Qt::Horizontal).toString());
    a->setCheckable(true);
    a->setChecked(!columnaOculta(c));
    connect(a, &QAction::toggled, this, [this, c](bool visible) { ocultaColumna(c, !visible); });
  }
  menu.addSeparator();
  const int columna = tabla_->horizontalHeader()->logicalIndexAt(p);
  if (columna >= 0 && !grupos_.contains(columna))
    menu.addAction(QStringLiteral("Agrupar por esta columna"), this, [this, columna] { agregaGrupo(columna); });
  if (!grupos_.isEmpty()) menu.addAction(QStringLiteral("Desagrupar"), this, [this] { agrupaPor(-1); });
  menu.addAction(filtros_->isVisible() ? QStringLiteral("Ocultar filtros") : QStringLiteral("Mostrar filtros"), this,
                 [this] { muestraFiltros(!filtros_->isVisible()); });
  menu.exec(tabla_->horizontalHeader()->mapToGlobal(p));
}

void GridKit::guardaDiseno(const QString& archivoIni, const QString& clave) const {
  QSettings ini(archivoIni, QSettings::IniFormat);
  ini.beginGroup(clave);
  ini.setValue(QStringLiteral("encabezado"), tabla_->horizontalHeader()->saveState());
  ini.setValue(QStringLiteral("grupo"), agrupadoPor());
  QStringList grupos;
  for (int c : grupos_) grupos << QString::number(c);
  ini.setValue(QStringLiteral("grupos"), grupos.join(QLatin1Char(',')));
  ini.endGroup();
}

void GridKit::restauraDiseno(const QString& archivoIni, const QString& clave) {
  QSettings ini(archivoIni, QSettings::IniFormat);
  ini.beginGroup(clave);
  const QByteArray estado = ini.value(QStringLiteral("encabezado")).toByteArray();
  if (!estado.isEmpty()) tabla_->horizontalHeader()->restoreState(estado);
  QVector<int> grupos;
  if (ini.contains(QStringLiteral("grupos"))) {
    for (const QString& c : ini.value(QStringLiteral("grupos")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
      grupos << c.toInt();
  } else if (const int grupo = ini.value(QStringLiteral("grupo"), -1).toInt(); grupo >= 0) {
    grupos << grupo;
  }
  ini.endGroup();
  for (int c = 0; c < proxy_->columnCount(); ++c) arbol_->setColumnHidden(c, tabla_->isColumnHidden(c));
  agrupaPor(grupos);
}

QAbstractItemModel* GridKit::modeloAgrupado() const { return agrupado_; }

const QAbstractItemModel* GridKit::modeloMostrado() const {
  return grupos_.isEmpty() ? static_cast<const QAbstractItemModel*>(proxy_) : agrupado_;
}

void GridKit::exportaHTML(const QString& t) { ExportaHTML(modeloMostrado(), t, this); }
void GridKit::exportaXML(const QString& t) { ExportaXML(modeloMostrado(), t, this); }
void GridKit::exportaTXT(const QString& t) { ExportaTXT(modeloMostrado(), t, this); }
void GridKit::exportaExcel(const QString& t) { ExportaExcel(modeloMostrado(), t, this); }

}  // namespace tornix
