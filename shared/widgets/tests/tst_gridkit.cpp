#include "shared/widgets/GridKit.h"
#include "shared/widgets/MenuResumen.h"
#include "testsupport/TestSupport.h"

#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTest>

using namespace tornix;

namespace {
// Station, department, minutes.
std::unique_ptr<QStandardItemModel> modelo() {
  auto m = std::make_unique<QStandardItemModel>(0, 3);
  m->setHorizontalHeaderLabels({QStringLiteral("Estacion"), QStringLiteral("Depto"), QStringLiteral("Minutos")});
  const QList<std::tuple<int, QString, int>> filas = {{3, QStringLiteral("Ventas"), 10},
                                                      {1, QStringLiteral("Almacén"), 5},
                                                      {2, QStringLiteral("Ventas"), 20},
                                                      {10, QStringLiteral("Almacén"), 1}};
  for (const auto& [e, d, min] : filas) {
    auto* a = new QStandardItem;
    a->setData(e, Qt::DisplayRole);
    auto* c = new QStandardItem;
    c->setData(min, Qt::DisplayRole);
    m->appendRow({a, new QStandardItem(d), c});
  }
  return m;
}
// Column widths after fitting a table to its contents.
QVector<int> Anchos(QTableView& t) {
  t.resizeColumnsToContents();
  QVector<int> r;
  for (int c = 0; c < t.model()->columnCount(); ++c) r << t.columnWidth(c);
  return r;
}

// A list of `filas` rows of one column: "x", and `largo` at the given rows.
std::unique_ptr<QStandardItemModel> lista(int filas, const QString& largo, const QVector<int>& conLargo) {
  auto m = std::make_unique<QStandardItemModel>(filas, 1);
  for (int r = 0; r < filas; ++r) m->setData(m->index(r, 0), QStringLiteral("x"));
  for (int r : conLargo) m->setData(m->index(r, 0), largo);
  return m;
}
// Shows the model's numbers in a display format ("1,250.50", "05/03/24"), as
// the list screens do; the edit role keeps the values.
class ConFormato : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& i, int role) const override {
    const QVariant v = QIdentityProxyModel::data(i, role == Qt::DisplayRole ? Qt::EditRole : role);
    if (role != Qt::DisplayRole) return v;
    if (v.typeId() == QMetaType::Double) return QLocale(QLocale::English).toString(v.toDouble(), 'f', 2);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yy"));
    return v;
  }
};

// Name, salary, hire date.
std::unique_ptr<QStandardItemModel> salarios() {
  auto m = std::make_unique<QStandardItemModel>(0, 3);
  m->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Salario"), QStringLiteral("Alta")});
  const QList<std::tuple<QString, double, QDate>> filas = {{QStringLiteral("Ana"), 800.0, QDate(2024, 3, 5)},
                                                           {QStringLiteral("Beto"), 1250.5, QDate(2023, 12, 31)},
                                                           {QStringLiteral("Carla"), 15000.0, QDate(2024, 1, 2)}};
  for (const auto& [n, s, f] : filas) {
    auto* salario = new QStandardItem;
    salario->setData(s, Qt::EditRole);
    auto* alta = new QStandardItem;
    alta->setData(f, Qt::EditRole);
    m->appendRow({new QStandardItem(n), salario, alta});
  }
  return m;
}
}  // namespace

class TstGridKit : public QObject {
  Q_OBJECT
 private slots:
  void ordenNumericoYFiltro() {
    auto m = modelo();
    GridKit g;
    g.setModel(m.get());
    // Until a header is clicked the rows keep the model's order (the query's ORDER BY).
    QCOMPARE(g.proxy()->index(0, 0).data().toInt(), 3);
    QCOMPARE(g.proxy()->index(3, 0).data().toInt(), 10);
    g.tabla()->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(g.proxy()->index(3, 0).data().toInt(), 10);  // numbers sort as numbers, not text
    g.setFiltro(1, QStringLiteral("ventas"));
    QCOMPARE(g.proxy()->rowCount(), 2);
    QCOMPARE(g.filaFuente(g.proxy()->index(0, 0)), 2);
    g.setResumen(2, GridKit::Resumen::Suma);
    QCOMPARE(g.textoResumen(2), QStringLiteral("Suma = 30"));
  }

  // Footer and group summaries and the sort read the model's values, not the
  // formatted texts ("1,250.50" does not read as a number, "31/12/23" sorts
  // after "05/03/24" as text).
  void resumenesSobreValoresConFormato() {
    auto m = salarios();
    ConFormato f;
    f.setSourceModel(m.get());
    GridKit g;
    g.setModel(&f);
    QCOMPARE(g.proxy()->index(1, 1).data().toString(), QStringLiteral("1,250.50"));
    const QList<std::pair<GridKit::Resumen, QString>> casos = {
        {GridKit::Resumen::Suma, QStringLiteral("Suma = 17050.5")},
        {GridKit::Resumen::Promedio, QStringLiteral("Promedio = 5683.5")},
        {GridKit::Resumen::Minimo, QStringLiteral("Mín = 800")},
        {GridKit::Resumen::Maximo, QStringLiteral("Máx = 15000")},
        {GridKit::Resumen::Cuenta, QStringLiteral("Cuenta = 3")},
    };
    for (const auto& [r, texto] : casos) {
      g.setResumen(1, r);
      QCOMPARE(g.textoResumen(1), texto);
    }
    g.tabla()->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(g.proxy()->index(0, 0).data().toString(), QStringLiteral("Carla"));
    g.tabla()->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(g.proxy()->index(0, 0).data().toString(), QStringLiteral("Beto"));

    g.setResumen(1, GridKit::Resumen::Suma);
    g.setFiltro(0, QStringLiteral("a"));  // the filtered rows only: Ana and Carla
    QCOMPARE(g.textoResumen(1), QStringLiteral("Suma = 15800"));
    g.setFiltro(0, {});
    m->appendRow({new QStandardItem(QStringLiteral("Dora")), new QStandardItem, new QStandardItem});
    m->item(3, 1)->setData(0.1, Qt::EditRole);
    auto* otra = new QStandardItem;
    otra->setData(0.2, Qt::EditRole);
    m->appendRow({new QStandardItem(QStringLiteral("Eva")), otra, new QStandardItem});
    QCOMPARE(g.textoResumen(1), QStringLiteral("Suma = 17050.8"));  // no binary noise
    g.agrupaPor(0);
    QCOMPARE(g.modeloAgrupado()->index(1, 1).data().toString(), QStringLiteral("Suma = 1250.5"));

  }

  // Fitting the columns gives Qt's widths when every row is measured: repeated
  // values of each kind, an empty cell, and cells whose font, check box or icon
  // set them apart from equal neighbours.
  void anchosComoLosDeQt() {
    const QDateTime t(QDate(2025, 1, 1), QTime(8, 0));
    QStandardItemModel m(0, 7);
    const QString mismo = QStringLiteral("Mismo texto");
    const QList<QVariantList> filas = {
        {QStringLiteral("a"), 5, t, QVariant(), mismo, mismo, mismo},
        {QStringLiteral("Departamento de ventas"), 123456789, t.addSecs(60), QStringLiteral("b"), mismo, mismo, mismo},
        {QStringLiteral("a"), 5, t, QVariant(), mismo, mismo, mismo},
        {QStringLiteral("ccc"), -42, t.addYears(-30), QStringLiteral("dd"), mismo, mismo, mismo},
    };
    for (const QVariantList& f : filas) {
      QList<QStandardItem*> items;
      for (const QVariant& v : f) {
        auto* i = new QStandardItem;
        i->setData(v, Qt::DisplayRole);
        items << i;
      }
      m.appendRow(items);
    }
    QFont grande;
    grande.setPointSize(grande.pointSize() * 2);
    m.item(2, 4)->setData(grande, Qt::FontRole);
    m.item(3, 5)->setCheckable(true);
    m.item(3, 5)->setCheckState(Qt::Checked);
    QPixmap icono(32, 32);
    icono.fill(Qt::red);
    m.item(1, 6)->setIcon(QIcon(icono));
    GridKit g;
    g.setModel(&m);
    g.tabla()->horizontalHeader()->setSortIndicatorShown(false);
    QTableView qt;
    qt.setModel(&m);
    qt.setItemDelegate(g.tabla()->itemDelegate());  // the same texts (dates with four-digit years)
    QCOMPARE(Anchos(*g.tabla()), Anchos(qt));
  }

  // A long list is measured over its whole length (a sample up to the header's
  // precision) and always on the rows shown; equal texts are measured once.
  void anchosDeListasLargas() {
    const QString largo = QStringLiteral("Un texto bastante más largo que los demás");
    auto solo = lista(1, largo, {0});
    QTableView referencia;
    referencia.setModel(solo.get());
    const int ancho = Anchos(referencia).value(0);

    // Rows past the first thousand hold the long text: Qt's own measure misses it.
    auto m = lista(3000, largo, QVector<int>{2400, 2401, 2402, 2403, 2404});
    QTableView qt;
    qt.setModel(m.get());
    QVERIFY(Anchos(qt).value(0) < ancho);
    GridKit g;
    g.setModel(m.get());
    g.tabla()->horizontalHeader()->setSortIndicatorShown(false);
    QCOMPARE(Anchos(*g.tabla()).value(0), ancho);

    // A sample of ten: the long text only on a row of the screen is still fitted.
    auto n = lista(3000, largo, {1503});
    GridKit h;
    h.setModel(n.get());
    h.tabla()->horizontalHeader()->setSortIndicatorShown(false);
    h.tabla()->horizontalHeader()->setResizeContentsPrecision(10);
    h.resize(300, 400);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    h.tabla()->scrollTo(h.proxy()->index(1500, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(Anchos(*h.tabla()).value(0), ancho);
  }

  // The filter edits come with the filter row and show the filters in force,
  // also those set before the row was shown and after a new model.
  void filtrosMostradosTardeYTrasNuevoModelo() {
    auto m = modelo();
    GridKit g;
    g.setModel(m.get());
    g.ocultaColumna(0, true);
    g.setFiltro(1, QStringLiteral("ventas"));
    QVERIFY(!g.findChild<QLineEdit*>(QStringLiteral("filtro1")));
    g.muestraFiltros(true);
    auto* depto = g.findChild<QLineEdit*>(QStringLiteral("filtro1"));
    QVERIFY(depto);
    QCOMPARE(depto->text(), QStringLiteral("ventas"));
    QVERIFY(g.findChild<QLineEdit*>(QStringLiteral("filtro0"))->isHidden());
    QCOMPARE(g.findChildren<QLineEdit*>().size(), 3);
    g.setModel(m.get());
    QCOMPARE(g.proxy()->rowCount(), 2);
    QCOMPARE(g.findChild<QLineEdit*>(QStringLiteral("filtro1"))->text(), QStringLiteral("ventas"));
    g.findChild<QLineEdit*>(QStringLiteral("filtro1"))->clear();
    QCOMPARE(g.proxy()->rowCount(), 4);
  }

  void agrupaConResumenPorGrupo() {
    auto m = modelo();
    GridKit g;
    g.setModel(m.get());
    g.setResumen(2, GridKit::Resumen::Suma);
    g.agrupaPor(1);
    QAbstractItemModel* a = g.modeloAgrupado();
    QCOMPARE(a->rowCount(), 2);
    QCOMPARE(a->index(0, 0).data().toString(), QStringLiteral("Depto: Almacén (2)"));
    QCOMPARE(a->index(0, 2).data().toString(), QStringLiteral("Suma = 6"));
    QCOMPARE(a->rowCount(a->index(1, 0)), 2);
    QCOMPARE(g.modeloMostrado(), a);
    m->item(0, 2)->setData(100, Qt::DisplayRole);  // edits reach the groups
    QCOMPARE(g.modeloAgrupado()->index(1, 2).data().toString(), QStringLiteral("Suma = 120"));
    // Group summaries off: the caption stays, the summaries go; back on, they return.
    g.muestraResumenGrupos(false);
    QCOMPARE(g.modeloAgrupado()->index(0, 0).data().toString(), QStringLiteral("Depto: Almacén (2)"));
    QCOMPARE(g.modeloAgrupado()->index(0, 2).data().toString(), QString());
    QCOMPARE(g.modeloAgrupado()->rowCount(g.modeloAgrupado()->index(1, 0)), 2);
    g.muestraResumenGrupos(true);
    QCOMPARE(g.modeloAgrupado()->index(1, 2).data().toString(), QStringLiteral("Suma = 120"));
    g.agrupaPor(-1);
    QCOMPARE(g.modeloMostrado(), g.proxy());
  }

  // Grouped, the columns keep the table's widths (the first one plus the
  // groups' indentation).
  void agrupadoConAnchosDeLaTabla() {
    auto m = modelo();
    GridKit g;
    g.setModel(m.get());
    g.tabla()->resizeColumnsToContents();
    g.tabla()->setColumnWidth(1, 333);
    g.agrupaPor(QVector<int>{1, 0});
    QCOMPARE(g.arbol()->columnWidth(1), 333);
    QCOMPARE(g.arbol()->columnWidth(0), g.tabla()->columnWidth(0) + 2 * g.arbol()->indentation());
  }

  // The lists' summary menu drives the grid: footer, group summaries, and the
  // open/close item that renames itself.
  void menuResumen() {
    auto m = modelo();
    GridKit g;
    g.setModel(m.get());
    g.setResumen(2, GridKit::Resumen::Suma);
    g.agrupaPor(1);
    MenuResumen menu(&g);
    QVERIFY(menu.mnuSumarioGrupo->isChecked());
    menu.mnuSumarioGrupo->trigger();
    QCOMPARE(g.modeloAgrupado()->index(0, 2).data().toString(), QString());
    menu.mnuSumarioGrupo->trigger();
    QCOMPARE(g.modeloAgrupado()->index(0, 2).data().toString(), QStringLiteral("Suma = 6"));
    menu.mnuOculltarMostrarElementos->trigger();
    QCOMPARE(menu.mnuOculltarMostrarElementos->text(), QStringLiteral("Ocultar elementos del grupo"));
    QVERIFY(g.arbol()->isExpanded(g.arbol()->model()->index(0, 0)));
    menu.mnuOculltarMostrarElementos->trigger();
    QCOMPARE(menu.mnuOculltarMostrarElementos->text(), QStringLiteral("Mostrar elementos del grupo"));
    QVERIFY(!g.arbol()->isExpanded(g.arbol()->model()->index(0, 0)));
  }

  // Two grouping levels: level 0 open keeps the departments open and their
  // station groups closed; the filtered rows come in the model's order.
  void gruposAnidadosYFilasFiltradas() {
    auto m = modelo();
    m->appendRow({new QStandardItem(QStringLiteral("3")), new QStandardItem(QStringLiteral("Ventas")),
                  new QStandardItem(QStringLiteral("7"))});
    GridKit g;
    g.setModel(m.get());
    g.agrupaPor(QVector<int>{1, 0});
    QAbstractItemModel* a = g.modeloAgrupado();
    QCOMPARE(a->rowCount(), 2);
    const QModelIndex ventas = a->index(1, 0);
    QCOMPARE(ventas.data().toString(), QStringLiteral("Depto: Ventas (3)"));
    QCOMPARE(a->rowCount(ventas), 2);  // stations 2 and 3
    const QModelIndex tres = a->index(1, 0, ventas);
    QCOMPARE(tres.data().toString(), QStringLiteral("Estacion: 3 (2)"));
    QCOMPARE(a->rowCount(tres), 2);
    g.expandeHastaNivel(0);
    QVERIFY(g.arbol()->isExpanded(ventas));
    QVERIFY(!g.arbol()->isExpanded(tres));
    g.expandeHastaNivel(10);
    QVERIFY(g.arbol()->isExpanded(tres));
    g.expandeHastaNivel(-1);
    QVERIFY(!g.arbol()->isExpanded(ventas));

    g.agrupaPor(-1);
    g.tabla()->sortByColumn(2, Qt::DescendingOrder);
    g.setFiltro(1, QStringLiteral("ventas"));
    QCOMPARE(g.filasFiltradas(), (QVector<int>{0, 2, 4}));
  }

  // The rows under a group are the model's own: they follow the sort and the
  // filter, show the model's cells and lead back to its rows.
  void filasAgrupadasSiguenAlModelo() {
    auto m = modelo();
    GridKit g;
    g.setModel(m.get());
    g.tabla()->sortByColumn(2, Qt::DescendingOrder);
    g.agrupaPor(1);
    const QAbstractItemModel* a = g.modeloAgrupado();
    QCOMPARE(a->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Minutos"));
    const QModelIndex ventas = a->index(1, 0);
    QCOMPARE(a->rowCount(ventas), 2);
    QCOMPARE(a->index(0, 2, ventas).data().toInt(), 20);
    QCOMPARE(a->index(1, 0, ventas).data().toInt(), 3);
    QCOMPARE(a->index(0, 0, ventas).parent(), ventas);
    QVERIFY(!a->hasChildren(a->index(0, 0, ventas)));
    QCOMPARE(g.filaFuente(a->index(0, 1, ventas)), 2);
    QCOMPARE(g.filaFuente(ventas), -1);
    g.setFiltro(2, QStringLiteral("1"));  // 10 and 1
    QCOMPARE(a->rowCount(), 2);
    QCOMPARE(a->rowCount(a->index(1, 0)), 1);
    QCOMPARE(a->index(0, 0, a->index(1, 0)).data().toInt(), 3);
    m->removeRows(0, 4);
    QCOMPARE(a->rowCount(), 0);
  }

  void marcasSobrevivenAlOrden() {
    auto m = modelo();
    ColumnaSel sel;
    sel.setSourceModel(m.get());
    GridKit g;
    g.setModel(&sel);
    QCOMPARE(sel.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Sel"));
    QCOMPARE(sel.index(0, 1).data().toInt(), 3);
    sel.setData(sel.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    g.tabla()->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(sel.marcados(), QVector<int>{1});
    sel.marcaTodos(true);
    QCOMPARE(sel.marcados().size(), 4);
    m->removeRow(0);
    QCOMPARE(sel.marcados().size(), 3);
  }

  void disenoGuardadoYRestaurado() {
    test::TestHome home;
    const QString ini = home.ruta(QStringLiteral("grid.ini"));
    auto m = modelo();
    {
      GridKit g;
      g.setModel(m.get());
      g.ocultaColumna(1, true);
      g.agrupaPor(QVector<int>{0, 2});
      g.guardaDiseno(ini, QStringLiteral("Estaciones"));
    }
    GridKit g;
    g.setModel(m.get());
    g.restauraDiseno(ini, QStringLiteral("Estaciones"));
    QVERIFY(g.columnaOculta(1));
    QCOMPARE(g.grupos(), (QVector<int>{0, 2}));
  }
};

QTEST_MAIN(TstGridKit)
#include "tst_gridkit.moc"
