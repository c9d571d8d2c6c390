// An attendance-file import after the punch generators were moved back below
// the stored numbers (a step survives any rollback): every new punch is stored
// once and counted as new; the same file again adds nothing.
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "server/ArchivoZK.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace tornix;
using tornix::motor::test::FixtureEmpresa;

// Imports three punches into a database that already holds three, with the punch generators set to
// zero in between. The test checks the importer's own counts, the rows in both punch tables and
// the type given to two of the new punches. It then repeats the import with the same object and
// file, and the row counts must stay at six.
class TstImportacionClaves : public QObject {
  Q_OBJECT

 private slots:
  void generadoresAtrasados() {
    test::TestHome home;
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QDate lunes(2026, 3, 2);
    QVERIFY(f.agregaEmpleado(25, lunes));
    QVERIFY(f.agregaEmpleado(26, lunes));
    for (const char* h : {"07:55", "13:02", "13:58"}) QCOMPARE(f.checa(25, FixtureEmpresa::en(lunes, h)), QString());
    // The inner GEN_ID reads the current value and the outer one adds its negative, so each
    // generator ends at 0 and its next numbers would fall on stored ones.
    for (const char* g : {"NumChecada", "NumTSChecada"})
      QCOMPARE(f.valor(QStringLiteral("SELECT GEN_ID(%1, -GEN_ID(%1, 0)) FROM RDB$DATABASE").arg(g)).toInt(), 0);

    const QString ruta = home.ruta(QStringLiteral("1_attlog.dat"));
    {
      // The block closes the file, so its bytes are written out before the import opens it by
      // path.
      QFile a(ruta);
      QVERIFY(a.open(QIODevice::WriteOnly));
      a.write("26\t2026-03-02 07:58:00\t1\t0\t1\t0\r\n"
              "26\t2026-03-02 13:01:00\t1\t0\t1\t0\r\n"
              "25\t2026-03-02 17:04:00\t1\t1\t1\t0\r\n");
    }
    Conexion c(QStringLiteral("zk"));
    QVERIFY(c.abre(f.base().parametros()).ok());
    server::ImportacionZK importacion(c.nombre());
    server::ImportacionZK::Rango todo;
    todo.todos = true;
    server::ImportacionZK::Resumen r = importacion.Importa(ruta, todo, {});
    QVERIFY2(!r.errores, qPrintable(home.bitacora().join('\n')));
    QCOMPARE(r.procesados, 3);
    QCOMPARE(r.nuevos, 3);
    QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 6);
    QCOMPARE(f.cuenta(QStringLiteral("TSChecadas")), 6);
    // The row count alone would not show a reused number; six distinct values do.
    QCOMPARE(f.valor(QStringLiteral("SELECT COUNT(DISTINCT NumChecada) FROM Checadas")).toInt(), 6);
    QCOMPARE(f.tipoChecada(26, FixtureEmpresa::en(lunes, "07:58")), 1);
    // Comes after 07:55, 13:02 and 13:58, so it is employee 25's fourth punch of the day.
    QCOMPARE(f.tipoChecada(25, FixtureEmpresa::en(lunes, "17:04")), 3);
    QCOMPARE(f.veredictoTerminal(25, FixtureEmpresa::en(lunes, "17:04")).mensaje, 14);

    r = importacion.Importa(ruta, todo, {});
    QVERIFY(!r.errores);
    QCOMPARE(r.nuevos, 0);
    QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 6);
    QCOMPARE(f.cuenta(QStringLiteral("TSChecadas")), 6);
    c.cierra();
  }
};

QTEST_GUILESS_MAIN(TstImportacionClaves)
#include "tst_importacion_claves.moc"
