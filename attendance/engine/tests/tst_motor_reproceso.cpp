// Reprocessing date ranges, the general attendance view and meal tickets.
#include "EmpresaMotor.h"

#include <QTest>

using namespace tornix::motor::test;

namespace {
const QString kPermiso = QStringLiteral(
    "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Sancion, AfectarDia)"
    " VALUES (1, 'Permiso', 'PER', 0, 1)");

// Returns REGISTROS at index 0 and DIASGENERADOS at index 1; callers take an empty list as a
// failed call. Both dates go in as midnight, yet the range includes the whole of hasta:
// regenerating 4 to 10 March gives 7 days. When regenera is 1, numDia is the weekday of desde as
// QDate counts it, Monday being 1.
QVariantList reprocesa(EmpresaMotor& e, int empleado, const QDate& desde, const QDate& hasta, int regenera = 0,
                       int numDia = 0) {
  return e.fila(QStringLiteral("SELECT REGISTROS, DIASGENERADOS FROM P_REPROCESA_CHECADAS(?, ?, ?, ?, ?, 1)"),
                {empleado, QDateTime(desde, QTime(0, 0)), QDateTime(hasta, QTime(0, 0)), regenera, numDia});
}
// Snapshot of the day rows that tests compare before and after a reprocess. NumAsistencia is not
// selected, so a row made again under another number still compares equal. The sort by Entrada and
// TipoDia keeps the list order stable when a date holds several rows.
QList<QVariantList> dias(EmpresaMotor& e, int empleado) {
  return e.filas(
      QStringLiteral("SELECT CAST(Entrada AS DATE), TipoDia, Entrada, Salida, RegistroEntrada, RegistroSalida,"
                     " StatusEntrada, StatusSalida, StatusEntradaComida, StatusSalidaComida, MinutosTrabajados,"
                     " TiempoExtra, RetardoEntrada, NumRetardo, ClaveIncidencia, ClaveIncidencia_2 FROM Asistencia"
                     " WHERE ClaveEmpleado = ? ORDER BY Entrada, TipoDia"),
      {empleado});
}
// Snapshot of how each punch was classified. Sorting by Fecha alone is enough as long as an
// employee's punches have distinct instants, which holds for the punches used here.
QList<QVariantList> tipos(EmpresaMotor& e, int empleado) {
  return e.filas(QStringLiteral("SELECT Fecha, TipoChecada FROM Checadas WHERE ClaveEmpleado = ? ORDER BY Fecha"),
                 {empleado});
}
// Counts by the date of Entrada, so a stretch across midnight belongs to the day it starts on.
int filasDelDia(EmpresaMotor& e, int empleado, const QDate& dia) {
  return e.entero(
      QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = ? AND CAST(Entrada AS DATE) = ?"),
      {empleado, dia});
}
}  // namespace

// Qt Test runs each private slot as a test, and one with a _data partner once per data row. Each
// test function builds its own EmpresaMotor, so settings, punches and positions have to be
// prepared anew in it. The fixed dates start on Monday 4 March 2024, which makes 9 and 10 March a
// weekend.
class TstMotorReproceso : public QObject {
  Q_OBJECT
 private slots:
  // A week with late entries, an excusing incidence, an automatic absence and
  // stray punches: reprocessing twice, with or without regeneration, ends in
  // the rows and punch types the punches made.
  void dosVecesLoMismo_data() {
    // Column names and types here must match the QFETCH lines of the test function, since Qt looks
    // them up by name at run time.
    QTest::addColumn<int>("regenera");
    QTest::newRow("sin regenerar") << 0;
    QTest::newRow("regenerando") << 1;
  }
  void dosVecesLoMismo() {
    QFETCH(int, regenera);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.hace(kPermiso));
    // Four days open late (08:20, 08:30, 08:40 and 08:45) against Retardos = 2, so the running
    // count of late entries has to come out the same when the punches are replayed.
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 2, PeriodoRetardos = 7")));
    QVERIFY2(e.empleado(1, QDate(2024, 3, 4), QStringLiteral("LimiteParaChecar = 60")), qPrintable(e.ultimoError()));
    // Twelve punches in all, the number REGISTROS must report later. 08:25 repeats an entry made
    // five minutes earlier, 12:00 on the 6th has no return punch, and the 7th and 8th have an
    // entry without an exit.
    for (const char* c : {"2024-03-04T08:20", "2024-03-04T08:25", "2024-03-04T13:02", "2024-03-04T13:58",
                          "2024-03-04T17:05", "2024-03-05T08:30", "2024-03-05T17:00", "2024-03-06T08:40",
                          "2024-03-06T12:00", "2024-03-06T17:00", "2024-03-07T07:55", "2024-03-08T08:45"})
      QVERIFY(e.checa(1, QString::fromLatin1(c)).error.isEmpty());
    // Applied after the punches, on a day that already has one at 07:55, so the row carries both a
    // punch and an incidence that reprocessing must keep.
    QCOMPARE(e.fila(QStringLiteral("SELECT MENSAJE FROM P_APLICA_INCIDENCIAS(1, ?, 1, 0, 0, '', '', 1)"),
                    {QDateTime(QDate(2024, 3, 7), QTime(0, 0))})
                 .value(0)
                 .toInt(),
             1);
    // Taken after the last change to the data; anything altered later would show up as a
    // reprocessing difference.
    const QList<QVariantList> antes = dias(e, 1), tiposAntes = tipos(e, 1);
    // Guards the comparison below: without a counted late entry, equal snapshots would prove
    // nothing about the late counter.
    QVERIFY(e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE NumRetardo > 0")) > 0);

    // The second pass starts from the rows the first one left, so an effect that piles up, such as
    // a late entry counted again, would show there.
    for (int vez = 0; vez < 2; ++vez) {
      const QVariantList r = reprocesa(e, 1, QDate(2024, 3, 4), QDate(2024, 3, 10), regenera, 1);
      QCOMPARE(r.value(0).toInt(), 12);
      // 4 to 10 March inclusive is 7 days; without regeneration no day is generated because the
      // rows are still there.
      QCOMPARE(r.value(1).toInt(), regenera ? 7 : 0);
      QCOMPARE(tipos(e, 1), tiposAntes);
      QCOMPARE(dias(e, 1), antes);
    }
  }

  // A stretch across midnight at either end of the range is reprocessed
  // whole: its exit and minutes stay.
  void tramoPasadaLaMedianoche_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QStringList>("checadas");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("regenera");
    // The stretch from Saturday 22:00 to Sunday 02:00 crosses midnight, and Sunday has a second
    // one of its own from 10:00 to 14:30. The two must not be mixed when only one side of midnight
    // lies in the range.
    const QStringList descanso{"2024-03-08T08:00", "2024-03-08T17:00", "2024-03-09T22:00",
                               "2024-03-10T02:00", "2024-03-10T10:00", "2024-03-10T14:30"};
    // The range ends on Saturday the 9th, so the entry at 22:00 is inside it and the exit at 02:00
    // on the 10th is outside.
    QTest::newRow("descanso, rango que acaba el sabado")
        << "TiempoExtraEnCualquierDia = 1" << descanso << QDate(2024, 3, 4) << QDate(2024, 3, 9) << 0;
    QTest::newRow("descanso, regenerando hasta el sabado")
        << "TiempoExtraEnCualquierDia = 1" << descanso << QDate(2024, 3, 4) << QDate(2024, 3, 9) << 1;
    // The opposite cut: the 02:00 exit is in the range while the entry it closes belongs to the
    // day before.
    QTest::newRow("descanso, rango que empieza el domingo")
        << "TiempoExtraEnCualquierDia = 1" << descanso << QDate(2024, 3, 10) << QDate(2024, 3, 12) << 0;
    const QStringList noche{"2024-03-04T22:00", "2024-03-05T06:00", "2024-03-05T22:05", "2024-03-06T06:02"};
    // The range ends on the 5th, whose 22:05 entry is closed by a punch at 06:02 on the 6th, one
    // day past the end.
    QTest::newRow("turno de noche, rango que acaba a la entrada")
        << "ClaveCalendario = 2" << noche << QDate(2024, 3, 4) << QDate(2024, 3, 5) << 0;
    QTest::newRow("turno de noche, regenerando hasta la entrada")
        << "ClaveCalendario = 2" << noche << QDate(2024, 3, 4) << QDate(2024, 3, 5) << 1;
    // Starts on the 6th, where the only punch is the 06:02 exit of the night before.
    QTest::newRow("turno de noche, rango que empieza a la salida")
        << "ClaveCalendario = 2" << noche << QDate(2024, 3, 6) << QDate(2024, 3, 8) << 0;
  }
  void tramoPasadaLaMedianoche() {
    QFETCH(QString, ajustes);
    QFETCH(QStringList, checadas);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(int, regenera);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    // Added before the employee because some rows set ClaveCalendario = 2. An entry at 22:00 plus
    // 480 minutes ends at 06:00 the next day, the hours the night punches follow. The rest-day
    // rows leave it unused.
    QVERIFY(e.agregaCalendario(2, QTime(22, 0), 480, QTime(0, 0), 0));
    QVERIFY2(e.empleado(1, QDate(2024, 3, 4), ajustes), qPrintable(e.ultimoError()));
    for (const QString& c : checadas) QVERIFY(e.checa(1, c).error.isEmpty());
    const QList<QVariantList> antes = dias(e, 1), tiposAntes = tipos(e, 1);
    // Makes sure the punches really produced an exit dated after its entry day; otherwise the case
    // would pass without testing midnight.
    QVERIFY(e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE StatusSalida = 'S'"
                                    " AND CAST(RegistroSalida AS DATE) > CAST(Entrada AS DATE)")) > 0);
    // Only the presence of a result row is checked, as the counts differ from range to range. The
    // snapshots below carry the real expectation.
    QVERIFY(!reprocesa(e, 1, desde, hasta, regenera, desde.dayOfWeek()).isEmpty());
    QCOMPARE(tipos(e, 1), tiposAntes);
    QCOMPARE(dias(e, 1), antes);
  }

  // An incidence whose day row is gone: the date is made again once (from the
  // calendar, from the punches, or as a control row) and the call ends.
  void diaBorradoBajoIncidencia_data() {
    // generados is the expected DIASGENERADOS, which counts only days made from a calendar. The
    // open and undefined schedules expect 0 there, although the test still requires one row for
    // the date in every case.
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<bool>("checa");
    QTest::addColumn<int>("generados");
    QTest::newRow("calendario") << QString() << false << 1;
    QTest::newRow("calendario con checadas") << QString() << true << 1;
    // No calendar can supply the day, so the row has to come from the two punches.
    QTest::newRow("horario abierto con checadas") << "ClaveCalendario = 0, HorarioAbierto = 1" << true << 0;
    // Neither calendar nor punches exist; the incidence alone must bring a row back.
    QTest::newRow("horario abierto sin checadas") << "ClaveCalendario = 0, HorarioAbierto = 1" << false << 0;
    QTest::newRow("sin horario definido") << "ClaveCalendario = 0" << false << 0;
  }
  void diaBorradoBajoIncidencia() {
    QFETCH(QString, ajustes);
    QFETCH(bool, checa);
    QFETCH(int, generados);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.hace(kPermiso));
    QVERIFY2(e.empleado(1, QDate(2024, 3, 4), ajustes), qPrintable(e.ultimoError()));
    const QDate d(2024, 3, 6);
    if (checa) {
      QVERIFY(e.checa(1, QStringLiteral("2024-03-06T08:00")).error.isEmpty());
      QVERIFY(e.checa(1, QStringLiteral("2024-03-06T17:00")).error.isEmpty());
    }
    QCOMPARE(e.fila(QStringLiteral("SELECT MENSAJE FROM P_APLICA_INCIDENCIAS(1, ?, 1, 0, 0, '', '', 1)"),
                    {QDateTime(d, QTime(0, 0))})
                 .value(0)
                 .toInt(),
             1);
    // Has to follow the incidence: it removes just the day row and leaves the punches in place,
    // which is the state the reprocess must recover from.
    QVERIFY(e.hace(QStringLiteral("DELETE FROM Asistencia WHERE CAST(Entrada AS DATE) = ?"), {d}));

    // regenera stays 0, so the missing date has to be restored by an ordinary reprocess.
    const QVariantList r = reprocesa(e, 1, d, d);
    QVERIFY2(!r.isEmpty(), qPrintable(e.ultimoError()));
    QCOMPARE(r.value(0).toInt(), checa ? 2 : 0);
    QCOMPARE(r.value(1).toInt(), generados);
    QCOMPARE(filasDelDia(e, 1, d), 1);
    // The new row must carry the incidence key again, and its marks must follow the punches: S for
    // both when the day was punched, N for both when not. TRIM keeps blank padding out of the
    // comparison.
    QCOMPARE(e.fila(QStringLiteral("SELECT ClaveIncidencia, TRIM(StatusEntrada), TRIM(StatusSalida) FROM Asistencia"
                                   " WHERE CAST(Entrada AS DATE) = ?"),
                    {d}),
             (QVariantList{1, checa ? "S" : "N", checa ? "S" : "N"}));
    // The generation position still points past the generated days.
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia GROUP BY CAST(Entrada AS DATE) HAVING COUNT(*) > 1")),
        -1);
  }

  // After regenerating a range the stored position is the next date to
  // generate: the following generation adds no date twice.
  void posicionTrasRegenerar_data() {
    QTest::addColumn<QDate>("posicion");  // set back by hand first; null keeps it
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QDate>("siguiente");
    QTest::addColumn<int>("numDia");
    // The range lies within the days already generated (up to 17 April), so the position must stay
    // on 18 April, a Thursday, and not fall back to 16 March.
    QTest::newRow("rango anterior") << QDate() << QDate(2024, 3, 11) << QDate(2024, 3, 15) << QDate(2024, 4, 18) << 4;
    // Runs three days past 17 April, so the position moves to the day after the range: 21 April, a
    // Sunday.
    QTest::newRow("rango hasta el final")
        << QDate() << QDate(2024, 4, 8) << QDate(2024, 4, 20) << QDate(2024, 4, 21) << 7;
    // The position is set back to 20 March although rows exist up to 17 April. The expected 18
    // April shows it must follow the last existing day, not the stored value or the end of the
    // range.
    QTest::newRow("posicion atrasada") << QDate(2024, 3, 20) << QDate(2024, 3, 4) << QDate(2024, 3, 8)
                                       << QDate(2024, 4, 18) << 4;
  }
  void posicionTrasRegenerar() {
    QFETCH(QDate, posicion);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QDate, siguiente);
    QFETCH(int, numDia);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.empleado(1, QDate(2024, 3, 4)));  // 45 days: 4 March to 17 April
    // A null date is not valid, so those rows keep the position the employee was created with.
    // Date and weekday are set together because they describe the same day; no WHERE is needed
    // with a single employee.
    if (posicion.isValid())
      QVERIFY(e.hace(QStringLiteral("UPDATE Empleados SET FechaCalendario = ?, NumDia = ?"),
                     {QDateTime(posicion, QTime(0, 0)), posicion.dayOfWeek()}));
    // daysTo leaves out the first day, hence the + 1: 11 to 15 March is 4 + 1 = 5 days.
    QCOMPARE(reprocesa(e, 1, desde, hasta, 1, desde.dayOfWeek()).value(1).toInt(), int(desde.daysTo(hasta)) + 1);
    QCOMPARE(e.fila(QStringLiteral("SELECT CAST(FechaCalendario AS DATE), NumDia, Semana FROM Empleados")),
             (QVariantList{siguiente, numDia, 1}));
    // Comes after the position check because it generates three more days from there, 18 to 20
    // April in the first row. A position that lagged behind would put second rows on existing
    // dates.
    QCOMPARE(e.entero(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(1, 3)")), 3);
    // The query gives a row only for a date that occurs more than once; -1 is what entero gives
    // when there is none.
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia GROUP BY CAST(Entrada AS DATE) HAVING COUNT(*) > 1")),
        -1);
    // The first newly generated day must bear the weekday stored with the position, or the
    // calendar would be shifted from there on.
    QCOMPARE(e.fila(QStringLiteral("SELECT NumDia FROM Asistencia WHERE CAST(Entrada AS DATE) = ?"), {siguiente})
                 .value(0)
                 .toInt(),
             numDia);
  }

  // A reset day whose entry no longer registers is not late any more.
  void reinicioBorraElRetardo() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 2, PeriodoRetardos = 15")));
    QVERIFY(e.empleado(1, QDate(2024, 3, 4), QStringLiteral("LimiteParaChecar = 60")));
    QCOMPARE(e.checa(1, QStringLiteral("2024-03-04T08:30")).mensaje, 31);
    // Leaves the day row marked late with no punch behind it, so only a reset of the row can clear
    // the mark.
    QVERIFY(e.hace(QStringLiteral("DELETE FROM Checadas WHERE Fecha = TIMESTAMP '2024-03-04 08:30:00'")));
    // Zero punches are processed, yet the day must still be reset.
    QCOMPARE(reprocesa(e, 1, QDate(2024, 3, 4), QDate(2024, 3, 4)).value(0).toInt(), 0);
    // Both the minutes and the counter must go. A NumRetardo left at 1 would make the late entry
    // of 5 March the second one, reaching Retardos = 2.
    QCOMPARE(e.fila(QStringLiteral("SELECT RetardoEntrada, NumRetardo FROM Asistencia"
                                   " WHERE CAST(Entrada AS DATE) = DATE '2024-03-04'")),
             (QVariantList{0, 0}));
    // The next late entry is the first of the period, not the second.
    const auto v = e.checa(1, QStringLiteral("2024-03-05T08:30"));
    QCOMPARE(v.mensaje, 31);
    QCOMPARE(v.retardos, 1);
    // No automatic absence may have been recorded, since only one late entry counts.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias")), 0);
  }

  // One row per text of STATUSASISTENCIA. Days are offsets from today because the text depends on
  // whether the entry is past, current or still to come. The test sets the tolerance at 10
  // minutes, which the values in retardo are chosen around.
  void estados_data() {
    QTest::addColumn<int>("dias");  // from today
    QTest::addColumn<QString>("hora");
    QTest::addColumn<int>("tipoDia");
    QTest::addColumn<QString>("marcas");  // E entry, S exit
    QTest::addColumn<int>("retardo");
    QTest::addColumn<int>("incidencia");  // catalogue key in slot 1
    // Compared exactly, capitals and accents included. Qt Test reads these literals as UTF-8, so
    // the source must be saved in that encoding.
    QTest::addColumn<QString>("texto");

    QTest::newRow("futuro laboral") << 1 << "08:00" << 1 << "" << 0 << 0 << "Próximo";
    QTest::newRow("futuro descanso") << 1 << "08:00" << 2 << "" << 0 << 0 << "Descanso";
    // 00:00:01 and 23:59:59 put today's entry before or after the current time at practically any
    // hour the test runs.
    QTest::newRow("hoy sin marcas pasada la hora") << 0 << "00:00:01" << 1 << "" << 0 << 0 << "Labor";
    QTest::newRow("hoy antes de la hora") << 0 << "23:59:59" << 1 << "" << 0 << 0 << "?";
    QTest::newRow("hoy laborando") << 0 << "00:00:01" << 1 << "E" << 0 << 0 << "Laborando";
    QTest::newRow("hoy solo salida") << 0 << "00:00:01" << 1 << "S" << 0 << 0 << "Aun no ha checado";
    QTest::newRow("hoy con retardo") << 0 << "00:00:01" << 1 << "ES" << 12 << 0 << "Asistencia con Retrardo";
    // A delay of 10 equals the tolerance and does not count as late; the 12 of the row above does.
    QTest::newRow("hoy asistencia") << 0 << "00:00:01" << 1 << "ES" << 10 << 0 << "Asistencia";
    QTest::newRow("hoy festivo") << 0 << "00:00:01" << 4 << "" << 0 << 0 << "Festivo";
    QTest::newRow("pasado descanso") << -1 << "08:00" << 2 << "" << 0 << 0 << "Descanso";
    QTest::newRow("descanso trabajado") << -1 << "08:00" << 2 << "ES" << 0 << 0 << "Descanso trabajado";
    QTest::newRow("vacaciones trabajadas") << -1 << "08:00" << 3 << "ES" << 0 << 0 << "Vacaciones trabajadas";
    QTest::newRow("festivo trabajado") << -1 << "08:00" << 4 << "ES" << 0 << 0 << "Festivo trabajado";
    QTest::newRow("tiempo extra discontinuo") << -1 << "19:00" << 100 << "ES" << 0 << 0 << "Tiempo extra discontinuo";
    QTest::newRow("descanso sin salida") << -1 << "08:00" << 2 << "E" << 0 << 0 << "Sin salida";
    // Key 100 is also marked as a sanction in the catalogue, so its own text must win over the
    // general one that key 4 gets.
    QTest::newRow("falta por retardos") << -1 << "08:00" << 1 << "ES" << 30 << 100 << "Falta por Retardos";
    QTest::newRow("sancion") << -1 << "08:00" << 1 << "ES" << 0 << 4 << "Sanción";
    QTest::newRow("asistencia con retardo") << -1 << "08:00" << 1 << "ES" << 12 << 0 << "Asistencia con Retardo";
    QTest::newRow("asistencia") << -1 << "08:00" << 1 << "ES" << -5 << 0 << "Asistencia";
    QTest::newRow("falta justificada") << -1 << "08:00" << 1 << "" << 0 << 1 << "Falta Justificada";
    // Leave to enter late and leave to exit early together excuse a day without marks; the next
    // row shows that the late-entry permission alone does not.
    QTest::newRow("falta justificada por permisos") << -1 << "08:00" << 1 << "" << 0 << 5 << "Falta Justificada";
    QTest::newRow("falta") << -1 << "08:00" << 1 << "" << 0 << 2 << "Falta";
    // The permission must match the missing mark. Key 3 covers a missing exit here, but leaves a
    // missing entry as "Sin Entrada" in the last row; key 2 covers the entry.
    QTest::newRow("salida justificada") << -1 << "08:00" << 1 << "E" << 0 << 3 << "Salida Justificada";
    QTest::newRow("sin salida") << -1 << "08:00" << 1 << "E" << 0 << 0 << "Sin Salida";
    QTest::newRow("entrada justificada") << -1 << "08:00" << 1 << "S" << 0 << 2 << "Entrada Justificada";
    QTest::newRow("sin entrada") << -1 << "08:00" << 1 << "S" << 0 << 3 << "Sin Entrada";
  }
  void estados() {
    // This local variable hides the helper function dias within the test.
    QFETCH(int, dias);
    QFETCH(QString, hora);
    QFETCH(int, tipoDia);
    QFETCH(QString, marcas);
    QFETCH(int, retardo);
    QFETCH(int, incidencia);
    QFETCH(QString, texto);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    // 1 excuses the day, 2 allows a late entry, 3 an early exit, 4 is a sanction, 5 both permissions.
    for (const char* s :
         {"INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionCorta, AfectarDia) VALUES (1, 'PER', 1)",
          "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionCorta, EntrarTarde) VALUES (2, 'ET', 1)",
          "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionCorta, SalirTemprano) VALUES (3, 'ST', 1)",
          "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionCorta, Sancion) VALUES (4, 'SUS', 1)",
          "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionCorta, EntrarTarde, SalirTemprano)"
          " VALUES (5, 'ES', 1, 1)",
          "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionCorta, Sancion, AfectarDia) VALUES (100, "
          "'FXR', 1, 1)"})
      QVERIFY(e.hace(QString::fromLatin1(s)));
    QVERIFY(e.agregaEmpleado(1, QDate(2024, 3, 4)));
    // Today is asked of the database and not of Qt, so the row and the database's own date agree
    // even if the two clocks or time zones differ.
    const QDate hoy = e.fila(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).value(0).toDate();
    const QDateTime entrada = FixtureEmpresa::en(hoy.addDays(dias), hora);
    // The exit is set 9 hours after the entry, and the marks are written directly instead of
    // punching, which allows states such as an exit without an entry.
    QVERIFY2(e.hace(QStringLiteral(
                        "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, Entrada, Salida, StatusEntrada,"
                        " StatusSalida, RetardoEntrada, EntradaTolerancia, ClaveIncidencia)"
                        " VALUES (GEN_ID(NumAsistencia, 1), 1, ?, ?, ?, ?, ?, ?, 10, ?)"),
                    {tipoDia, entrada, entrada.addSecs(9 * 3600), marcas.contains(QLatin1Char('E')) ? "S" : "N",
                     marcas.contains(QLatin1Char('S')) ? "S" : "N", retardo, incidencia}),
             qPrintable(e.ultimoError()));
    // Read without a filter, so the inserted row must be the only day row; adding another to this
    // test would make the result depend on the view's order.
    QCOMPARE(e.fila(QStringLiteral("SELECT STATUSASISTENCIA FROM V_GENERAL_DE_ASISTENCIA")).value(0).toString(), texto);
  }

  // One view row per day row whatever the tables without a key hold; the
  // hour texts, the meal instants and the minute totals.
  void vista() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.hace(kPermiso));
    QVERIFY(e.empleado(1, QDate(2024, 3, 4), QStringLiteral("LimiteParaChecar = 60")));
    // Differs from employee 1 in DescontarComida = 0, so the same punches show the totals with and
    // without the meal taken off.
    QVERIFY(e.empleado(2, QDate(2024, 3, 4), QStringLiteral("DescontarComida = 0, LimiteParaChecar = 60")));
    // 08:15 is 15 minutes late, 12:55 to 14:10 is a 75-minute meal, and 17:10 gives 10 minutes of
    // overtime.
    for (int emp : {1, 2})
      for (const char* c : {"2024-03-05T08:15", "2024-03-05T12:55", "2024-03-05T14:10", "2024-03-05T17:10"})
        QVERIFY(e.checa(emp, QString::fromLatin1(c)).error.isEmpty());
    QCOMPARE(e.fila(QStringLiteral("SELECT MENSAJE FROM P_APLICA_INCIDENCIAS(1, TIMESTAMP '2024-03-05 00:00', 1, 0, 0,"
                                   " 'F1', 'Uno', 1)"))
                 .value(0)
                 .toInt(),
             1);
    // Duplicates that a plain join would multiply. The view must still show folio F1 and not the
    // older F0, count the break as 7 and not 14, and keep "Labor" despite a second description for
    // day type 1.
    for (const char* s :
         {"INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Folio, FechaAplico)"
          " VALUES (1, 1, DATE '2024-03-05', 'F0', TIMESTAMP '2020-01-01 00:00')",
          "INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Folio, FechaAplico)"
          " VALUES (1, 1, DATE '2024-03-05', 'F0', TIMESTAMP '2020-01-01 00:00')",
          "INSERT INTO Recesos (ClaveEmpleado, Fecha, MinutosReceso) VALUES (1, TIMESTAMP '2024-03-05 10:00', 7)",
          "INSERT INTO Recesos (ClaveEmpleado, Fecha, MinutosReceso) VALUES (1, TIMESTAMP '2024-03-05 10:00', 7)",
          "INSERT INTO TipoDia (TipoDia, DescripcionTipoDia) VALUES (1, 'Otra')"})
      QVERIFY(e.hace(QString::fromLatin1(s)));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM V_GENERAL_DE_ASISTENCIA")),
             e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia")));

    // Worked 08:00-17:10 = 550, meal 75, overtime 10, 15 late, break 7.
    const QString sql = QStringLiteral(
        "SELECT HORASDECOMIDA, HORASEXTRA, MINUTOSSINDESCONTARRETARDOS, MINUTOSDESCONTANDORETARDOS, FOLIO,"
        " MINUTOSDERECESO, DESCRIPCIONTIPODIA, ENTRADACOMIDA, ORIGENENTRADA FROM V_GENERAL_DE_ASISTENCIA"
        " WHERE CLAVEEMPLEADO = ? AND CAST(ENTRADA AS DATE) = DATE '2024-03-05'");
    // 550 - 75 - 10 - 7 = 458, and 443 once the 15 late minutes are taken off. The hour texts pad
    // each part to two places with a blank on the right, hence "1 :15". ENTRADACOMIDA is the
    // scheduled 13:00, not the punch at 12:55.
    QCOMPARE(e.fila(sql, {1}), (QVariantList{"1 :15", "0 :10", 550 - 75 - 10 - 7, 550 - 75 - 10 - 7 - 15, "F1", 7,
                                             "Labor", QDateTime(QDate(2024, 3, 5), QTime(13, 0)), "Manual"}));
    // The meal stays in the total: 550 - 10 = 540, then 525 without the late minutes. The break
    // rows belong to employee 1, so none is deducted here.
    QCOMPARE(e.fila(sql, {2}).mid(0, 4), (QVariantList{"1 :15", "0 :10", 550 - 10, 550 - 10 - 15}));

    // A day without authorised overtime, huge minute counts, a row without meal instants.
    QVERIFY(e.hace(QStringLiteral("UPDATE Asistencia SET TiempoExtraAutorizado = 0 WHERE ClaveEmpleado = 2")));
    // With no authorised minutes the text is the fixed "00:00", not the blank-padded form.
    QCOMPARE(e.fila(sql, {2}).value(1).toString(), QStringLiteral("00:00"));
    // 9000005 minutes are 150000 hours and 5 minutes, and 600000 are exactly 10000 hours; the hour
    // part must grow past two digits without being cut. The 1899-12-30 instant stands for no meal
    // time and must come out as null.
    QVERIFY(
        e.hace(QStringLiteral("UPDATE Asistencia SET MinutosDeComida = 9000005, TiempoExtraAutorizado = 600000,"
                              " EntradaComida = TIMESTAMP '1899-12-30 00:00' WHERE ClaveEmpleado = 2")));
    const QVariantList grande = e.fila(sql, {2});
    QCOMPARE(grande.mid(0, 2), (QVariantList{"150000:5 ", "10000:0 "}));
    QVERIFY(grande.value(7).isNull());
  }

  // PROCTICKETS stores a ticket as it is selected from, so the order and number of these calls
  // decide the ticket numbers expected below.
  void tickets() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.agregaEmpleado(1, QDate(2024, 3, 4)));
    QVERIFY(
        e.hace(QStringLiteral("INSERT INTO TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) VALUES (2, 'Comida')")));
    const QString sql =
        QStringLiteral("SELECT NUMTICKET, CLAVEEMPLEADO, NOMBRE, DESCRIPCIONTIPOTICKET FROM PROCTICKETS(?, 2, 9, ?)");
    QCOMPARE(e.fila(sql, {1, 1}), (QVariantList{1, 1, "Ana", "Comida"}));
    // With the last argument at 1, a second ticket of this type is refused with a row of zeros and
    // empty texts. It uses up no number: the next call, passing 0, gets ticket 2.
    QCOMPARE(e.fila(sql, {1, 1}), (QVariantList{0, 0, "", ""}));
    QCOMPARE(e.fila(sql, {1, 0}).value(0).toInt(), 2);
    // For an employee key that does not exist no row comes back, but ticket 3 is stored under 77,
    // as the table check shows.
    QVERIFY(e.filas(sql, {77, 0}).isEmpty());
    QCOMPARE(e.filas(QStringLiteral("SELECT NumTicket, ClaveEmpleado, Autorizo, Status FROM Tickets ORDER BY 1")),
             (QList<QVariantList>{{1, 1, 9, 0}, {2, 1, 9, 0}, {3, 77, 9, 0}}));
    // The test adds no day row for the employee, and the type of today is then reported as 0.
    QCOMPARE(e.entero(QStringLiteral("SELECT TIPODIA FROM P_TRAE_TIPO_DIA(1, CURRENT_TIMESTAMP)")), 0);
  }
};

// Runs under QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstMotorReproceso)
#include "tst_motor_reproceso.moc"
