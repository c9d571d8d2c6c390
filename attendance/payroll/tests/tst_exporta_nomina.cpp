// The payroll exports over a fixture of day rows: the period statements with
// their filters, the grids, the NOI 5 workbooks read back by another reader, and
// the NOI and NomiPAQ text files byte for byte.
#include "attendance/context/tests/BaseContexto.h"
#include "attendance/payroll/ExportaNoi35.h"
#include "attendance/payroll/ExportaNoi5.h"
#include "attendance/payroll/ExportaNomiPaq.h"
#include "testsupport/LectorXls.h"
#include "testsupport/TestSupport.h"

#include <QJsonArray>
#include <QtTest>

using namespace tornix::nomina;
using tornix::db25::test::BaseContexto;

namespace {

const QDate kIni(2025, 3, 3);  // a Monday
// A Sunday, so the period holds exactly two Monday-to-Sunday weeks, which the weekly overtime
// tests rely on.
const QDate kFin(2025, 3, 16);

// Spaces for the fixed-width lines; expected texts spell out their padding by count so that a
// shifted column is easy to locate.
QString b(int n) { return QString(n, QLatin1Char(' ')); }
const QString Z = QStringLiteral("00000000000");

// A database with a small catalogue, to which each test adds its own day rows. Setup errors do not
// stop the test by themselves: listo turns false at the first failed statement and the later
// inserts are skipped, so a test must verify listo after its last call to dia. ejecuta returns the
// error text, empty when the statement succeeded.
struct Fixture : BaseContexto {
  bool listo = false;
  int num = 0;
  Fixture() {
    listo = ok;
    // key, name, reference, status, department
    const QList<QVariantList> empleados = {{1, "Ana", "", 0, 1}, {2, "Beto", "R2", 0, 2}, {3, "Baja", "R3", 1, 1}};
    // Ana has an empty reference and Beto has one, which shows both cases in the exports. Baja has
    // status 1 and must stay out of the results.
    for (const auto& e : empleados)
      listo = listo && ejecuta(
                           "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                           "Referencia, Status, ClaveDepartamento) Values (?, ?, 'P', 'M', ?, ?, ?)",
                           e)
                           .isEmpty();
    // key, description, short name, is an absence
    const QList<QVariantList> tipos = {{5, "Falta por retardos", "FxR", 1},
                                       {6, "Sin nombre corto", "", 1},
                                       {7, "Incapacidad", "P", 1},
                                       {8, "Permiso", "PER", 0},
                                       {9, "Tiempo extra doble", "HE1", 0}};
    // The kinds the exports tell apart: 6 has no short name, 7 has the short name P that NOI 3.5
    // writes as an incapacity, and 8 and 9 are not absences. The descriptions return as movement
    // names in the NomiPAQ test.
    for (const auto& t : tipos)
      listo = listo && ejecuta(
                           "Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                           "DescripcionCorta, EsFalta) Values (?, ?, ?, ?)",
                           t)
                           .isEmpty();
  }
  // employee, date, day type, entry, exit, incidence, authorised overtime, worked, to work, lateness, tolerance
  void dia(int emp, const QDate& d, int tipo, const char* se, const char* ss, int inc = 0, int tea = 0, int trab = 0,
           int porTrab = 0, int ret = 0, int tol = 0) {
    // The entry is stamped at 08:00 whatever the statuses say, so expected grids that show a date
    // and time use that hour. The key counts up from 1 within one fixture, and rows inserted by
    // other means must not reuse those numbers.
    listo = listo && ejecuta(
                         "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, StatusEntrada, "
                         "StatusSalida, Entrada, ClaveIncidencia, TiempoExtraAutorizado, MinutosTrabajados, "
                         "MinutosPorTrabajar, RetardoEntrada, EntradaTolerancia) "
                         "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {++num, emp, tipo, se, ss, QDateTime(d, QTime(8, 0)), inc, tea, trab, porTrab, ret, tol})
                         .isEmpty();
  }
  // A failed read is logged and becomes an empty vector, so the SQL error appears in the output
  // before the row comparison that fails because of it.
  QVector<FilaAsistencia> filas(const Sentencia& s) {
    auto r = LeeFilas(ctx.db(), s);
    if (!r.ok()) qWarning() << r.error();
    return r.ok() ? *r : QVector<FilaAsistencia>{};
  }
};

// An expected cell as the reader reports it: row and column from zero, kind, content, number
// format, and a flag that is true in the title cells checked here.
QJsonArray fila(std::initializer_list<QJsonValue> v) { return QJsonArray(v); }

// Takes the first sheet's cells as one flat list. A cell that was not written has no place in it,
// so the indexes used by the tests depend on which earlier cells exist.
QJsonArray celdasDe(const QString& archivo) {
  return tornix::test::LeeXls(archivo)[QStringLiteral("hojas")]
      .toArray()[0]
      .toObject()[QStringLiteral("celdas")]
      .toArray();
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that need a database build their own Fixture, so no day rows pass
// from one test to another.
class TstExportaNomina : public QObject {
  Q_OBJECT

 private slots:
  // The filters bind the key in force; inactive employees and other names stay out.
  void filtrosDeEmpleados() {
    Fixture f;
    // The three employees miss the same day, so any difference between the results below comes
    // from the filter alone.
    f.dia(1, kIni, 1, "N", "N");
    f.dia(2, kIni, 1, "N", "N");
    f.dia(3, kIni, 1, "N", "N");
    QVERIFY(f.listo);
    // Runs the real absence statement with the filter and keeps the employee keys in the order the
    // database returned them, so the comparisons check order as well as content.
    auto claves = [&](const FiltroEmpleados& filtro) {
      QVector<int> v;
      for (const auto& x : f.filas(noi5::SentenciaFaltas(filtro, kIni, kFin))) v << x.claveEmpleado;
      return v;
    };
    QCOMPARE(claves({}), (QVector<int>{1, 2}));
    FiltroEmpleados depto;
    depto.departamento = 2;
    QCOMPARE(claves(depto), QVector<int>{2});
    FiltroEmpleados nombre;
    // Lower case on purpose: it must find "Ana", so the name filter matches without regard to
    // case.
    nombre.nombre = QStringLiteral("an");
    QCOMPARE(claves(nombre), QVector<int>{1});
    FiltroEmpleados rango;
    // The range 2 to 9 also spans employee 3, who stays out for being inactive.
    rango.claveIni = 2;
    rango.claveFin = 9;
    QCOMPARE(claves(rango), QVector<int>{2});
    rango.claveFin = 1;  // an end below the start adds no range
    QCOMPARE(claves(rango), (QVector<int>{1, 2}));
    // The requested order must close the statement, after the filter's conditions. Only Beto
    // belongs to department 2, hence one row.
    auto sel = SeleccionEmpleados(depto, QStringLiteral("Nombre"), true);
    QVERIFY(sel.sql.endsWith(QStringLiteral("Order By Nombre")));
    QCOMPARE(f.filas(sel).size(), 1);
  }

  // Every export's statement covers the report's window of whole days: a day
  // row at midnight of the first day is in, one at midnight after the last is out.
  void ventanaDelPeriodo_data() {
    // The number picks the statement in the test body, so the two lists must stay in step.
    // Vacations need day type 3, while the other four are tried with type 4.
    QTest::addColumn<int>("sentencia");
    QTest::addColumn<int>("tipoDia");
    QTest::newRow("NOI 5 faltas") << 0 << 4;
    QTest::newRow("NOI 5 horas extras") << 1 << 4;
    QTest::newRow("NOI 3.5 y 4.x") << 2 << 4;
    QTest::newRow("NomiPAQ movimientos") << 3 << 4;
    QTest::newRow("NomiPAQ vacaciones") << 4 << 3;
  }
  void ventanaDelPeriodo() {
    QFETCH(int, sentencia);
    QFETCH(int, tipoDia);
    Fixture f;
    QVERIFY(f.listo);
    // Both punches are missing and 60 minutes of overtime are authorised, so the same insert
    // serves the absence, overtime and vacation statements.
    const QString alta = QStringLiteral(
        "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, StatusEntrada, StatusSalida, Entrada, "
        "TiempoExtraAutorizado) Values (?, 1, ?, 'N', 'N', ?, 60)");
    // Rows 1 and 2 sit on the inner edges of the window, the first midnight and the last second.
    // Rows 3 and 4 lie just beyond, at the next midnight and one second before the start.
    // Comparing with an empty text prints the SQL error when an insert fails.
    QCOMPARE(f.ejecuta(alta, {1, tipoDia, QDateTime(kIni, QTime(0, 0))}), QString());
    QCOMPARE(f.ejecuta(alta, {2, tipoDia, QDateTime(kFin, QTime(23, 59, 59))}), QString());
    QCOMPARE(f.ejecuta(alta, {3, tipoDia, QDateTime(kFin.addDays(1), QTime(0, 0))}), QString());
    QCOMPARE(f.ejecuta(alta, {4, tipoDia, QDateTime(kIni.addDays(-1), QTime(23, 59, 59))}), QString());
    const Sentencia s = sentencia == 0   ? noi5::SentenciaFaltas({}, kIni, kFin)
                        : sentencia == 1 ? noi5::SentenciaHorasExtra({}, kIni, kFin)
                        : sentencia == 2 ? noi35::SentenciaMovimientos({}, 0, kIni, kFin)
                        : sentencia == 3 ? nomipaq::SentenciaMovimientos({}, kIni, kFin)
                                         : nomipaq::SentenciaVacaciones({}, kIni, kFin);
    QVector<QDateTime> entradas;
    for (const FilaAsistencia& x : f.filas(s)) entradas << x.entrada;
    // The order of the rows is not what this test checks, so they are sorted before the
    // comparison.
    std::sort(entradas.begin(), entradas.end());
    QCOMPARE(entradas, (QVector<QDateTime>{QDateTime(kIni, QTime(0, 0)), QDateTime(kFin, QTime(23, 59, 59))}));
  }

  void horas_data() {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<int>("redondeo");
    QTest::addColumn<double>("horas");
    // Half hours are cut down, not rounded to the nearest: 29 minutes give 0 and 89 give 1.0, and
    // the next half counts from 30 and 90. Whole hours work the same way, so 59 gives 0.
    QTest::newRow("medias 29") << 29 << int(Redondeo::MediasHoras) << 0.0;
    QTest::newRow("medias 30") << 30 << int(Redondeo::MediasHoras) << 0.5;
    QTest::newRow("medias 89") << 89 << int(Redondeo::MediasHoras) << 1.0;
    QTest::newRow("medias 90") << 90 << int(Redondeo::MediasHoras) << 1.5;
    QTest::newRow("completas 59") << 59 << int(Redondeo::HorasCompletas) << 0.0;
    QTest::newRow("fraccion 45") << 45 << int(Redondeo::ParteFraccionaria) << 0.75;
  }
  void horas() {
    QFETCH(int, minutos);
    QFETCH(int, redondeo);
    QFETCH(double, horas);
    QCOMPARE(Horas(minutos, Redondeo(redondeo)), horas);
  }

  void noi5Faltas() {
    Fixture f;
    f.dia(1, kIni, 1, "N", "N");                // no incidence: the default type, 100 %
    f.dia(1, kIni.addDays(1), 1, "N", "S", 6);  // an absence incidence with its percentages
    f.dia(1, kIni.addDays(2), 1, "N", "N", 8);  // an incidence that is no absence
    f.dia(1, kIni.addDays(3), 1, "S", "S", 6);  // both punches
    f.dia(1, kIni.addDays(5), 2, "N", "N");     // a rest day
    f.dia(2, kIni, 1, "S", "N");
    f.dia(3, kIni, 1, "N", "N");  // inactive
    QVERIFY(f.listo);
    // The percentages live in their own table and are joined by incidence, employee and day: the
    // date is stored without a time although the entry is at 08:00. Only Ana's second day has such
    // a row.
    QVERIFY(
        f.ejecuta("Insert Into Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, PorCienFalta, "
                  "PagaEmpresa, PorCienEmpresa, CertificadoIMSS, PorCienIMSS) Values (6, 1, ?, 50, 1, 60, 'C-1', 40)",
                  {kIni.addDays(1)})
            .isEmpty());
    noi5::Opciones o;
    o.usarReferencia = true;
    const Rejilla r = noi5::CalculaFaltas(f.filas(noi5::SentenciaFaltas({}, kIni, kFin)), o);
    // The title row and three absences: Ana's first two days and Beto's. One missing punch is
    // enough, as "N", "S" and "S", "N" show. The incidence that is no absence, the day with both
    // punches, the rest day and the inactive employee give nothing.
    QCOMPARE(r.size(), 4);
    const QDateTime d0(kIni, QTime(8, 0)), d1(kIni.addDays(1), QTime(8, 0));
    // Without an incidence the row takes type 2, 100 percent and no company payment. The next one
    // takes its type, percentages and certificate from the incidence, and PagaEmpresa 1 becomes
    // "S".
    QCOMPARE(r[1], (QVector<QVariant>{1, QString(), 2, 100, "N", 0.0, QString(), 0.0, d0, d0, "Ana P M"}));
    QCOMPARE(r[2], (QVector<QVariant>{2, QString(), 6, 50.0, "S", 60.0, "C-1", 40.0, d1, d1, "Ana P M"}));
    QCOMPARE(r[3][1], QVariant("R2"));

    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("Faltas.xls"));
    QVERIFY(tornix::xls::Guarda(noi5::LibroFaltas(r), archivo).ok());
    const QJsonArray celdas = celdasDe(archivo);
    // The sheet holds the grid's columns 1 to 9, so sheet column 0 is grid column 1, the
    // reference. The nine titles fill indexes 0 to 8 of the cell list.
    QCOMPARE(celdas[0].toArray(), fila({0, 0, "texto", "Clave trabajador", "General", true}));
    QCOMPARE(celdas[8].toArray(), fila({0, 8, "texto", "Fecha fin", "General", true}));
    // Row 2 of the sheet: the grid's first row; an empty reference stays an empty cell with its format.
    QCOMPARE(celdas[9].toArray(), fila({1, 0, "blanco", "", "##########0", false}));
    QCOMPARE(celdas[10].toArray(), fila({1, 1, "numero", 2, "####0", false}));
    QCOMPARE(celdas[11].toArray(), fila({1, 2, "numero", 100, "##0", false}));
    QCOMPARE(celdas[12].toArray(), fila({1, 3, "texto", "N", "General", false}));
    // An empty text is no cell: row 2 of the sheet has 8 cells, row 3 all 9.
    QCOMPARE(celdas[17].toArray(), fila({2, 0, "blanco", "", "##########0", false}));
    // Row 2 starts at index 17, because the row before it has 8 cells after the 9 titles; column 5
    // is therefore index 22.
    QCOMPARE(celdas[22].toArray(), fila({2, 5, "texto", "C-1", "General", false}));
    QCOMPARE(celdas[24].toArray(), fila({2, 7, "texto", "04/03/2025", "General", false}));
    QCOMPARE(celdas[26].toArray(), fila({3, 0, "texto", "R2", "##########0", false}));
    QCOMPARE(celdas.last().toArray(), fila({3, 8, "texto", "03/03/2025", "General", false}));
    // 9 titles, then 8, 9 and 8 cells: Ana's first absence and Beto's have no certificate, and
    // their empty text leaves no cell.
    QCOMPARE(celdas.size(), 34);
    // The name column is not written; an empty grid still gives the title row.
    QVERIFY(tornix::xls::Guarda(noi5::LibroFaltas(noi5::RejillaFaltas()), archivo).ok());
    QCOMPARE(celdasDe(archivo).size(), 9);
  }

  // The sheet holds one week under its first date: a longer period is refused,
  // since a second Monday has no cell of its own.
  void noi5PeriodoHorasExtra_data() {
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("one day") << kIni << true;
    // Both ends count, so adding 6 days makes a period of seven, the longest one accepted.
    QTest::newRow("seven days") << kIni.addDays(6) << true;
    QTest::newRow("eight days") << kIni.addDays(7) << false;
    QTest::newRow("a fortnight") << kFin << false;
  }
  void noi5PeriodoHorasExtra() {
    QFETCH(QDate, fin);
    QFETCH(bool, aceptado);
    // An empty text means that the period is accepted; otherwise it is the message for the user.
    const QString refusal = noi5::ValidaPeriodoHorasExtra(kIni, fin);
    QCOMPARE(refusal.isEmpty(), aceptado);
    if (!aceptado) QVERIFY(refusal.contains(QStringLiteral("igual o menor a 7 días")));
  }

  void noi5HorasExtra() {
    Fixture f;
    const QDate fin = kIni.addDays(6);
    f.dia(1, kIni, 1, "S", "S");                    // first employee in key order, no overtime
    f.dia(2, kIni, 1, "S", "S", 0, 90);             // Monday
    // If this row leaked in, its 30 minutes would fall on the same weekday as the 90 of the first
    // Monday, which is expected as 1.5 hours.
    f.dia(2, kIni.addDays(7), 1, "S", "S", 0, 30);  // the next week's Monday: outside the period
    f.dia(2, kIni.addDays(6), 1, "S", "S", 0, 59);  // Sunday
    QVERIFY(f.listo);
    noi5::Opciones o;
    o.redondeo = Redondeo::MediasHoras;
    o.fechaIni = kIni;
    const Rejilla r = noi5::CalculaHorasExtra(f.filas(noi5::SentenciaHorasExtra({}, kIni, fin)), o);
    QCOMPARE(r.size(), 2);
    // Ana has no overtime and gets no row. The seven day columns start at index 5 with Sunday: its
    // 59 minutes become 0.5, and Monday's 90 become 1.5 beside it. The five days without overtime
    // stay null.
    QCOMPARE(r[1], (QVector<QVariant>{1, 2, kIni, 3, 3, 0.5, 1.5, {}, {}, {}, {}, {}, "Beto P M"}));

    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("HorasExtras.xls"));
    QVERIFY(tornix::xls::Guarda(noi5::LibroHorasExtras(r, o), archivo).ok());
    const QJsonArray celdas = celdasDe(archivo);
    // Eleven titles and eleven cells: here the empty days are written as blank cells with their
    // format, so each row keeps its full width.
    QCOMPARE(celdas.size(), 11 + 11);
    QCOMPARE(celdas[11].toArray(), fila({1, 0, "numero", 2, "##0", false}));
    QCOMPARE(celdas[12].toArray(), fila({1, 1, "texto", "03/03/2025", "##0", false}));
    QCOMPARE(celdas[15].toArray(), fila({1, 4, "numero", 0.5, "##0.00", false}));
    QCOMPARE(celdas[16].toArray(), fila({1, 5, "numero", 1.5, "##0.00", false}));
    QCOMPARE(celdas[17].toArray(), fila({1, 6, "blanco", "", "##0.00", false}));
    // celdasDe returns cells alone, so the file is read again for the sheet's name and its page
    // zoom.
    const QJsonObject hoja = tornix::test::LeeXls(archivo)[QStringLiteral("hojas")].toArray()[0].toObject();
    QCOMPARE(hoja[QStringLiteral("nombre")].toString(), QStringLiteral("Tornix => NOI"));
    QCOMPARE(hoja[QStringLiteral("pagina")].toObject()[QStringLiteral("zoom")].toInt(), 35);
  }

  void noi35Periodo_data() {
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("28 days") << QDate(2025, 3, 1) << QDate(2025, 3, 28) << true;
    QTest::newRow("1 to 29 February, leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << true;
    // Counting both ends, 29 days are accepted and 30 are refused, whatever the length of the
    // month.
    QTest::newRow("1 to 29 March") << QDate(2025, 3, 1) << QDate(2025, 3, 29) << true;
    QTest::newRow("1 to 30 March") << QDate(2025, 3, 1) << QDate(2025, 3, 30) << false;
    // 20 December to 17 January is 12 + 17 = 29 days, so the count must carry over the change of
    // year; one day more is refused.
    QTest::newRow("New Year") << QDate(2024, 12, 20) << QDate(2025, 1, 17) << true;
    QTest::newRow("New Year, too long") << QDate(2024, 12, 20) << QDate(2025, 1, 18) << false;
  }
  void noi35Periodo() {
    QFETCH(QDate, ini);
    QFETCH(QDate, fin);
    QFETCH(bool, aceptado);
    QCOMPARE(noi35::ValidaPeriodo(ini, fin).isEmpty(), aceptado);
  }

  // Absences by their codes, seven-day weeks of overtime split at nine hours,
  // and the file written from the grid.
  void noi35Normal() {
    Fixture f;
    f.dia(1, kIni, 1, "N", "N", 5);                  // short name FxR: code 2
    f.dia(1, kIni.addDays(1), 1, "N", "N", 6);       // no short name: the incidence number
    f.dia(1, kIni.addDays(2), 1, "N", "N");          // no incidence: the absence code
    f.dia(1, kIni.addDays(3), 1, "N", "N", 7);       // short name P: incapacity
    f.dia(1, kIni.addDays(4), 1, "S", "S", 0, 660);  // week 1: 11 hours
    f.dia(1, kIni.addDays(7), 1, "S", "S", 0, 180);  // day 7 opens week 2
    f.dia(2, kIni.addDays(8), 1, "S", "S", 0, 599);  // week 2
    f.dia(2, kIni.addDays(9), 2, "N", "N");          // rest day: no absence
    QVERIFY(f.listo);
    noi35::Opciones o;
    o.fechaIni = kIni;
    o.fechaFin = kFin;
    const Rejilla r = noi35::CalculaMovimientos(f.filas(noi35::SentenciaMovimientos({}, 0, kIni, kFin)), o);
    // The title row, four absences, two overtime rows for Ana's first week, one for her second and
    // two for Beto's.
    QCOMPARE(r.size(), 10);
    const QDate sem2 = kIni.addDays(7);
    // The code cell is the text "2" when it comes from the short name, but a number when it is the
    // incidence's own key or the default absence code, as the next two checks show.
    QCOMPARE(r[1], (QVector<QVariant>{1, 1, "Ana P M", kIni, "2", "Falta por retardos", {}, {}, ""}));
    QCOMPARE(r[2][4], QVariant(6));
    QCOMPARE(r[3][4], QVariant(2));
    QCOMPARE(r[3][5], QVariant("Ausentismo"));
    // 660 minutes are 11 hours: nine double under P003 and two triple in the next row. The nine
    // hours start afresh in week 2, so Ana's 3 hours there are double again, dated at that week's
    // first day.
    QCOMPARE(r[5], (QVector<QVariant>{5, 1, "Ana P M", kIni, "P003", "Tiempo Extra doble", 9.0, kFin, ""}));
    QCOMPARE(r[6][6], QVariant(2.0));
    QCOMPARE(r[7], (QVector<QVariant>{7, 1, "Ana P M", sem2, "P003", "Tiempo Extra doble", 3.0, {}, ""}));
    // 599 minutes: nine double hours, the rest triple.
    QCOMPARE(r[8][6], QVariant(9.0));
    QCOMPARE(r[9][4], QVariant("P005"));
    // The grid keeps the unrounded fraction, 59/60; the file writes it as 0.98.
    QCOMPARE(r[9][6].toDouble(), 59 / 60.0);

    const auto archivo = noi35::Archivo(r, {});
    QVERIFY(archivo.ok());
    // Expected lines begin with the key right-aligned in five places, then the code and two ddMMyy
    // dates. In this mode the second date repeats the first, even for the overtime row whose grid
    // cell holds kFin. Absences carry a 1 after the zeros, the incapacity adds 100, and overtime
    // carries its hours.
    const QString esperado = QStringLiteral("    1F0004030325030325") + "2" + Z + Z + "1" + b(29) + "\r\n" +
                             "    1F0004040325040325" + "6" + Z + Z + "1" + b(29) + "\r\n" + "    1F0004050325050325" +
                             "2" + Z + Z + "1" + b(29) + "\r\n" + "    1F0004060325060325" + "P" + Z + Z + "1  " +
                             "100" + b(24) + "\r\n" + "    1P0034030325030325S" + Z + Z + "9.00" + b(26) + "\r\n" +
                             "    1P0054030325030325S" + Z + Z + "2.00" + b(26) + "\r\n" + "    1P0034100325100325S" +
                             Z + Z + "3.00" + b(26) + "\r\n" + "    2P0034100325100325S" + Z + Z + "9.00" + b(26) +
                             "\r\n" + "    2P0054100325100325S" + Z + Z + "0.98" + b(26) + "\r\n";
    QCOMPARE(QString::fromLatin1(*archivo), esperado);
    // 22 characters up to the dates, 1 of code, 22 zeros, the 1 and 29 spaces make 75. The
    // trailing padding counts, so it must not be trimmed.
    QCOMPARE(esperado.section(QStringLiteral("\r\n"), 0, 0).size(), 75);

    // The reference, left-aligned only when asked; a long one shifts its line.
    Rejilla m = noi35::RejillaMovimientos();
    // The value is written with its thousands comma, and with destajo the second date is the row's
    // own end, 160325, instead of a copy of the start.
    m << QVector<QVariant>{1, 1, "x", kIni, "9", "Sueldo", 1234.5, kFin, "AB"};
    // A date typed as text is accepted like a real one. The six-digit key overflows its five
    // places and is not cut, so the rest of the line moves one place to the right.
    m << QVector<QVariant>{2, 123456, "x", "05/03/2025", "2", "Ausentismo", {}, {}, ""};
    noi35::OpcionesArchivo a;
    a.usarReferencia = true;
    a.referenciaIzquierda = true;
    a.destajo = true;
    QCOMPARE(QString::fromLatin1(*noi35::Archivo(m, a)).section(QStringLiteral("\r\n"), 0, 0),
             QStringLiteral("AB   94030325160325S") + Z + Z + "1,234.50" + b(22));
    a.usarReferencia = false;
    const QString segunda = QString::fromLatin1(*noi35::Archivo(m, a)).section(QStringLiteral("\r\n"), 1, 1);
    QCOMPARE(segunda, QStringLiteral("123456F0004050325050325") + "2" + Z + Z + "1" + b(29));
    // 31 February is not a date, and one unreadable row refuses the whole file, including the two
    // good rows before it.
    m << QVector<QVariant>{3, 1, "x", "31/02/2025", "2", "Ausentismo", {}, {}, ""};
    QVERIFY(!noi35::Archivo(m, a).ok());
  }

  void noi35Destajo() {
    Fixture f;
    f.dia(1, kIni, 1, "S", "S", 0, 660, 500, 480);  // worked past the day's minutes: counts 480
    f.dia(1, kIni.addDays(1), 1, "N", "N");         // no absence rows in this mode
    f.dia(1, kIni.addDays(8), 1, "S", "S", 0, 180, 120, 480);
    QVERIFY(f.listo);
    noi35::Opciones o;
    o.fechaIni = kIni;
    o.fechaFin = kFin;
    o.destajo = true;
    o.desplazamiento = 15;
    // Piecework adds up the whole period: 480 + 120 minutes worked are 10 hours. Overtime is still
    // split week by week before it is added, 9 + 2 and then 3, giving 12 double and 2 triple;
    // splitting the total of 14 hours at once would give 9 and 5.
    const Rejilla r = noi35::CalculaMovimientos(f.filas(noi35::SentenciaMovimientos({}, 0, kIni, kFin)), o);
    // The shift moves the dates written in the grid; the statement still reads the days of the
    // original period.
    const QDate ini = kIni.addDays(15), fin = kFin.addDays(15);
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[1], (QVector<QVariant>{1, 1, "Ana P M", ini, "P001", "Horas de labor", 10.0, fin, ""}));
    QCOMPARE(r[2], (QVector<QVariant>{2, 1, "Ana P M", ini, "P003", "Tiempo Extra doble", 12.0, fin, ""}));
    QCOMPARE(r[3], (QVector<QVariant>{3, 1, "Ana P M", ini, "P005", "Tiempo Extra triple", 2.0, fin, ""}));
    // Payroll type filter: employee 1 is weekly (0).
    QCOMPARE(f.filas(noi35::SentenciaMovimientos({}, 2, kIni, kFin)).size(), 0);
    // The filter number is one above the stored type, so 1 finds the weekly employee. The three
    // rows include the day without punches, which the statement returns although the piecework
    // grid gives it no row.
    QCOMPARE(f.filas(noi35::SentenciaMovimientos({}, 1, kIni, kFin)).size(), 3);
    // Type 2 fixes the shift at 15 days and ignores the 3 passed in.
    QCOMPARE(noi35::DiasDeDesplazamiento(2, 3), 15);
    QCOMPARE(noi35::DiasDeDesplazamiento(5, 3), 3);  // "Especial" keeps the shift
  }

  void nomipaqHorasExtra_data() {
    QTest::addColumn<int>("redondeo");
    QTest::addColumn<bool>("decimales");
    QTest::addColumn<int>("umbral");
    QTest::addColumn<QVector<int>>("minutos");
    QTest::addColumn<QStringList>("movimientos");
    // Hours are HE1 until the threshold is reached, here 4 + 5 = 9, and HE2 from there on.
    QTest::newRow("whole hours") << int(Redondeo::HorasCompletas) << false << 9 << QVector<int>{240, 300, 180}
                                 << QStringList{"HE1 4", "HE1 5", "HE2 3"};
    // The threshold counts minutes: 80 minutes are past one hour.
    QTest::newRow("hundredths") << int(Redondeo::ParteFraccionaria) << false << 1 << QVector<int>{40, 40, 40, 40}
                                << QStringList{"HE1 0.4", "HE1 0.2", "HE2 0.2", "HE2 0.4", "HE2 0.4"};
    // Without decimals 90 minutes read 1.3, one hour and thirty minutes; the next case writes the
    // same time as 1.5.
    QTest::newRow("half hours") << int(Redondeo::MediasHoras) << false << 9 << QVector<int>{89, 90}
                                << QStringList{"HE1 1", "HE1 1.3"};
    QTest::newRow("half hours, decimal") << int(Redondeo::MediasHoras) << true << 9 << QVector<int>{90}
                                         << QStringList{"HE1 1.5"};
    // The first 45 minutes leave 15 before the limit, so the second day gives 0.25 of HE1 and 0.5
    // of HE2.
    QTest::newRow("split, decimal") << int(Redondeo::ParteFraccionaria) << true << 1 << QVector<int>{45, 45}
                                    << QStringList{"HE1 0.75", "HE1 0.25", "HE2 0.5"};
  }
  void nomipaqHorasExtra() {
    QFETCH(int, redondeo);
    QFETCH(bool, decimales);
    QFETCH(int, umbral);
    QFETCH(QVector<int>, minutos);
    QFETCH(QStringList, movimientos);
    QVector<FilaAsistencia> filas;
    // The rows are built by hand on consecutive days of one week, so the calculation is tested
    // without a database and within a single threshold.
    for (int i = 0; i < minutos.size(); ++i) {
      FilaAsistencia x;
      x.claveEmpleado = 1;
      x.entrada = QDateTime(kIni.addDays(i), QTime(8, 0));
      x.tiempoExtraAutorizado = minutos[i];
      filas << x;
    }
    nomipaq::Opciones o;
    o.redondeo = Redondeo(redondeo);
    o.fraccionesDecimales = decimales;
    o.horasExtras = umbral;
    // The lookup finds no description, which does not matter here because only the code and the
    // amount are compared. Row 0 of the grid holds the titles, so the loop starts at 1.
    const Rejilla r = nomipaq::CalculaMovimientos(filas, o, [](const QString&) { return QString(); });
    QStringList v;
    for (int i = 1; i < r.size(); ++i) v << r[i][4].toString() + " " + QString::number(r[i][6].toDouble());
    QCOMPARE(v, movimientos);
  }

  // Every movement names what it is: the catalogue's description of its code,
  // else the movement's own name; a day justified by an incidence is never an
  // unjustified absence (NomiPAQ and CONTPAQ i alike).
  void nomipaqMovimientosYArchivos() {
    Fixture f;
    f.dia(1, kIni, 1, "N", "N", 8);                                // absence with an incidence
    f.dia(1, kIni.addDays(1), 1, "S", "S", 0, 240, 0, 0, 90, 10);  // late 90 minutes, overtime
    f.dia(1, kIni.addDays(2), 1, "N", "N");                        // absence without incidence
    f.dia(2, kIni.addDays(2), 3, "N", "N");                        // a vacation day
    QVERIFY(f.listo);
    nomipaq::Opciones o;
    o.dobles.codigo = QStringLiteral("HE1");
    o.incidenciasVarias = true;
    auto describe = [&](const QString& c) { return nomipaq::TraeIncidencia(f.ctx.db(), c); };
    const auto filas = f.filas(nomipaq::SentenciaMovimientos({}, kIni, kFin));
    // The vacation day is among the four rows read but gives no movement; the four movements come
    // from Ana's three days, since the late day yields both a lateness and overtime.
    QCOMPARE(filas.size(), 4);
    auto movimientos = [](const Rejilla& r) {
      QStringList v;
      for (int i = 1; i < r.size(); ++i) v << r[i][4].toString() + "|" + r[i][5].toString();
      return v;
    };
    Rejilla r = nomipaq::CalculaMovimientos(filas, o, describe);
    // PER and HE1 take their descriptions from the catalogue. RET and FINJ are not in it and fall
    // back on their own names.
    QCOMPARE(movimientos(r),
             (QStringList{"PER|Permiso", "RET|Retardos", "HE1|Tiempo extra doble", "FINJ|Faltas por ausentismo"}));
    // The lateness counts its full 90 minutes, written as 1.3; the tolerance of 10 is not taken
    // off.
    QCOMPARE(r[2][6], QVariant(1.3));
    // With the option off the justified day disappears from the grid instead of turning into FINJ.
    // The grid in r still comes from the first calculation and feeds the files below.
    o.incidenciasVarias = false;
    QCOMPARE(movimientos(nomipaq::CalculaMovimientos(filas, o, describe)),
             (QStringList{"RET|Retardos", "HE1|Tiempo extra doble", "FINJ|Faltas por ausentismo"}));

    nomipaq::OpcionesArchivo a;
    a.usarReferencia = false;
    const auto dyh = nomipaq::ArchivoMovimientos(r, a);
    QVERIFY(dyh.ok());
    const QStringList lineas = QString::fromLatin1(*dyh).split(QStringLiteral("\r\n"));
    // One employee line, four movements and the empty piece that follows the last line break.
    QCOMPARE(lineas.size(), 6);
    QCOMPARE(lineas[0], QStringLiteral("E") + b(7) + "1" + b(6) + b(88));
    QCOMPARE(lineas[3], QStringLiteral("D ") + "Semanal" + b(16) + "  1" + " 2" + b(19) +
                            QStringLiteral("Tiempo extra doble").leftJustified(34) + b(11) + "4.00" + " " +
                            "04/03/2025" + b(5) + " " + "2025" + " " + b(27));
    QCOMPARE(lineas[3].size(), 147);
    // The offset adds the widths in front of the description, 2 + 23 + 3 + 2 + 19 = 49, and the
    // field itself is 34 wide.
    QCOMPARE(lineas[2].mid(2 + 23 + 3 + 2 + 19, 34), QStringLiteral("Retardos").leftJustified(34));
    QCOMPARE(nomipaq::NombreArchivoMovimientos(1), QStringLiteral("MovimientoDYH_1.txt"));
    // A row the package could not tell apart refuses the file, as does an unreadable value.
    Rejilla sinNombre = r;
    // Changes a copy, because r is needed intact for the next check. Spaces alone count as no
    // description, and the message must give the row and its code so that the user can find it.
    sinNombre[2][5] = QStringLiteral("  ");
    const auto refusal = nomipaq::ArchivoMovimientos(sinNombre, a);
    QVERIFY(!refusal.ok());
    QVERIFY2(refusal.error().contains(QStringLiteral("renglón 2 (clave de incidencia \"RET\") no tiene descripción")),
             qPrintable(refusal.error()));
    r[1][6] = QStringLiteral("uno");
    QVERIFY(!nomipaq::ArchivoMovimientos(r, a).ok());

    // Beto's vacation day is the only row after the titles. The file identifies him by his
    // reference R2 instead of his key, and his single day serves as both start and end.
    const Rejilla vac = nomipaq::CalculaVacaciones(f.filas(nomipaq::SentenciaVacaciones({}, kIni, kFin)));
    QCOMPARE(vac.size(), 2);
    const auto txt = nomipaq::ArchivoVacaciones(vac, true);
    QCOMPARE(QString::fromLatin1(*txt),
             QStringLiteral("ER2     \r\nV2025|1|0.00|05/03/2025|05/03/2025||05/03/2025\r\n"));
  }
};

// Runs with a core application, so the tests need no display. The class is declared in this
// source, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(TstExportaNomina)
#include "tst_exporta_nomina.moc"
