// The pre-payroll workbook read back by an outside reader: the day blocks of a
// week starting on a Wednesday, the cases of a day and their colours, the
// employees' totals, the named totals and the ratios.
#include "FilasPrueba.h"
#include "attendance/reports/screens/Prenomina.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tornix::db25;
using namespace tornix::db25::test;

namespace {

using C = Col;
// The status text used in the rows below. Set for the exit alone on an ordinary day, it is already
// enough for the day to be expected as an absence.
const QString N = QStringLiteral("N");

// The workbook as JSON: sheet names, merged ranges, cell values (and the
// cached results of formulas), fills and fonts of chosen cells, defined names.
const char* const kLector = R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
cache = openpyxl.load_workbook(sys.argv[1], data_only=True)
ws, wc = wb.active, cache.active
celdas = {}
for fila in ws.iter_rows():
    for c in fila:
        if c.value is not None:
            celdas[c.coordinate] = c.value
            if isinstance(c.value, str) and c.value.startswith('='):
                celdas[c.coordinate + '#'] = wc[c.coordinate].value
relleno = {k: (ws[k].fill.fgColor.rgb if ws[k].fill and ws[k].fill.fill_type else None) for k in sys.argv[2:]}
fuente = {k: [ws[k].font.name, ws[k].font.sz, bool(ws[k].font.b)] for k in sys.argv[2:]}
try:
    nombres = {d.name: d.attr_text for d in wb.defined_names.definedName}
except AttributeError:
    nombres = {n: d.attr_text for n, d in wb.defined_names.items()}
print(json.dumps({'hojas': wb.sheetnames, 'unidas': sorted(str(r) for r in ws.merged_cells.ranges),
                  'celdas': celdas, 'relleno': relleno, 'fuente': fuente, 'nombres': nombres,
                  'horizontal': ws.print_options.horizontalCentered, 'orientacion': ws.page_setup.orientation,
                  'escala': ws.page_setup.scale}, default=str))
)";

}  // namespace

// The workbook is judged through a separate Python process using openpyxl, so the checks rest on
// what another library reads and not on the writer's own code. The path is rows, workbook file,
// JSON on standard output, then comparisons by cell name. A Python without openpyxl makes the
// reader exit with an error, and the test fails.
class TstPrenomina : public QObject {
  Q_OBJECT

 private slots:
  // The validator returns an optional message, and no value means the request is accepted. With
  // value_or a missing message compares as empty text, so a wrongly accepted request fails the
  // comparison.
  void validacion() {
    // One row on the first day is enough to be accepted; the other six days need no rows.
    const QVector<FilaAsistencia> una{Fila(1, En(2025, 3, 5))};
    // The range here is a valid week, so the message can only come from the empty list of rows.
    QCOMPARE(ValidaPrenomina({}, QDate(2025, 3, 5), QDate(2025, 3, 11)).value_or(""),
             QStringLiteral("No hay registros"));
    // Both ends count: 5 to 12 March is eight days, 5 to 11 March is seven.
    QCOMPARE(ValidaPrenomina(una, QDate(2025, 3, 5), QDate(2025, 3, 12)).value_or(""),
             QStringLiteral("Seleccione un rango de 7 días"));
    QVERIFY(!ValidaPrenomina(una, QDate(2025, 3, 5), QDate(2025, 3, 11)));
  }

  // Employee 1 has a row for each of the seven days, each a different case. Employee 2 has rows
  // for two days only, so the sheet must also cope with days that have no row. Sheet row 5 is
  // employee 1, row 6 employee 2 and row 7 the grand totals, so adding an employee here moves
  // every cell address from row 7 down.
  void libro() {
    // A week from Wednesday 5 March 2025 to Tuesday 11 March.
    const QVector<FilaAsistencia> filas = {
        Fila(1, En(2025, 3, 5),
             {{C::RegistroEntrada, QDateTime(QDate(2025, 3, 5), QTime(7, 58, 40))},
              {C::RegistroSalida, En(2025, 3, 5, 17, 30)}}),
        Fila(1, En(2025, 3, 6), {{C::StatusSalida, N}}),
        Fila(1, En(2025, 3, 7), {{C::ClaveIncidencia, 4}, {C::DescripcionIncidencia, "Vacaciones"}}),
        Fila(1, En(2025, 3, 8), {{C::TipoDia, 2}, {C::StatusEntrada, N}, {C::StatusSalida, N}}),
        Fila(1, En(2025, 3, 9), {{C::TipoDia, 2}, {C::RegistroSalida, En(2025, 3, 9, 12)}}),
        Fila(1, En(2025, 3, 10),
             {{C::ClaveIncidencia, 31},
              {C::AfectarDia, 1},
              {C::ConGoceDeSueldo, 1},
              {C::DescripcionCorta, "PER"},
              {C::StatusEntrada, N},
              {C::StatusSalida, N}}),
        Fila(1, En(2025, 3, 11),
             {{C::ClaveIncidencia, 32},
              {C::EntrarTarde, 1},
              {C::ConGoceDeSueldo, 1},
              {C::DescripcionCorta, "LT"},
              {C::StatusEntrada, N},
              {C::RegistroSalida, En(2025, 3, 11, 17)}}),
        Fila(2, En(2025, 3, 5),
             {{C::ClaveIncidencia, 33},
              {C::ConGoceDeSueldo, 0},
              {C::DescripcionIncidencia, "Suspension"},
              {C::StatusEntrada, N},
              {C::StatusSalida, N}}),
        Fila(2, En(2025, 3, 6),
             {{C::ClaveIncidencia, 34},
              {C::SalirTemprano, 1},
              {C::ConGoceDeSueldo, 1},
              {C::DescripcionCorta, "ST"},
              {C::StatusSalida, N}}),
    };
    // The folder is deleted when this object goes out of scope, also when a failed check returns
    // early. The process is declared later and so destroyed first, which keeps the reader from
    // outliving the file it reads.
    QTemporaryDir dir;
    const QString archivo = dir.filePath("prenomina.xlsx");
    const auto r = EscribePrenomina(filas, QDate(2025, 3, 5), QDate(2025, 3, 11), "Matriz", archivo);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QProcess py;
    // With -c, argv[1] is the workbook and the rest are the cells whose fill and font are
    // reported. A colour or font check on another cell needs its address added here. Values and
    // merged ranges are reported for the whole sheet.
    py.start(Python(),
             {"-c", kLector, archivo, "A1", "B3", "C5", "F5", "I5", "L5", "O5", "R5", "U5", "C6", "F6", "Y3", "X8"});
    // This is also false when the interpreter could not be started at all.
    QVERIFY(py.waitForFinished(60000));
    // The Python traceback goes to standard error, so it becomes the failure message.
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    // Output that is not JSON gives an empty object, so the comparisons below fail instead of
    // crashing.
    const QJsonObject j = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    const QJsonObject c = j["celdas"].toObject();
    // A key ending in # gives the cached result of a formula, the plain key its text. The reader
    // leaves out empty cells, so a missing cell reads as an empty text or 0. Reading by toString
    // lets "1" match whether the cell holds a number or a text.
    const auto v = [&](const char* k) { return c[QLatin1String(k)].toVariant(); };
    QCOMPARE(j["hojas"].toVariant().toStringList(), QStringList{"Tornix 2.5 (Pelmora)"});
    QCOMPARE(v("A1").toString(), QStringLiteral("Reporte de Prenómina Matriz"));
    QCOMPARE(v("A2").toString(), QStringLiteral("Del 05/mar/2025 al 11/mar/2025"));
    // Blocks from Wednesday at C to Tuesday at U.
    QCOMPARE((QStringList{v("C3").toString(), v("F3").toString(), v("U3").toString()}),
             (QStringList{"Miercoles 5", "Jueves 6", "Martes 11"}));
    // Seven blocks of three columns fill C to W, so the six totals start at X and end at AC.
    QCOMPARE((QStringList{v("C4").toString(), v("D4").toString(), v("E4").toString(), v("X3").toString(),
                          v("AC3").toString()}),
             (QStringList{"Entrada", "Salida", "Horas", "T. Horas", "Vac."}));
    const QStringList unidas = j["unidas"].toVariant().toStringList();
    // A day label that replaces both times spans the entry and exit cells, as in F5:G5. The
    // failure message is the range that was not found.
    for (const char* rango : {"A1:AC1", "B3:B4", "C3:E3", "U3:W3", "X3:X4", "F5:G5", "I5:J5", "L5:M5", "C6:D6"})
      QVERIFY2(unidas.contains(QLatin1String(rango)), rango);
    // A day with two real times must keep them in separate cells.
    QVERIFY(!unidas.contains("C5:D5"));
    // Employee 1, day by day.
    QCOMPARE((QStringList{v("A5").toString(), v("B5").toString()}), (QStringList{"1", "EMPLEADO 1"}));
    // The entry is 07:58:40, and its seconds are dropped before subtracting: 17:30 less 07:58 is
    // 9:32, while the exact difference, 9:31:20, would show 9:31.
    QCOMPARE((QStringList{v("C5").toString(), v("D5").toString(), v("E5").toString()}),
             (QStringList{"07:58", "17:30", "9:32"}));
    QCOMPARE(v("F5").toString(), QStringLiteral("Falta injustificada"));
    // The vacation row has no missing punch, so the day reads as worked and its 9:00 count towards
    // the total.
    QCOMPARE((QStringList{v("I5").toString(), v("K5").toString()}), (QStringList{"Vacaciones trabajadas", "9:00"}));
    QCOMPARE(v("L5").toString(), QStringLiteral("Descanso"));
    // The same day type as the Saturday before, but with punches: the row sets only the exit at
    // 12:00, and 4:00 follow from an entry at 08:00.
    QCOMPARE((QStringList{v("O5").toString(), v("Q5").toString()}), (QStringList{"Descanso trabajado", "4:00"}));
    // A paid incidence affecting the whole day is credited with 9:00 although both punches are
    // marked N.
    QCOMPARE((QStringList{v("R5").toString(), v("T5").toString()}), (QStringList{"Falta justificada (PER)", "9:00"}));
    // The late-entry label takes only the cell of the absent entry. The exit keeps its time, and
    // the day is still credited with its full 9:00.
    QCOMPARE((QStringList{v("U5").toString(), v("V5").toString(), v("W5").toString()}),
             (QStringList{"LT", "17:00", "9:00"}));
    // Totals: 9:32 + 9:00 + 4:00 + 9:00 + 9:00 worked; days a, d, e; one worked rest, one rest, one
    // absence, one vacation.
    QCOMPARE((QStringList{v("X5").toString(), v("Y5").toString(), v("Z5").toString(), v("AA5").toString(),
                          v("AB5").toString(), v("AC5").toString()}),
             (QStringList{"40:32", "3", "1", "1", "1", "1"}));
    // Employee 2: a sanctioned or unpaid incidence, an early leave.
    QCOMPARE((QStringList{v("A6").toString(), v("C6").toString(), v("F6").toString(), v("G6").toString(),
                          v("H6").toString()}),
             (QStringList{"2", "33 Suspension", "08:00", "ST", "9:00"}));
    // The 9:00 come from the early leave alone: the unpaid incidence adds no hours and counts as
    // the absence in AB. Added to employee 1, this gives the grand totals below: 40:32 + 9:00 =
    // 49:32, 3 + 1 = 4 days, 1 + 1 = 2 absences.
    QCOMPARE((QStringList{v("X6").toString(), v("Y6").toString(), v("AB6").toString()}),
             (QStringList{"9:00", "1", "1"}));
    // Grand totals, names and ratios.
    QCOMPARE((QStringList{v("X7").toString(), v("Y7").toString(), v("AB7").toString()}),
             (QStringList{"49:32", "4", "2"}));
    // The range must cover exactly the employee rows, here 5 and 6, and leave out the totals in
    // row 7.
    QCOMPARE(v("S9").toString(), QStringLiteral("=ROWS(A5:A6)"));
    // The reader does not calculate formulas, so this passes only if the writer stored the result
    // beside the formula.
    QCOMPARE(v("S9#").toInt(), 2);
    // A plain number and not a formula, whose text would read as 0 here. The ratios divide by
    // these 6 days, although the sheet shows 7.
    QCOMPARE(v("S10").toInt(), 6);
    QCOMPARE(v("Q9").toString(), QStringLiteral("Total de Empleados:"));
    QCOMPARE(v("U9").toString(), QStringLiteral("INFORME EN DÍAS:"));
    // The 49 is the whole hours of the 49:32 total, written into the formula as a number; the 32
    // minutes are dropped.
    QCOMPARE(v("X9").toString(), QStringLiteral("=(49/TotalDeEmpleados)/DiasPorSemana"));
    QCOMPARE(v("Y9").toString(), QStringLiteral("=TotalDiasTrabajados/(TotalDeEmpleados * DiasPorSemana)"));
    // 4 days worked over 2 employees times 6 days is 0.333, compared with a tolerance because it
    // is a floating-point value.
    QVERIFY(qAbs(v("Y9#").toDouble() - 4.0 / 12) < 1e-9);
    const QJsonObject nombres = j["nombres"].toObject();
    // The sheet name holds spaces and parentheses, so the reference needs quotes around it. The
    // dollar signs keep the name fixed on one cell wherever it is used.
    QCOMPARE(nombres["TotalHorasTrabajadas"].toString(), QStringLiteral("'Tornix 2.5 (Pelmora)'!$X$7"));
    QCOMPARE(nombres["TotalVacaciones"].toString(), QStringLiteral("'Tornix 2.5 (Pelmora)'!$AC$7"));
    QCOMPARE(nombres["TotalDeEmpleados"].toString(), QStringLiteral("'Tornix 2.5 (Pelmora)'!$S$9"));
    QCOMPARE(nombres["DiasPorSemana"].toString(), QStringLiteral("'Tornix 2.5 (Pelmora)'!$S$10"));
    // Colours and fonts.
    const QJsonObject relleno = j["relleno"].toObject();
    // Colours read as eight hexadecimal digits, with the alpha pair FF before red, green and blue.
    QCOMPARE(relleno["B3"].toString(), QStringLiteral("FFA6CAF0"));
    QCOMPARE(relleno["Y3"].toString(), QStringLiteral("FFFF0000"));
    // F5 is the unjustified absence and U5 the paid late entry, so each case has its own fill; the
    // ordinary day in C5 has none.
    QCOMPARE(relleno["F5"].toString(), QStringLiteral("FFC0C0C0"));
    QCOMPARE(relleno["U5"].toString(), QStringLiteral("FFFFFF99"));
    // The reader reports no fill as JSON null. A cell left out of the argument list would be
    // undefined, which isNull does not accept, so this cannot pass by omission.
    QVERIFY(relleno["C5"].isNull());
    const QJsonObject fuente = j["fuente"].toObject();
    // Joins font name, size and bold flag, so that "Arial 14 1" is bold Arial of 14 points.
    const auto letra = [&](const char* k) {
      const QVariantList l = fuente[QLatin1String(k)].toVariant().toList();
      return QStringLiteral("%1 %2 %3").arg(l.value(0).toString()).arg(l.value(1).toDouble()).arg(l.value(2).toBool());
    };
    QCOMPARE(letra("A1"), QStringLiteral("Arial 14 1"));
    QCOMPARE(letra("C5"), QStringLiteral("Calibri 8 0"));
    QCOMPARE(j["orientacion"].toString(), QStringLiteral("landscape"));
    QCOMPARE(j["escala"].toInt(), 35);
    QVERIFY(j["horizontal"].toBool());
  }
};

// A core application is enough, so the test runs without a display. The class is declared in a
// source file, so its moc output must be included after it.
QTEST_GUILESS_MAIN(TstPrenomina)
#include "tst_prenomina.moc"
