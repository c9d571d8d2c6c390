// One day's worked minutes, the same on every screen that shows them: the time
// card, its print, the general attendance report, the overtime and worked-time
// reports and the worked-time summary's day count, on days the engine evaluated
// from punches (a labour day and a worked holiday).
#include "CifrasTarjeta.h"
#include "attendance/context/Contexto.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/reports/screens/ConsultaAsistencia.h"
#include "attendance/reports/screens/SentenciasReportes.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::LaboradoEnTarjeta;
using tornix::db25::test::LaboradoEnTarjetaImpresa;
using tornix::motor::test::FixtureEmpresa;

namespace {

// The three days are in one week and all lie inside the period from Monday to Thursday used by the
// reports below.
const QDate kLunes(2026, 3, 2);
const QDate kFestivo(2026, 3, 4);  // Wednesday
const QDate kJueves(2026, 3, 5);

// A null or non-numeric value reads as 0.
int campo(const TablaReporte& t, int fila, const QString& nombre) { return t.valor(fila, nombre).toInt(); }

}  // namespace

// The time card is the reference: its figures are first checked against fixed numbers, then every
// other screen is compared with the card.
class TstTiempoLaborado : public QObject {
  Q_OBJECT

 private slots:
  // The setting for deducting lateness is passed to the reports that take it. Both cases expect
  // the same figures.
  void unDiaLasMismasCifras_data() {
    QTest::addColumn<bool>("descontarRetardos");
    QTest::newRow("descontando retardos") << true;
    QTest::newRow("sin descontar retardos") << false;
  }
  void unDiaLasMismasCifras() {
    QFETCH(bool, descontarRetardos);
    // A new company for each case, so punches of one run do not reach the other.
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The holiday is entered before any punch, so the engine already finds it when it evaluates
    // that day. An empty text means the statement ran without error.
    QCOMPARE(
        f.ejecuta(QStringLiteral("INSERT INTO Festivos (Fecha, DescripcionFestivo) VALUES (?, 'Fiesta')"), {kFestivo}),
        QString());
    // The schema's defaults: overtime on any day, authorised automatically, meal deducted.
    QVERIFY2(f.agregaEmpleado(1, kLunes), qPrintable(f.error()));
    // From 08:00 to 13:00 and 14:00 to 17:10 is 490 minutes, but the card is expected to show 480:
    // the ten minutes after 17:00 do not count.
    const QStringList jornada{QStringLiteral("08:00"), QStringLiteral("13:00"), QStringLiteral("14:00"),
                              QStringLiteral("17:10")};
    // Punches are registered in time order, and each must be accepted, since a refused one would
    // change the day's figures.
    for (const auto& [d, horas] : {std::pair{kLunes, jornada},
                                   std::pair{kFestivo, QStringList{QStringLiteral("10:00"), QStringLiteral("14:00")}},
                                   std::pair{kJueves, jornada}})
      for (const QString& h : horas) QCOMPARE(f.registra(1, FixtureEmpresa::en(d, h)).error, QString());
    // Confirms that the engine took the day as a holiday; without this the test could pass on an
    // ordinary Wednesday.
    QCOMPARE(f.dia(1, kFestivo).value(QStringLiteral("TipoDia")).toInt(), 4);

    Contexto ctx;
    QVERIFY(ctx.Conecta(f.parametros()).ok());
    const auto tarjeta = [&](const QDate& d) { return LaboradoEnTarjeta(ctx, 1, d); };
    // These fixed numbers matter because the later checks only compare screens with each other,
    // and equal wrong figures would agree.
    QCOMPARE(tarjeta(kLunes), 480);
    // From 10:00 to 14:00, with no meal to take off, is 240 minutes.
    QCOMPARE(tarjeta(kFestivo), 240);
    // The general report.
    FiltroAsistencia general;
    general.fechaIni = kLunes;
    general.fechaFin = kJueves;
    general.descontarRetardos = descontarRetardos;
    const auto filas = ConsultaAsistencia::Filas(ctx.db(), general, {}, 1);
    QVERIFY2(filas.ok(), qPrintable(filas.error()));
    // Finds the day by the date of its entry. The -1 for a day not listed can never equal the
    // expected minutes.
    const auto reporteGeneral = [&](const QDate& d) {
      for (const FilaAsistencia& r : *filas)
        if (r.fecha(Col::Entrada).date() == d) return r.entero(Col::MinutosTrabajados);
      return -1;
    };
    // The worked-time and overtime reports, a row per day.
    FiltroPeriodo periodo;
    periodo.inicio = kLunes;
    periodo.fin = kJueves;
    periodo.orden = QStringLiteral("1");
    const auto laborado = EjecutaSentencia(ctx.db(), SentenciaTiempoLaborado(periodo, descontarRetardos));
    const auto extra = EjecutaSentencia(ctx.db(), SentenciaTiempoExtra(periodo));
    QVERIFY2(laborado.ok() && extra.ok(), qPrintable(laborado.error() + extra.error()));
    // The two reports name their day column differently, and it may hold a date or an instant, so
    // both readings are tried.
    const auto porDia = [](const TablaReporte& t, const char* fecha, const QDate& d) {
      for (int i = 0; i < t.filas.size(); ++i)
        if (t.valor(i, QLatin1String(fecha)).toDateTime().date() == d || t.valor(i, QLatin1String(fecha)).toDate() == d)
          return campo(t, i, QStringLiteral("MinutosTrabajados"));
      return -1;
    };
    // The expected minutes are read from the card again for each day, so a new day only has to be
    // added to this list and given its punches.
    for (const QDate& d : {kLunes, kFestivo, kJueves}) {
      const int esperado = tarjeta(d);
      QCOMPARE(LaboradoEnTarjetaImpresa(ctx, 1, d), esperado);
      QCOMPARE(reporteGeneral(d), esperado);
      QCOMPARE(porDia(*laborado, "Fecha", d), esperado);
      QCOMPARE(porDia(*extra, "Entrada", d), esperado);
    }

    // The summary counts the worked holiday among the days worked.
    const auto resumen = EjecutaSentencia(ctx.db(), SentenciaResumenTiempoLaborado(periodo, descontarRetardos));
    QVERIFY2(resumen.ok(), qPrintable(resumen.error()));
    // One employee over the whole period gives a single row.
    QCOMPARE(resumen->filas.size(), 1);
    QCOMPARE(campo(*resumen, 0, QStringLiteral("Días laborados")), 3);
    // 480 + 240 + 480 is 1200 minutes over the three days.
    QCOMPARE(campo(*resumen, 0, QStringLiteral("Total de minutos laborados")),
             tarjeta(kLunes) + tarjeta(kFestivo) + tarjeta(kJueves));
  }
};

QTEST_GUILESS_MAIN(TstTiempoLaborado)
#include "tst_tiempo_laborado.moc"
