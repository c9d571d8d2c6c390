// Reading threads against emulated terminals over loopback, on a fresh test
// database: the NumDias window, the outcomes per terminal, re-reading, a
// connection cut mid-transfer, refused punches, a run of 20 terminals and the
// server's one writer of punches; the loopback block given up when taken.
#include "testsupport/TerminalEmulada.h"
#include "server/Servidor.h"
#include "AyudaBD.h"
#include "attendance/db/testsupport/TestDb.h"
#include "server/EscritorChecadas.h"
#include "attendance/db/LimiteEspera.h"
#include "server/ThreadRegistros.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUdpSocket>
#include <QtConcurrent>

using namespace tornix;
using namespace tornix::server;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

namespace {

// Every terminal of these tests lives in the process's own loopback block.
QString ip(int n) { return tornix::test::IpLoopback(n); }

QDateTime haceDias(int dias, const QTime& t) { return QDateTime(QDate::currentDate().addDays(-dias), t); }

// A unit of generation `g`, set up by `f`, on address n (TCP only).
std::unique_ptr<test::TerminalEmulada> terminal(int n, zk::Generacion g,
                                                const std::function<void(zk::EstadoTerminal&)>& f = {}) {
  zk::EstadoTerminal e = zk::EstadoTerminal::nuevo(g);
  if (f) f(e);
  auto t = std::make_unique<test::TerminalEmulada>(n, std::move(e), false);
  if (!t->ok()) qFatal("emulador %s: %s", qPrintable(t->ip), qPrintable(t->error()));
  return t;
}

// Punches of user `id` on the terminal.
void checadas(zk::EstadoTerminal& e, const QString& id, const QVector<QDateTime>& horas) {
  for (const QDateTime& h : horas) e.asistencia.push_back(e.checada(id, 1, 0, h));
}

struct Lectura {
  int status, leidos, nuevos, idProceso;
};

}  // namespace

class TstRegistros : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<Conexion> con;

  QSqlDatabase db() { return con->db(); }

  void diaPendiente(int id) {
    QVERIFY(
        escribe(db(),
                QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) "
                               "VALUES (?, 1, 2, 0, CURRENT_TIMESTAMP)"),
                {id}));
  }
  int statusDia(int id) {
    return uno(db(), QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = %1").arg(id)).toInt();
  }

  // One reading thread run to its end.
  Lectura lee(const QString& direccion, int estacion, int clave = 0, int numDias = 7, int dia = 1,
              std::function<QDateTime()> reloj = {}, std::shared_ptr<EscritorChecadas> escritor = {}) {
    auto* h = new TRegistrosThread;
    h->FIDPrograma = 1;
    h->FIDProgramaDia = dia;
    h->FIP = direccion;
    h->FEstacion = estacion;
    h->FSerial = QStringLiteral("EMU0000001");
    h->FPassword = clave;
    h->FNumDias = numDias;
    h->FCorrida = std::make_shared<CorridaDia>(1);
    h->FReloj = std::move(reloj);
    h->FEscritor = std::move(escritor);
    h->start();
    if (!h->wait(120000)) qFatal("el hilo no terminó");
    const Lectura r{h->StatusHilo, h->RegLeidos, h->RegNuevos, h->IDProceso};
    delete h;
    return r;
  }

  int statusProceso(int id) {
    return uno(db(), QStringLiteral("SELECT Status FROM TSProcesos WHERE ID_Proceso = %1").arg(id)).toInt();
  }
  int tsChecadas() { return uno(db(), QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toInt(); }
  // Every punch stored once, each employee's in the order of their instants:
  // empty, or what breaks it.
  QString desorden() {
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT ID, Fecha, COUNT(*) FROM TSChecadas GROUP BY ID, Fecha HAVING COUNT(*) > 1")))
      return q.lastError().text();
    if (q.next())
      return QStringLiteral("%1 %2 guardada %3 veces")
          .arg(q.value(0).toInt())
          .arg(q.value(1).toDateTime().toString(Qt::ISODate))
          .arg(q.value(2).toInt());
    if (!q.exec(QStringLiteral("SELECT ID, Fecha, NumChecada FROM TSChecadas ORDER BY NumChecada")))
      return q.lastError().text();
    QHash<int, QDateTime> ultima;
    while (q.next()) {
      const int id = q.value(0).toInt();
      const QDateTime f = q.value(1).toDateTime();
      if (ultima.contains(id) && !(ultima[id] < f))
        return QStringLiteral("%1 %2 (NumChecada %3) tras %4")
            .arg(id)
            .arg(f.toString(Qt::ISODate))
            .arg(q.value(2).toLongLong())
            .arg(ultima[id].toString(Qt::ISODate));
      ultima[id] = f;
    }
    return {};
  }
  bool enBitacora(const QString& texto) {
    for (const QString& l : home->bitacora())
      if (l.contains(texto)) return true;
    return false;
  }

 private slots:
  void init() {
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    home->escribeTornixIni(base->parametros());
    QString e;
    con = test::conecta(base->parametros(), &e);
    QVERIFY2(con, qPrintable(e));
    diaPendiente(1);
  }
  void cleanup() {
    con.reset();
    base.reset();
    home.reset();
  }

  void ventanaDeDias_data() {
    QTest::addColumn<QDateTime>("ahora");
    QTest::addColumn<int>("numDias");
    QTest::addColumn<QDateTime>("desde");
    QTest::addColumn<QDateTime>("hasta");
    QTest::newRow("7 dias") << QDateTime(QDate(2026, 3, 15), QTime(10, 0)) << 7
                            << QDateTime(QDate(2026, 3, 8), QTime(0, 0))
                            << QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59, 999));
    QTest::newRow("1 dia a medianoche") << QDateTime(QDate(2026, 3, 1), QTime(0, 0)) << 1
                                        << QDateTime(QDate(2026, 2, 28), QTime(0, 0))
                                        << QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 999));
  }
  void ventanaDeDias() {
    QFETCH(QDateTime, ahora);
    QFETCH(int, numDias);
    QFETCH(QDateTime, desde);
    QFETCH(QDateTime, hasta);
    QCOMPARE(TRegistrosThread::Desde(ahora, numDias), desde);
    QCOMPARE(TRegistrosThread::Hasta(ahora), hasta);
  }

  void soloLasChecadasDeLosUltimosDias() {
    auto emu = terminal(2, zk::Generacion::TFT, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(3);
      checadas(e, QStringLiteral("1"), {haceDias(0, QTime(8, 0)), haceDias(3, QTime(8, 1)), haceDias(7, QTime(0, 0))});
      checadas(e, QStringLiteral("2"), {haceDias(8, QTime(23, 59, 59)), haceDias(30, QTime(9, 0))});
      checadas(e, QStringLiteral("0"), {haceDias(1, QTime(9, 0))});
    });
    const Lectura r = lee(ip(2), 5);
    QCOMPARE(r.status, int(kOk));
    QCOMPARE(r.leidos, 6);
    QCOMPARE(r.nuevos, 3);
    QCOMPARE(statusProceso(r.idProceso), int(kOk));
    QCOMPARE(statusDia(1), int(kTerminado));
    QSqlQuery q(db());
    QVERIFY(q.exec(
        QStringLiteral("SELECT ID, Estacion, IP, Serial, ID_Programa, ID_ProgramaDia, ID_Proceso FROM TSChecadas "
                       "ORDER BY Fecha")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 5);
    QCOMPARE(q.value(2).toString().trimmed(), ip(2));
    QCOMPARE(q.value(3).toString().trimmed(), QStringLiteral("EMU0000001"));
    QCOMPARE(q.value(6).toInt(), r.idProceso);
    // TSProcesos row of a scheduled reading.
    QCOMPARE(
        uno(db(),
            QStringLiteral(
                "SELECT TipoProceso || ' ' || TipoEjecucion || ' ' || Intentos || ' ' || Estacion FROM TSProcesos"))
            .toString(),
        QStringLiteral("2 1 1 5"));
    QVERIFY(enBitacora(QStringLiteral("|Reg|PR:%1|TR:").arg(r.idProceso)));
    QVERIFY(enBitacora(QStringLiteral("|IP: %1|Estación: 5|Leidos=6, Nuevos=3").arg(ip(2))));
    QVERIFY(enBitacora(QStringLiteral("|IP: %1|INICIO").arg(ip(2))));
    QVERIFY(enBitacora(QStringLiteral("|IP: %1|FIN").arg(ip(2))));
  }

  void resultadoPorTerminal_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("tft");
    QTest::addColumn<int>("claveTerminal");
    QTest::addColumn<int>("claveEnviada");
    QTest::addColumn<bool>("hayTerminal");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("linea");
    QTest::newRow("clave rechazada") << 3 << true << 123 << 0 << true << int(kFaltaPassword)
                                     << QStringLiteral(
                                            "|Terminal protegida por password de seguridad|IP: %1|Estación: 9");
    QTest::newRow("clave correcta") << 4 << true << 123 << 123 << true << int(kOk)
                                    << QStringLiteral("|IP: %1|Estación: 9|Leidos=0, Nuevos=0");
    QTest::newRow("vacia TFT") << 5 << true << 0 << 0 << true << int(kOk)
                               << QStringLiteral("|IP: %1|Estación: 9|Leidos=0, Nuevos=0");
    QTest::newRow("vacia BW") << 6 << false << 0 << 0 << true << int(kOk)
                              << QStringLiteral("|IP: %1|Estación: 9|Leidos=0, Nuevos=0");
    QTest::newRow("inalcanzable") << 7 << true << 0 << 0 << false << int(kConErrores)
                                  << QStringLiteral(
                                         "|No se pudo establecer la conexión con la terminal Código de Error: ");
  }
  void resultadoPorTerminal() {
    QFETCH(int, n);
    QFETCH(bool, tft);
    QFETCH(int, claveTerminal);
    QFETCH(int, claveEnviada);
    QFETCH(bool, hayTerminal);
    QFETCH(int, status);
    QFETCH(QString, linea);
    std::unique_ptr<test::TerminalEmulada> emu;
    if (hayTerminal)
      emu = terminal(n, tft ? zk::Generacion::TFT : zk::Generacion::BW,
                     [&](zk::EstadoTerminal& e) { e.ponClave(claveTerminal); });
    const Lectura r = lee(ip(n), 9, claveEnviada);
    QCOMPARE(r.status, status);
    QCOMPARE(statusProceso(r.idProceso), status);
    QCOMPARE(statusDia(1), status == kOk ? int(kTerminado) : int(kTerminadoConErrores));
    QVERIFY2(enBitacora(linea.contains(QLatin1String("%1")) ? linea.arg(ip(n)) : linea),
             qPrintable(home->bitacora().join('\n')));
    if (emu) {
      QTRY_COMPARE(emu->emu.sesiones(), 0);
      QVERIFY(!emu->emu.deshabilitado());
    }
  }

  void leerDosVecesNoDuplica() {
    auto emu = terminal(9, zk::Generacion::BW, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(4);
      e.generaChecadas(2, 3, QDate::currentDate());
    });
    const Lectura a = lee(ip(9), 1);
    QCOMPARE(a.status, int(kOk));
    QCOMPARE(a.nuevos, 4 * 2 * 3);
    diaPendiente(2);
    const Lectura b = lee(ip(9), 1, 0, 7, 2);
    QCOMPARE(b.status, int(kOk));
    QCOMPARE(b.leidos, a.leidos);
    QCOMPARE(b.nuevos, 0);
    QCOMPARE(tsChecadas(), a.nuevos);
  }

  void corteAMitadDeLaTransferencia() {
    auto emu = terminal(10, zk::Generacion::TFT, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(20);
      e.generaChecadas(4, 5, QDate::currentDate());
    });
    emu->emu.cortaTransferencia(1500);
    const Lectura a = lee(ip(10), 1);
    QCOMPARE(a.status, int(kConErrores));
    QCOMPARE(statusDia(1), int(kTerminadoConErrores));
    QCOMPARE(tsChecadas(), 0);
    QVERIFY(
        enBitacora(QStringLiteral("|Estación: 1|IP: %1|Error: |ReadGeneralLogData: Código de Error: -2 ").arg(ip(10))));
    diaPendiente(2);
    const Lectura b = lee(ip(10), 1, 0, 7, 2);
    QCOMPARE(b.status, int(kOk));
    QCOMPARE(b.nuevos, 20 * 4 * 5);
    QCOMPARE(tsChecadas(), 20 * 4 * 5);
    QCOMPARE(
        uno(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT ID, Fecha FROM TSChecadas GROUP BY ID, Fecha)")).toInt(),
        20 * 4 * 5);
  }

  void razonDeCadaFalla_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("falla");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("razon");
    // A log read the unit refuses; an options request it never answers (the
    // client gives up and the session is gone); a unit without a serial number.
    QTest::newRow("lectura rechazada") << 15 << 0 << int(kConErrores)
                                       << QStringLiteral("ReadGeneralLogData: Código de Error: -3 ");
    QTest::newRow("opciones sin respuesta")
        << 16 << 1 << int(kConErrores) << QStringLiteral("GetProductCode: Código de Error: -2 ");
    QTest::newRow("sin numero de serie") << 17 << 2 << int(kOk)
                                         << QStringLiteral("GetSerialNumber: Código de Error: 0 ");
  }
  void razonDeCadaFalla() {
    QFETCH(int, n);
    QFETCH(int, falla);
    QFETCH(int, status);
    QFETCH(QString, razon);
    auto emu = terminal(n, zk::Generacion::TFT, [&](zk::EstadoTerminal& e) {
      e.generaUsuarios(2);
      e.generaChecadas(1, 1, QDate::currentDate());
      if (falla == 2) e.opciones.remove("~SerialNumber");
    });
    if (falla == 0) emu->emu.rechazaComando(zk::cmd::PREPARE_BUFFER);
    if (falla == 1) emu->emu.rechazaComando(zk::cmd::OPTIONS_RRQ, -1);
    const Lectura r = lee(ip(n), 4);
    QCOMPARE(r.status, status);
    QCOMPARE(statusProceso(r.idProceso), status);
    const QStringList log = home->bitacora();
    QCOMPARE(log.filter(QStringLiteral("|Estación: 4|IP: %1|Error: |%2").arg(ip(n), razon)).size(), 1);
    QVERIFY(log.filter(QStringLiteral("difiere")).isEmpty());
    QTRY_COMPARE(emu->emu.sesiones(), 0);
    QVERIFY(!emu->emu.deshabilitado());
  }

  void checadaRechazadaMarcaFalla() {
    // A serial longer than the procedure's argument makes the engine refuse every punch.
    const QByteArray largo(120, 'S');
    auto emu = terminal(11, zk::Generacion::TFT, [&](zk::EstadoTerminal& e) {
      e.opciones["~SerialNumber"] = largo;
      e.generaUsuarios(2);
      e.generaChecadas(1, 2, QDate::currentDate());
    });
    const Lectura a = lee(ip(11), 1);
    QCOMPARE(a.status, int(kConErrores));
    QCOMPARE(a.nuevos, 0);
    QCOMPARE(statusDia(1), int(kTerminadoConErrores));
    QVERIFY(enBitacora(QStringLiteral("|Error al ejecutar Enlace con Tornix 2.5|Error: ")));
    // The punches stay on the terminal and the next run stores them.
    emu->emu.modifica([](zk::EstadoTerminal& e) { e.opciones["~SerialNumber"] = "EMU0000001"; });
    QCOMPARE(int(emu->emu.estado().asistencia.size()), 4);
    diaPendiente(2);
    const Lectura b = lee(ip(11), 1, 0, 7, 2);
    QCOMPARE(b.status, int(kOk));
    QCOMPARE(b.nuevos, 4);
  }

  // The database refuses one employee's punches in the middle of a group: the
  // rest of the group is stored, the run fails, and the next run stores them.
  void rechazoEnMedioDelGrupo() {
    auto emu = terminal(15, zk::Generacion::TFT, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(3);
      e.generaChecadas(2, 2, QDate::currentDate());
    });
    QVERIFY(escribe(db(), QStringLiteral("CREATE EXCEPTION E_RECHAZO 'rechazada'")));
    QVERIFY(escribe(db(), QStringLiteral("CREATE TRIGGER T_RECHAZO FOR Checadas BEFORE INSERT AS BEGIN "
                                         "IF (NEW.ClaveEmpleado = 2) THEN EXCEPTION E_RECHAZO; END")));
    const Lectura a = lee(ip(15), 1);
    QCOMPARE(a.status, int(kConErrores));
    QCOMPARE(a.nuevos, 2 * 2 * 2);
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 2")).toInt(), 0);
    QCOMPARE(statusProceso(a.idProceso), int(kConErrores));
    QVERIFY(enBitacora(QStringLiteral("|Error al ejecutar Enlace con Tornix 2.5|Error: ")));
    QVERIFY(escribe(db(), QStringLiteral("DROP TRIGGER T_RECHAZO")));
    diaPendiente(2);
    const Lectura b = lee(ip(15), 1, 0, 7, 2);
    QCOMPARE(b.status, int(kOk));
    QCOMPARE(b.nuevos, 2 * 2);
    QCOMPARE(tsChecadas(), 3 * 2 * 2);
  }

  void veinteTerminalesEnUnaCorrida() {
    std::vector<std::unique_ptr<test::TerminalEmulada>> emus;
    for (int i = 0; i < 20; ++i) {
      emus.push_back(terminal(40 + i, i % 2 ? zk::Generacion::BW : zk::Generacion::TFT, [i](zk::EstadoTerminal& e) {
        e.generaUsuarios(3, 100 * (i + 1));
        e.generaChecadas(2, 2, QDate::currentDate());
      }));
      QVERIFY(escribe(
          db(), QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES (?, ?, ?, '')"),
          {i + 1, ip(40 + i), i % 2 ? QStringLiteral("EMB0000001") : QStringLiteral("EMU0000001")}));
      QVERIFY(
          escribe(db(),
                  QStringLiteral(
                      "INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia) VALUES (1, ?, 2, 1)"),
                  {i + 1}));
    }
    NucleoServidor nucleo;
    QVERIFY(nucleo.ConnectDB());
    nucleo.LeeProgramaTerminal(1, 1);
    QCOMPARE(nucleo.Procesos, 20);
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 120000);
    for (const auto& s : nucleo.Registros) QVERIFY(!s);
    QCOMPARE(statusDia(1), int(kTerminado));
    QCOMPARE(
        uno(db(), QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 1 AND ID_ProgramaDia = 1")).toInt(),
        20);
    QCOMPARE(tsChecadas(), 20 * 3 * 2 * 2);

    // One unreachable terminal of the run: the run ends with errors, whichever thread ends last.
    QVERIFY(escribe(db(), QStringLiteral("INSERT INTO TSTerminales (Estacion, IP) VALUES (21, ?)"), {ip(60)}));
    QVERIFY(escribe(
        db(), QStringLiteral(
                  "INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia) VALUES (1, 21, 2, 1)")));
    diaPendiente(2);
    nucleo.LeeProgramaTerminal(1, 2);
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 120000);
    QCOMPARE(statusDia(2), int(kTerminadoConErrores));
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE ID_ProgramaDia = 2")).toInt(), 21);
    QCOMPARE(tsChecadas(), 20 * 3 * 2 * 2);
  }

  void llaveDeProcesoOcupadaSeReintenta() {
    // Another program holds key 1 in an open transaction; the worker's insert waits,
    // collides and takes the next key.
    QSqlDatabase otra = db();
    otra.transaction();
    QSqlQuery q(otra);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO TSProcesos (ID_Proceso, TipoProceso) VALUES (1, 6)")));
    const ParametrosDB p = base->parametros();
    auto futuro = QtConcurrent::run([p] {
      auto c = test::conecta(p);
      NuevoProceso n;
      n.TipoProceso = 2;
      QString falla;
      const int id = InsertProceso(c->db(), n, [&](FallaProceso, const QString& e) { falla = e; });
      return id;
    });
    QTest::qWait(500);
    QVERIFY(otra.commit());
    futuro.waitForFinished();
    QCOMPARE(futuro.result(), 2);
  }

  void errorQueEscapaCierraElDia() {
    auto emu = terminal(12, zk::Generacion::TFT);
    const Lectura r = lee(ip(12), 1, 0, 7, 1, []() -> QDateTime { throw std::runtime_error("reloj roto"); });
    QCOMPARE(statusDia(1), int(kTerminadoConErrores));
    QCOMPARE(statusProceso(r.idProceso), int(kConErrores));
    QVERIFY(enBitacora(QStringLiteral("|Reg|Error al ejecutar el proceso|PR:%1|TR:").arg(r.idProceso)));
    QVERIFY(enBitacora(QStringLiteral("|reloj roto")));
    QVERIFY(CandadoProcesos().tryLock());
    CandadoProcesos().unlock();
    QVERIFY(CandadoChecadas().tryLock());
    CandadoChecadas().unlock();
  }

  // A thread of a two-terminal run whose database connection fails (Tornix.ini
  // gone at its start, back a moment later): the terminal is not read, its
  // process row ends failed, and the run's day row ends 3 whichever thread ends last.
  void sinConexionCierraSusFilas_data() {
    QTest::addColumn<bool>("fallaAlFinal");
    QTest::newRow("termina al final") << true;
    QTest::newRow("termina primero") << false;
  }
  void sinConexionCierraSusFilas() {
    QFETCH(bool, fallaAlFinal);
    auto emu = terminal(18, zk::Generacion::TFT, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(2);
      e.generaChecadas(1, 1, QDate::currentDate());
    });
    const auto corrida = std::make_shared<CorridaDia>(2);
    auto hilo = [&](const QString& direccion, int estacion) {
      auto h = std::make_unique<TRegistrosThread>();
      h->FIDPrograma = 1;
      h->FIDProgramaDia = 1;
      h->FIP = direccion;
      h->FEstacion = estacion;
      h->FCorrida = corrida;
      return h;
    };
    auto bueno = hilo(ip(18), 1);
    auto sinBase = hilo(ip(19), 2);
    const QString ini = home->ruta(QStringLiteral("Tornix.ini"));
    auto corre = [&](TRegistrosThread& h, bool falla) {
      if (falla) QVERIFY(QFile::rename(ini, ini + QStringLiteral(".fuera")));
      h.start();
      if (falla) {
        QTRY_VERIFY_WITH_TIMEOUT(enBitacora(QStringLiteral("|Error abrir el archivo Tornix.ini")), 20000);
        QVERIFY(QFile::rename(ini + QStringLiteral(".fuera"), ini));
      }
      QVERIFY(h.wait(60000));
    };
    corre(fallaAlFinal ? *bueno : *sinBase, !fallaAlFinal);
    QCOMPARE(statusDia(1), int(kEjecutando));  // the run waits for its other terminal
    corre(fallaAlFinal ? *sinBase : *bueno, fallaAlFinal);

    QCOMPARE(bueno->StatusHilo, int(kOk));
    QCOMPARE(sinBase->StatusHilo, int(kConErrores));
    QVERIFY(sinBase->IDProceso > 0);
    QCOMPARE(uno(db(), QStringLiteral("SELECT Status || '|' || Estacion || '|' || IP FROM TSProcesos "
                                      "WHERE ID_Proceso = %1")
                           .arg(sinBase->IDProceso))
                 .toString(),
             QStringLiteral("%1|2|%2").arg(int(kConErrores)).arg(ip(19)));
    QCOMPARE(statusDia(1), int(kTerminadoConErrores));
    QCOMPARE(tsChecadas(), 2);
    QVERIFY(enBitacora(
        QStringLiteral("|IP: %1|Estación: 2|Sin conexión con la DB al iniciar: la terminal no se leyó").arg(ip(19))));
  }

  void sinRanuraLibreSeOmite() {
    QVERIFY(escribe(db(), QStringLiteral("INSERT INTO TSTerminales (Estacion, IP) VALUES (1, ?)"), {ip(13)}));
    QVERIFY(escribe(
        db(), QStringLiteral(
                  "INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia) VALUES (1, 1, 2, 1)")));
    NucleoServidor nucleo;
    QVERIFY(nucleo.ConnectDB());
    std::vector<std::unique_ptr<QThread>> ocupados;
    for (auto& s : nucleo.Registros) {
      ocupados.push_back(std::make_unique<QThread>());
      s = ocupados.back().get();
    }
    nucleo.LeeProgramaTerminal(1, 1);
    QCOMPARE(nucleo.Procesos, 0);
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM TSProcesos")).toInt(), 0);
    // A slot freed by an end report takes the next run's terminal.
    nucleo.Registros[37] = nullptr;
    nucleo.LeeProgramaTerminal(1, 1);
    QCOMPARE(nucleo.Procesos, 1);
    QVERIFY(qobject_cast<TRegistrosThread*>(nucleo.Registros[37].data()));
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 60000);
    QVERIFY(!nucleo.Registros[37]);
  }

  void cerrarEsperaALosHilos() {
    auto emu = terminal(14, zk::Generacion::TFT, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(2);
      e.generaChecadas(1, 1, QDate::currentDate());
    });
    emu->emu.ponRetardo(300);
    QVERIFY(escribe(db(), QStringLiteral("INSERT INTO TSTerminales (Estacion, IP) VALUES (1, ?)"), {ip(14)}));
    QVERIFY(escribe(
        db(), QStringLiteral(
                  "INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia) VALUES (1, 1, 2, 1)")));
    auto nucleo = std::make_unique<NucleoServidor>();
    QVERIFY(nucleo->ConnectDB());
    nucleo->LeeProgramaTerminal(1, 1);
    QCOMPARE(nucleo->Procesos, 1);
    // Stopped once it is talking to the terminal (before that it would see the
    // request at its first check and end at once).
    QTRY_VERIFY_WITH_TIMEOUT(emu->emu.sesiones() > 0, 30000);
    QVERIFY(!nucleo->Detiene(10));      // still reading
    QVERIFY(nucleo->Detiene(60000));    // ends within the bound
    nucleo->LeeProgramaTerminal(1, 1);  // no new work once closing
    QVERIFY(std::all_of(nucleo->Registros.begin(), nucleo->Registros.end(),
                        [](const QPointer<QThread>& s) { return !s || s->isFinished(); }));
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM TSProcesos")).toInt(), 1);
  }

  void dosLectoresGuardanCadaChecadaUnaVez() {
    // Two servers on one database: each has its own punch-write lock, so their
    // calls of the engine run in concurrent transactions: a scheduled reading
    // writing its group in one transaction, and single punches as the manual
    // reading and the push listener write them. Keys without an employee are
    // stored in TSChecadas alone.
    QVector<Checada> lista;
    const QDateTime base0(QDate::currentDate(), QTime(7, 0));
    for (int id = 900; id < 915; ++id)
      for (int i = 0; i < 12; ++i) lista.append({id, base0.addSecs(61 * i + id), 0, 1, 0});
    const ParametrosDB p = base->parametros();
    constexpr int kLectores = 4;
    QSemaphore listos, salida;
    // The readers wait for each other: each needs a thread of its own whatever
    // the machine's core count (the global pool has one per core).
    QThreadPool hilos;
    hilos.setMaxThreadCount(kLectores);
    QList<QFuture<int>> lectores;
    for (int l = 0; l < kLectores; ++l) {
      lectores.append(QtConcurrent::run(&hilos, [&, l] {
        auto c = test::conecta(p);
        const OrigenChecada o{QStringLiteral("S"), QStringLiteral("M"), ip(70), 1, 1, 1, l + 1};
        listos.release();
        salida.acquire();
        int fallas = 0;
        if (l == 0)
          RegistraChecadas(c->db(), lista, o, [&](const Checada&, const QString&) { ++fallas; });
        else
          for (const Checada& ch : lista)
            if (!RegistraChecada(c->db(), ch, o)) ++fallas;
        return fallas;
      }));
    }
    // Bounded: a thread that never starts fails the test instead of hanging it.
    const bool arrancaron = listos.tryAcquire(kLectores, 60000);
    salida.release(kLectores);
    QVERIFY(arrancaron);
    for (auto& f : lectores) {
      f.waitForFinished();
      QCOMPARE(f.result(), 0);
    }
    QCOMPARE(tsChecadas(), int(lista.size()));
    QCOMPARE(
        uno(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT ID, Fecha FROM TSChecadas GROUP BY ID, Fecha)")).toInt(),
        int(lista.size()));
  }

  // On an engine whose connections keep a page cache each (the embedded one),
  // readings handed to the writers from several threads at once are written one
  // after another, each in its own order; a refused punch goes to its own
  // reading's failures only.
  void escritorEscribeUnaLecturaTrasOtra() {
    QVERIFY(escribe(db(), QStringLiteral("CREATE EXCEPTION E_RECHAZO 'rechazada'")));
    QVERIFY(escribe(db(), QStringLiteral("CREATE TRIGGER T_RECHAZO FOR TSChecadas BEFORE INSERT AS BEGIN "
                                         "IF (NEW.ID = 2003) THEN EXCEPTION E_RECHAZO; END")));
    constexpr int kLecturas = 4, kEmpleados = 5, kPorEmpleado = 6;
    QVector<QVector<Checada>> listas(kLecturas);
    const QDateTime base0(QDate::currentDate(), QTime(6, 0));
    for (int l = 0; l < kLecturas; ++l)
      for (int i = 0; i < kPorEmpleado; ++i)
        for (int e = 0; e < kEmpleados; ++e)
          listas[l].append({1000 * (l + 1) + e, base0.addSecs(600 * i + e), 0, 1, 0});
    EscritorChecadas escritor;
    QMutex m;
    QVector<int> turnos;  // whose punch the writer took next, in the writer's order
    QVector<QVector<Checada>> fallas(kLecturas);
    QSemaphore listos, salida;
    QThreadPool hilos;
    hilos.setMaxThreadCount(kLecturas);
    QList<QFuture<std::optional<bool>>> lecturas;
    for (int l = 0; l < kLecturas; ++l) {
      lecturas.append(QtConcurrent::run(&hilos, [&, l] {
        const OrigenChecada o{QStringLiteral("S"), QStringLiteral("M"), ip(71), 1, 1, 1, l + 1};
        listos.release();
        salida.acquire();
        return escritor.Escribe(
            listas[l], o, [&, l](const Checada& c, const QString&) { fallas[l].append(c); },
            [&, l] {
              QMutexLocker g(&m);
              turnos.append(l);
              return true;
            });
      }));
    }
    // Bounded: a thread that never starts fails the test instead of hanging it.
    const bool arrancaron = listos.tryAcquire(kLecturas, 60000);
    salida.release(kLecturas);
    QVERIFY(arrancaron);
    for (int l = 0; l < kLecturas; ++l) {
      lecturas[l].waitForFinished();
      QCOMPARE(lecturas[l].result(), std::optional<bool>(l != 1));
      QCOMPARE(int(fallas[l].size()), l == 1 ? kPorEmpleado : 0);
      for (const Checada& c : std::as_const(fallas[l])) QCOMPARE(c.ID, 2003);
    }
    // One reading at a time: each one's turns come together.
    QCOMPARE(int(turnos.size()), kLecturas * kEmpleados * kPorEmpleado);
    QSet<int> terminadas;
    for (qsizetype i = 0; i < turnos.size(); ++i) {
      if (i > 0 && turnos[i] != turnos[i - 1]) terminadas.insert(turnos[i - 1]);
      QVERIFY2(!terminadas.contains(turnos[i]), "two readings were written at once");
    }
    QCOMPARE(tsChecadas(), (kLecturas * kEmpleados - 1) * kPorEmpleado);
    // Each employee's punches were written in the reading's order.
    QVERIFY2(desorden().isEmpty(), qPrintable(desorden()));
  }

  // Several writers, where the engine's connections share one page cache (a
  // server): a reading of other employees is written while one is still being
  // written, and a reading that shares an employee with it waits for it and is
  // written after it, the shared employee's punches in arrival order.
  void escritoresAUnTiempoConEmpleadosDistintos() {
    test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    test::TestDb otra;
    QVERIFY2(otra.ok(), qPrintable(otra.error()));
    home->escribeTornixIni(fb.parametros(otra.archivo()));
    auto enServidor = test::conecta(fb.parametros(otra.archivo()));
    QVERIFY(enServidor);
    const QDateTime base(QDate::currentDate(), QTime(6, 0));
    const auto lectura = [&](std::initializer_list<int> empleados, int minuto) {
      QVector<Checada> l;
      for (int i = 0; i < 3; ++i)
        for (int e : empleados) l.append({e, base.addSecs(60 * (minuto + i)), 0, 1, 0});
      return l;
    };
    const QVector<Checada> a = lectura({5001, 5002}, 0), c = lectura({5002, 5003}, 10), d = lectura({6001}, 0);
    EscritorChecadas escritor(QThread::InheritPriority, 2);
    QMutex m;
    QVector<char> turnos;  // whose punch a writer took next
    QSemaphore aEmpezo, cEnCola, sueltaA;
    bool aEsperada = false;
    const auto turno = [&](char quien) {
      QMutexLocker g(&m);
      turnos.append(quien);
      return true;
    };
    const auto ninguna = [](const Checada&, const QString&) {};
    auto fa = QtConcurrent::run([&] {
      bool primera = true;
      return escritor.Escribe(a, OrigenChecada{}, ninguna, [&] {
        if (primera) {
          primera = false;
          aEmpezo.release();
          aEsperada = sueltaA.tryAcquire(1, 60000);  // bounded: a hung writer fails the test
        }
        return turno('a');
      });
    });
    QVERIFY(aEmpezo.tryAcquire(1, 60000));
    auto fc = QtConcurrent::run([&] {
      cEnCola.release();
      return escritor.Escribe(c, OrigenChecada{}, ninguna, [&] { return turno('c'); });
    });
    QVERIFY(cEnCola.tryAcquire(1, 60000));
    // The other writer takes a reading of other employees while the first is held.
    QCOMPARE(escritor.Escribe(d, OrigenChecada{}, ninguna, [&] { return turno('d'); }), std::optional<bool>(true));
    {
      QMutexLocker g(&m);
      QVERIFY(!turnos.contains('c'));
    }
    sueltaA.release();
    QCOMPARE(fa.result(), std::optional<bool>(true));
    QCOMPARE(fc.result(), std::optional<bool>(true));
    QVERIFY(aEsperada);
    QCOMPARE(uno(enServidor->db(), QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toInt(),
             int(a.size() + c.size() + d.size()));
    // Every turn of the reading that shares an employee came after the first reading's last.
    QVERIFY(turnos.lastIndexOf('a') < turnos.indexOf('c'));
  }

  // Readings written by lots while other workstations write punches of other
  // employees, with a wait bound short enough for calls to run to it: a reading
  // that ends well stored every punch, and one that does not stored or reported
  // each of its punches; every punch is stored once, each employee's in order.
  // (Cancelled by the bound while it waited for a page another connection held,
  // a call may make the engine undo every earlier write of its transaction.)
  void escritoresConEsperasVencidas() {
    constexpr int kLecturas = 40, kEmpleados = 5, kPorEmpleado = 40, kOtras = 3;
    const QDateTime base0(QDate::currentDate(), QTime(0, 0));
    EscritorChecadas escritor;
    // The other workstations: single punches on connections of their own until told.
    std::atomic<bool> basta{false};
    QThreadPool otras;
    otras.setMaxThreadCount(kOtras);
    QList<QFuture<void>> escriben;
    const auto terminan = qScopeGuard([&] {
      basta = true;
      for (auto& e : escriben) e.waitForFinished();
      db::FijaLimiteEsperaMs(0);
    });
    for (int w = 0; w < kOtras; ++w)
      escriben.append(QtConcurrent::run(&otras, [&, w] {
        auto c = test::conecta(base->parametros());
        const OrigenChecada o{QStringLiteral("S"), QStringLiteral("M"), ip(73), 1, 1, 1, 0};
        for (int i = 0; c && !basta; ++i)
          (void)RegistraChecada(c->db(), {900000 + 10 * w + i % 10, base0.addSecs(i), 0, 1, 0}, o);
      }));
    int proceso = 0;
    for (const int limite : {5, 15, 40}) {
      db::FijaLimiteEsperaMs(limite);
      QVector<QVector<Checada>> listas(kLecturas);
      for (int l = 0; l < kLecturas; ++l)
        for (int i = 0; i < kPorEmpleado; ++i)
          for (int e = 0; e < kEmpleados; ++e)
            listas[l].append({10000 * limite + 10 * l + e, base0.addSecs(60 * i + e), 0, 1, 0});
      QThreadPool hilos;
      hilos.setMaxThreadCount(kLecturas);
      QSemaphore listos, salida;
      QMutex m;
      QVector<QSet<QPair<int, QDateTime>>> fallas(kLecturas);
      QList<QFuture<std::optional<bool>>> lecturas;
      for (int l = 0; l < kLecturas; ++l)
        lecturas.append(QtConcurrent::run(&hilos, [&, l, id = proceso + l + 1] {
          const OrigenChecada o{QStringLiteral("S"), QStringLiteral("M"), ip(72), 1, 1, 1, id};
          listos.release();
          salida.acquire();
          return escritor.Escribe(listas[l], o, [&, l](const Checada& c, const QString&) {
            QMutexLocker g(&m);
            fallas[l].insert({c.ID, c.Fecha});
          });
        }));
      const bool arrancaron = listos.tryAcquire(kLecturas, 60000);  // bounded: a thread that never starts
      salida.release(kLecturas);
      QVERIFY(arrancaron);
      for (int l = 0; l < kLecturas; ++l) {
        const std::optional<bool> r = lecturas[l].result();
        QVERIFY(r.has_value());
        QSet<QPair<int, QDateTime>> guardadas;
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("SELECT ID, Fecha FROM TSChecadas WHERE ID_Proceso = %1").arg(proceso + l + 1)));
        while (q.next()) guardadas.insert({q.value(0).toInt(), q.value(1).toDateTime()});
        int sinRastro = 0;
        for (const Checada& c : std::as_const(listas[l]))
          if (!guardadas.contains({c.ID, c.Fecha}) && !fallas[l].contains({c.ID, c.Fecha})) ++sinRastro;
        QVERIFY2(sinRastro == 0, qPrintable(QStringLiteral("límite %1 ms, lectura %2 (%3): %4 checadas ni guardadas "
                                                           "ni reportadas")
                                                .arg(limite)
                                                .arg(l)
                                                .arg(*r ? QStringLiteral("bien") : QStringLiteral("con fallas"))
                                                .arg(sinRastro)));
        if (*r) QVERIFY(fallas[l].isEmpty());
      }
      proceso += kLecturas;
    }
    // The bound did pass: writes were undone (a punch's number comes from a
    // generator that no rollback takes back).
    QVERIFY(uno(db(), QStringLiteral("SELECT GEN_ID(NumTSChecada, 0) FROM RDB$DATABASE")).toLongLong() > tsChecadas());
    QVERIFY2(desorden().isEmpty(), qPrintable(desorden()));
  }

  // The writer keeps the punch-write lock's meaning: while another writer of
  // punches holds it, a reading handed to the writer waits and is written after.
  void escritorEsperaElCandado() {
    QVector<Checada> lista;
    for (int i = 0; i < 10; ++i) lista.append({3000 + i, QDateTime(QDate::currentDate(), QTime(7, i)), 0, 1, 0});
    EscritorChecadas escritor;
    CandadoChecadas().lock();
    auto lectura = QtConcurrent::run(
        [&] { return escritor.Escribe(lista, OrigenChecada{}, [](const Checada&, const QString&) {}); });
    QTest::qWait(300);
    QCOMPARE(tsChecadas(), 0);
    CandadoChecadas().unlock();
    lectura.waitForFinished();
    QCOMPARE(lectura.result(), std::optional<bool>(true));
    QCOMPARE(tsChecadas(), 10);
  }

  // A writer that takes no reading (stopped, or without a connection) writes
  // none of it; a reading thread then writes its punches on its own connection.
  void escritorQueNoLaTomaLaDejaAlHilo_data() {
    QTest::addColumn<bool>("detenido");
    QTest::newRow("detenido") << true;
    QTest::newRow("sin conexion") << false;
  }
  void escritorQueNoLaTomaLaDejaAlHilo() {
    QFETCH(bool, detenido);
    const QVector<Checada> lista{{4001, QDateTime(QDate::currentDate(), QTime(8, 0)), 0, 1, 0}};
    auto escritor = std::make_shared<EscritorChecadas>();
    const QString ini = home->ruta(QStringLiteral("Tornix.ini"));
    if (detenido) {
      QVERIFY(escritor->Detiene());
    } else {
      QVERIFY(QFile::rename(ini, ini + QStringLiteral(".fuera")));
    }
    int fallas = 0;
    const FallaChecada cuenta = [&](const Checada&, const QString&) { ++fallas; };
    QCOMPARE(escritor->Escribe(lista, OrigenChecada{}, cuenta), std::nullopt);
    QCOMPARE(fallas, 0);
    QCOMPARE(tsChecadas(), 0);
    if (!detenido) {
      QVERIFY(QFile::rename(ini + QStringLiteral(".fuera"), ini));
      QCOMPARE(escritor->Escribe(lista, OrigenChecada{}, cuenta), std::optional<bool>(true));  // connects now
      QCOMPARE(tsChecadas(), 1);
      QVERIFY(escritor->Detiene());
    }
    auto emu = terminal(20, zk::Generacion::TFT, [](zk::EstadoTerminal& e) {
      e.generaUsuarios(2);
      e.generaChecadas(1, 2, QDate::currentDate());
    });
    const Lectura r = lee(ip(20), 1, 0, 7, 1, {}, escritor);
    QCOMPARE(r.status, int(kOk));
    QCOMPARE(r.nuevos, 4);
  }

  // An address of the process's block taken by a process outside the lock: the
  // emulator cannot bind there, and the process moves to another free block.
  void bloqueTomadoSeCambiaPorOtro() {
    const QString antes = ip(30);
    QUdpSocket fuera;
    QVERIFY(fuera.bind(QHostAddress(antes), zk::kPuerto));
    test::TerminalEmulada ocupada(antes, zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    QVERIFY(!ocupada.ok());
    QVERIFY(test::OtroBloqueLoopback());
    const QString despues = ip(30);
    const int bloque = despues.section(QLatin1Char('.'), 2, 2).toInt();
    QVERIFY(bloque != antes.section(QLatin1Char('.'), 2, 2).toInt());
    QVERIFY(!test::BloqueLoopbackEnUso(bloque));
    test::TerminalEmulada libre(despues, zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    QVERIFY2(libre.ok(), qPrintable(libre.error()));
  }
};

QTEST_GUILESS_MAIN(TstRegistros)
#include "tst_registros.moc"
