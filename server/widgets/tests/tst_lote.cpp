#include "Entorno.h"
#include "shared/widgets/GridKit.h"
#include "shared/stations/TerminalesLote.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace tornix;

namespace {
// A member whose operation answers scripted codes and records the terminals it was given.
class LotePrueba : public TfrmTerminalesLote {
 public:
  LotePrueba(lote::Conjunto c, bool avisa)
      : TfrmTerminalesLote(nullptr, Config{QStringLiteral("Prueba"), QStringLiteral("btnActualizarTerminales"),
                                           QStringLiteral("Aplicar"), QStringLiteral("Prueba"), c,
                                           QStringLiteral("Aplicando..."), QStringLiteral("Leyendo..."), avisa}) {
    InitDatos();
  }
  QVector<int> codigos;       // per call
  int cancelaEnLlamada = -1;  // presses "Cancelar" during this call
  QStringList vistos;         // "estacion ip" per call
  QStringList statusDurante;  // the row's "Status" while it is handled

  int ProcesaTerminal(const QString& ip, int estacion, int& leidos, int& nuevos) override {
    const int n = int(vistos.size());
    vistos << QStringLiteral("%1 %2").arg(estacion).arg(ip);
    statusDurante << StatusDe(estacion - 1);
    if (n == cancelaEnLlamada) btnCancelar->click();
    leidos = 10 + n;
    nuevos = n;
    return codigos.value(n, 0);
  }
};

void estaciones(test::Entorno& e, int n) {
  for (int i = 1; i <= n; ++i)
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, PasswordFB) "
                                     "VALUES (%1, 'T%1', '127.0.0.%2', '')")
                          .arg(i)
                          .arg(i + 1)));
}
}  // namespace

class TstLote : public QObject {
  Q_OBJECT
 private slots:
  void codigosYTextos_data() {
    QTest::addColumn<int>("conjunto");
    QTest::addColumn<QStringList>("textos");
    // Codes 0, 3, 4, 6, -1, 7 for stations 1..6; reads 10+n, new n.
    QTest::newRow("lectura") << int(lote::Conjunto::Lectura)
                             << QStringList{
                                    "OK. Leidos: 10 Nuevos: 0",        "Sin conexión", "No hay registros por leer",
                                    "Terminal Protegida por password", "Error",        "Error"};
    QTest::newRow("escritura") << int(lote::Conjunto::Escritura)
                               << QStringList{"OK",    "Sin conexión", "Terminal Protegida por password",
                                              "Error", "Error",        "Error"};
  }
  void codigosYTextos() {
    QFETCH(int, conjunto);
    QFETCH(QStringList, textos);
    test::Entorno e;
    QVERIFY(e.ok());
    estaciones(e, 6);
    LotePrueba d(lote::Conjunto(conjunto), false);
    QCOMPARE(d.Registros(), 6);
    d.codigos = {0, 3, 4, 6, -1, 7};
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* sel = d.findChild<QCheckBox*>(QStringLiteral("cbSelTerminales"));
    QTest::mouseClick(sel, Qt::LeftButton, {}, QPoint(8, sel->height() / 2));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarTerminales")), Qt::LeftButton);
    QCOMPARE(d.vistos.size(), 6);
    QCOMPARE(d.vistos.first(), QStringLiteral("1 127.0.0.2"));
    QCOMPARE(d.statusDurante, QStringList(6, QStringLiteral("Leyendo...")));
    for (int i = 0; i < 6; ++i) QCOMPARE(d.StatusDe(i), textos[i]);
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
    QVERIFY(d.btnAccion->isEnabled());
  }

  // "Cancelar" during the second of three ticked terminals: the second finishes,
  // the third keeps its old status; an unticked row is never touched.
  void cancelarEntreTerminales() {
    test::Entorno e;
    QVERIFY(e.ok());
    estaciones(e, 4);
    LotePrueba d(lote::Conjunto::Escritura, false);
    for (int f : {0, 1, 3}) d.PonSel(f, true);
    d.Ejecuta();
    QCOMPARE(d.StatusDe(3), QStringLiteral("OK"));
    QCOMPARE(d.StatusDe(2), QString());

    d.vistos.clear();
    d.codigos = {3, 3, 3};
    d.cancelaEnLlamada = 1;
    d.Ejecuta();
    QCOMPARE(d.vistos, (QStringList{"1 127.0.0.2", "2 127.0.0.3"}));
    QCOMPARE(d.StatusDe(0), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(2), QString());
    QCOMPARE(d.StatusDe(3), QStringLiteral("OK"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso cancelado por el usuario"));
    QVERIFY(d.btnAccion->isEnabled());

    // The next run starts with the cancel request cleared.
    d.vistos.clear();
    d.cancelaEnLlamada = -1;
    d.codigos = {};
    d.Ejecuta();
    QCOMPARE(d.vistos.size(), 3);
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
  }

  void sinSeleccion_data() {
    QTest::addColumn<bool>("avisa");
    QTest::addColumn<QString>("texto");
    QTest::newRow("con aviso") << true << "Proceso concluido. No se seleccionaron terminales";
    QTest::newRow("sin aviso") << false << "Proceso concluido";
  }
  void sinSeleccion() {
    QFETCH(bool, avisa);
    QFETCH(QString, texto);
    test::Entorno e;
    QVERIFY(e.ok());
    estaciones(e, 2);
    LotePrueba d(lote::Conjunto::Escritura, avisa);
    d.Ejecuta();
    QVERIFY(d.vistos.isEmpty());
    QCOMPARE(d.pnlStatus->text(), texto);
  }

  // A click in any cell of "Sel" toggles only that record; other columns do nothing.
  void clicEnSel() {
    test::Entorno e;
    QVERIFY(e.ok());
    estaciones(e, 3);
    LotePrueba d(lote::Conjunto::Escritura, false);
    d.resize(800, 400);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTableView* t = d.gcTerminales->tabla();
    auto clic = [&](int fila, int col) {
      QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(fila, col)).center());
    };
    clic(1, 0);
    QVERIFY(!d.Sel(0) && d.Sel(1) && !d.Sel(2));
    clic(2, 3);
    QVERIFY(!d.Sel(2));
    clic(1, 0);
    QVERIFY(!d.Sel(1));
  }

  void traePassword_data() {
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<int>("clave");
    QTest::newRow("vacia") << "" << 0;
    QTest::newRow("blancos") << "   " << 0;
    QTest::newRow("cero") << "0" << 0;
    QTest::newRow("letras") << "abc" << 0;
    QTest::newRow("numero con blancos") << " 4321 " << 4321;
  }
  void traePassword() {
    QFETCH(QString, guardada);
    QFETCH(int, clave);
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, PasswordFB) VALUES (5, '%1')").arg(guardada)));
    LotePrueba d(lote::Conjunto::Escritura, false);
    QCOMPARE(d.TraePassword(5), clave);
    QCOMPARE(d.TraePassword(6), 0);
  }
};

QTEST_MAIN(TstLote)
#include "tst_lote.moc"
