// Splitting scripts into statements for both terminators.
#include "shared/Script.h"

#include <QTest>

using namespace tornix;

Q_DECLARE_METATYPE(tornix::Terminador)

class TstScript : public QObject {
  Q_OBJECT
 private slots:
  void divide_data() {
    QTest::addColumn<Terminador>("terminador");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sentencias");
    const Terminador pc = Terminador::PuntoYComa;
    // Blanks around a statement go, including the one before the last semicolon.
    QTest::newRow("dos") << pc << "CREATE TABLE A (N INTEGER);\n\nINSERT INTO A VALUES (1) ;"
                         << QStringList{"CREATE TABLE A (N INTEGER)", "INSERT INTO A VALUES (1)"};
    // With semicolons, the text after the last terminator is still a statement; with carets it is
    // dropped, as a row below shows.
    QTest::newRow("sin punto y coma final")
        << pc << "SELECT 1 FROM X;SELECT 2 FROM X" << QStringList{"SELECT 1 FROM X", "SELECT 2 FROM X"};
    // The doubled quote in 'it''s; ok' does not end the text, so the semicolon after it does not
    // split.
    QTest::newRow("punto y coma en texto")
        << pc << "INSERT INTO D VALUES ('a;b', 'it''s; ok');SELECT 1 FROM D;"
        << QStringList{"INSERT INTO D VALUES ('a;b', 'it''s; ok')", "SELECT 1 FROM D"};
    QTest::newRow("nombre entre comillas") << pc << "SELECT \"a;b\" FROM T;" << QStringList{"SELECT \"a;b\" FROM T"};
    // Comments outside a statement disappear together with their semicolons, leaving one statement
    // and no empty ones.
    QTest::newRow("comentarios") << pc << "-- encabezado; con punto y coma\nCREATE TABLE B (N INTEGER); /* fin; */\n"
                                 << QStringList{"CREATE TABLE B (N INTEGER)"};
    QTest::newRow("guiones en texto") << pc << "INSERT INTO D VALUES ('--x');"
                                      << QStringList{"INSERT INTO D VALUES ('--x')"};
    QTest::newRow("vacias") << pc << " ;;\n; -- nada\n" << QStringList{};

    const Terminador ca = Terminador::Caret;
    const QString cuerpo = QStringLiteral("CREATE PROCEDURE P AS\nDECLARE X INTEGER;\nBEGIN\n  X = 1; -- uno\nEND");
    // The caret form leaves semicolons alone, so a procedure body stays whole, and unlike the
    // other form it keeps the comments inside the statement. The caret within the heading comment
    // does not split.
    QTest::newRow("caret: cuerpos con punto y coma y comentarios")
        << ca << "/* encabezado ^ */\n" + cuerpo + "^\nSELECT 1 FROM T^"
        << QStringList{"/* encabezado ^ */\n" + cuerpo, "SELECT 1 FROM T"};
    QTest::newRow("caret: texto tras el ultimo no corre")
        << ca << "SELECT 1 FROM T^\nSELECT 2 FROM T" << QStringList{"SELECT 1 FROM T"};
    // The first two carets lie in a text and in a line comment. Only the one after the line break
    // ends the statement, and that break is trimmed.
    QTest::newRow("caret: en texto y comentarios")
        << ca << "SELECT '^' FROM T -- ^\n^" << QStringList{"SELECT '^' FROM T -- ^"};
    // Pieces made only of comments give no statement, even though the caret form keeps comments
    // next to real code.
    QTest::newRow("caret: solo comentarios") << ca << "^ /* nada */ ^\n-- nada\n^" << QStringList{};
  }

  void divide() {
    QFETCH(Terminador, terminador);
    QFETCH(QString, script);
    QFETCH(QStringList, sentencias);
    QCOMPARE(divideScript(script, terminador), sentencias);
  }
};

QTEST_GUILESS_MAIN(TstScript)
#include "tst_script.moc"
