// A row as a screen read it and the save held to it, on a company database
// with a second connection standing for another workstation.
#include "shared/FilaLeida.h"

#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;

class TstFilaLeida : public QObject {
  Q_OBJECT

  test::TestDb base;
  // a reads and saves as the screen does, b changes rows behind its back and checks what was
  // stored. Declared after base, both are destroyed before it.
  std::unique_ptr<Conexion> a, b;

  // Reads through b, so it sees what a has committed and not a's own pending work. Coalesce keeps
  // a null abbreviation from making the whole text null; "-" means no row, or a query that failed.
  QString estado(int clave) {
    QSqlQuery q(b->db());
    return q.exec(QStringLiteral("SELECT Estado || '/' || Coalesce(EstadoAbreviado, '') FROM Estados WHERE "
                                 "ClaveEstado = %1")
                      .arg(clave)) &&
                   q.next()
               ? q.value(0).toString()
               : QStringLiteral("-");
  }
  // Runs one save in its own transaction and confirms it only when the row was written; Cambiada
  // and Suprimida leave without confirming. A failed commit replaces the result with its error, so
  // Escrita means committed.
  Resultado<Vigencia> guarda(FilaLeida& f, const QVariantMap& nuevos) {
    Transaccion t(a->db());
    Resultado<Vigencia> r = EscribeSiVigente(t.db(), f, nuevos);
    if (r && *r == Vigencia::Escrita)
      if (Resultado<> c = t.confirma(); !c) return Error{c.error()};
    return r;
  }

 private slots:
  void initTestCase() {
    QVERIFY2(base.ok(), qPrintable(base.error()));
    a = test::conecta(base.parametros());
    b = test::conecta(base.parametros());
    QVERIFY(a && b);
  }

  // What a screen shows for a stored value counts as that value.
  void mismoValor_data() {
    QTest::addColumn<QVariant>("leido");
    QTest::addColumn<QVariant>("nuevo");
    QTest::addColumn<bool>("igual");
    const QVariant nulo(QMetaType(QMetaType::QString));
    QTest::newRow("blancos finales") << QVariant("ABC  ") << QVariant("ABC") << true;
    QTest::newRow("blanco inicial") << QVariant(" ABC") << QVariant("ABC") << false;
    QTest::newRow("nulo y vacio") << nulo << QVariant("") << true;
    QTest::newRow("nulo y texto") << nulo << QVariant("x") << false;
    // A typed null number equals 0, just as a null text equals an empty one, so a screen that
    // shows a null as 0 does not count as an edit.
    QTest::newRow("nulo y cero") << QVariant(QMetaType(QMetaType::Int)) << QVariant(0) << true;
    QTest::newRow("entero y texto") << QVariant(15) << QVariant("15") << true;
    QTest::newRow("entero distinto") << QVariant(15) << QVariant(16) << false;
    // An invalid date held in a variant and a variant that is null by type are different to
    // QVariant, yet both mean no date.
    QTest::newRow("fecha invalida y nula")
        << QVariant(QDateTime()) << QVariant(QMetaType(QMetaType::QDateTime)) << true;
    QTest::newRow("fecha") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 0)))
                           << QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 1))) << false;
  }
  void mismoValor() {
    QFETCH(QVariant, leido);
    QFETCH(QVariant, nuevo);
    QFETCH(bool, igual);
    QCOMPARE(MismoValor(leido, nuevo), igual);
  }

  // Saved while it holds what was read, with what is stored after it; refused
  // once the other workstation changed a column read, or removed the row.
  void vigencia() {
    QVERIFY(ejecutaEnTransaccion(a->db(), QStringLiteral("INSERT INTO Estados (ClaveEstado, Estado, EstadoAbreviado) "
                                                         "VALUES (930, 'UNO', 'U')")));
    const QVariantMap llave{{QStringLiteral("CLAVEESTADO"), 930}};
    const QStringList columnas{QStringLiteral("Estado"), QStringLiteral("EstadoAbreviado")};
    // Both columns are read, though the saves below change only Estado; that is what lets a change
    // to the other one be noticed.
    Resultado<FilaLeida> f = LeeFila(a->db(), QStringLiteral("Estados"), llave, columnas);
    QVERIFY(f && f->leida());
    Resultado<Vigencia> r = guarda(*f, {{QStringLiteral("Estado"), QStringLiteral("UNO B")}});
    QVERIFY2(r && *r == Vigencia::Escrita, qPrintable(r.error()));
    QCOMPARE(estado(930), QStringLiteral("UNO B/U"));
    // A successful save also brings f up to date, under the column's upper case name. Without
    // that, the next save would compare against the old 'UNO' and be refused for its own change.
    QCOMPARE(f->valores.value(QStringLiteral("ESTADO")).toString().trimmed(), QStringLiteral("UNO B"));

    QVERIFY(ejecutaEnTransaccion(b->db(), QStringLiteral("UPDATE Estados SET EstadoAbreviado = 'B' "
                                                         "WHERE ClaveEstado = 930")));
    // f still holds 'U' while the row now has 'B'. The save touches only Estado, but a column that
    // was read has changed, so nothing is written and Estado stays 'UNO B'.
    r = guarda(*f, {{QStringLiteral("Estado"), QStringLiteral("UNO C")}});
    QVERIFY(r && *r == Vigencia::Cambiada);
    QCOMPARE(estado(930), QStringLiteral("UNO B/B"));

    // Read again so that f matches the row, abbreviation 'B' included; the deletion is then the
    // only difference the next save can find.
    f = LeeFila(a->db(), QStringLiteral("Estados"), llave, columnas);
    QVERIFY(ejecutaEnTransaccion(b->db(), QStringLiteral("DELETE FROM Estados WHERE ClaveEstado = 930")));
    r = guarda(*f, {{QStringLiteral("Estado"), QStringLiteral("UNO D")}});
    QVERIFY(r && *r == Vigencia::Suprimida);
    QCOMPARE(estado(930), QStringLiteral("-"));
    // A row that is not there is a successful read with leida() false, not an error.
    f = LeeFila(a->db(), QStringLiteral("Estados"), llave, columnas);
    QVERIFY(f && !f->leida());
  }
};

QTEST_GUILESS_MAIN(TstFilaLeida)
#include "tst_fila_leida.moc"
