// The holiday generator over a table of years: the rules' years of validity,
// the weekday rules, the six-yearly transfer (1 December, 1 October from 2024)
// and the date order within a year.
#include "attendance/context/GeneradorFestivos.h"

#include <QTest>

using namespace tornix::db25;

namespace {
// Returns the first entry that matches both the year and the exact description. When none matches
// it returns a null QDate, so a table row can state "no such holiday this year" by expecting
// QDate().
QDate fechaDe(const QVector<DiaFestivo>& lista, int anio, const QString& descripcion) {
  for (const DiaFestivo& f : lista)
    if (f.fecha.year() == anio && f.descripcion == descripcion) return f.fecha;
  return {};
}
}  // namespace

class TstGeneradorFestivos : public QObject {
  Q_OBJECT
 private slots:
  void festivosOficiales_data() {
    QTest::addColumn<int>("anio");
    QTest::addColumn<int>("filas");
    QTest::addColumn<QDate>("constitucion");
    QTest::addColumn<QDate>("juarez");
    QTest::addColumn<QDate>("revolucion");
    QTest::addColumn<QDate>("transmision");
    // Before the weekday rules the dates are fixed: 5 February 2005 is a Saturday and 20 November
    // 2005 a Sunday, and neither moves.
    QTest::newRow("2005 antes de la reforma")
        << 2005 << 7 << QDate(2005, 2, 5) << QDate(2005, 3, 21) << QDate(2005, 11, 20) << QDate();
    // February already moves to its first Monday, the 6th, while March stays on Tuesday the 21st
    // instead of the third Monday, the 20th. The transfer of power makes the eighth row.
    QTest::newRow("2006 lunes, Juárez el 21")
        << 2006 << 8 << QDate(2006, 2, 6) << QDate(2006, 3, 21) << QDate(2006, 11, 20) << QDate(2006, 12, 1);
    QTest::newRow("2018 última el 1 de diciembre")
        << 2018 << 8 << QDate(2018, 2, 5) << QDate(2018, 3, 19) << QDate(2018, 11, 19) << QDate(2018, 12, 1);
    // Six years after 2018, so the transfer falls due again, now on 1 October; it then sorts
    // before the November holiday instead of after it.
    QTest::newRow("2024 con transmisión")
        << 2024 << 8 << QDate(2024, 2, 5) << QDate(2024, 3, 18) << QDate(2024, 11, 18) << QDate(2024, 10, 1);
    QTest::newRow("2025") << 2025 << 7 << QDate(2025, 2, 3) << QDate(2025, 3, 17) << QDate(2025, 11, 17) << QDate();
    QTest::newRow("2030 sexenio") << 2030 << 8 << QDate(2030, 2, 4) << QDate(2030, 3, 18) << QDate(2030, 11, 18)
                                  << QDate(2030, 10, 1);
  }
  void festivosOficiales() {
    QFETCH(int, anio);
    QFETCH(int, filas);
    QFETCH(QDate, constitucion);
    QFETCH(QDate, juarez);
    QFETCH(QDate, revolucion);
    QFETCH(QDate, transmision);
    const QVector<DiaFestivo> lista = GeneraFestivos(TipoFestivo::Oficial, anio, anio);
    // The size has to be compared first: QCOMPARE leaves the function on failure, so first() and
    // last() are not reached with an empty list.
    QCOMPARE(lista.size(), filas);
    QCOMPARE(lista.first().fecha, QDate(anio, 1, 1));
    QCOMPARE(lista.last().fecha, QDate(anio, 12, 25));
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Día de la Constitución")), constitucion);
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Natalicio de Don Benito Juárez (Inicia la Primavera)")), juarez);
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Inicio de la Revolución Mexicana")), revolucion);
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Transmisión del Poder Ejecutivo Federal")), transmision);
    // Strictly ascending, so two official holidays on the same date would fail as well.
    for (int i = 1; i < lista.size(); ++i)
      QVERIFY2(lista[i - 1].fecha < lista[i].fecha, qPrintable(lista[i].descripcion));
  }

  // Years run from the first to the last given; a last year before the first gives nothing.
  void festivosPorAnios() {
    QCOMPARE(GeneraFestivos(TipoFestivo::Oficial, 2024, 2025).size(), 8 + 7);
    // Index 8 is the entry just after the eight of 2024, which shows that the years follow one
    // another in the list.
    QCOMPARE(GeneraFestivos(TipoFestivo::Oficial, 2024, 2025)[8].fecha, QDate(2025, 1, 1));
    QVERIFY(GeneraFestivos(TipoFestivo::Oficial, 2026, 2025).isEmpty());
    QVERIFY(GeneraFestivos(TipoFestivo::NoOficial, 2026, 2025).isEmpty());
    const QVector<DiaFestivo> otros = GeneraFestivos(TipoFestivo::NoOficial, 2024, 2025);
    QCOMPARE(otros.size(), 28);
    // The third Sunday of June.
    QCOMPARE(fechaDe(otros, 2024, QStringLiteral("Día del Padre")), QDate(2024, 6, 16));
    QCOMPARE(fechaDe(otros, 2025, QStringLiteral("Día del Padre")), QDate(2025, 6, 15));
    QCOMPARE(otros[12].fecha, QDate(2024, 11, 2));
    // Covers the first 14 of the 28 entries, one year's share. Unlike the official list, equal
    // dates are allowed here.
    for (int i = 1; i < 14; ++i) QVERIFY2(otros[i - 1].fecha <= otros[i].fecha, qPrintable(otros[i].descripcion));
  }

  void nesimoDia() {
    QCOMPARE(NesimoDiaDelMes(2024, 4, Qt::Monday, 1), QDate(2024, 4, 1));
    // September 2024 has Mondays on 2, 9, 16, 23 and 30, so a fifth one exists. February 2024 has
    // only four, the last on the 26th, and takes the fallback.
    QCOMPARE(NesimoDiaDelMes(2024, 9, Qt::Monday, 5), QDate(2024, 9, 30));
    // Fewer than n: the first of the month.
    QCOMPARE(NesimoDiaDelMes(2024, 2, Qt::Monday, 5), QDate(2024, 2, 1));
  }
};

QTEST_GUILESS_MAIN(TstGeneradorFestivos)
#include "tst_generadorfestivos.moc"
