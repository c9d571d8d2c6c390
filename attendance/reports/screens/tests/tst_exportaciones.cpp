// The report's payroll exports byte for byte: the HR system's incidence file and
// its period checks, the two customers' concept files, and the meal-ticket dBase
// file (its counts from the database, the file read back by an outside reader).
#include "FilasPrueba.h"
#include "FixtureInformes.h"
#include "attendance/reports/screens/ExportaKerdo.h"
#include "attendance/reports/screens/ExportaVunor.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tornix::db25;
using namespace tornix::db25::test;

namespace {
using C = Col;
// Marks a punch that was not registered. A row without overrides counts as a day with both
// punches, so tests set StatusEntrada or StatusSalida to this to make a day incomplete.
const QString N = QStringLiteral("N");
}  // namespace

// The slots are independent: most feed rows built in memory to functions that return the file's
// bytes, so expected output is an exact literal, line endings and order included. Only tickets()
// needs a database.
class TstExportaciones : public QObject {
  Q_OBJECT

 private slots:
  // One row per run of periodoKerdo(): period letter, first and last day, expected message. An
  // empty message means the period is accepted. Both ends count, so 1 to 7 March is a full week of
  // 7 days.
  void periodoKerdo_data() {
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QString>("mensaje");
    // Month comes before day. The year is last so that only the leap-year rows need to give it.
    const auto d = [](int m, int dia, int a = 2025) { return QDate(a, m, dia); };
    QTest::newRow("semana") << "S" << d(3, 1) << d(3, 7) << "";
    QTest::newRow("semana de 8") << "S" << d(3, 1) << d(3, 8) << "Seleccione un rango de 7 días";
    QTest::newRow("catorcena") << "C" << d(3, 1) << d(3, 14) << "";
    QTest::newRow("catorcena de 13") << "C" << d(3, 1) << d(3, 13) << "Seleccione un rango de 14 días";
    QTest::newRow("quincena 1-15") << "Q" << d(4, 1) << d(4, 15) << "";
    QTest::newRow("quincena 16-30 abril") << "Q" << d(4, 16) << d(4, 30) << "";
    QTest::newRow("quincena 16-29 abril") << "Q" << d(4, 16) << d(4, 29) << "La quncena debe terminar en el día";
    QTest::newRow("quincena desde el 2") << "Q" << d(4, 2) << d(4, 15) << "La quncena debe empezar en 1 o 16 2";
    QTest::newRow("quincena 1-14") << "Q" << d(4, 1) << d(4, 14) << "La quncena debe terminar en 15";
    // Days 1 and 15 would each pass for a fortnight, so only the comparison of the months can
    // reject this range.
    QTest::newRow("quincena entre meses")
        << "Q" << d(1, 1) << d(2, 15) << "La quincena debe empezar y terminar en el mismo mes";
    QTest::newRow("mes") << "M" << d(2, 1, 2024) << d(2, 29, 2024) << "";
    QTest::newRow("febrero bisiesto al 28") << "M" << d(2, 1, 2024) << d(2, 28, 2024) << "Error en el Rango Mensual";
    // Starts on a first day and ends on a last day, but of different months, which isolates the
    // same-month rule.
    QTest::newRow("mes entre meses") << "M" << d(1, 1) << d(3, 31) << "Error en el Rango Mensual";
  }
  void periodoKerdo() {
    QFETCH(QString, letra);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fin);
    QFETCH(QString, mensaje);
    // An accepted period returns no value, which becomes an empty string here and compares equal
    // to the table's "".
    QCOMPARE(ValidaPeriodoKerdo(letra.at(0), inicio, fin).value_or(QString()), mensaje);
  }

  // Lines follow the order of the rows. The paid incidence 20 writes nothing even with both
  // punches missing, while 21, paid but with a sanction, is written under its own key. 9 March
  // yields two lines, 2 for the worked rest day and 5 for the Sunday. The last row has day type 3
  // like the one of 5 March, but lacks its exit and writes nothing. Employee 2 appears under the
  // trimmed reference R-7; employees 1 and 3 have none and appear under their number.
  void archivoKerdo() {
    const QVector<FilaAsistencia> filas = {
        Fila(1, En(2025, 3, 3)),  // both punches, no incidence: nothing
        Fila(1, En(2025, 3, 4), {{C::StatusSalida, N}}),
        Fila(2, En(2025, 3, 3),
             {{C::Referencia, " R-7 "},
              {C::ClaveIncidencia, 20},
              {C::ConGoceDeSueldo, 1},
              {C::Sancion, 0},
              {C::StatusEntrada, N},
              {C::StatusSalida, N}}),
        Fila(2, En(2025, 3, 4),
             {{C::Referencia, " R-7 "}, {C::ClaveIncidencia, 21}, {C::ConGoceDeSueldo, 1}, {C::Sancion, 1}}),
        Fila(2, En(2025, 3, 9), {{C::Referencia, " R-7 "}, {C::TipoDia, 2}}),  // a worked Sunday rest day
        Fila(3, En(2025, 3, 5), {{C::TipoDia, 3}, {C::ClaveIncidencia, 4}}),
        Fila(3, En(2025, 3, 6), {{C::TipoDia, 4}}),
        Fila(3, En(2025, 3, 7), {{C::TipoDia, 3}, {C::StatusSalida, N}}),
    };
    ClavesKerdo c;
    c.primaDominical = 5;
    QCOMPARE(ArchivoKerdo(filas, c, QDate(2025, 3, 1), QDate(2025, 3, 15), 'Q'),
             QByteArray("CAB|01/03/2025|15/03/2025|Q|\r\n"
                        "DET|1|1|04/03/2025|100|\r\n"
                        "DET|R-7|21|04/03/2025|100|\r\n"
                        "DET|R-7|2|09/03/2025|100|\r\n"
                        "DET|R-7|5|09/03/2025|100|\r\n"
                        "DET|3|4|05/03/2025|100|\r\n"
                        "DET|3|3|06/03/2025|100|\r\n"
                        "#EOF\r\n"));
    // A key of zero switches the Sunday line off instead of writing a line with concept 0.
    c.primaDominical = 0;
    QVERIFY(!ArchivoKerdo(filas, c, QDate(2025, 3, 1), QDate(2025, 3, 15), 'Q').contains("|5|09/03"));
    // The name is built from the period's last day, the branch and the period letter. The branch
    // is trimmed and both kinds of slash become underscores, so it cannot introduce a folder into
    // the path.
    QCOMPARE(NombreArchivoKerdo(QDate(2025, 3, 15), " Nte/Sur\\1 ", 'Q'), QStringLiteral("20250315_Nte_Sur_1_Q.txt"));
    QString letras;
    // 7 is outside the known types 0 to 3 and falls back to Q, the same letter as type 2.
    for (int tipo : {0, 1, 2, 3, 7}) letras += LetraNomina(tipo);
    QCOMPARE(letras, QStringLiteral("CSQMQ"));
  }

  // Covers three states of the file: absent, where the defaults apply; fully written, where all
  // five keys must survive the round trip; and partial, where each missing key takes its own
  // default.
  void clavesKerdo() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Kerdo.ini");
    QCOMPARE(LeeClavesKerdo(ini).vacacionesTrabajadas, 4);
    // Five different values, so that two keys swapped between writing and reading would show.
    ClavesKerdo c{11, 12, 13, 14, 15};
    QVERIFY(GuardaClavesKerdo(ini, c).ok());
    const ClavesKerdo l = LeeClavesKerdo(ini);
    QCOMPARE((QVector<int>{l.falta, l.descansoTrabajado, l.festivoTrabajado, l.vacacionesTrabajadas, l.primaDominical}),
             (QVector<int>{11, 12, 13, 14, 15}));
    QFile f(ini);
    // Opening for writing truncates the file, so ClaveFalta is the only key left and
    // festivoTrabajado must come from its default of 3.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Claves]\nClaveFalta=7\n");
    f.close();
    QCOMPARE(LeeClavesKerdo(ini).falta, 7);
    QCOMPARE(LeeClavesKerdo(ini).festivoTrabajado, 3);
  }

  // A line holds the employee in nine digits, the date, the concept in nine and the quantity in
  // seven. 420 minutes worked of 480 gives concept 120 with 8, not the missing hour; 100 minutes
  // in a late day gives nothing. Overtime goes under 11 in whole hours: 130 minutes gives 2. For
  // employee 2 on 3 March the pair of rows is merged: one 120 line, no 108 for the absence, and 40
  // + 30 = 70 minutes of overtime gives 1. The pair of attended rows on the 4th writes nothing
  // despite its few minutes.
  void ostrale() {
    const auto falta = std::pair<Col, QVariant>{C::StatusAsistencia, "Falta"};
    const QVector<FilaAsistencia> filas = {
        Fila(1, En(2025, 3, 3), {{C::MinutosTrabajados, 420}}),
        Fila(1, En(2025, 3, 4)),  // 480 of 480: nothing
        Fila(1, En(2025, 3, 5), {{C::MinutosTrabajados, 100}, {C::StatusAsistencia, "Asistencia con Retardo"}}),
        Fila(1, En(2025, 3, 6), {{C::TiempoExtraAutorizado, 130}}),
        Fila(1, En(2025, 3, 7), {falta}),
        Fila(1, En(2025, 3, 10), {{C::ClaveIncidencia, 109}, {C::StatusAsistencia, "Falta Justificada"}}),
        // Two rows on one day: an attended one and an absence.
        Fila(2, En(2025, 3, 3), {{C::MinutosTrabajados, 0}, {C::TiempoExtraAutorizado, 40}}),
        Fila(2, En(2025, 3, 3, 20), {falta, {C::TiempoExtraAutorizado, 30}}),
        // Two attended rows on one day.
        Fila(2, En(2025, 3, 4), {{C::MinutosTrabajados, 10}}),
        Fila(2, En(2025, 3, 4, 20), {{C::MinutosTrabajados, 10}}),
        // Three rows: each written on its own.
        Fila(3, En(2025, 3, 3), {{C::MinutosTrabajados, 60}}),
        Fila(3, En(2025, 3, 3, 12), {falta}),
        Fila(3, En(2025, 3, 3, 18), {{C::TiempoExtraAutorizado, 60}}),
    };
    QCOMPARE(ArchivoOstrale(filas), QByteArray("000000001 202503030000001200000008\r\n"
                                               "000000001 202503060000000110000002\r\n"
                                               "000000001 202503070000001080000008\r\n"
                                               "000000001 202503100000001090000008\r\n"
                                               "000000002 202503030000001200000008\r\n"
                                               "000000002 202503030000000110000001\r\n"
                                               "000000003 202503030000001200000008\r\n"
                                               "000000003 202503030000001080000008\r\n"
                                               "000000003 202503030000000110000001\r\n"));
  }

  // Overtime is cut down to half hours and written as hours.minutes: 80 minutes gives 1, 100 gives
  // 1.30 and 29 gives no line. Lateness of 12 minutes goes under 148 as 0.12, but 75 minutes moves
  // to concept 120 as 0.75. The exit at 16:45 gives 149 with 0.15. Consecutive days with the same
  // incidence collapse into one line dated on the last of them, with the number of days as
  // quantity: employee 3's three days give 3 on 5 March. Employee 4's single day, the last row of
  // all, must still be written.
  void brimsel() {
    const QVector<FilaAsistencia> filas = {
        Fila(1, En(2025, 3, 3), {{C::TiempoExtraAutorizado, 80}}),
        Fila(1, En(2025, 3, 4), {{C::TiempoExtraAutorizado, 100}}),
        Fila(1, En(2025, 3, 5), {{C::TiempoExtraAutorizado, 29}}),
        Fila(1, En(2025, 3, 6),
             {{C::StatusAsistencia, "Asistencia con Retardo"},
              {C::RetardoEntrada, 12},
              {C::RegistroEntrada, En(2025, 3, 6, 8, 12)}}),
        Fila(1, En(2025, 3, 7),
             {{C::StatusAsistencia, "Asistencia con Retardo"},
              {C::RetardoEntrada, 75},
              {C::RegistroEntrada, En(2025, 3, 7, 9, 15)}}),
        Fila(1, En(2025, 3, 10), {{C::RegistroSalida, En(2025, 3, 10, 16, 45)}}),
        Fila(1, En(2025, 3, 11), {{C::StatusAsistencia, "Falta"}, {C::StatusEntrada, N}, {C::StatusSalida, N}}),
        Fila(3, En(2025, 3, 3), {{C::ClaveIncidencia, 109}}),
        Fila(3, En(2025, 3, 4), {{C::ClaveIncidencia, 109}}),
        Fila(3, En(2025, 3, 5), {{C::ClaveIncidencia, 109}}),
        Fila(4, En(2025, 3, 12)),
        Fila(4, En(2025, 3, 13), {{C::ClaveIncidencia, 109}}),
    };
    QCOMPARE(ArchivoBrimsel(filas), QByteArray("000000001 202503030000000110000001\r\n"
                                               "000000001 202503040000000110001.30\r\n"
                                               "000000001 202503060000001480000.12\r\n"
                                               "000000001 202503070000001200000.75\r\n"
                                               "000000001 202503100000001490000.15\r\n"
                                               "000000001 202503110000001080000008\r\n"
                                               "000000003 202503050000001090000003\r\n"
                                               "000000004 202503130000001090000001\r\n"));
  }

  // Only the file name is lowered; folders keep their case, which matters on case-sensitive file
  // systems. The name is cut at the first .txt in either case, so Pago.txt.bak loses both endings;
  // otherwise its extension is replaced, or .dbf appended when it has none.
  void nombreDbf_data() {
    QTest::addColumn<QString>("txt");
    QTest::addColumn<QString>("dbf");
    QTest::newRow("ruta de windows") << "C:\\Nomina\\Semana.TXT"
                                     << "C:\\Nomina\\semana.dbf";
    QTest::newRow("carpeta con mayusculas") << "/home/Ana/Nomina/Semana.TXT"
                                            << "/home/Ana/Nomina/semana.dbf";
    QTest::newRow("primer .txt") << "/x/Pago.txt.bak"
                                 << "/x/pago.dbf";
    QTest::newRow("otra extension") << "/x/Pago.csv"
                                    << "/x/pago.dbf";
    QTest::newRow("sin extension") << "Pago"
                                   << "pago.dbf";
  }
  void nombreDbf() {
    QFETCH(QString, txt);
    QTEST(NombreDbf(txt), "dbf");
  }

  void tickets() {
    FixtureInformes fx;
    QVERIFY2(fx.ok(), qPrintable(fx.error()));
    for (const QString& e :
         {fx.empleado(1, "Ana", "Uno", 1), fx.empleado(5, "Beto", "Cinco", 3), fx.empleado(9, "Ciro", "Nueve", 1)})
      QVERIFY2(e.isEmpty(), qPrintable(e));
    int n = 0;
    // Numbers the tickets through n so that each has its own key. A failed QVERIFY2 returns from
    // this lambda only: the failure is recorded, but the test goes on.
    const auto t = [&](int emp, const QDateTime& en, int status = 0) {
      const QString e = fx.ticket(++n, emp, en, status);
      QVERIFY2(e.isEmpty(), qPrintable(e));
    };
    // Employee 1's first three tickets are the ones that count: the first instant of the period, a
    // middle day and the last millisecond of 7 March. The other three fall just outside or are
    // cancelled.
    t(1, En(2025, 3, 1, 0, 0));
    t(1, En(2025, 3, 2, 13));
    t(1, QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59, 999)));
    t(1, En(2025, 3, 3), 1);     // cancelled
    t(1, En(2025, 3, 8, 0, 0));  // after the period
    t(1, QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)));
    t(5, En(2025, 3, 4));
    t(5, En(2025, 3, 5));
    t(9, En(2025, 3, 5));  // not in the report
    const QDate ini(2025, 3, 1), fin(2025, 3, 7);
    const auto todos = CuentaTickets(fx.db(), ini, fin, {}, {1, 5});
    QVERIFY2(todos.ok(), qPrintable(todos.error()));
    QCOMPARE(todos->size(), 2);
    QCOMPARE((QVector<int>{todos->at(0).clave, todos->at(0).tickets, todos->at(1).clave, todos->at(1).tickets}),
             (QVector<int>{1, 3, 5, 2}));
    // Employees 1 and 9 are in the list this time, so only the department filter can leave
    // employee 5 alone.
    const auto depto = CuentaTickets(fx.db(), ini, fin, {3, 0}, {1, 5, 9});
    QVERIFY(depto.ok());
    QCOMPARE(depto->size(), 1);
    QCOMPARE(depto->at(0).clave, 5);

    QTemporaryDir dir;
    const QString archivo = dir.filePath("semana.dbf");
    const QByteArray dbf = ArchivoDbf(*todos, QDate(2025, 3, 8));
    // A 32-byte header, three 32-byte field descriptors and a terminator, then two records of 28
    // bytes (a deletion flag and three 9-wide fields) and the end mark: 186 in all.
    QCOMPARE(dbf.size(), 32 + 3 * 32 + 1 + 2 * 28 + 1);
    // The explicit length is needed because the literal contains zero bytes. After the version
    // come the date, with the year counted from 1900 (0x7d is 125, so 2025), then in little-endian
    // order 2 records, a header of 129 bytes and records of 28.
    QCOMPARE(dbf.left(12), QByteArray("\x03\x7d\x03\x08\x02\x00\x00\x00\x81\x00\x1c\x00", 12));
    // Records start right after the 129-byte header. The leading blank is the flag of a record
    // that is not deleted, and the numbers are right-aligned.
    QCOMPARE(dbf.mid(129, 28), QByteArray("         1      180        3"));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dbf);
    // Closing flushes the bytes to disk before the other process opens the file.
    f.close();
    QProcess py;
    py.start(Python(), {"-c",
                        "import sys, dbfread\n"
                        "t = dbfread.DBF(sys.argv[1])\n"
                        "print(';'.join(f'{f.name}:{f.type}:{f.length}:{f.decimal_count}' for f in t.fields))\n"
                        "for r in t: print(r['CODIGO'], r['CONCEPTO'], r['IMPORTE'])\n",
                        archivo});
    QVERIFY(py.waitForFinished(30000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    // The field names, types and widths are checked only here, since the byte comparisons above
    // skip the descriptors.
    QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()),
             QStringLiteral("CODIGO:N:9:0;CONCEPTO:N:9:0;IMPORTE:N:9:0\n1 180 3\n5 180 2\n"));
  }
};

// No slot uses widgets, so the test runs without a display.
QTEST_GUILESS_MAIN(TstExportaciones)
#include "tst_exportaciones.moc"
