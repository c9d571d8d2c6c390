// The sort dialogs: the order text of an answer, the columns they offer from a
// grid (shown order, hidden and field-less columns left out, positions of the
// query's fields) and a close without "Aceptar".
#include "shared/widgets/Ordenar.h"
#include "shared/widgets/OrdenarEx.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

using Filas = QVector<std::pair<int, int>>;

// Chooses (column item, direction item) in the dialog's three rows and accepts.
Orden responde(DialogoOrden& d, const Filas& filas) {
  for (int i = 0; i < filas.size(); ++i) {
    d.cbCampo[i]->setCurrentIndex(filas[i].first);
    d.cbDireccion[i]->setCurrentIndex(filas[i].second);
  }
  d.btnAceptar->click();
  return d.Respuesta().value_or(Orden{{QStringLiteral("sin respuesta"), -1, false}});
}

QVector<ColumnaOrden> cinco() {
  QVector<ColumnaOrden> c;
  for (int i = 1; i <= 5; ++i) c << ColumnaOrden{QStringLiteral("Col%1").arg(i), QStringLiteral("F%1").arg(i), i};
  return c;
}

}  // namespace

class TstOrdenar : public QObject {
  Q_OBJECT

 private slots:
  void textoDeLaRespuesta_data() {
    QTest::addColumn<Filas>("filas");
    QTest::addColumn<QString>("texto");
    // direction items: 0 blank, 1 "Ascendente", 2 "Descendente"
    QTest::newRow("3 desc, 1 asc") << Filas{{3, 2}, {1, 1}} << "3 Desc, 1";
    QTest::newRow("only the second row") << Filas{{0, 1}, {5, 1}} << "5";
    QTest::newRow("no row") << Filas{} << "";
    QTest::newRow("blank direction sorts ascending") << Filas{{2, 0}} << "2";
    QTest::newRow("three rows") << Filas{{1, 2}, {2, 2}, {4, 1}} << "1 Desc, 2 Desc, 4";
  }
  void textoDeLaRespuesta() {
    QFETCH(Filas, filas);
    QFETCH(QString, texto);
    TfrmOrdenar d;
    d.PonColumnas(cinco());
    QCOMPARE(d.cbDireccion[0]->currentText(), QStringLiteral("Ascendente"));
    QCOMPARE(d.cbCampo[0]->count(), 6);
    QCOMPARE(d.cbCampo[0]->currentText(), QString());
    QCOMPARE(TextoOrden(responde(d, filas)), texto);
  }

  // The answer carries each key's field and position, not the caption.
  void respuestaConCampo() {
    TfrmOrdenar d;
    d.PonColumnas({{QStringLiteral("Nombre"), QStringLiteral("NOMBRE"), 4},
                   {QStringLiteral("Clave"), QStringLiteral("CLAVE"), 1}});
    const Orden o = responde(d, {{1, 2}, {2, 1}});
    QCOMPARE(o, (Orden{{QStringLiteral("NOMBRE"), 4, true}, {QStringLiteral("CLAVE"), 1, false}}));
  }

  // A close without "Aceptar" answers nothing and keeps the program's last answer.
  void cerrarSinAceptar() {
    QTableView grid;
    QStandardItemModel m(0, 3);
    m.setHorizontalHeaderLabels({"A", "B", "C"});
    grid.setModel(&m);
    bool visto = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<DialogoOrden*>(QApplication::activeModalWidget());
      QVERIFY(d);
      visto = true;
      QCOMPARE(d->cbCampo[0]->count(), 4);
      d->cbCampo[0]->setCurrentIndex(2);
      d->reject();
    });
    QVERIFY(!TfrmOrdenar::Ejecuta(nullptr, &grid).has_value());
    QVERIFY(visto);

    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<DialogoOrden*>(QApplication::activeModalWidget());
      QVERIFY(d);
      d->cbCampo[0]->setCurrentIndex(3);
      d->cbDireccion[0]->setCurrentIndex(2);
      d->btnAceptar->click();
    });
    const auto o = TfrmOrdenar::Ejecuta(nullptr, &grid);
    QVERIFY(o.has_value());
    QCOMPARE(TextoOrden(*o), QStringLiteral("3 Desc"));
  }

  // Over a grid view of a query: the shown order of the columns, a hidden one
  // and a tick column left out, each position that of its field in the query.
  void columnasDeUnaVista() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY(base.ok());
    auto cx = test::conecta(base.parametros());
    QVERIFY(cx && cx->abierta());
    QSqlDatabase db = cx->db();
    // A query model, and a model over the same query's rows read whole.
    const QString sql = QStringLiteral("Select ClaveEstado, Estado, EstadoAbreviado From Estados Order By 1");
    ModeloConsulta consulta;
    consulta.setQuery(QSqlQuery(sql, db));
    QVERIFY(!consulta.lastError().isValid());
    ModeloFilasConsulta filas;
    auto leidas = LeeFilas(db, sql);
    QVERIFY(leidas);
    filas.ponFilas(std::move(*leidas));
    QAbstractItemModel* modelos[] = {&consulta, &filas};
    for (QAbstractItemModel* modelo : modelos) {
      ColumnaSel sel;
      sel.setSourceModel(modelo);
      GridKit vista;
      vista.setModel(&sel);
      QHeaderView* h = vista.tabla()->horizontalHeader();
      h->moveSection(h->visualIndex(3), 1);  // EstadoAbreviado first after the ticks
      vista.ocultaColumna(2, true);          // Estado hidden
      const QVector<ColumnaOrden> c = ColumnasOrdenables(vista.modelo(), h);
      QCOMPARE(c.size(), 2);
      QCOMPARE(c[0].campo.toUpper(), QStringLiteral("ESTADOABREVIADO"));
      QCOMPARE(c[0].columna, 3);
      QCOMPARE(c[1].campo.toUpper(), QStringLiteral("CLAVEESTADO"));
      QCOMPARE(c[1].columna, 1);

      TfrmOrdenarEx d;
      d.PonVista(&vista);
      QCOMPARE(TextoOrden(responde(d, {{1, 2}})), QStringLiteral("3 Desc"));
    }
  }
};

QTEST_MAIN(TstOrdenar)
#include "tst_ordenar.moc"
