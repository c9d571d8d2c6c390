// Lateness periods and counts with the automatic absence, and applying and
// removing incidences on the day rows.
#include "EmpresaMotor.h"

#include <QTest>

using namespace tornix::motor::test;

namespace {
// Incidence types of the tests: 1 excuses the day, 2 and 3 share its sanction
// 0, 4 is a sanction.
const char* kCatalogo[] = {
    "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Sancion, AfectarDia)"
    " VALUES (1, 'Permiso', 'PER', 0, 1)",
    "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Sancion, EntrarTarde)"
    " VALUES (2, 'Entrar tarde', 'ET', 0, 1)",
    "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Sancion, SalirTemprano)"
    " VALUES (3, 'Salir temprano', 'ST', 0, 1)",
    "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Sancion, AfectarDia)"
    " VALUES (4, 'Suspension', 'SUS', 1, 1)",
};

// Stops at the first insert that fails, so a test wrapping the call in QVERIFY ends there. Tests
// that apply types 1 to 4 must run it first, because those types come only from here.
bool preparaCatalogo(EmpresaMotor& e) {
  for (const char* s : kCatalogo)
    if (!e.hace(QString::fromLatin1(s))) return false;
  return true;
}

// The date goes in as a midnight timestamp. The result is the row of result code and number of
// days generated, and num is the slot asked for, 1 unless a test says otherwise.
QVariantList aplica(EmpresaMotor& e, int empleado, const QDate& fecha, int incidencia, int num = 1) {
  return e.fila(
      QStringLiteral("SELECT MENSAJE, DIASGENERADOS FROM P_APLICA_INCIDENCIAS(?, ?, ?, 0, 0, 'F1', 'Nota', ?)"),
      {empleado, QDateTime(fecha, QTime(0, 0)), incidencia, num});
}
// Gives back only the result code, where 1 means the incidence was removed.
int suprime(EmpresaMotor& e, int empleado, const QDate& fecha, int incidencia) {
  return e.entero(QStringLiteral("SELECT MENSAJE FROM P_SUPRIME_INCIDENCIAS(?, ?, ?, 'F2', 'Quitar')"),
                  {empleado, QDateTime(fecha, QTime(0, 0)), incidencia});
}
// Slot 1 and slot 2 of the employee's row of a date.
QVariantList ranuras(EmpresaMotor& e, int empleado, const QDate& fecha) {
  // Entrada also holds a time of day, so it is cut down to its date to match. A date without a row
  // gives an empty list, which the test data tells apart from {0, 0}, a row with both slots free.
  return e.fila(QStringLiteral("SELECT ClaveIncidencia, ClaveIncidencia_2 FROM Asistencia"
                               " WHERE ClaveEmpleado = ? AND CAST(Entrada AS DATE) = ?"),
                {empleado, fecha});
}
// The automatic-absence type is not in kCatalogo, so its key is not fixed and has to be looked up
// by its short description. Read it only after a recount or a check-in has had the chance to
// create the type.
int fxr(EmpresaMotor& e) {
  return e.entero(
      QStringLiteral("SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR'"));
}
}  // namespace

// Qt Test runs each private slot as a test and feeds a slot with the rows of its "_data" partner.
// Every test builds its own EmpresaMotor and its own setup, so none relies on what another left
// behind.
class TstMotorIncidencias : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives a configured period length, a day, and the first and last day expected for the
  // period holding that day. Weeks run from Monday to Sunday, half-months split after the 15th,
  // and 30 means the calendar month whatever its length.
  void periodos_data() {
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fin");
    // 3 March 2024 is a Sunday, so it must close the week begun on Monday 26 February and not open
    // a new one. The next row checks the other end of the same week.
    QTest::newRow("semana que acaba en domingo") << 7 << QDate(2024, 3, 3) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
    QTest::newRow("lunes") << 7 << QDate(2024, 2, 26) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
    // 0 is none of the known lengths and falls back to weeks: Wednesday 6 March gives the 4th to
    // the 10th.
    QTest::newRow("otro valor es semanal") << 0 << QDate(2024, 3, 6) << QDate(2024, 3, 4) << QDate(2024, 3, 10);
    QTest::newRow("dia 15") << 15 << QDate(2024, 3, 15) << QDate(2024, 3, 1) << QDate(2024, 3, 15);
    // The second half ends on the last day of the month, so the same start date gives the 29th in
    // 2024 and the 28th in 2023.
    QTest::newRow("16 de febrero bisiesto") << 15 << QDate(2024, 2, 16) << QDate(2024, 2, 16) << QDate(2024, 2, 29);
    QTest::newRow("16 de febrero") << 15 << QDate(2023, 2, 16) << QDate(2023, 2, 16) << QDate(2023, 2, 28);
    // Finding the end of December must not spill into the next year, in half-months or in whole
    // months.
    QTest::newRow("31 de diciembre quincenal")
        << 15 << QDate(2024, 12, 31) << QDate(2024, 12, 16) << QDate(2024, 12, 31);
    QTest::newRow("31 de diciembre mensual") << 30 << QDate(2024, 12, 31) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
  }
  void periodos() {
    QFETCH(int, periodo);
    QFETCH(QDate, dia);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fin);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    // The limit of 4 plays no part in the dates. It is set so that its return in the third column
    // can be checked.
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET PeriodoRetardos = ?, Retardos = 4"), {periodo}));
    // A time in the evening shows that the hour does not shift the period.
    const QVariantList f =
        e.fila(QStringLiteral("SELECT * FROM P_CALCULA_PERIODOS(?)"), {QDateTime(dia, QTime(18, 30))});
    QCOMPARE(f.size(), 4);
    QCOMPARE(f[0].toDate(), inicio);
    QCOMPARE(f[1].toDate(), fin);
    QCOMPARE(f[2].toInt(), 4);
    // The fourth column is the length really used, so a stored 0 comes back as 7.
    QCOMPARE(f[3].toInt(), periodo == 0 ? 7 : periodo);
  }

  // Limit 3 in a half-month: the third late entry is charged the automatic
  // absence; excusing an earlier late day moves it to the next late day.
  void retardosHastaLaFalta() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    // Lateness control has to be on before the check-ins below, since the counts they return
    // depend on it.
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 3, PeriodoRetardos = 15")));
    // Entries are taken up to an hour late.
    QVERIFY2(e.empleado(1, QDate(2024, 2, 1), QStringLiteral("LimiteParaChecar = 60")), qPrintable(e.ultimoError()));

    struct Caso {
      QString instante;
      int mensaje, retardos;
    };
    // On the 5th, five minutes late is not counted and gives 0, without breaking the run: the 6th
    // is still number 2. The 9th reaches the limit of 3 and answers 24 instead of 31. The 12th
    // starts again at 1, and so does the 16th, because a new half-month begins there; otherwise it
    // would be 2.
    const QList<Caso> casos{{"2024-02-02T08:20", 31, 1}, {"2024-02-05T08:05", 7, 0},  {"2024-02-06T08:25", 31, 2},
                            {"2024-02-09T08:30", 24, 3}, {"2024-02-12T08:15", 31, 1}, {"2024-02-16T08:20", 31, 1}};
    for (const Caso& c : casos) {
      const auto v = e.checa(1, c.instante);
      QCOMPARE(v.mensaje, c.mensaje);
      QCOMPARE(v.retardos, c.retardos);
    }
    const int falta = fxr(e);
    QVERIFY(falta > 0);
    // The absence takes slot 1 of the day that reached the limit and has one matching row in
    // Incidencias.
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{falta, 0}));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {falta}), 1);

    // Excusing the 6th: the count reaches 3 on the 12th.
    QCOMPARE(aplica(e, 1, QDate(2024, 2, 6), 1).value(0).toInt(), 1);
    // With the 6th excused, the late days that count are the 2nd, 9th and 12th, numbered 1, 2 and
    // 3. The 9th therefore loses the absence and the 12th receives it.
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{0, 0}));
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 12)), (QVariantList{falta, 0}));
    // Keeps only entries later than their tolerance in the first half of the month, which leaves
    // out the 5th. The rows are the 2nd, 6th, 9th and 12th; the excused 6th is still a late entry
    // but carries number 0.
    const QList<QVariantList> numeros = e.filas(QStringLiteral(
        "SELECT NumRetardo FROM Asistencia WHERE ClaveEmpleado = 1 AND Entrada < TIMESTAMP '2024-02-16 00:00'"
        " AND RetardoEntrada > EntradaTolerancia ORDER BY Entrada"));
    QCOMPARE(numeros, (QList<QVariantList>{{1}, {0}, {2}, {3}}));
    // The incidence record has to follow the slot to the new date, not stay behind on the 9th.
    QCOMPARE(e.fila(QStringLiteral("SELECT FechaIncidencia FROM Incidencias WHERE ClaveIncidencia = ?"), {falta})
                 .value(0)
                 .toDate(),
             QDate(2024, 2, 12));
    QCOMPARE(e.fila(QStringLiteral("SELECT STATUSASISTENCIA FROM V_GENERAL_DE_ASISTENCIA"
                                   " WHERE CLAVEEMPLEADO = 1 AND CAST(ENTRADA AS DATE) = DATE '2024-02-12'"))
                 .value(0)
                 .toString(),
             QStringLiteral("Falta por Retardos"));

    // Removing the excuse moves it back; a recount of the range changes nothing more.
    QCOMPARE(suprime(e, 1, QDate(2024, 2, 6), 1), 1);
    // The 6th counts again, so the 2nd, 6th and 9th are once more 1, 2 and 3.
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{falta, 0}));
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 12)), (QVariantList{0, 0}));
    // The result is the number of days gone through, both ends included: 1 to 15 February is 15.
    QCOMPARE(e.entero(QStringLiteral("SELECT REGISTROS FROM P_REPROCESA_RETARDOS(1, ?, ?)"),
                      {QDate(2024, 2, 1), QDate(2024, 2, 15)}),
             15);
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{falta, 0}));
    // A recount that inserted without first clearing the old absence would leave two records here.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {falta}), 1);

    // Without lateness control the recount of a range does nothing.
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 0")));
    QCOMPARE(e.entero(QStringLiteral("SELECT REGISTROS FROM P_REPROCESA_RETARDOS(1, ?, ?)"),
                      {QDate(2024, 2, 1), QDate(2024, 2, 15)}),
             0);
  }

  // Every result code of applying an incidence, in the order the checks run.
  void aplicar_data() {
    // Each row starts from a fresh company holding employee 1 and names one outcome. The slots
    // expected afterwards show that a refused request leaves the day as it was.
    QTest::addColumn<QStringList>("antes");  // incidences applied first; "FXR" an automatic absence, "borra" no row
    QTest::addColumn<int>("empleado");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("incidencia");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("mensaje");
    QTest::addColumn<QVariantList>("ranuras");  // slots of the date afterwards

    const QDate d(2024, 3, 5);
    QTest::newRow("aplicada") << QStringList{} << 1 << d << 1 << 1 << 1 << QVariantList{1, 0};
    // Slot 2 is never filled while slot 1 is empty: the request for slot 2 ends in slot 1.
    QTest::newRow("ranura 2 vacia pasa a la 1") << QStringList{} << 1 << d << 1 << 2 << 1 << QVariantList{1, 0};
    // Types 2 and 3 share sanction 0, so the second one goes to slot 2 even though slot 1 was
    // asked for.
    QTest::newRow("segunda con la misma sancion") << QStringList{"2"} << 1 << d << 3 << 1 << 1 << QVariantList{2, 3};
    QTest::newRow("ranura invalida") << QStringList{} << 1 << d << 1 << 3 << 0 << QVariantList{0, 0};
    QTest::newRow("ya aplicada") << QStringList{"1"} << 1 << d << 1 << 1 << 2 << QVariantList{1, 0};
    QTest::newRow("no en el catalogo") << QStringList{} << 1 << d << 99 << 1 << 3 << QVariantList{0, 0};
    // Employee 7 does not exist. The slots compared are those of employee 1, which must remain
    // untouched.
    QTest::newRow("empleado no registrado") << QStringList{} << 7 << d << 1 << 1 << 4 << QVariantList{0, 0};
    // The key of the automatic absence is known only at run time, so -1 stands for it and aplicar
    // puts the real key in.
    QTest::newRow("la falta automatica") << QStringList{} << 1 << d << -1 << 1 << 5 << QVariantList{0, 0};
    // Type 4 has sanction 1 and type 2 has sanction 0, so they cannot share a day although slot 2
    // is free.
    QTest::newRow("otra sancion") << QStringList{"2"} << 1 << d << 4 << 1 << 7 << QVariantList{2, 0};
    // Type 1 has the same sanction as the two already there, so only the lack of a free slot can
    // refuse it.
    QTest::newRow("ambas ranuras ocupadas") << QStringList{"2", "3"} << 1 << d << 1 << 1 << 8 << QVariantList{2, 3};
    // The day's row is deleted beforehand. Generating days does not bring it back, hence code 9
    // and an empty list.
    QTest::newRow("sin dia tras generar")
        << QStringList{"borra"} << 1 << QDate(2024, 3, 6) << 1 << 1 << 9 << QVariantList{};
    // The automatic absence neither blocks its slot nor counts as a different sanction; the new
    // incidence takes its place.
    QTest::newRow("reemplaza la falta automatica") << QStringList{"FXR"} << 1 << d << 4 << 1 << 1 << QVariantList{4, 0};
  }
  void aplicar() {
    QFETCH(QStringList, antes);
    QFETCH(int, empleado);
    QFETCH(QDate, fecha);
    QFETCH(int, incidencia);
    QFETCH(int, num);
    QFETCH(int, mensaje);
    // This local variable hides the free function of the same name, so the slots are read through
    // ranurasDe below.
    QFETCH(QVariantList, ranuras);

    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    QVERIFY2(e.empleado(1, QDate(2024, 3, 4)), qPrintable(e.ultimoError()));
    // A first recount creates the automatic-absence type.
    QVERIFY(!e.fila(QStringLiteral("SELECT MENSAJE FROM P_CALCULA_RETARDOS(1, ?)"), {QDateTime(fecha, QTime(8, 0))})
                 .isEmpty());
    const int falta = fxr(e);
    for (const QString& a : antes) {
      if (a == QLatin1String("borra")) {
        QVERIFY(e.hace(QStringLiteral("DELETE FROM Asistencia WHERE CAST(Entrada AS DATE) = ?"), {fecha}));
      } else if (a == QLatin1String("FXR")) {
        // The absence is set up by hand in both places it lives, the day's slot and Incidencias,
        // so that replacing it can be checked in both.
        QVERIFY(e.hace(QStringLiteral("UPDATE Asistencia SET ClaveIncidencia = ? WHERE CAST(Entrada AS DATE) = ?"),
                       {falta, fecha}));
        QVERIFY(e.hace(QStringLiteral("INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia)"
                                      " VALUES (?, 1, ?)"),
                       {falta, fecha}));
      } else {
        // A preparation that is itself refused ends the test here, before it can blur the result
        // under test.
        QCOMPARE(aplica(e, 1, fecha, a.toInt()).value(0).toInt(), 1);
      }
    }
    const QVariantList r = aplica(e, empleado, fecha, incidencia < 0 ? falta : incidencia, num);
    QCOMPARE(r.value(0).toInt(), mensaje);
    // Code 9 is reported only after an attempt to generate, so the number of days must be above
    // zero.
    if (mensaje == 9) QVERIFY(r.value(1).toInt() > 0);
    QCOMPARE(TstMotorIncidencias::ranurasDe(e, fecha), ranuras);
    // Success leaves one incidence record, one log row with Status 0, and no automatic absence.
    // The last check matters in the case that replaces one.
    if (mensaje == 1) {
      QCOMPARE(
          e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ? AND FechaIncidencia = ?"),
                   {incidencia, fecha}),
          1);
      QCOMPARE(
          e.entero(QStringLiteral("SELECT COUNT(*) FROM BitacoraIncidencias WHERE ClaveIncidencia = ? AND Status = 0"),
                   {incidencia}),
          1);
      QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {falta}), 0);
    }
  }

  // Beyond the generated days the days are generated until 30 days after the date.
  void aplicarMasAllaDeLoGenerado() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    QVERIFY(e.empleado(1, QDate(2024, 3, 4)));
    const QVariantList r = aplica(e, 1, QDate(2024, 5, 6), 1);
    QCOMPARE(r.value(0).toInt(), 1);
    QVERIFY(r.value(1).toInt() > 0);
    QCOMPARE(ranuras(e, 1, QDate(2024, 5, 6)), (QVariantList{1, 0}));
    // FechaCalendario holds the last generated day: 6 May plus 30 days is 5 June.
    QCOMPARE(e.fila(QStringLiteral("SELECT CAST(FechaCalendario AS DATE) FROM Empleados WHERE ClaveEmpleado = 1"))
                 .value(0)
                 .toDate(),
             QDate(2024, 6, 5));
  }

  void suprimir_data() {
    // The text picks the setup in suprimir; a name without a branch there, such as "nada", leaves
    // the day without incidences.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("mensaje");
    QTest::addColumn<int>("bitacora");  // BitacoraIncidencias rows with Status 1
    QTest::newRow("quitada") << "aplicada" << 1 << 1;
    QTest::newRow("no registrada") << "nada" << 2 << 0;
    QTest::newRow("no en el catalogo") << "catalogo" << 3 << 0;
    QTest::newRow("empleado no registrado") << "empleado" << 4 << 0;
    // While lateness control is on, the automatic absence cannot be removed by hand. With control
    // off it is removed and logged like any other.
    QTest::newRow("falta automatica con control") << "fxr" << 5 << 0;
    QTest::newRow("falta automatica sin control") << "fxr sin control" << 1 << 1;
    // A record in Incidencias with no slot on the day is still deleted and reported as 1, but adds
    // no log row.
    QTest::newRow("solo en incidencias") << "huerfana" << 1 << 0;
  }
  void suprimir() {
    QFETCH(QString, caso);
    QFETCH(int, mensaje);
    QFETCH(int, bitacora);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    QVERIFY(e.empleado(1, QDate(2024, 3, 4)));
    const QDate d(2024, 3, 5);
    QVERIFY(
        !e.fila(QStringLiteral("SELECT MENSAJE FROM P_CALCULA_RETARDOS(1, ?)"), {QDateTime(d, QTime(8, 0))}).isEmpty());
    const int falta = fxr(e);
    int incidencia = 1, empleado = 1;
    if (caso == QLatin1String("aplicada")) QCOMPARE(aplica(e, 1, d, 1).value(0).toInt(), 1);
    if (caso == QLatin1String("catalogo")) incidencia = 99;
    if (caso == QLatin1String("empleado")) empleado = 8;
    if (caso.startsWith(QLatin1String("fxr"))) {
      incidencia = falta;
      // Only the slot is filled here, with no Incidencias record, and removal must still work and
      // be logged.
      QVERIFY(e.hace(QStringLiteral("UPDATE Asistencia SET ClaveIncidencia = ? WHERE CAST(Entrada AS DATE) = ?"),
                     {falta, d}));
      QVERIFY(
          e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = ?"), {caso == QLatin1String("fxr") ? 1 : 0}));
    }
    if (caso == QLatin1String("huerfana"))
      QVERIFY(e.hace(QStringLiteral("INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia)"
                                    " VALUES (1, 1, ?)"),
                     {d}));

    QCOMPARE(suprime(e, empleado, d, incidencia), mensaje);
    // The database is new for each case, so the total counts this one removal.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM BitacoraIncidencias WHERE Status = 1")), bitacora);
    if (mensaje == 1) {
      QCOMPARE(ranuras(e, 1, d), (QVariantList{0, 0}));
      QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {incidencia}), 0);
    }
  }

  // An open-schedule employee gets a control row for a day without punches;
  // removing the incidence removes the row.
  void filaDeControl() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    QVERIFY(e.empleado(2, QDate(2024, 3, 4), QStringLiteral("ClaveCalendario = 0, HorarioAbierto = 1")));
    const QDate d(2024, 3, 5);
    QCOMPARE(aplica(e, 2, d, 1).value(0).toInt(), 1);
    // The row exists only to carry the incidence: nobody punched, yet it holds type 1, the
    // open-schedule mark and entry status N.
    QCOMPARE(
        e.fila(QStringLiteral("SELECT ClaveIncidencia, HorarioAbierto, TipoDia, TRIM(StatusEntrada) FROM Asistencia"
                              " WHERE ClaveEmpleado = 2")),
        (QVariantList{1, 1, 1, QStringLiteral("N")}));
    QCOMPARE(e.fila(QStringLiteral("SELECT STATUSASISTENCIA FROM V_GENERAL_DE_ASISTENCIA WHERE CLAVEEMPLEADO = 2"))
                 .value(0)
                 .toString(),
             QStringLiteral("Falta Justificada"));
    QCOMPARE(suprime(e, 2, d, 1), 1);
    // Counting every row of the employee proves that no other day was created along the way.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 2")), 0);
  }

 private:
  // Gives aplicar a way to the free function that its own variable hides, fixed to employee 1.
  static QVariantList ranurasDe(EmpresaMotor& e, const QDate& fecha) { return ranuras(e, 1, fecha); }
};

// Runs the tests without a graphical display. The class is declared in a .cpp file, so the
// generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TstMotorIncidencias)
#include "tst_motor_incidencias.moc"
