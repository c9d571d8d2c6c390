// Terminal runs on their worker thread against emulated terminals: results and
// progress in order, the owner's event loop free while a terminal never answers,
// cancel between terminals, tasks, failure texts in words.
#include "terminales/TrabajoTerminales.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace tornix;
using test::TerminalEmulada;

namespace {

constexpr int kEspera = 20000;

// Connects, reports its serial as progress and returns it as the value; a
// refused connection returns the client's code.
ResultadoPaso leeSerial(PasoTerminal& p) {
  SesionTerminal s;
  if (s.Conecta(p.Terminal().ip, 0) != SesionTerminal::Resultado::Conectada)
    return {s.CodigoError(), 0, 0, TextoFallaTerminal(QStringLiteral("No se pudo conectar"), s.CodigoError())};
  QString serial;
  s->GetSerialNumber(1, serial);
  p.Avance(QStringLiteral("Serial ") + serial);
  return {0, 0, 0, {}, serial};
}

}  // namespace

class TstTrabajoTerminales : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CZKEM::TiemposPorOmision(400, 1000, 1000, 3000); }

  // Three terminals, the second never answers: every result comes back in
  // order, and the owner's loop keeps answering while the worker waits.
  void corridaConTerminalMuda() {
    TerminalEmulada a(1, TerminalEmulada::unidad(zk::Generacion::TFT, 0, QStringLiteral("S1"), QStringLiteral("M")));
    TerminalEmulada muda(2, zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    TerminalEmulada c(3, TerminalEmulada::unidad(zk::Generacion::BW, 0, QStringLiteral("S3"), QStringLiteral("M")));
    for (auto* t : {&a, &muda, &c}) QVERIFY2(t->ok(), qPrintable(t->error()));
    muda->ponRetardo(60000);  // answers nothing in time

    TrabajoTerminales trabajo(QStringLiteral("Prueba"));
    QStringList eventos;
    connect(&trabajo, &TrabajoTerminales::Inicia, this, [&](int i) { eventos << QStringLiteral("inicia %1").arg(i); });
    connect(&trabajo, &TrabajoTerminales::Avance, this,
            [&](int i, const QString& t) { eventos << QStringLiteral("%1 %2").arg(i).arg(t); });
    QVector<ResultadoPaso> resultados(3);
    connect(&trabajo, &TrabajoTerminales::Terminado, this, [&](int i, const ResultadoPaso& r) {
      resultados[i] = r;
      eventos << QStringLiteral("fin %1").arg(i);
    });
    QSignalSpy concluido(&trabajo, &TrabajoTerminales::Concluido);

    test::PausaEventos pausa;
    QVERIFY(trabajo.Ejecuta({{1, a.ip, 0}, {2, muda.ip, 1}, {3, c.ip, 2}}, leeSerial));
    QVERIFY(trabajo.Corriendo());
    QVERIFY(!trabajo.Ejecuta({{1, a.ip, 0}}, leeSerial));  // one run at a time
    QTRY_VERIFY_WITH_TIMEOUT(!trabajo.Corriendo(), kEspera);
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));

    QCOMPARE(eventos, (QStringList{"inicia 0", "0 Serial S1", "fin 0", "inicia 1", "fin 1", "inicia 2",
                                   "2 Serial S3", "fin 2"}));
    QCOMPARE(resultados[0].valor.toString(), QStringLiteral("S1"));
    QCOMPARE(resultados[1].codigo, int(CZKEM::ErrSinConexion));
    QCOMPARE(resultados[1].texto,
             QStringLiteral("No se pudo conectar: la terminal no contesta en esa dirección (Código de Error: -7)"));
    QCOMPARE(resultados[2].valor.toString(), QStringLiteral("S3"));
    QCOMPARE(concluido.size(), 1);
    QCOMPARE(concluido[0][0].toBool(), false);
  }

  // "Cancelar" while the second of three terminals is handled: it ends, the
  // third is never started; the cancel test may also follow the start.
  void cancelaEntreTerminales_data() {
    QTest::addColumn<bool>("trasInicio");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("antes del inicio") << false << QStringList{"inicia 0", "fin 0", "inicia 1", "fin 1"};
    QTest::newRow("tras el inicio") << true << QStringList{"inicia 0", "fin 0", "inicia 1", "fin 1", "inicia 2"};
  }
  void cancelaEntreTerminales() {
    QFETCH(bool, trasInicio);
    QFETCH(QStringList, esperados);
    TrabajoTerminales trabajo(QStringLiteral("Prueba"));
    QSemaphore enSegundo, sigue;
    QStringList eventos;
    connect(&trabajo, &TrabajoTerminales::Inicia, this, [&](int i) { eventos << QStringLiteral("inicia %1").arg(i); });
    connect(&trabajo, &TrabajoTerminales::Terminado, this,
            [&](int i, const ResultadoPaso&) { eventos << QStringLiteral("fin %1").arg(i); });
    QSignalSpy concluido(&trabajo, &TrabajoTerminales::Concluido);
    std::atomic<int> vistos{0};
    QVERIFY(trabajo.Ejecuta(
        {{1, {}, 0}, {2, {}, 1}, {3, {}, 2}},
        [&](PasoTerminal& p) {
          ++vistos;
          if (p.Indice() == 1) {
            enSegundo.release();
            sigue.acquire();
          }
          return ResultadoPaso{};
        },
        {trasInicio}));
    QVERIFY(enSegundo.tryAcquire(1, kEspera));
    trabajo.Cancela();
    sigue.release();
    QTRY_COMPARE_WITH_TIMEOUT(concluido.size(), 1, kEspera);
    QCOMPARE(concluido[0][0].toBool(), true);
    QCOMPARE(vistos.load(), 2);
    QCOMPARE(eventos, esperados);

    // The next run starts with the cancel cleared.
    QVERIFY(trabajo.Ejecuta({{1, {}, 0}}, [](PasoTerminal&) { return ResultadoPaso{7}; }));
    QTRY_COMPARE_WITH_TIMEOUT(concluido.size(), 2, kEspera);
    QCOMPARE(concluido[1][0].toBool(), false);
  }

  // A flood of progress texts reaches the owner merged, the last one of each
  // terminal always among them.
  void avancesFundidos() {
    TrabajoTerminales trabajo(QStringLiteral("Prueba"));
    QStringList vistos;
    connect(&trabajo, &TrabajoTerminales::Avance, this,
            [&](int i, const QString& t) { vistos << QStringLiteral("%1:%2").arg(i).arg(t); });
    QVERIFY(trabajo.Ejecuta({{1, {}, 0}, {2, {}, 1}}, [](PasoTerminal& p) {
      for (int n = 1; n <= 20000; ++n) p.Avance(QString::number(n));
      return ResultadoPaso{};
    }));
    QTRY_VERIFY_WITH_TIMEOUT(!trabajo.Corriendo(), kEspera);
    QVERIFY(vistos.size() < 40000);
    QVERIFY(vistos.contains(QStringLiteral("0:20000")));
    QCOMPARE(vistos.last(), QStringLiteral("1:20000"));
  }

  // A task's value reaches its context on the owner's thread, not when the
  // context is gone; objects made on the worker stay there until the thread ends.
  void tareasYObjetosDelHilo() {
    QThread* hiloTarea = nullptr;
    QThread* hiloFin = nullptr;
    bool liberado = false;
    {
      TrabajoTerminales trabajo(QStringLiteral("Prueba"));
      QObject contexto;
      int valor = 0;
      QVERIFY(trabajo.Tarea(
          [&](PasoTerminal&) {
            hiloTarea = QThread::currentThread();
            return 41;
          },
          &contexto,
          [&](int v) {
            QCOMPARE(QThread::currentThread(), thread());
            valor = v + 1;
          }));
      QTRY_VERIFY_WITH_TIMEOUT(!trabajo.Corriendo(), kEspera);
      QCOMPARE(valor, 42);
      QVERIFY(hiloTarea != thread());

      // A context freed before the value arrives is not called.
      bool llamado = false;
      auto* breve = new QObject;
      QSemaphore sigue;
      QVERIFY(trabajo.Tarea(
          [&](PasoTerminal&) {
            sigue.acquire();
            return 1;
          },
          breve, [&](int) { llamado = true; }));
      delete breve;
      sigue.release();
      QTRY_VERIFY_WITH_TIMEOUT(!trabajo.Corriendo(), kEspera);
      QVERIFY(!llamado);

      bool enHilo = false;
      trabajo.EnHilo([&] { enHilo = trabajo.EnEsteHilo(); });
      QVERIFY(enHilo);
      trabajo.AlTerminarHilo([&] {
        hiloFin = QThread::currentThread();
        liberado = true;
      });
    }
    QVERIFY(liberado);
    QCOMPARE(hiloFin, hiloTarea);
  }

  void causas_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("causa");
    QTest::newRow("sin respuesta") << -7 << "la terminal no contesta en esa dirección";
    QTest::newRow("clave") << -6 << "la terminal rechazó la clave de comunicación";
    QTest::newRow("enlace perdido") << -2 << "la terminal dejó de contestar o se cortó la conexión";
    QTest::newRow("rechazo") << -3 << "la terminal rechazó la operación";
    QTest::newRow("desconocido") << -99 << "error no identificado de la terminal";
  }
  void causas() {
    QFETCH(int, codigo);
    QFETCH(QString, causa);
    QCOMPARE(CausaFallaTerminal(codigo), causa);
    QCOMPARE(TextoFallaTerminal(QStringLiteral("Error al leer"), codigo),
             QStringLiteral("Error al leer: %1 (Código de Error: %2)").arg(causa).arg(codigo));
  }
};

QTEST_GUILESS_MAIN(TstTrabajoTerminales)
#include "tst_trabajo_terminales.moc"
