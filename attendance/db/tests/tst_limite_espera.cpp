// The bound on a unit of writing work's wait for another transaction's locks,
// on the private server with two connections standing for two workstations:
// the waiting statement is cancelled once the bound passed, what the unit wrote
// before it still commits, and a cancel that comes after the statement ended
// never reaches the connection's next statement.
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Conflicto.h"
#include "shared/Transaccion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <future>
#include <thread>

using namespace tornix;

class TstLimiteEspera : public QObject {
  Q_OBJECT

  std::unique_ptr<test::ServidorFirebird> fb;
  std::unique_ptr<test::TestDb> base;
  ParametrosDB p;

 private slots:
  void initTestCase() {
    fb = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    p = fb->parametros(base->archivo());
    auto c = test::conecta(p);
    QVERIFY(c);
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("CREATE TABLE Fila (ID INTEGER NOT NULL PRIMARY KEY, "
                                                         "V INTEGER)"))
                .ok());
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("INSERT INTO Fila VALUES (1, 0)")).ok());
  }
  void cleanup() { db::FijaLimiteEsperaMs(0); }
  void cleanupTestCase() {
    base.reset();
    fb.reset();
  }

  // Another workstation holds row 1 uncommitted; this one wrote row 2 and then
  // waits for row 1. Past the bound the wait is cancelled, the unit is told,
  // and its transaction commits row 2.
  void esperaCanceladaAlVencer() {
    db::FijaLimiteEsperaMs(1000);
    auto otra = test::conecta(p);
    QVERIFY(otra);
    QSqlDatabase o = otra->db();
    QVERIFY(o.transaction());
    {
      QSqlQuery q(o);
      QVERIFY2(q.exec(QStringLiteral("UPDATE Fila SET V = 1 WHERE ID = 1")), qPrintable(q.lastError().text()));
    }
    struct Desenlace {
      bool escrita = false, vencio = false, confirmada = false;
      Conflicto clase = Conflicto::Ninguno;
      QString error, despues;
    };
    std::promise<Desenlace> promesa;
    std::future<Desenlace> futuro = promesa.get_future();
    std::thread yo([&] {
      Desenlace d;
      auto c = test::conecta(p);
      if (c) {
        Transaccion t(c->db());
        QSqlQuery q(t.db());
        d.escrita = q.exec(QStringLiteral("INSERT INTO Fila VALUES (2, 0)"));
        {
          db::LimiteEspera limite(t.db());
          if (!q.exec(QStringLiteral("UPDATE Fila SET V = 2 WHERE ID = 1"))) {
            d.error = q.lastError().text();
            d.clase = ClaseConflicto(q.lastError());
          }
          d.vencio = limite.Termina() && limite.Vencio();
        }
        d.confirmada = t.confirma().ok();
        QSqlQuery s(c->db());
        d.despues = s.exec(QStringLiteral("SELECT COUNT(*) FROM Fila")) && s.next() ? s.value(0).toString()
                                                                                  : s.lastError().text();
      }
      promesa.set_value(d);
    });
    // Bounded: were the wait not cancelled, the other workstation gives way.
    const bool aTiempo = futuro.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    o.rollback();
    yo.join();
    QVERIFY(aTiempo);
    const Desenlace d = futuro.get();
    QVERIFY(d.escrita);
    QVERIFY(d.vencio);
    QCOMPARE(d.clase, Conflicto::Cancelada);
    QVERIFY2(!Reintentable(d.clase), qPrintable(d.error));
    QVERIFY(d.confirmada);
    QCOMPARE(d.despues, QStringLiteral("2"));
    QVERIFY(ejecutaEnTransaccion(otra->db(), QStringLiteral("DELETE FROM Fila WHERE ID = 2")).ok());
  }

  // The bound passes while no statement runs: the cancel it gave reaches none of
  // the connection's next statements.
  void cancelTardioNoAlcanzaLaSiguiente() {
    db::FijaLimiteEsperaMs(100);
    auto c = test::conecta(p);
    QVERIFY(c);
    Transaccion t(c->db());
    db::LimiteEspera limite(t.db());
    QTRY_VERIFY_WITH_TIMEOUT(limite.Vencio(), 10000);
    QVERIFY(limite.Termina());
    for (int i = 0; i < 3; ++i) {
      QSqlQuery q(t.db());
      QVERIFY2(q.exec(QStringLiteral("UPDATE Fila SET V = V + 1 WHERE ID = 1")), qPrintable(q.lastError().text()));
    }
    QVERIFY(t.confirma().ok());
    QSqlQuery q(c->db());
    QVERIFY(q.exec(QStringLiteral("SELECT V FROM Fila WHERE ID = 1")) && q.next());
    QCOMPARE(q.value(0).toInt(), 3);
  }

  // Units that end inside the bound are never cancelled, one armed after another
  // on one connection for longer than the bound in all.
  void unidadesDentroDelLimite() {
    db::FijaLimiteEsperaMs(2000);
    auto c = test::conecta(p);
    QVERIFY(c);
    Transaccion t(c->db());
    QDeadlineTimer fin(3000);
    int n = 0;
    for (; !fin.hasExpired(); ++n) {
      db::LimiteEspera limite(t.db());
      QSqlQuery q(t.db());
      QVERIFY2(q.exec(QStringLiteral("UPDATE Fila SET V = V + 1 WHERE ID = 1")), qPrintable(q.lastError().text()));
      QVERIFY(!limite.Termina());
    }
    QVERIFY(n > 1);
    QVERIFY(t.confirma().ok());
  }
};

QTEST_GUILESS_MAIN(TstLimiteEspera)
#include "tst_limite_espera.moc"
