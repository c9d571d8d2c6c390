// Punches outside the plain entry/meal/exit day: general meal, breaks, work on
// rest days, holidays and vacations, discontinuous overtime and open schedules.
// Each scenario also checks that recomputing and reprocessing the days keeps
// the overtime and gives the same rows and punch types again.
#include "EmpresaMotor.h"

#include <QTest>

using namespace tornix::motor::test;

// A scenario builds its own engine, sends its punches one at a time, checks the replies, then the
// stored rows, and last two full reprocesses. The helpers query employee 1 by a fixed key, so a
// scenario has to use that employee.
class TstMotorHorarios : public QObject {
  Q_OBJECT

  struct Totales {
    int extra = 0;
    int trabajados = 0;
  };

  static Totales totales(EmpresaMotor& e, const QDate& desde, const QDate& hasta) {
    const QVariantList f =
        e.fila(QStringLiteral("SELECT SUM(TiempoExtraAutorizado), SUM(MinutosTrabajados) FROM Asistencia"
                              " WHERE ClaveEmpleado = 1 AND CAST(Entrada AS DATE) BETWEEN ? AND ?"),
               {desde, hasta});
    // SUM over no rows is one row of nulls and reads as 0, 0; a result without two columns becomes
    // -1, -1, which no scenario expects.
    return f.size() == 2 ? Totales{f[0].toInt(), f[1].toInt()} : Totales{-1, -1};
  }
  // Types come in punch-time order, not in the order sent, so a punch sent late appears at its own
  // hour.
  static QList<int> tipos(EmpresaMotor& e) {
    QList<int> r;
    for (const QVariantList& f :
         e.filas(QStringLiteral("SELECT TipoChecada FROM Checadas WHERE ClaveEmpleado = 1 ORDER BY Fecha")))
      r << f[0].toInt();
    return r;
  }
  // NumAsistencia is not selected: a day row that came back under another number would still
  // compare equal.
  static QList<QVariantList> dias(EmpresaMotor& e) {
    return e.filas(QStringLiteral(
        "SELECT TipoDia, Entrada, Salida, EntradaComida, SalidaComida, RegistroEntrada, RegistroSalida,"
        " StatusEntrada, StatusSalida, StatusEntradaComida, StatusSalidaComida, MinutosTrabajados, MinutosDeComida,"
        " TiempoExtra, TiempoExtraAutorizado, RetardoEntrada FROM Asistencia WHERE ClaveEmpleado = 1"
        " ORDER BY Entrada, TipoDia"));
  }

 private slots:
  // mensajes and minutos follow the order the punches are sent; tipos follows their time. extra
  // and trabajados are sums over the dates of the first and last punch. In "comida general" 11:30
  // is 210 minutes after the entry, short of the 240 set, and stays type 0; 12:05, at 245, starts
  // the meal.
  void escenario_data() {
    QTest::addColumn<QStringList>("previo");
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QStringList>("checadas");
    QTest::addColumn<QList<int>>("mensajes");
    QTest::addColumn<QList<int>>("minutos");
    QTest::addColumn<QList<int>>("tipos");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("trabajados");

    // 2024-03-05 is a Tuesday; 2024-03-09 a Saturday.
    QTest::newRow("comida general") << QStringList{} << "HorarioGeneralComida = 1, MinutosGeneralComida = 240"
                                    << QStringList{"2024-03-05T08:00", "2024-03-05T11:30", "2024-03-05T12:05",
                                                   "2024-03-05T13:05", "2024-03-05T17:00"}
                                    << QList<int>{7, 17, 10, 12, 14} << QList<int>{0, 0, 0, 0, 0}
                                    << QList<int>{1, 0, 2, 4, 3} << 0 << 540;
    // The break is at 10:00, yet 09:55 already opens it (type 100) while 09:54:58, two seconds
    // earlier, does not. The 21 minutes run from 09:55 to 10:16.
    QTest::newRow("receso") << QStringList{}
                            << "Receso = 1, RecesoHora = TIMESTAMP '2000-01-01 10:00:00', RecesoDuracion = 15"
                            << QStringList{"2024-03-05T08:00", "2024-03-05T09:54:58", "2024-03-05T09:55",
                                           "2024-03-05T10:16", "2024-03-05T17:00"}
                            << QList<int>{7, 17, 100, 101, 14} << QList<int>{0, 0, 0, 21, 0}
                            << QList<int>{1, 0, 100, 101, 3} << 0 << 540;
    // The punch falls exactly on RecesoHora but opens no break. It stays type 0, so the day has no
    // exit and no worked minutes.
    QTest::newRow("receso cerca de la salida")
        << QStringList{} << "Receso = 1, RecesoHora = TIMESTAMP '2000-01-01 16:35:00', RecesoDuracion = 15"
        << QStringList{"2024-03-05T08:00", "2024-03-05T16:35"} << QList<int>{7, 19} << QList<int>{0, 0}
        << QList<int>{1, 0} << 0 << 0;
    QTest::newRow("descanso trabajado") << QStringList{} << QString()
                                        << QStringList{"2024-03-09T10:00", "2024-03-09T14:30"} << QList<int>{20, 22}
                                        << QList<int>{0, 270} << QList<int>{1, 3} << 270 << 270;
    // Same punches as the row above: both are answered 23 and stored as type 0, so neither total
    // moves.
    QTest::newRow("descanso sin tiempo extra en cualquier dia")
        << QStringList{} << "TiempoExtraEnCualquierDia = 0" << QStringList{"2024-03-09T10:00", "2024-03-09T14:30"}
        << QList<int>{23, 23} << QList<int>{0, 0} << QList<int>{0, 0} << 0 << 0;
    // The exit is dated the next day but closes the stay begun at 22:00: 240 minutes.
    QTest::newRow("descanso hasta despues de medianoche")
        << QStringList{} << QString() << QStringList{"2024-03-09T22:00", "2024-03-10T02:00"} << QList<int>{20, 22}
        << QList<int>{0, 240} << QList<int>{1, 3} << 240 << 240;
    QTest::newRow("festivo")
        << QStringList{"INSERT INTO Festivos (Fecha, DescripcionFestivo) VALUES (DATE '2024-03-06', 'Fiesta')"}
        << QString() << QStringList{"2024-03-06T10:00", "2024-03-06T14:30"} << QList<int>{20, 22} << QList<int>{0, 270}
        << QList<int>{1, 3} << 270 << 270;
    QTest::newRow("vacaciones")
        << QStringList{"INSERT INTO VacacionesMaestro (ClaveVacaciones, DescripcionVacaciones) VALUES (1, 'Plan')",
                       "INSERT INTO VacacionesDetalle (ClaveVacaciones, Fecha) VALUES (1, DATE '2024-03-07')"}
        << "ClaveVacaciones = 1" << QStringList{"2024-03-07T10:00", "2024-03-07T14:30"} << QList<int>{20, 22}
        << QList<int>{0, 270} << QList<int>{1, 3} << 270 << 270;
    // The second pair, 19:00 to 21:30, gives 150 minutes of overtime; the worked minutes stay at
    // the 540 of 08:00 to 17:00.
    QTest::newRow("tiempo extra discontinuo")
        << QStringList{} << "TiempoExtraDiscontinuo = 1"
        << QStringList{"2024-03-05T08:00", "2024-03-05T17:00", "2024-03-05T19:00", "2024-03-05T21:30",
                       "2024-03-05T22:00"}
        << QList<int>{7, 14, 41, 42, 0} << QList<int>{0, 0, 0, 0, 0} << QList<int>{1, 3, 200, 201, 0} << 150 << 540;
    QTest::newRow("tiempo extra hasta la madrugada")
        << QStringList{} << "TiempoExtraDiscontinuo = 1"
        << QStringList{"2024-03-05T08:00", "2024-03-05T17:00", "2024-03-05T22:00", "2024-03-06T02:00"}
        << QList<int>{7, 14, 41, 42} << QList<int>{0, 0, 0, 0} << QList<int>{1, 3, 200, 201} << 240 << 540;
    // 08:30 is 30 minutes into the stay, under the minimum of 60, and stays type 0. 09:15 closes
    // it at 75, and 13:00 to 17:00 adds 240: 315.
    QTest::newRow("horario abierto") << QStringList{} << "ClaveCalendario = 0, HorarioAbierto = 1"
                                     << QStringList{"2024-03-05T08:00", "2024-03-05T08:30", "2024-03-05T09:15",
                                                    "2024-03-05T13:00", "2024-03-05T17:00"}
                                     << QList<int>{2, 4, 3, 2, 3} << QList<int>{0, 60, 75, 0, 240}
                                     << QList<int>{1, 0, 3, 1, 3} << 0 << 315;
    // A stay is credited 480 minutes without an exit punch. 12:00 falls inside the first one,
    // which runs to 15:00; 16:00 opens a second, so the total is 960.
    QTest::newRow("horario abierto con salida automatica")
        << QStringList{}
        << "ClaveCalendario = 0, HorarioAbierto = 1, SalidaAutomatica = 1, MinutosSalidaAutomatica = 480"
        << QStringList{"2024-03-05T07:00", "2024-03-05T12:00", "2024-03-05T16:00"} << QList<int>{2, 0, 2}
        << QList<int>{0, 0, 0} << QList<int>{1, 0, 1} << 0 << 960;
    // 12:10, ten minutes after the exit, is left as type 0; 12:11 opens a new stay. 240 + 289 =
    // 529.
    QTest::newRow("control de asistencia")
        << QStringList{} << "ControlDeAsistencia = 1"
        << QStringList{"2024-03-05T08:00", "2024-03-05T12:00", "2024-03-05T12:10", "2024-03-05T12:11",
                       "2024-03-05T17:00"}
        << QList<int>{2, 3, 0, 2, 3} << QList<int>{0, 240, 0, 0, 289} << QList<int>{1, 3, 0, 1, 3} << 0 << 529;
    // 07:55 is sent last but becomes the entry, and 08:10 drops to type 0. The total is then 07:55
    // to 17:30, 575, not the 560 answered at 17:30.
    QTest::newRow("control de asistencia primera y ultima")
        << QStringList{} << "ControlDeAsistencia = 1, PrimeraUltima = 1"
        << QStringList{"2024-03-05T08:10", "2024-03-05T12:00", "2024-03-05T17:30", "2024-03-05T07:55"}
        << QList<int>{2, 3, 3, 2} << QList<int>{0, 230, 560, 0} << QList<int>{1, 0, 3, 3} << 0 << 575;
  }

  // Company settings and previo go in before the employee is created, so holidays and vacation
  // plans are already there when that employee's days are generated.
  void escenario() {
    QFETCH(QStringList, previo);
    QFETCH(QString, ajustes);
    QFETCH(QStringList, checadas);
    QFETCH(QList<int>, mensajes);
    QFETCH(QList<int>, minutos);
    QFETCH(QList<int>, tipos);
    QFETCH(int, extra);
    QFETCH(int, trabajados);

    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    // Open schedules: a stay lasts at least an hour.
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET MinutosHorarioAbierto = 60")));
    for (const QString& s : previo) QVERIFY2(e.hace(s), qPrintable(e.ultimoError()));
    QVERIFY2(e.empleado(1, QDate(2024, 3, 4), ajustes), qPrintable(e.ultimoError()));

    QList<int> recibidos, estancias;
    for (const QString& c : checadas) {
      const auto v = e.checa(1, c);
      recibidos << v.mensaje;
      estancias << v.minutos;
    }
    QCOMPARE(recibidos, mensajes);
    QCOMPARE(estancias, minutos);
    // Qualified because the QFETCH variable tipos hides the static method of that name.
    QCOMPARE(TstMotorHorarios::tipos(e), tipos);

    // Taken from the list's ends, not its earliest and latest punch: punches sent out of order
    // must share one date.
    const QDate desde = QDateTime::fromString(checadas.first(), Qt::ISODate).date();
    const QDate hasta = QDateTime::fromString(checadas.last(), Qt::ISODate).date();
    Totales t = totales(e, desde, hasta);
    QCOMPARE(t.extra, extra);
    QCOMPARE(t.trabajados, trabajados);

    // Recomputing the days keeps their overtime.
    QVERIFY(e.entero(QStringLiteral("SELECT REGISTROS FROM P_REPROCESA_TIEMPO_EXTRA(1, ?, ?)"), {desde, hasta}) > 0);
    QCOMPARE(totales(e, desde, hasta).extra, extra);

    // Reprocessing twice gives the same rows and punch types as the punches did.
    QList<QList<QVariantList>> estados;
    for (int vez = 0; vez < 2; ++vez) {
      // The count includes punches that end as type 0.
      QCOMPARE(e.entero(QStringLiteral("SELECT REGISTROS FROM P_REPROCESA_CHECADAS(1, ?, ?, 0, 0, 0)"), {desde, hasta}),
               checadas.size());
      QCOMPARE(TstMotorHorarios::tipos(e), tipos);
      t = totales(e, desde, hasta);
      QCOMPARE(t.extra, extra);
      QCOMPARE(t.trabajados, trabajados);
      estados << dias(e);
    }
    // The full day rows are compared between the two passes; against the original punches, the
    // types and totals are.
    QCOMPARE(estados[1], estados[0]);
  }
};

QTEST_GUILESS_MAIN(TstMotorHorarios)
#include "tst_motor_horarios.moc"
