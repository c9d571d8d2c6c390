// Today's run list in the database: generation from the weekly schedule and the
// in-memory day table.
#include "server/ProgramaDia.h"
#include "AyudaBD.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;
using namespace tornix::server;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

namespace {

// A Monday, so it pairs with schedule rows whose Dia is 1; Dia 2 falls on the day after.
const QDate kLunes(2026, 12, 14);

QDateTime en(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }

// A failed QVERIFY here records the failure but returns only from this helper, so the calling test
// runs on without the row.
void programa(QSqlDatabase db, int id, int tipo, int dia, const QTime& hora) {
  QVERIFY(escribe(db,
                  QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (?, ?, ?, ?)"),
                  {id, tipo, dia, hora}));
}

// Rows of TSProgramaDia as "programme kind hh:mm status", ordered by date.
QStringList filas(QSqlDatabase db) {
  QStringList r;
  QSqlQuery q(db);
  q.exec(
      QStringLiteral("SELECT ID_Programa, TipoProceso, Fecha, Status FROM TSProgramaDia ORDER BY Fecha, ID_Programa"));
  while (q.next())
    r << QStringLiteral("%1 %2 %3 %4")
             .arg(q.value(0).toInt())
             .arg(q.value(1).toInt())
             .arg(q.value(2).toDateTime().toString(QStringLiteral("ddd HH:mm")))
             .arg(q.value(3).toInt());
  return r;
}

}  // namespace

// Qt Test calls init before and cleanup after every test slot, so each test gets its own database
// and no rows carry over from one to the next.
class TstProgramaDia : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<Conexion> con;

 private slots:
  void init() {
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    QString e;
    con = test::conecta(base->parametros(), &e);
    QVERIFY2(con, qPrintable(e));
  }
  // Lets go in the reverse order of init: the connection goes before the database it is open on,
  // and the home directory last.
  void cleanup() {
    con.reset();
    base.reset();
    home.reset();
  }

  void generaLasCorridasDeHoy() {
    QSqlDatabase db = con->db();
    programa(db, 1, 2, 1, QTime(9, 15));
    programa(db, 2, 0, 1, QTime(10, 30, 42));  // seconds do not count
    programa(db, 3, 2, 2, QTime(9, 15));       // Tuesday
    ProgramaDiaDB pd(*con);
    QVERIFY(pd.GeneraProgramaDia(en(kLunes, 8, 0)));
    const QStringList esperadas{QStringLiteral("1 2 Mon 09:15 0"), QStringLiteral("2 0 Mon 10:30 0")};
    QCOMPARE(filas(db), esperadas);
    // At 09:00 both runs are still ahead, so a second generation must end with the same two rows,
    // not four.
    QVERIFY(pd.GeneraProgramaDia(en(kLunes, 9, 0)));
    QCOMPARE(filas(db), esperadas);

    // A day without entries gives no run and false.
    QVERIFY(!pd.GeneraProgramaDia(en(kLunes.addDays(2), 8, 0)));
    QCOMPARE(filas(db), esperadas);
  }

  // Only rows with Status 0 may be rebuilt. Programme 3 is still scheduled at 10:45, later than
  // the 10:00 of the second call, yet its started row must neither be reset nor get a pending
  // twin.
  void reconstruyeSoloLasPendientesFuturas() {
    QSqlDatabase db = con->db();
    programa(db, 1, 2, 1, QTime(9, 15));
    programa(db, 2, 2, 1, QTime(10, 40));
    programa(db, 3, 2, 1, QTime(10, 45));
    ProgramaDiaDB pd(*con);
    QVERIFY(pd.GeneraProgramaDia(en(kLunes, 8, 0)));
    // 09:15 has run; 10:45 is running already; 10:40 moves to 10:50.
    QVERIFY(escribe(db, QStringLiteral("UPDATE TSProgramaDia SET Status = 2 WHERE ID_Programa = 1")));
    QVERIFY(escribe(db, QStringLiteral("UPDATE TSProgramaDia SET Status = 1 WHERE ID_Programa = 3")));
    QVERIFY(escribe(db, QStringLiteral("UPDATE TSProgramas SET Hora = ? WHERE ID_Programa = 2"), {QTime(10, 50)}));
    QVERIFY(pd.GeneraProgramaDia(en(kLunes, 10, 0)));
    QCOMPARE(filas(db), (QStringList{QStringLiteral("1 2 Mon 09:15 2"), QStringLiteral("3 2 Mon 10:45 1"),
                                     QStringLiteral("2 2 Mon 10:50 0")}));
    // Keys stay unique: the next key is the largest plus one.
    QCOMPARE(pd.MaxIDProgramaDia(), 5);
  }

  // The day runs from its own midnight, included, to the next one, excluded: of the four rows,
  // 00:00 and 23:59 of Monday are read, while Tuesday 00:00 and Sunday 23:59 are not.
  void leeLasFilasDelDiaDesdeMedianoche() {
    QSqlDatabase db = con->db();
    const QString ins = QStringLiteral(
        "INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) VALUES (?, ?, ?, ?, ?)");
    QVERIFY(escribe(db, ins, {1, 4, 2, 0, en(kLunes, 0, 0)}));
    QVERIFY(escribe(db, ins, {2, 5, 0, 3, en(kLunes, 23, 59)}));
    QVERIFY(escribe(db, ins, {3, 6, 2, 0, en(kLunes.addDays(1), 0, 0)}));
    QVERIFY(escribe(db, ins, {4, 7, 2, 0, en(kLunes.addDays(-1), 23, 59)}));
    ProgramaDiaDB pd(*con);
    TablaProgramas t;
    QVERIFY(pd.LeeProgramas(kLunes, t));
    QCOMPARE(t.filas().size(), 2);
    QCOMPARE(t.filas()[0].Hora, QStringLiteral("00:00"));
    QCOMPARE(t.filas()[0].IDPrograma, 4);
    // A row is read whatever its status; choosing the pending ones is left to the lookup in the
    // table.
    QCOMPARE(t.filas()[1].Status, 3);
    int prog = 0, dia = 0;
    QVERIFY(t.TraeProgramaDia(prog, dia, QStringLiteral("00:00"), 2));
    QCOMPARE(dia, 1);
    // The table still holds Monday's two rows here, so this also shows that reading an empty day
    // clears what was there before.
    QVERIFY(!pd.LeeProgramas(kLunes.addDays(3), t));
    QVERIFY(t.vacia());
  }

  // The connection is closed after the object was built on it, so each call meets a database error
  // and must answer with its failure value and a log line instead of throwing.
  void erroresSeRegistranEnLaBitacora() {
    ProgramaDiaDB pd(*con);
    con->cierra();
    QCOMPARE(pd.MaxIDProgramaDia(), -1);
    QVERIFY(!pd.InsertProgramaDia(1, 2, en(kLunes, 9, 0)));
    QVERIFY(!pd.GeneraProgramaDia(en(kLunes, 9, 0)));
    const QStringList log = home->bitacora();
    QVERIFY(log.size() >= 3);
    QVERIFY(log[0].contains(QStringLiteral("|Tornix Server|Error al leer la tabla TSProgramaDia|Error: ")));
    QVERIFY(log.last().contains(QStringLiteral("|Tornix Server|Error al actualizar el Programa del día|Error: ")));
  }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include has to follow
// the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TstProgramaDia)
#include "tst_programadia.moc"
