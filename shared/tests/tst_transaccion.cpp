// The transaction guard and the one-statement helper on a company database.
#include "shared/Transaccion.h"

#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;

namespace {
// Rows of Estados as another connection sees them.
int filas(const test::TestDb& base, const QString& donde) {
  auto otra = test::conecta(base.parametros());
  QSqlQuery q(otra->db());
  return q.exec(QStringLiteral("SELECT COUNT(*) FROM Estados WHERE ") + donde) && q.next() ? q.value(0).toInt() : -1;
}
}  // namespace

class TstTransaccion : public QObject {
  Q_OBJECT

  test::TestDb base;
  std::unique_ptr<Conexion> c;

 private slots:
  void initTestCase() {
    QVERIFY2(base.ok(), qPrintable(base.error()));
    c = test::conecta(base.parametros());
    QVERIFY(c);
  }

  // Unless confirmed, the work is rolled back when the guard ends, also on an early return.
  void revierteSinConfirmar() {
    {
      Transaccion t(c->db());
      QVERIFY(t.iniciada());
      QSqlQuery q(t.db());
      QVERIFY(q.exec(QStringLiteral("INSERT INTO Estados (ClaveEstado, Estado) VALUES (900, 'SIN CONFIRMAR')")));
    }
    QCOMPARE(filas(base, QStringLiteral("ClaveEstado = 900")), 0);
    {
      Transaccion t(c->db());
      QSqlQuery q(t.db());
      QVERIFY(q.exec(QStringLiteral("INSERT INTO Estados (ClaveEstado, Estado) VALUES (901, 'CONFIRMADA')")));
      q.finish();
      const Resultado<> r = t.confirma();
      QVERIFY2(r.ok(), qPrintable(r.error()));
      QVERIFY(!t.confirma().ok());  // once
    }
    QCOMPARE(filas(base, QStringLiteral("ClaveEstado = 901")), 1);
    // The connection is free for the next transaction.
    QVERIFY(Transaccion(c->db()).iniciada());
  }

  void sinConexion() {
    Conexion cerrada(QStringLiteral("cerrada"));
    Transaccion t(cerrada.db());
    QVERIFY(!t.iniciada());
    QCOMPARE(t.error(), kMsgSinConexion);
    QCOMPARE(t.confirma().error(), kMsgSinConexion);
    QCOMPARE(ejecutaEnTransaccion(cerrada.db(), QStringLiteral("SELECT 1 FROM RDB$DATABASE")).error(), kMsgSinConexion);
  }

  // A commit the server refuses (a commit trigger here) leaves the transaction
  // open on the server after the driver forgot it: the guard ends it, so that
  // another workstation gets the rows at once and this connection goes on.
  void confirmaRechazada() {
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("CREATE EXCEPTION E_NIEGA_CONFIRMA 'Confirmacion negada'")));
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("CREATE TRIGGER T_NIEGA_CONFIRMA ON TRANSACTION COMMIT AS "
                                                         "BEGIN IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'NIEGA') = "
                                                         "'1') THEN EXCEPTION E_NIEGA_CONFIRMA; END")));
    QVERIFY(
        ejecutaEnTransaccion(c->db(), QStringLiteral("INSERT INTO Estados (ClaveEstado, Estado) VALUES (920, 'A')")));
    // Connections opened after the trigger: the refused one and the other workstation.
    auto rechazada = test::conecta(base.parametros());
    auto otra = test::conecta(base.parametros());
    QVERIFY(rechazada && otra);
    QSqlDatabase a = rechazada->db();
    db::FijaLimiteEsperaMs(3000);
    for (int vez = 0; vez < 2; ++vez) {
      {
        Transaccion t(a);
        QVERIFY(t.iniciada());
        QSqlQuery q(t.db());
        QVERIFY(q.exec(QStringLiteral("UPDATE Estados SET Estado = 'NEGADA' WHERE ClaveEstado = 920")));
        QVERIFY(q.exec(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'NIEGA', '1') FROM RDB$DATABASE")));
        QVERIFY(q.next());  // the function runs on the fetch
        q.finish();
        const Resultado<> r = t.confirma();
        QVERIFY(!r);
        QVERIFY2(r.error().contains(QStringLiteral("Confirmacion negada")), qPrintable(r.error()));
      }
      // The other workstation writes the row within the bound on lock waits.
      QSqlDatabase o = otra->db();
      const Resultado<> escrita = db::EscribeAcotado<void>(o, [&o]() -> Resultado<> {
        QSqlQuery q(o);
        if (!q.exec(QStringLiteral("UPDATE Estados SET Estado = 'B' WHERE ClaveEstado = 920")))
          return Error{q.lastError().text()};
        return {};
      });
      QVERIFY2(escrita, qPrintable(escrita.error()));
      QCOMPARE(filas(base, QStringLiteral("ClaveEstado = 920 AND Estado = 'B'")), 1);
      // The same connection writes again (the second round: as often as it is refused).
      QVERIFY(a.isOpen());
      const Resultado<> propia =
          ejecutaEnTransaccion(a, QStringLiteral("UPDATE Estados SET Estado = 'A' WHERE ClaveEstado = 920"));
      QVERIFY2(propia, qPrintable(propia.error()));
    }
    db::FijaLimiteEsperaMs(0);
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("DROP TRIGGER T_NIEGA_CONFIRMA")));
  }

  // A unit that goes on after one of its statements ran to the bound (a fallback
  // that takes the refusal) is rolled back: the cancel may have undone its earlier
  // writes on the server while the transaction stayed open.
  void acotadoVencidoNoSeConfirma() {
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("INSERT INTO Estados (ClaveEstado, Estado) VALUES (931, 'A')")));
    auto duena = test::conecta(base.parametros());
    auto unidad = test::conecta(base.parametros());
    QVERIFY(duena && unidad);
    QSqlDatabase d = duena->db(), u = unidad->db();
    QVERIFY(d.transaction());
    QVERIFY(QSqlQuery(d).exec(QStringLiteral("UPDATE Estados SET Estado = 'D' WHERE ClaveEstado = 931")));
    db::FijaLimiteEsperaMs(200);
    const Resultado<> r = db::EscribeAcotado<void>(u, [&u]() -> Resultado<> {
      if (!QSqlQuery(u).exec(QStringLiteral("INSERT INTO Estados (ClaveEstado, Estado) VALUES (930, 'A')")))
        return Error{QStringLiteral("insert")};
      QSqlQuery(u).exec(QStringLiteral("UPDATE Estados SET Estado = 'U' WHERE ClaveEstado = 931"));
      return {};
    });
    db::FijaLimiteEsperaMs(0);
    d.rollback();
    QVERIFY(!r);
    QCOMPARE(r.codigo(), kCodigoCancelada);
    QCOMPARE(filas(base, QStringLiteral("ClaveEstado = 930")), 0);
    QCOMPARE(filas(base, QStringLiteral("ClaveEstado = 931 AND Estado = 'A'")), 1);
  }

  void ejecuta_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("clave");  // the row it leaves when it goes through
    QTest::newRow("posicional") << "INSERT INTO Estados (ClaveEstado, Estado) VALUES (?, ?)"
                                << QVariantList{910, "DIEZ"} << true << 910;
    QTest::newRow("con nombre") << "INSERT INTO Estados (ClaveEstado, Estado) VALUES (:Clave, :Estado)"
                                << QVariantList{911, "ONCE"} << true << 911;
    QTest::newRow("texto tal cual") << "INSERT INTO Estados (ClaveEstado, Estado) VALUES (912, ':NoEsParametro')"
                                    << QVariantList{} << true << 912;
    QTest::newRow("rechazada") << "INSERT INTO Estados (ClaveEstado, Estado) VALUES (?, ?)"
                               << QVariantList{913, QString(200, QLatin1Char('x'))} << false << 913;
    QTest::newRow("no se prepara") << "INSERT INTO NoExiste VALUES (?)" << QVariantList{1} << false << 0;
  }
  void ejecuta() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    QFETCH(bool, ok);
    QFETCH(int, clave);
    const Resultado<> r = ejecutaEnTransaccion(c->db(), sql, valores);
    QCOMPARE(r.ok(), ok);
    QCOMPARE(r.error().isEmpty(), ok);
    if (clave) QCOMPARE(filas(base, QStringLiteral("ClaveEstado = %1").arg(clave)), ok ? 1 : 0);
    QVERIFY(Transaccion(c->db()).iniciada());  // nothing left open
  }
};

QTEST_GUILESS_MAIN(TstTransaccion)
#include "tst_transaccion.moc"
