// Punches written while other workstations work on the same employees, on the
// private server with connections of their own standing for the workstations:
// a reading while another one keeps changing the employees' days stores every
// punch; a transaction held open makes the reading give up within the bound on
// lock waits (also while the server stops), and the next run stores what it
// left; a single punch is tried again after a conflict and bounded likewise.
#include "AyudaBD.h"
#include "ReservaTablas.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "server/EscritorChecadas.h"
#include "server/Servidor.h"
#include "server/ThreadRegistros.h"
#include "shared/Conflicto.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TerminalEmulada.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

using namespace tornix;
using namespace tornix::server;
using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2026, 3, 2);
const QStringList kHoras{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                         QStringLiteral("17:05")};
const QString kGuardadaTrasEsperar = QStringLiteral("Checada guardada tras esperar a otra estación de trabajo");
const QString kOcupados = QStringLiteral("Otra estación de trabajo tiene ocupados los registros");

// Another workstation: its own connection, and one transaction of it held open.
struct OtraEstacion {
  std::unique_ptr<Conexion> c;
  explicit OtraEstacion(const ParametrosDB& p) : c(test::conecta(p)) {}
  // Begins a transaction that changes every day row of the employee and keeps it open.
  bool retiene(int empleado) {
    if (!c || !c->db().transaction()) return false;
    QSqlQuery q(c->db());
    return q.exec(QStringLiteral("UPDATE Asistencia SET MinutosTrabajados = MinutosTrabajados "
                                 "WHERE ClaveEmpleado = %1")
                      .arg(empleado));
  }
  void suelta() { c->db().rollback(); }
};

// Whether a connection other than the monitor's runs the punch call now, asked
// again in fresh transactions until `ms` passed.
bool llamadaEnCurso(const ParametrosDB& p, int ms) {
  auto monitor = test::conecta(p);
  QDeadlineTimer fin(ms);
  while (monitor && !fin.hasExpired()) {
    QSqlDatabase db = monitor->db();
    db.transaction();
    QSqlQuery q(db);
    const bool hay = q.exec(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                           "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                           "MON$SQL_TEXT CONTAINING 'P_R_ASISTENCIA'")) &&
                     q.next() && q.value(0).toInt() > 0;
    q.finish();
    db.commit();
    if (hay) return true;
  }
  return false;
}

}  // namespace

class TstConflictos : public QObject {
  Q_OBJECT

  std::unique_ptr<test::ServidorFirebird> fb;
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<FixtureEmpresa> f;

  int lineasBitacora(const QString& texto) const {
    int n = 0;
    for (const QString& l : home->bitacora())
      if (l.contains(texto)) ++n;
    return n;
  }
  QString bitacora() const { return home->bitacora().join(QLatin1Char('\n')); }

  // Employees 1..n with their days generated from kLunes.
  bool empleados(int n) {
    for (int e = 1; e <= n; ++e)
      if (!f->agregaEmpleado(e, kLunes) ||
          f->valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 45)"), {e}).toInt() != 45)
        return false;
    return true;
  }

  // The week's punches of employees 1..n, in the order a terminal logs them.
  static QVector<Checada> semana(int n) {
    QVector<Checada> v;
    for (int d = 0; d < 5; ++d)
      for (const QString& h : kHoras)
        for (int e = 1; e <= n; ++e) v.append({e, FixtureEmpresa::en(kLunes.addDays(d), h).addSecs(e), 0, 1, 0});
    return v;
  }

 private slots:
  void initTestCase() {
    fb = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
  }
  void init() {
    home = std::make_unique<test::TestHome>();
    f = std::make_unique<FixtureEmpresa>(fb.get());
    QVERIFY2(f->ok(), qPrintable(f->error()));
    home->escribeTornixIni(f->parametros());
    QSettings ini(home->ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Registros/NumDias"), 7);
  }
  void cleanup() {
    db::FijaLimiteEsperaMs(0);
    f.reset();
    home.reset();
  }
  void cleanupTestCase() { fb.reset(); }

  // The server's writer stores a reading while another workstation changes the
  // same employees' days one after another, each change committed at once (as
  // a reprocess does): the punches its changes refused are written again after
  // the group's commit, and every punch is stored once.
  void lecturaMientrasOtraEstacionReprocesa() {
    constexpr int kEmpleados = 10;
    QVERIFY2(empleados(kEmpleados), qPrintable(f->error()));
    const QVector<Checada> lista = semana(kEmpleados);
    QVector<int> dias;
    {
      QSqlQuery q(f->db());
      QVERIFY(q.exec(QStringLiteral("SELECT NumAsistencia FROM Asistencia WHERE Entrada >= '2026-03-02' AND "
                                    "Entrada < '2026-03-07' ORDER BY ClaveEmpleado, Entrada")));
      while (q.next()) dias << q.value(0).toInt();
    }
    QCOMPARE(int(dias.size()), kEmpleados * 5);

    const qint64 trasConflicto = ChecadasTrasConflicto();
    std::atomic<bool> fin{false};
    std::atomic<int> cambios{0};
    std::thread otra([&] {
      auto c = test::conecta(f->parametros());
      while (c && !fin)
        for (int k = 0; k < dias.size() && !fin; ++k)
          if (ejecutaEnTransaccion(c->db(),
                                   QStringLiteral("UPDATE Asistencia SET MinutosTrabajados = MinutosTrabajados "
                                                  "WHERE NumAsistencia = ?"),
                                   {dias[k]}))
            ++cambios;
    });
    const bool empezo = QTest::qWaitFor([&] { return cambios.load() >= 20; }, 30000);
    QStringList fallas;
    std::optional<bool> r;
    if (empezo) {
      EscritorChecadas escritor;
      r = escritor.Escribe(lista, OrigenChecada{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("IP"), 1},
                           [&](const Checada& c, const QString& e) { fallas << QString::number(c.ID) + ": " + e; });
    }
    fin = true;
    otra.join();
    QVERIFY(empezo);
    QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QLatin1Char('\n'))));
    QCOMPARE(r, std::optional<bool>(true));
    QCOMPARE(f->cuenta(QStringLiteral("TSChecadas")), int(lista.size()));
    QCOMPARE(f->cuenta(QStringLiteral("Checadas")), int(lista.size()));
    QCOMPARE(f->valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT ID, Fecha FROM TSChecadas GROUP BY ID, Fecha)"))
                 .toInt(),
             int(lista.size()));
    // The other workstation's changes did refuse punches, stored when tried again.
    QVERIFY(ChecadasTrasConflicto() > trasConflicto);
    QVERIFY(cambios > 20);
  }

  // Another workstation holds employee 2's days in a transaction it keeps open.
  // A scheduled reading gives up once a call waited the bound: what it wrote
  // before is stored, every punch left fails with the Spanish reason, the run
  // ends with errors. Stopping the server while a reading waits so ends too,
  // with its rows closed. Once the transaction ends, the next run stores them.
  void bloqueoRetenidoSeRindeEnElLimite() {
    constexpr int kEmpleados = 3;
    QVERIFY2(empleados(kEmpleados), qPrintable(f->error()));
    db::FijaLimiteEsperaMs(1000);
    // Employee 1's week first, then employee 2's and 3's.
    test::TerminalEmulada terminal(1, zk::EstadoTerminal::nuevo(zk::Generacion::TFT), false);
    QVERIFY2(terminal.ok(), qPrintable(terminal.error()));
    terminal->modifica([](zk::EstadoTerminal& e) {
      e.generaUsuarios(kEmpleados);
      for (int id = 1; id <= kEmpleados; ++id)
        for (int d = 0; d < 5; ++d)
          for (const QString& h : kHoras)
            e.asistencia.push_back(e.checada(QString::number(id), 1, 0, FixtureEmpresa::en(kLunes.addDays(d), h)));
    });
    const int total = kEmpleados * 5 * kHoras.size();
    QVERIFY(f->ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES "
                                      "(1, ?, 'EMU0000001', '')"),
                       {terminal.ip})
                .isEmpty());
    QVERIFY(f->ejecuta(QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia) "
                                      "VALUES (1, 1, 2, 5)"))
                .isEmpty());
    const QDateTime ahora(kLunes.addDays(4), QTime(18, 0));
    // One scheduled run of the reading, from its pending day row; `durante` runs
    // once the run started. The run's process row, its day row's status.
    const auto corrida = [&](int dia, const std::function<void(NucleoServidor&)>& durante) -> QPair<int, int> {
      if (!f->ejecuta(QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, "
                                     "Fecha) VALUES (?, 1, 2, 0, ?)"),
                      {dia, ahora})
               .isEmpty())
        return {-1, -1};
      {
        NucleoServidor nucleo;
        nucleo.relojHilos = [ahora] { return ahora; };
        // A server is first reached off this thread: asked again until it answered.
        if (!QTest::qWaitFor([&] { return nucleo.ConnectDB(); }, 30000)) return {-1, -1};
        nucleo.Arranca(kLecturaRegistros, 1, dia, ahora);
        if (durante) durante(nucleo);
        if (!QTest::qWaitFor([&] { return nucleo.Procesos == 0; }, 60000)) return {-2, -2};
      }
      return {f->valor(QStringLiteral("SELECT Status FROM TSProcesos WHERE ID_ProgramaDia = ?"), {dia}).toInt(),
              f->valor(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = ?"), {dia}).toInt()};
    };

    OtraEstacion otra(f->parametros());
    QVERIFY(otra.retiene(2));
    const EsperasVencidas antes = EsperasVencidasChecadas();
    const QPair<int, int> primera = corrida(1, {});
    const EsperasVencidas vencidas = EsperasVencidasChecadas();
    const int esperaron = lineasBitacora(QStringLiteral(" s). Detalle: "));
    const int ocupados = lineasBitacora(kOcupados);
    const int conEspera = lineasBitacora(db::TextoEsperaMedida(vencidas.ultimaMs));
    const int guardadas = f->cuenta(QStringLiteral("TSChecadas"));
    const int deOtros = f->valor(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID <> 1")).toInt();
    // The second run is stopped while its call waits: the stop ends within the bound.
    bool detenido = false, esperaba = false;
    const QPair<int, int> detenida = corrida(2, [&](NucleoServidor& n) {
      esperaba = llamadaEnCurso(f->parametros(), 30000);
      detenido = n.Detiene(30000);
    });
    otra.suelta();
    QCOMPARE(primera, qMakePair(int(kConErrores), int(kTerminadoConErrores)));
    QCOMPARE(guardadas, 20);  // employee 1's, written before
    QCOMPARE(deOtros, 0);
    // One call waited, for the bound; the reading gave up on it.
    QCOMPARE(vencidas.veces, antes.veces + 1);
    QVERIFY2(vencidas.ultimaMs >= 950 && vencidas.ultimaMs < 2050, qPrintable(QString::number(vencidas.ultimaMs)));
    // Its log line carries the engine's text as detail; it and every one after
    // it tell how long that call waited.
    QCOMPARE(esperaron, 1);
    QCOMPARE(conEspera, ocupados);
    QVERIFY2(ocupados == total - 20, qPrintable(bitacora()));
    QVERIFY(bitacora().contains(QStringLiteral("|ID:2|")));
    QVERIFY(esperaba);
    QVERIFY(detenido);
    QCOMPARE(detenida, qMakePair(int(kConErrores), int(kTerminadoConErrores)));

    QCOMPARE(corrida(3, {}), qMakePair(int(kOk), int(kTerminado)));
    QCOMPARE(f->cuenta(QStringLiteral("TSChecadas")), total);
    QCOMPARE(f->cuenta(QStringLiteral("Checadas")), total);
  }

  // Another workstation reserves the punch tables for its own writes and keeps
  // its transaction open (a cancel of the statement is not acted on while the
  // engine waits for such a table): the writer's transaction carries the bound
  // as its lock time-out, so the reading gives up within it, each punch fails
  // with the Spanish reason and how long it really waited, nothing is stored;
  // once the tables are free, the reading stores every punch once. So does a
  // single punch (the manual reading's, the ZK file's, a push upload's alone),
  // given up as the wait bound's cancel.
  void tablasReservadasSeRindenEnElLimite_data() {
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<bool>("una");
    QTest::newRow("servidor") << true << false;
    QTest::newRow("motor embebido") << false << false;
    QTest::newRow("una checada, servidor") << true << true;
    QTest::newRow("una checada, motor embebido") << false << true;
  }
  void tablasReservadasSeRindenEnElLimite() {
    QFETCH(bool, servidor);
    QFETCH(bool, una);
    constexpr int kEmpleados = 3;
    std::unique_ptr<FixtureEmpresa> embebida;
    if (!servidor) {
      embebida = std::make_unique<FixtureEmpresa>();
      QVERIFY2(embebida->ok(), qPrintable(embebida->error()));
      home->escribeTornixIni(embebida->parametros());
    }
    FixtureEmpresa& e = servidor ? *f : *embebida;
    for (int k = 1; k <= kEmpleados; ++k) QVERIFY2(e.agregaEmpleado(k, kLunes), qPrintable(e.error()));
    db::FijaLimiteEsperaMs(1000);
    const QVector<Checada> lista = semana(kEmpleados);
    const int n = una ? 1 : int(lista.size());
    const OrigenChecada o{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("IP"), 1};
    EscritorChecadas escritor;
    QStringList fallas;
    Conflicto clase = Conflicto::Ninguno;
    const auto escribe = [&]() -> std::optional<bool> {
      if (!una) return escritor.Escribe(lista, o, [&](const Checada&, const QString& t) { fallas << t; });
      auto yo = test::conecta(e.parametros());  // on the thread that uses it
      if (!yo) return std::nullopt;
      QMutexLocker candado(&CandadoChecadas());
      const Resultado<> r = RegistraChecada(yo->db(), lista.first(), o);
      if (!r) fallas << r.error();
      clase = ClaseConflicto(r);
      return r.ok();
    };
    OtraEstacion otra(e.parametros());
    QVERIFY(otra.c);
    server::pruebas::ReservaTablas reserva(otra.c->db(), "Checadas, TSChecadas");
    QVERIFY(reserva.ok());
    QElapsedTimer reloj;
    reloj.start();
    auto lectura = std::async(std::launch::async, escribe);
    // Bounded: without the time-out the writer would wait for as long as the tables stay reserved.
    const bool aTiempo = lectura.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const qint64 tardo = reloj.elapsed();
    reserva.libera();
    const std::optional<bool> r = lectura.get();
    QVERIFY2(aTiempo, qPrintable(fallas.value(0)));
    QVERIFY2(tardo < 5000, qPrintable(QString::number(tardo)));
    QCOMPARE(r, std::optional<bool>(false));
    QCOMPARE(e.cuenta(QStringLiteral("TSChecadas")), 0);
    QCOMPARE(int(fallas.size()), n);
    const QList<double> esperas = server::pruebas::esperasEnBitacora(fallas);
    QCOMPARE(int(esperas.size()), n);
    for (const double s : esperas) QVERIFY2(s >= 1.0 && s <= 2.0, qPrintable(fallas.first()));
    if (una) QCOMPARE(clase, Conflicto::Cancelada);  // not tried again: the tables stay held

    fallas.clear();
    QCOMPARE(std::async(std::launch::async, escribe).get(), std::optional<bool>(true));
    QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QLatin1Char('\n'))));
    QCOMPARE(e.cuenta(QStringLiteral("TSChecadas")), n);
    QCOMPARE(e.cuenta(QStringLiteral("Checadas")), n);
  }

  // One punch (the push listener's, the manual reading's, the ZK file's): a
  // conflict with a transaction that changed the employee's day and committed
  // while the call waited is tried again in a new transaction and stored; a
  // transaction that stays open makes it fail within the bound with the Spanish
  // reason, and the punch is stored once that transaction ended.
  void checadaUnaReintentadaYAcotada() {
    QVERIFY2(empleados(1), qPrintable(f->error()));
    const OrigenChecada o{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("IP"), 1};
    const Checada entrada{1, FixtureEmpresa::en(kLunes, QStringLiteral("07:58")), 0, 1, 0};
    const Checada salida{1, FixtureEmpresa::en(kLunes, QStringLiteral("17:03")), 0, 1, 0};
    const auto registra = [&](const Checada& c) {
      // A connection of its own, on the thread that uses it.
      return std::async(std::launch::async, [&, c]() -> Resultado<> {
        auto yo = test::conecta(f->parametros());
        if (!yo) return Error{QStringLiteral("sin conexión")};
        QMutexLocker candado(&CandadoChecadas());
        return RegistraChecada(yo->db(), c, o);
      });
    };

    OtraEstacion otra(f->parametros());
    QVERIFY(otra.retiene(1));
    const qint64 trasConflicto = ChecadasTrasConflicto();
    auto primera = registra(entrada);
    const bool esperaba = llamadaEnCurso(f->parametros(), 30000);
    QVERIFY(otra.c->db().commit());
    const bool aTiempo = primera.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    QVERIFY(esperaba);
    QVERIFY(aTiempo);
    const Resultado<> r1 = primera.get();
    QVERIFY2(r1, qPrintable(r1.error()));
    QCOMPARE(ChecadasTrasConflicto(), trasConflicto + 1);
    QCOMPARE(f->cuenta(QStringLiteral("TSChecadas")), 1);
    // The log tells which punch waited and how often the engine refused it.
    QCOMPARE(lineasBitacora(kGuardadaTrasEsperar +
                            QStringLiteral(" (2 intentos, 1 rechazos por conflicto)|ID:1|Fecha:02/03/2026 07:58:00")),
             1);

    db::FijaLimiteEsperaMs(1000);
    QVERIFY(otra.retiene(1));
    auto segunda = registra(salida);
    const bool acotada = segunda.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    otra.suelta();
    QVERIFY(acotada);
    const Resultado<> r2 = segunda.get();
    QVERIFY(!r2);
    // The wait it really made, with the engine's text as detail.
    const QList<double> espera = server::pruebas::esperasEnBitacora({r2.error()});
    QVERIFY2(espera.size() == 1 && espera[0] >= 1.0 && espera[0] <= 2.0, qPrintable(r2.error()));
    QVERIFY2(r2.error().contains(QStringLiteral(" s). Detalle: ")), qPrintable(r2.error()));
    QCOMPARE(ClaseConflicto(r2), Conflicto::Cancelada);
    QCOMPARE(f->cuenta(QStringLiteral("TSChecadas")), 1);
    auto tercera = registra(salida);
    QVERIFY(tercera.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
    const Resultado<> r3 = tercera.get();
    QVERIFY2(r3, qPrintable(r3.error()));
    QCOMPARE(f->cuenta(QStringLiteral("TSChecadas")), 2);
  }
};

QTEST_GUILESS_MAIN(TstConflictos)
#include "tst_conflictos.moc"
