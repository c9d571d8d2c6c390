// The scheduler tick driven by an injected clock over a weekly schedule kept in memory.
#include "server/Programador.h"
#include "testsupport/TestSupport.h"

#include <QTest>

using namespace tornix::server;

namespace {

struct Entrada {
  int id, tipo, dia;
  QTime hora;
};

struct Inicio {
  int tipo, idPrograma;
  QDateTime minuto;
};

// Builds each day's run list from a weekly schedule, as GeneraProgramaDia and
// LeeProgramas do, and records what the tick starts.
class Semana : public Programador::Entorno {
 public:
  QVector<Entrada> entradas;
  QVector<FilaPrograma> extras;  // rows of other writers (manual runs, rows already started)
  QVector<Inicio> inicios;
  QVector<QDateTime> regeneraciones;
  bool conecta = true;
  bool genera = true;  // the database takes the day's list
  int fines = 0;

  bool ConnectDB() override { return conecta; }
  bool GeneraProgramaDia(const QDateTime& t) override {
    regeneraciones.append(t);
    return genera;
  }
  bool LeeProgramas(const QDate& dia, TablaProgramas& tabla) override {
    tabla.CreaColumnas();
    for (const FilaPrograma& f : extras) tabla.Agrega(f);
    for (const Entrada& e : entradas) {
      if (e.dia != dia.dayOfWeek()) continue;
      tabla.Agrega({e.id, e.id * 1000 + dia.day(), e.tipo, e.hora.toString(QStringLiteral("HH:mm")), 0});
    }
    return !tabla.vacia();
  }
  void FinDelPrograma() override { ++fines; }
  void Arranca(int tipo, int idPrograma, int, const QDateTime& t) override { inicios.append({tipo, idPrograma, t}); }
  void ErrorHiloPrincipal(const QString&) override {}
};

// Monday 14 December 2026.
const QDate kLunes(2026, 12, 14);

QDateTime en(const QDate& d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); }

}  // namespace

class TstProgramador : public QObject {
  Q_OBJECT

 private slots:
  void regeneraSoloAlCambiarLaHora() {
    Semana s;
    s.entradas = {{1, kLecturaRegistros, 1, QTime(9, 15)}};
    QDateTime ahora = en(kLunes, 8, 0, 20);
    Programador p(s, [&] { return ahora; });
    for (; ahora < en(kLunes, 12, 0, 30); ahora = ahora.addSecs(60)) p.TimerTimer();
    QCOMPARE(s.regeneraciones.size(), 5);  // 08 (first tick), 09, 10, 11, 12
    for (int i = 1; i < s.regeneraciones.size(); ++i) QCOMPARE(s.regeneraciones[i].time().minute(), 0);
    QCOMPARE(s.inicios.size(), 1);

    // Switching the service on regenerates at the next tick.
    p.Reinicia();
    p.TimerTimer();
    QCOMPARE(s.regeneraciones.size(), 6);
  }

  // A day's list the database refused (its disk full) is made again at the
  // next tick once it takes it, and that hour's runs start.
  void regeneraTrasUnaFalla() {
    Semana s;
    s.entradas = {{1, kLecturaRegistros, 1, QTime(8, 10)}};
    s.genera = false;
    QDateTime ahora = en(kLunes, 8, 0, 20);
    Programador p(s, [&] { return ahora; });
    for (; ahora < en(kLunes, 8, 12, 30); ahora = ahora.addSecs(60)) {
      if (ahora.time().minute() == 5) s.genera = true;
      p.TimerTimer();
    }
    QCOMPARE(s.regeneraciones.size(), 6);  // 08:00 to 08:05
    QCOMPARE(s.inicios.size(), 1);
    QCOMPARE(s.inicios[0].minuto, en(kLunes, 8, 10));
  }

  // The next tick is set just after the start of the next minute, whenever the
  // last one ran.
  void siguienteTickAlEmpezarElMinuto_data() {
    QTest::addColumn<QTime>("ahora");
    QTest::addColumn<int>("ms");
    QTest::newRow("al empezar el minuto") << QTime(12, 0, 0) << 60000 + Programador::kMargenMs;
    QTest::newRow("a la mitad") << QTime(12, 0, 30, 500) << 29500 + Programador::kMargenMs;
    QTest::newRow("al final") << QTime(12, 0, 59, 999) << 1 + Programador::kMargenMs;
    QTest::newRow("antes de medianoche") << QTime(23, 59, 58) << 2000 + Programador::kMargenMs;
  }
  void siguienteTickAlEmpezarElMinuto() {
    QFETCH(QTime, ahora);
    QFETCH(int, ms);
    Semana s;
    Programador p(s, [&] { return QDateTime(kLunes, ahora); });
    QCOMPARE(p.MsAlSiguienteMinuto(), ms);
  }

  void ordenDeLosTipos() {
    Semana s;
    const QTime t(10, 30);
    s.entradas = {{1, kLecturaRegistros, 1, t},
                  {2, kKerdo, 1, t},
                  {3, kRespaldo, 1, t},
                  {4, kSincronizacion, 1, t},
                  {5, kTestConectividad, 1, t}};
    QDateTime ahora = en(kLunes, 10, 29, 40);
    Programador p(s, [&] { return ahora; });
    p.TimerTimer();
    QVERIFY(s.inicios.isEmpty());
    ahora = ahora.addSecs(60);
    p.TimerTimer();
    QVector<int> tipos;
    for (const Inicio& i : s.inicios) tipos << i.tipo;
    QCOMPARE(tipos, (QVector<int>{kTestConectividad, kSincronizacion, kKerdo, kLecturaRegistros, kRespaldo}));
  }

  void unaCorridaEnCadaMinutoDelDia() {
    Semana s;
    for (int m = 0; m < 24 * 60; ++m) s.entradas.append({m + 1, kLecturaRegistros, 1, QTime(m / 60, m % 60)});
    QDateTime ahora = en(kLunes, 0, 0, 30);
    Programador p(s, [&] { return ahora; });
    for (int m = 0; m < 24 * 60; ++m, ahora = ahora.addSecs(60)) p.TimerTimer();
    QCOMPARE(s.inicios.size(), 24 * 60);
    for (int m = 0; m < 24 * 60; ++m) {
      QCOMPARE(s.inicios[m].idPrograma, m + 1);
      QCOMPARE(s.inicios[m].minuto, en(kLunes, m / 60, m % 60));
    }
    QCOMPARE(s.regeneraciones.size(), 24);
  }

  void medianoche() {
    Semana s;
    s.entradas = {{1, kLecturaRegistros, 1, QTime(23, 59)},  // Monday 23:59
                  {2, kLecturaRegistros, 2, QTime(0, 0)},    // Tuesday 00:00
                  {3, kLecturaRegistros, 1, QTime(0, 0)}};   // Monday 00:00: not on Tuesday
    QDateTime ahora = en(kLunes, 23, 58, 50);
    Programador p(s, [&] { return ahora; });
    for (int i = 0; i < 4; ++i, ahora = ahora.addSecs(60)) p.TimerTimer();
    QCOMPARE(s.inicios.size(), 2);
    QCOMPARE(s.inicios[0].idPrograma, 1);
    QCOMPARE(s.inicios[0].minuto, en(kLunes, 23, 59));
    QCOMPARE(s.inicios[1].idPrograma, 2);
    QCOMPARE(s.inicios[1].minuto, en(kLunes.addDays(1), 0, 0));
    QCOMPARE(s.regeneraciones.last().date(), kLunes.addDays(1));
  }

  // Ticks at the given times (seconds after 10:29:00 Monday); the runs started, as minute keys.
  void unaVezPorMinuto_data() {
    QTest::addColumn<QVector<int>>("ticks");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("a tiempo") << QVector<int>{30, 90, 150} << QStringList{"10:30", "10:31"};
    QTest::newRow("dos ticks en un minuto") << QVector<int>{30, 61, 119, 150} << QStringList{"10:30", "10:31"};
    QTest::newRow("tick atrasado") << QVector<int>{30, 59, 121} << QStringList{"10:30", "10:31"};
    QTest::newRow("dos minutos saltados") << QVector<int>{59, 181} << QStringList{"10:30", "10:31"};
    QTest::newRow("reloj hacia atras") << QVector<int>{70, 30, 75} << QStringList{"10:30"};
    // Set back half an hour and run forward again: what was started is not started again.
    QTest::newRow("media hora atras") << QVector<int>{70, 150, -1500, 90, 130, 200} << QStringList{"10:30", "10:31"};
  }
  void unaVezPorMinuto() {
    QFETCH(QVector<int>, ticks);
    QFETCH(QStringList, esperados);
    tornix::test::TestHome home;  // a clock set back is logged
    Semana s;
    s.entradas = {{1, kLecturaRegistros, 1, QTime(10, 30)}, {2, kLecturaRegistros, 1, QTime(10, 31)}};
    QDateTime ahora;
    Programador p(s, [&] { return ahora; });
    for (int t : ticks) {
      ahora = en(kLunes, 10, 29).addSecs(t);
      p.TimerTimer();
    }
    QStringList minutos;
    for (const Inicio& i : s.inicios) minutos << ClaveMinuto(i.minuto);
    QCOMPARE(minutos, esperados);
  }

  // The clock set back a day (a Tuesday that was really Monday): the next
  // minute's run of Monday starts once, and Tuesday's run already started is not
  // started again when the clock reaches it a second time.
  void relojAtrasadoUnDia() {
    tornix::test::TestHome home;
    const QDate martes = kLunes.addDays(1);
    Semana s;
    s.entradas = {{1, kLecturaRegistros, 1, QTime(10, 8)}, {2, kLecturaRegistros, 2, QTime(10, 6)}};
    QDateTime ahora = en(martes, 10, 6, 0).addMSecs(Programador::kMargenMs);
    Programador p(s, [&] { return ahora; });
    p.TimerTimer();
    ahora = ahora.addSecs(60);
    p.TimerTimer();
    QCOMPARE(s.inicios.size(), 1);

    ahora = en(kLunes, 10, 7, 45);  // the tick set by the old clock comes in the middle of a minute
    p.TimerTimer();
    QCOMPARE(s.inicios.size(), 1);
    QStringList avisos;
    for (const QString& l : home.bitacora())
      if (l.contains(QStringLiteral("|Tornix Server|El reloj del sistema se atrasó de "))) avisos << l;
    QCOMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].endsWith(
        QStringLiteral("de 15/12/2026 10:07:00 a 14/12/2026 10:07:45; las corridas siguen desde la hora nueva")));

    ahora = en(kLunes, 10, 8, 0).addMSecs(Programador::kMargenMs);
    p.TimerTimer();
    ahora = en(kLunes, 10, 8, 30);
    p.TimerTimer();
    QCOMPARE(s.inicios.size(), 2);
    QCOMPARE(s.inicios[1].idPrograma, 1);
    QCOMPARE(s.inicios[1].minuto, en(kLunes, 10, 8));

    // A whole day of ticks up to Tuesday 10:10.
    for (ahora = en(kLunes, 10, 9, 0); ahora <= en(martes, 10, 10, 0); ahora = ahora.addSecs(60)) p.TimerTimer();
    QCOMPARE(s.inicios.size(), 2);
  }

  void soloCorridasProgramadasPendientes() {
    Semana s;
    s.entradas = {{7, kLecturaRegistros, 1, QTime(10, 30)}};
    // Manual runs (programme 0) and a scheduled run already started, recorded at the
    // same minute, come first in the table.
    s.extras = {{0, 901, kLecturaRegistros, QStringLiteral("10:30"), 0},
                {0, 900, kLecturaRegistros, QStringLiteral("10:30"), 1},
                {8, 902, kLecturaRegistros, QStringLiteral("10:30"), 1}};
    QDateTime ahora = en(kLunes, 10, 30, 5);
    Programador p(s, [&] { return ahora; });
    p.TimerTimer();
    QCOMPARE(s.inicios.size(), 1);
    QCOMPARE(s.inicios[0].idPrograma, 7);

    TablaProgramas t;
    t.Agrega({5, 50, kLecturaRegistros, QStringLiteral("11:00"), 2});  // finished
    int prog = -1, dia = -1;
    QVERIFY(!t.TraeProgramaDia(prog, dia, QStringLiteral("11:00"), kLecturaRegistros));
    QCOMPARE(prog, 0);
    QCOMPARE(dia, 0);
  }

  void sinConexionNoHaceNada() {
    tornix::test::TestHome home;
    Semana s;
    s.entradas = {{1, kLecturaRegistros, 1, QTime(10, 30)}};
    s.conecta = false;
    QDateTime ahora = en(kLunes, 10, 30, 5);
    Programador p(s, [&] { return ahora; });
    p.TimerTimer();
    QVERIFY(!p.bConnectedDB);
    QVERIFY(s.regeneraciones.isEmpty());
    QVERIFY(s.inicios.isEmpty());

    // Connected once, then lost exactly at a change of hour: the program ends.
    s.conecta = true;
    p.TimerTimer();
    QCOMPARE(s.inicios.size(), 1);
    s.conecta = false;
    ahora = en(kLunes, 11, 0, 5);
    p.TimerTimer();
    QCOMPARE(s.fines, 1);
    QVERIFY(home.bitacora().last().endsWith(
        QStringLiteral("|Tornix Server|Error al conectarse con la DB (Ejecute Enlace o instale Tornix 2.5)")));
  }
};

QTEST_GUILESS_MAIN(TstProgramador)
#include "tst_programador.moc"
