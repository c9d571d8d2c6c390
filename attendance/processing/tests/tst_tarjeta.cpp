// The time card's minutes on a table of days, the texts of its figures and
// punches, and its reads of a date's day rows and punches.
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/processing/TarjetaAsistencia.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::motor::test::FixtureEmpresa;

namespace {

QDateTime En(const QDate& d, int h, int m = 0) { return QDateTime(d, QTime(h, m)); }

// A day scheduled from `e` to `s` (lunch 13:00-14:00 on the entry's date),
// with the given punches (invalid: not registered).
DiaTarjeta Dia(int tipo, QDateTime e, QDateTime s, QDateTime re, QDateTime rs, QDateTime rec = {}, QDateTime rsc = {}) {
  // Starts from the struct's own defaults; fields not set below keep them, so a case depends only
  // on its schedule and its punches.
  DiaTarjeta d;
  d.TipoDia = tipo;
  d.Entrada = e;
  d.Salida = s;
  // Lunch takes the entry's date even when the shift ends the next day, as in the New Year's Eve
  // row.
  d.EntradaComida = En(e.date(), 13);
  d.SalidaComida = En(e.date(), 14);
  // A time not registered holds 1899-12-30 00:00 instead of an invalid QDateTime. lecturas finds
  // the same date in a day read from the database, so the table of cases and the real reads agree.
  const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
  // Sets the time and its status together, so that 'S' goes with a real punch and 'N' with the
  // zero date.
  const auto punch = [&](const QDateTime& x, QDateTime& r, QChar& st) {
    r = x.isValid() ? x : cero;
    st = x.isValid() ? QLatin1Char('S') : QLatin1Char('N');
  };
  punch(re, d.RegistroEntrada, d.StatusEntrada);
  punch(rs, d.RegistroSalida, d.StatusSalida);
  punch(rec, d.RegistroEntradaComida, d.StatusEntradaComida);
  punch(rsc, d.RegistroSalidaComida, d.StatusSalidaComida);
  return d;
}

FlagsTarjeta Flags(int antes, int despues, int cualquierDia = 0, int descontar = 0, bool incompleta = false) {
  // Aggregate initialization: the order of the values must follow the order of the fields in
  // FlagsTarjeta.
  return {antes, despues, cualquierDia, descontar, incompleta};
}

}  // namespace

// QTest columns keep their values through QMetaType, so both structs are declared to it, outside
// the unnamed namespace, before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(DiaTarjeta)
Q_DECLARE_METATYPE(FlagsTarjeta)

class TstTarjeta : public QObject {
  Q_OBJECT

 private slots:
  // QTest pairs this with tiempos by the _data suffix and runs that slot once per row. The values
  // of a row must follow the order and types of the columns.
  void tiempos_data() {
    QTest::addColumn<DiaTarjeta>("dia");
    QTest::addColumn<FlagsTarjeta>("flags");
    QTest::addColumn<int>("retardo");
    QTest::addColumn<int>("trabajados");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("laborado");
    QTest::addColumn<int>("status");
    const QDate l(2025, 3, 3);
    const DiaTarjeta normal = Dia(1, En(l, 8), En(l, 17), En(l, 7, 50), En(l, 17, 30));
    // The schedule is 540 minutes. With both flags the time runs from 7:50 to 17:30, 580 minutes,
    // and extra is 580 - 540 = 40. The next rows drop the 10 minutes before, the 30 after, or
    // both. The laborado text stays at 9:10, which is 7:50 to the scheduled 17:00.
    QTest::newRow("antes y despues") << normal << Flags(1, 1) << -10 << 580 << 40 << "9:10" << 0;
    QTest::newRow("solo despues") << normal << Flags(0, 1) << -10 << 570 << 30 << "9:10" << 0;
    QTest::newRow("solo antes") << normal << Flags(1, 0) << -10 << 550 << 10 << "9:10" << 0;
    QTest::newRow("ninguno") << normal << Flags(0, 0) << -10 << 540 << 0 << "9:10" << 0;
    // With -1 in both flags no minutes are credited, so extra is 0 - 540 = -540; lateness and
    // laborado do not change.
    QTest::newRow("sin empleado") << normal << Flags(-1, -1) << -10 << 0 << -540 << "9:10" << 0;
    // Arriving 20 minutes late and leaving an hour early still gives the full 540 minutes;
    // laborado is 8:20 to 17:00, or 8:40.
    QTest::newRow("tarde y temprano") << Dia(1, En(l, 8), En(l, 17), En(l, 8, 20), En(l, 16, 0)) << Flags(1, 1) << 20
                                      << 540 << 0 << "8:40" << 0;
    // Without an exit punch all the figures are zero, even the lateness of -10, and the status
    // becomes 1. The rest day without exit below keeps status 0.
    QTest::newRow("solo entrada") << Dia(1, En(l, 8), En(l, 17), En(l, 7, 50), {}) << Flags(1, 1) << 0 << 0 << 0
                                  << "00:00" << 1;
    // A rest day is scheduled from 0:00 to 0:00, so all 240 minutes from 9:00 to 13:00 are extra.
    QTest::newRow("descanso trabajado") << Dia(2, En(l, 0), En(l, 0), En(l, 9), En(l, 13)) << Flags(1, 1, 1) << 0 << 240
                                        << 240 << "4:00" << 0;
    QTest::newRow("descanso sin salida") << Dia(2, En(l, 0), En(l, 0), En(l, 9), {}) << Flags(1, 1, 1) << 0 << 0 << 0
                                         << "00:00" << 0;
    // The punched lunch lasts 45 minutes, so 9:00 becomes 8:15; trabajados keeps its 540.
    QTest::newRow("descuenta comida checada")
        << Dia(1, En(l, 8), En(l, 17), En(l, 8), En(l, 17), En(l, 14), En(l, 14, 45)) << Flags(0, 0, 0, 1) << 0 << 540
        << 0 << "8:15" << 0;
    QTest::newRow("comida sin checar, no descuenta")
        << Dia(1, En(l, 8), En(l, 17), En(l, 8), En(l, 17)) << Flags(0, 0, 0, 1) << 0 << 540 << 0 << "9:00" << 0;
    // The last flag takes off the scheduled hour of lunch although it was not punched: 8:00
    // instead of 9:00.
    QTest::newRow("comida sin checar, descuenta")
        << Dia(1, En(l, 8), En(l, 17), En(l, 8), En(l, 17)) << Flags(0, 0, 0, 1, true) << 0 << 540 << 0 << "8:00" << 0;
    // A night shift across the year's end.
    const QDate nochevieja(2024, 12, 31), anioNuevo(2025, 1, 1);
    // From 21:45 to 6:30 there are 525 minutes against 480 scheduled, so 45 are extra; the change
    // of date and year must not alter the count.
    QTest::newRow("nocturno fin de año") << Dia(1, En(nochevieja, 22), En(anioNuevo, 6), En(nochevieja, 21, 45),
                                                En(anioNuevo, 6, 30))
                                         << Flags(1, 1) << -15 << 525 << 45 << "8:15" << 0;
    QTest::newRow("65 minutos") << Dia(1, En(l, 8), En(l, 9, 5), En(l, 8), En(l, 9, 5)) << Flags(0, 0) << 0 << 65 << 0
                                << "1:05" << 0;
  }
  void tiempos() {
    QFETCH(DiaTarjeta, dia);
    QFETCH(FlagsTarjeta, flags);
    // ActTiempos writes its results into the day it receives, so the checks below read that same
    // object.
    ActTiempos(dia, flags, 0);
    QTEST(dia.RetardoEntrada, "retardo");
    QTEST(dia.MinutosTrabajados, "trabajados");
    QTEST(dia.TiempoExtra, "extra");
    QTEST(TextoTiempo(dia.tiempoLaborado), "laborado");
    QTEST(dia.StatusAsistencia, "status");
  }

  void descansoTomaLasChecadas() {
    const QDate l(2025, 3, 9);
    DiaTarjeta d = Dia(2, En(l, 0), En(l, 0), En(l, 9), En(l, 13));
    // The 90 is the authorized extra time, kept apart from the 240 minutes computed from the
    // punches.
    ActTiempos(d, Flags(1, 1, 1), 90);
    QCOMPARE(d.Entrada, En(l, 9));
    QCOMPARE(d.Salida, En(l, 13));
    QCOMPARE(d.MinutosPorTrabajar, 0);  // from the schedule before it took the punches
    QCOMPARE(d.TiempoExtraAutorizado, 90);
    QCOMPARE(TextoTiempo(d.TiempoExtra), QStringLiteral("4:00"));
  }

  void textos() {
    QCOMPARE(TextoTiempo(485), QStringLiteral("8:05"));
    QCOMPARE(TextoTiempo(600), QStringLiteral("10:00"));
    QCOMPARE(TextoTiempo(59), QStringLiteral("0:59"));
    // Negative minutes give "00:00", with two digits for the hour, unlike "0:59".
    QCOMPARE(TextoTiempo(-5), QStringLiteral("00:00"));
    // An unknown punch type gives an empty text, while an unknown origin below gives "No
    // definido".
    QCOMPARE((QStringList{CodigoTipoChecada(0), CodigoTipoChecada(2), CodigoTipoChecada(4), CodigoTipoChecada(7)}),
             (QStringList{"X", "EC", "SC", ""}));
    QCOMPARE((QStringList{TextoOrigen(0), TextoOrigen(1), TextoOrigen(2), TextoOrigen(9)}),
             (QStringList{"Reloj", "Manual", "Por Archivo", "No definido"}));
    QCOMPARE(MinutosEntre(En(QDate(2024, 12, 31), 23, 50), En(QDate(2025, 1, 1), 0, 10)), 20);
  }

  void lecturas() {
    // The day rows of a date through the view, and the punches of the date and
    // the next (a night exit is listed).
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QDate l(2025, 3, 3);
    QVERIFY(f.agregaEmpleado(1, l));
    Contexto ctx;
    QVERIFY(ctx.Conecta(f.base().parametros()));
    RegistroManual rm(ctx);
    QVERIFY(rm.InitDia(1));
    // This manual punch fills only the entry; the scheduled 8:00 stays in Entrada and the exit
    // remains 'N'.
    QVERIFY(rm.ChecaAsistencia(1, En(l, 7, 55)).ok());
    // Two punches at 6:00, on the next day and the one after. Only the first belongs in the list,
    // which with the 7:55 punch makes two.
    for (int k : {1, 2})
      QCOMPARE(f.ejecuta("Insert Into Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen) "
                         "Values (?, 1, ?, 3, 0)",
                         {9000 + k, QDateTime(l.addDays(k), QTime(6, 0))}),
               QString());
    TarjetaDB t(ctx);
    const auto dias = t.TraeDias(1, l);
    QVERIFY2(dias.ok(), qPrintable(dias.error()));
    QCOMPARE(dias->size(), 1);
    const DiaTarjeta& d = dias->first();
    QVERIFY(d.NumAsistencia > 0);
    QCOMPARE(d.Entrada, En(l, 8));
    QVERIFY(d.labor());
    QCOMPARE(d.StatusEntrada, QChar('S'));
    QCOMPARE(d.RegistroEntrada, En(l, 7, 55));
    QCOMPARE(d.StatusSalida, QChar('N'));
    QCOMPARE(d.RegistroSalida.date(), QDate(1899, 12, 30));
    const auto checadas = t.TraeChecadas(1, l);
    QVERIFY(checadas.ok());
    QCOMPARE(checadas->size(), 2);
    QCOMPARE(checadas->at(1).Fecha, QDateTime(l.addDays(1), QTime(6, 0)));
    QCOMPARE(checadas->at(0).Origen, 1);
    // A date without day rows is an empty result, not an error.
    QCOMPARE(TarjetaDB(ctx).TraeDias(1, l.addDays(-1))->size(), 0);
  }
};

QTEST_GUILESS_MAIN(TstTarjeta)
#include "tst_tarjeta.moc"
