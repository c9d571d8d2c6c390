/*
 * Exercises the batch dialogs that run one operation over the ticked terminals while the window
 * stays usable: status texts, cancelling, row selection and the lookup of a station's key. The
 * dialog tests put stations in the test database, build a dialog over them, start a run and wait
 * for its end. LotePrueba replaces the real operation: the run calls its ProcesaTerminal for one
 * terminal after another, and two semaphores let a test stop inside a call, inspect the window and
 * let the run go on. One test drives a real dialog against emulated terminals instead.
 */
#include "Entorno.h"
#include "server/widgets/Informacion.h"
#include "terminales/widgets/TerminalesLote.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/Ventanas.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/CZKEM.h"

#include <QCheckBox>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>

using namespace tornix;

namespace {
// Upper limit in milliseconds, not a fixed pause: the waits that use it return as soon as their
// condition holds.
constexpr int kEspera = 20000;

// A member whose operation answers scripted codes and records the terminals it
// was given; it can hold a call until the test lets it go.
class LotePrueba : public TfrmTerminalesLote {
 public:
  LotePrueba(lote::Conjunto c, bool avisa)
      : TfrmTerminalesLote(nullptr, Config{QStringLiteral("Prueba"), QStringLiteral("btnActualizarTerminales"),
                                           QStringLiteral("Aplicar"), QStringLiteral("Prueba"), c,
                                           QStringLiteral("Aplicando..."), QStringLiteral("Leyendo..."), avisa}) {
    // Rows can be ticked only after the terminal list has been read, so the wait is done here once
    // for every test. A timeout just warns, and the test goes on with whatever rows there are.
    InitDatos();
    if (!QTest::qWaitFor([this] { return !LeyendoTerminales(); }, kEspera)) qWarning("terminal list not read");
  }
  // Must happen in this destructor: a running ProcesaTerminal uses the mutex, list and semaphores
  // of this class, which are already destroyed when the base destructor starts.
  ~LotePrueba() override { TerminaCorrida(); }
  QVector<int> codigos;    // per call
  // Counts calls from 0, so 2 holds the third terminal; -1 matches no call. Set this and `codigos`
  // before the run starts, because ProcesaTerminal reads them without the mutex.
  int detieneEnLlamada = -1;  // this call waits for `sigue` after telling `detenida`
  // Both start at zero, so whichever side acquires first blocks until the other releases. Each
  // held call takes one release of `detenida` by the run and one of `sigue` by the test.
  QSemaphore detenida, sigue;
  QStringList Vistos() {
    QMutexLocker g(&m_);
    return vistos_;
  }
  // Also restarts the call numbering, which is the length of this list; without it the codes and
  // the held call of a second run would be counted on from the first.
  void Limpia() {
    QMutexLocker g(&m_);
    vistos_.clear();
  }
  // Waits for the run's end, as the user sees it.
  bool Espera() {
    return QTest::qWaitFor([this] { return !Corriendo(); }, kEspera);
  }

  // The call number n is the count of terminals seen before this one. It selects the code and
  // makes up the counters: with codes {3, 3} the third call has n = 2, reports 12 read and 2 new,
  // and returns 0 because the list has run out.
  int ProcesaTerminal(PasoLote& p) override {
    int n;
    {
      // The lock ends with this block, before the wait on `sigue`; a test that calls Vistos()
      // while the call is held would otherwise block and never release it.
      QMutexLocker g(&m_);
      n = int(vistos_.size());
      vistos_ << QStringLiteral("%1 %2").arg(p.estacion).arg(p.ip);
    }
    if (n == detieneEnLlamada) {
      detenida.release();
      sigue.acquire();
    }
    p.leidos = 10 + n;
    p.nuevos = n;
    return codigos.value(n, 0);
  }

 private:
  QMutex m_;
  QStringList vistos_;
};

// Station i gets address 127.0.0.(i+1), so station 1 is 127.0.0.2. A failed QVERIFY leaves only
// this helper: the test is marked as failed but its body goes on.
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
  // Qt Test runs this once before the first test, so the defaults are in place when terminalMuda
  // connects to its emulated terminals.
  void initTestCase() { CZKEM::TiemposPorOmision(500, 1000, 1000, 3000); }

  void codigosYTextos_data() {
    QTest::addColumn<int>("conjunto");
    QTest::addColumn<QStringList>("textos");
    // Codes 0, 3, 4, 6, -1, 7 for stations 1..6; reads 10+n, new n.
    QTest::newRow("lectura") << int(lote::Conjunto::Lectura)
                             << QStringList{
                                    "OK. Leidos: 10 Nuevos: 0",        "Sin conexión", "No hay registros por leer",
                                    "Terminal Protegida por password", "Error",        "Error"};
    // The same codes read differently here: 4 is the refused key, which is 6 in the reading set,
    // and 6 is a plain error. An OK carries no counters.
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
    // Holds the third call, that is row 2, station 3, address 127.0.0.4.
    d.detieneEnLlamada = 2;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* sel = d.findChild<QCheckBox*>(QStringLiteral("cbSelTerminales"));
    // Clicks near the left edge, on the box itself: a check box ignores clicks beyond its text,
    // where the centre of a wide one may lie.
    QTest::mouseClick(sel, Qt::LeftButton, {}, QPoint(8, sel->height() / 2));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarTerminales")), Qt::LeftButton);
    // While the third terminal is handled: the rows before it show their results,
    // it shows the progress text, the action waits for the end.
    QVERIFY(d.detenida.tryAcquire(1, kEspera));
    // Polled, because the held call and the window's update run independently: `detenida` may be
    // signalled before the row shows its text.
    QTRY_COMPARE_WITH_TIMEOUT(d.StatusDe(2), QStringLiteral("Leyendo..."), kEspera);
    QCOMPARE(d.StatusDe(1), textos[1]);
    QCOMPARE(d.StatusDe(3), QString());
    if (conjunto == int(lote::Conjunto::Lectura))
      QCOMPARE(d.pnlStatus->text(), QStringLiteral("Leyendo de 127.0.0.4..."));
    QVERIFY(!d.btnAccion->isEnabled());
    d.reject();  // a run keeps the dialog open
    QVERIFY(d.isVisible());
    d.sigue.release();
    QVERIFY(d.Espera());
    QCOMPARE(d.Vistos().size(), 6);
    QCOMPARE(d.Vistos().first(), QStringLiteral("1 127.0.0.2"));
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
    // Row 2 stays unticked, so the second and third calls of the run belong to rows 1 and 3.
    for (int f : {0, 1, 3}) d.PonSel(f, true);
    d.Ejecuta();
    QVERIFY(d.Espera());
    // No codes are set yet, so each call returns 0. The OK left on row 3 is the old status that
    // the cancelled run below must keep.
    QCOMPARE(d.StatusDe(3), QStringLiteral("OK"));
    QCOMPARE(d.StatusDe(2), QString());

    d.Limpia();
    d.codigos = {3, 3, 3};
    d.detieneEnLlamada = 1;
    d.Ejecuta();
    QVERIFY(d.detenida.tryAcquire(1, kEspera));
    // Cancel is pressed before the held call is released; the other way round, the run could reach
    // the third terminal before seeing the request.
    d.btnCancelar->click();
    d.sigue.release();
    QVERIFY(d.Espera());
    QCOMPARE(d.Vistos(), (QStringList{"1 127.0.0.2", "2 127.0.0.3"}));
    QCOMPARE(d.StatusDe(0), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(2), QString());
    QCOMPARE(d.StatusDe(3), QStringLiteral("OK"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso cancelado por el usuario"));
    QVERIFY(d.btnAccion->isEnabled());

    // The next run starts with the cancel request cleared.
    d.Limpia();
    d.detieneEnLlamada = -1;
    d.codigos = {};
    d.Ejecuta();
    QVERIFY(d.Espera());
    QCOMPARE(d.Vistos().size(), 3);
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
  }

  // A real member over a terminal that never answers and one that answers
  // slowly: the window's loop keeps answering, the mute row says why it failed
  // in words, the other row gets its data.
  void terminalMuda() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::TerminalEmulada muda(1, zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    test::TerminalEmulada lenta(2, test::TerminalEmulada::unidad(zk::Generacion::TFT, 0, QStringLiteral("S2"),
                                                                  QStringLiteral("M2")));
    for (auto* t : {&muda, &lenta}) QVERIFY2(t->ok(), qPrintable(t->error()));
    // Row 0 is the mute terminal because of this long delay; row 1 answers, only slowly.
    muda->ponRetardo(60000);
    lenta->ponRetardo(40);
    QVERIFY(e.estacion(1, muda.ip));
    QVERIFY(e.estacion(2, lenta.ip));
    TfrmInformacion d;
    QVERIFY(test::esperaTerminales(d));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.PonSel(0, true);
    d.PonSel(1, true);
    // Created once the window is on screen, so the pauses of opening it are not measured.
    test::PausaEventos pausa;
    test::clic(&d, "btnRefresh");
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Leyendo información..."));
    QTRY_COMPARE_WITH_TIMEOUT(d.StatusDe(0), QStringLiteral("Conectando..."), kEspera);  // the row waited for
    // The panel holds one text at a time, so the failure has to be awaited before the closing text
    // replaces it.
    QTRY_COMPARE_WITH_TIMEOUT(d.pnlStatus->text(),
                              QStringLiteral("No se pudo establecer la conexión con la terminal %1: la terminal no "
                                             "contesta en esa dirección (Código de Error: -7)")
                                  .arg(muda.ip),
                              kEspera);
    QTRY_COMPARE_WITH_TIMEOUT(d.pnlStatus->text(), QStringLiteral("Proceso concluido"), kEspera);
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QCOMPARE(d.StatusDe(0), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK"));
    QCOMPARE(d.Celda(1, QStringLiteral("Serial")), QStringLiteral("S2"));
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
    QVERIFY(d.Espera());
    // An empty list proves the operation was not called at all; the flag changes only the closing
    // text.
    QVERIFY(d.Vistos().isEmpty());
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
      // visualRect gives viewport coordinates, and an item view takes its mouse events there, so
      // the click goes to the viewport and not to the table.
      QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(fila, col)).center());
    };
    clic(1, 0);
    QVERIFY(!d.Sel(0) && d.Sel(1) && !d.Sel(2));
    clic(2, 3);
    QVERIFY(!d.Sel(2));
    // A second click on the same cell unticks it again.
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
    // Surrounding blanks are dropped before the conversion; text that is no number counts as 0,
    // the same as no key.
    QTest::newRow("numero con blancos") << " 4321 " << 4321;
  }
  void traePassword() {
    QFETCH(QString, guardada);
    QFETCH(int, clave);
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, PasswordFB) VALUES (5, '%1')").arg(guardada)));
    QCOMPARE(lote::TraePassword(e.c->db(), 5, QStringLiteral("Prueba")), clave);
    // Station 6 has no row, which gives 0 as well, so callers cannot tell it from a station
    // without key.
    QCOMPARE(lote::TraePassword(e.c->db(), 6, QStringLiteral("Prueba")), 0);
  }
};

QTEST_MAIN(TstLote)
#include "tst_lote.moc"
