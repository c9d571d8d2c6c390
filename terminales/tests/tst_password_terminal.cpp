// The terminal users' passwords under the database's own key: two
// installations (each with its own key file) on one database.
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Secretos.h"
#include "shared/Transaccion.h"
#include "terminales/UsuarioTerminal.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QTest>

using namespace tornix;

class TstPasswordTerminal : public QObject {
  Q_OBJECT

  static QString celda(const QSqlDatabase& db, int id) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Select PasswordFB From TSUsuarios Where ID = ?"));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("?");
  }
  static Resultado<> acotada(const QSqlDatabase& db, const std::function<Resultado<>()>& unidad) {
    return db::EscribeAcotado<void>(db, unidad);
  }
  static Resultado<QString> lee(const QSqlDatabase& db, int id, const QString& guardado) {
    return usuarios::LeePassword(db, id, guardado, &acotada);
  }
  static void persona(const QSqlDatabase& db, int id, const QString& guardado) {
    QCOMPARE(ejecutaEnTransaccion(db,
                                  QStringLiteral("Insert Into TSUsuarios (ID, Nombre, ClaveDepartamento, PasswordFB) "
                                                 "Values (?, 'Persona', 1, ?)"),
                                  {id, guardado})
                 .error(),
             QString());
  }

 private slots:
  void dosInstalaciones() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    auto c = test::conecta(base.parametros());
    QVERIFY(c);
    const QSqlDatabase db = c->db();
    auto a = std::make_unique<test::TestHome>();
    // Written by an earlier version of installation A, under its key file.
    persona(db, 1, *secretos::Protege(QStringLiteral("1111")));
    persona(db, 3, QStringLiteral("3333"));  // clear, older still
    const QString deA = celda(db, 1);
    {
      test::TestHome b;
      const Resultado<QString> guardado = usuarios::GuardaPassword(db, QStringLiteral("2222"));
      QVERIFY2(guardado.ok(), qPrintable(guardado.error()));
      QVERIFY(secretos::EsProtegidoCon(*guardado) && guardado->size() <= 40);
      persona(db, 2, *guardado);
      QCOMPARE(lee(db, 2, celda(db, 2)).valorO({}), QStringLiteral("2222"));
      // A's old value cannot be read here, and reading it changes nothing.
      const Resultado<QString> ajeno = lee(db, 1, deA);
      QVERIFY(!ajeno.ok());
      QVERIFY(ajeno.error().contains(QStringLiteral("otra instalación")));
      QCOMPARE(celda(db, 1), deA);
      QCOMPARE(lee(db, 3, QStringLiteral("3333")).valorO({}), QStringLiteral("3333"));
    }
    {
      // Back on A (the key file is the same one).
      QCOMPARE(lee(db, 2, celda(db, 2)).valorO({}), QStringLiteral("2222"));
      QCOMPARE(lee(db, 1, deA).valorO({}), QStringLiteral("1111"));
      QVERIFY(secretos::EsProtegidoCon(celda(db, 1)));  // moved under the database's key
    }
    a.reset();
    test::TestHome c2;  // a third installation reads what A moved
    QCOMPARE(lee(db, 1, celda(db, 1)).valorO({}), QStringLiteral("1111"));
    // One key for the database, kept where only the program's roles read it.
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("Select Count(*) From TSLlaves")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec(QStringLiteral("Select Count(*) From RDB$USER_PRIVILEGES Where RDB$RELATION_NAME = 'TSLLAVES' "
                                  "And RDB$USER Not In ('ADMINISTRADOR', 'NORMAL', 'SYSDBA')")) &&
            q.next());
    QCOMPARE(q.value(0).toInt(), 0);
  }

  // An earlier version's value moved while another connection holds the row:
  // the move gives up within the wait bound, the value stays as it was and is
  // moved at a later read once the row is free.
  void movidoConFilaTomada() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    auto c = test::conecta(base.parametros());
    auto otra = test::conecta(base.parametros());
    QVERIFY(c && otra);
    const QSqlDatabase db = c->db();
    test::TestHome casa;
    persona(db, 1, *secretos::Protege(QStringLiteral("1111")));
    QVERIFY(usuarios::LlaveBase(db));  // the database's key made before the row is held
    const QString viejo = celda(db, 1);
    QSqlDatabase o = otra->db();
    QVERIFY(o.transaction());
    QVERIFY(QSqlQuery(o).exec(QStringLiteral("Update TSUsuarios Set Nombre = 'Otra' Where ID = 1")));
    db::FijaLimiteEsperaMs(300);
    // Unbounded, the update would wait for the other transaction's end.
    const Resultado<std::optional<QString>> movido = usuarios::MuevePassword(db, 1, viejo, &acotada);
    db::FijaLimiteEsperaMs(0);
    QVERIFY(!movido);
    QVERIFY2(EsConflicto(movido), qPrintable(movido.error()));
    QVERIFY2(!movido.error().contains(QStringLiteral("1111")), qPrintable(movido.error()));
    // The reader still gets the password; nothing changed in the row.
    QCOMPARE(lee(db, 1, viejo).valorO({}), QStringLiteral("1111"));
    QVERIFY(o.rollback());
    QCOMPARE(celda(db, 1), viejo);
    QCOMPARE(lee(db, 1, viejo).valorO({}), QStringLiteral("1111"));
    QVERIFY(secretos::EsProtegidoCon(celda(db, 1)));
    const auto otraVez = usuarios::MuevePassword(db, 1, celda(db, 1), &acotada);
    QVERIFY(otraVez && !*otraVez);  // nothing left to move
  }
};

QTEST_GUILESS_MAIN(TstPasswordTerminal)
#include "tst_password_terminal.moc"
