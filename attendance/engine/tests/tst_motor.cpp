// Punches through the engine's entry points on the fixture company.
#include "FixtureEmpresa.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

using tornix::motor::test::FixtureEmpresa;

namespace {
// A Monday, and the expected values rest on that: offset 4 is a Friday, 5 a Saturday and 30 a
// Wednesday. Another date has to be a Monday too, or the rest day, the weekday numbers and the row
// counts below no longer hold.
const QDate kLunes(2026, 3, 2);
constexpr int kEmpleado = 100;
// Calendar keys added by the tests must not collide with the fixture's own calendar, whose key is
// 1 in the expected notices and results.
constexpr int kNocturno = 2;
// The row "otro calendario" of cambioDeHorario_data spells this key as the literal 3 inside SQL
// text, so both have to change together.
constexpr int kSinComida = 3;

// "d hh:mm[:ss]": d days after kLunes.
QDateTime instante(const QString& texto) {
  // Splits at the first space: "1 05:58" gives "1" for the day offset and "05:58" for the time,
  // which is Tuesday at 05:58.
  const int espacio = texto.indexOf(QLatin1Char(' '));
  return FixtureEmpresa::en(kLunes.addDays(texto.left(espacio).toInt()), texto.mid(espacio + 1));
}
}  // namespace

// Each test builds its own FixtureEmpresa, and Qt Test calls a data-driven slot once for every row
// of its _data slot, so no punch or setting carries over between rows. Punches enter in two ways:
// registra returns the verdict directly, while checa takes the terminal path and its verdict is
// read afterwards through veredictoTerminal. The results are then checked in the tables
// themselves. A failed QCOMPARE or QVERIFY returns from the slot at once, so the checks behind it
// do not run.
class TstMotor : public QObject {
  Q_OBJECT

 private slots:
  // A day of terminal punches: each verdict, each punch's type and the day row.
  void jornada_data() {
    QTest::addColumn<int>("calendario");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QStringList>("checadas");
    QTest::addColumn<QList<int>>("mensajes");
    // The expected types follow the course of the day: 1 entry, 2 meal start, 4 meal end, 3 exit.
    // A 0 is a punch that was stored but took none of these places.
    QTest::addColumn<QList<int>>("tipos");
    QTest::addColumn<QString>("marcas");  // entry, meal start, meal end, exit
    QTest::addColumn<int>("retardo");
    QTest::addColumn<int>("trabajados");
    // Entry at 07:55 against 08:00 gives a delay of -5. From 07:55 to 17:05 there are 550 minutes,
    // but the day counts 545, so only one of the two five-minute margins is added to the planned
    // 540. The 56 minutes of meal are not deducted.
    QTest::newRow("a tiempo") << FixtureEmpresa::kCalendario << 0
                              << QStringList{"0 07:55", "0 13:02", "0 13:58", "0 17:05"} << QList<int>{7, 10, 12, 14}
                              << QList<int>{1, 2, 4, 3} << "SSSS" << -5 << 545;
    // 08:05 still lies inside the entry window, but the entry is already taken: the punch gets
    // message 9 and type 0 and leaves the day's marks alone. Without an exit the worked minutes
    // stay 0.
    QTest::newRow("segunda entrada") << FixtureEmpresa::kCalendario << 0 << QStringList{"0 07:55", "0 08:05"}
                                     << QList<int>{7, 9} << QList<int>{1, 0} << "SNNN" << -5 << 0;
    // 08:25 is past the 10 minutes of tolerance and is accepted only because the limit is 60, with
    // message 8 instead of 7. The delay is recorded as 25, yet the worked minutes remain the
    // planned 540.
    QTest::newRow("entrada tarde") << FixtureEmpresa::kCalendario << 60 << QStringList{"0 08:25", "0 17:00"}
                                   << QList<int>{8, 14} << QList<int>{1, 3} << "SNNS" << 25 << 540;
    // The shift starts at 22:00 and lasts 480 minutes, so it ends at 06:00 on Tuesday. The exit at
    // 05:58 must land in Monday's row, which is the one jornada reads.
    QTest::newRow("turno nocturno") << kNocturno << 0 << QStringList{"0 21:55", "1 05:58"} << QList<int>{7, 14}
                                    << QList<int>{1, 3} << "SNNS" << -5 << 480;
  }
  void jornada() {
    QFETCH(int, calendario);
    QFETCH(int, limite);
    QFETCH(QStringList, checadas);
    QFETCH(QList<int>, mensajes);
    QFETCH(QList<int>, tipos);
    QFETCH(QString, marcas);
    QFETCH(int, retardo);
    QFETCH(int, trabajados);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The night calendar is added for every row, also for those that do not use it, and has to
    // exist before an employee can be assigned to it.
    QVERIFY(f.agregaCalendario(kNocturno, QTime(22, 0), 480, QTime(0, 0), 0));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes, calendario));
    // The statement has no WHERE clause because the test registers a single employee.
    QCOMPARE(f.ejecuta(QStringLiteral("UPDATE Empleados SET LimiteParaChecar = ?"), {limite}), QString());
    // Verdict and type are checked right after each punch, before the next one arrives, so a
    // failure points to the punch that caused it.
    for (int i = 0; i < checadas.size(); ++i) {
      const QDateTime t = instante(checadas[i]);
      QCOMPARE(f.checa(kEmpleado, t), QString());
      QCOMPARE(f.veredictoTerminal(kEmpleado, t).mensaje, mensajes[i]);
      QCOMPARE(f.tipoChecada(kEmpleado, t), tipos[i]);
    }
    const QSqlRecord d = f.dia(kEmpleado, kLunes);
    // An empty record has to be caught here: value() of a field it lacks reads as 0 or as empty
    // text, and the rows that expect 0 would pass without any day row.
    QVERIFY(!d.isEmpty());
    QString vistas;
    // The four marks are joined in the order of the marcas column, so "SNNS" means entry and exit
    // registered and no meal. Trimming removes the padding of fixed-width text, and a NULL mark
    // would shorten the string and fail the comparison.
    for (const char* c : {"STATUSENTRADA", "STATUSENTRADACOMIDA", "STATUSSALIDACOMIDA", "STATUSSALIDA"})
      vistas += d.value(c).toString().trimmed();
    QCOMPARE(vistas, marcas);
    QCOMPARE(d.value("RETARDOENTRADA").toInt(), retardo);
    QCOMPARE(d.value("MINUTOSTRABAJADOS").toInt(), trabajados);
    // Terminal punches are clock punches.
    QCOMPARE(f.valor(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE Origen <> 0")).toInt(), 0);
    // The day row carries its own copy of the entry's origin, so it is checked apart from the
    // punches.
    QCOMPARE(d.value("ORIGENENTRADA").toInt(), 0);
  }

  // The server reads the same terminal log again: nothing new is stored.
  void releida() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QStringList dia{"0 07:55", "0 13:02", "0 13:58", "0 17:05"};
    // The first round stores the four punches and the second sends the same instants again. The
    // expected numbers are the same in both rounds, so a repeated punch may neither fail, nor add
    // a row to either table, nor change the worked minutes.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      for (const QString& c : dia) QCOMPARE(f.checa(kEmpleado, instante(c)), QString());
      QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 4);
      QCOMPARE(f.cuenta(QStringLiteral("TSChecadas")), 4);
      QCOMPARE(f.dia(kEmpleado, kLunes).value("MINUTOSTRABAJADOS").toInt(), 545);
    }
  }

  // Punches the engine cannot take: the verdict, the notice, and what is stored.
  void rechazos_data() {
    QTest::addColumn<QString>("preparacion");
    QTest::addColumn<int>("clave");
    QTest::addColumn<int>("mensaje");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("aviso");
    // 0 and -1 differ: with 0 the punch is kept without a place in the day, with -1 nothing is
    // written.
    QTest::addColumn<int>("tipo");  // -1: no punch stored
    const QString ana = QStringLiteral("Ana Lopez Diaz");
    QTest::newRow("clave desconocida") << QString() << 999 << 0 << "Desconocido"
                                       << "El empleado 999 no ha sido registrado" << -1;
    // An inactive employee is turned down by message 1 alone, without a notice, and the punch is
    // still kept with type 0.
    QTest::newRow("inactivo") << "UPDATE Empleados SET Status = 1" << kEmpleado << 1 << ana << QString() << 0;
    // A calendar key of 0 in the employee keeps the punch with type 0. In "calendario sin dias"
    // the key is valid but has no day rows, and there nothing is stored.
    QTest::newRow("horario mal definido") << "UPDATE Empleados SET ClaveCalendario = 0" << kEmpleado << 0 << ana
                                          << "Error en la definicion del horario" << 0;
    // Without the Empresa row the engine stops before it gives a name, so the expected name is
    // empty although the employee exists.
    QTest::newRow("sin renglon de empresa")
        << "DELETE FROM Empresa" << kEmpleado << 0 << QString()
        << "Error: La tabla Empresa ha sido modificada, consulte al administrador" << -1;
    QTest::newRow("calendario sin dias") << "DELETE FROM CalendarioDetalle" << kEmpleado << 0 << ana
                                         << "El calendario 1 no esta definido" << -1;
  }
  void rechazos() {
    QFETCH(QString, preparacion);
    QFETCH(int, clave);
    QFETCH(int, mensaje);
    QFETCH(QString, nombre);
    QFETCH(QString, aviso);
    QFETCH(int, tipo);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    // The preparation runs after the employee is added, since several of the statements change the
    // employee's row. The row without a statement needs none, as its key 999 is simply never
    // registered.
    if (!preparacion.isEmpty()) QCOMPARE(f.ejecuta(preparacion), QString());

    const QDateTime manual = instante(QStringLiteral("0 07:55"));
    const FixtureEmpresa::Veredicto v = f.registra(clave, manual);
    // A rejection is an ordinary answer of the engine: the call itself must succeed, and the
    // reason travels in the message and the notice.
    QCOMPARE(v.error, QString());
    QCOMPARE(v.mensaje, mensaje);
    QCOMPARE(v.nombre, nombre);
    QCOMPARE(v.aviso, aviso);
    QCOMPARE(f.tipoChecada(clave, manual), tipo);

    // The same rejection through the terminal path, at another minute so that this punch cannot be
    // taken for the manual one. Message and type must agree with the direct call.
    const QDateTime terminal = instante(QStringLiteral("0 08:00"));
    QCOMPARE(f.checa(clave, terminal), QString());
    QCOMPARE(f.veredictoTerminal(clave, terminal).mensaje, mensaje);
    QCOMPARE(f.tipoChecada(clave, terminal), tipo);
    // tipoChecada looks only at the given key and instant; the count shows that neither path left
    // a punch under other values.
    if (tipo < 0) QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 0);
  }

  // The window of a single punch around each tolerance edge of a day
  // 08:00-17:00 with meal 13:00-14:00 and all tolerances 10.
  void ventanas_data() {
    QTest::addColumn<int>("calendario");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<int>("mensaje");
    QTest::addColumn<int>("tipo");
    const int c = FixtureEmpresa::kCalendario;
    const struct {
      const char* hora;
      int mensaje;
      // Both ends of a window belong to it, to the second: 07:50 and 08:10 are entries, 07:49:59
      // and 08:10:01 are not. The meal end window reaches 14:11, one minute beyond 14:00 plus 10.
      // Between windows the message tells the gap, such as 17 between entry and meal start. After
      // the exit window closes at 17:10, message 6 holds for an hour, and from 18:10 on it is 0.
      int tipo;
    } filas[] = {{"07:49:59", 16, 0}, {"07:50", 7, 1},  {"08:10", 7, 1},  {"08:10:01", 17, 0},
                 {"12:49:59", 17, 0}, {"12:50", 10, 2}, {"13:10", 10, 2}, {"13:10:01", 18, 0},
                 {"13:49:59", 18, 0}, {"13:50", 12, 4}, {"14:11", 12, 4}, {"14:11:01", 19, 0},
                 {"16:49:59", 19, 0}, {"16:50", 14, 3}, {"17:10", 14, 3}, {"17:10:01", 6, 0},
                 {"18:09:59", 6, 0},  {"18:10", 0, 0}};
    // The time doubles as the row's name, and Qt Test converts the C string to the QString that
    // the column holds.
    for (const auto& r : filas) QTest::newRow(r.hora) << c << 0 << r.hora << r.mensaje << r.tipo;
    // With a meal of 0 minutes there is no meal window to wait for: one second after the entry
    // window the message is already 19, the one a day with a meal gives between meal end and exit,
    // instead of 17.
    QTest::newRow("sin comida 08:10") << kSinComida << 0 << "08:10" << 7 << 1;
    QTest::newRow("sin comida 08:10:01") << kSinComida << 0 << "08:10:01" << 19 << 0;
    // The limit replaces the 10 minutes of tolerance as the end of the entry window. With 59 the
    // last accepted instant is 09:00:00, not 08:59, and the message is 8 because the punch is
    // late.
    QTest::newRow("limite 59 09:00") << c << 59 << "09:00" << 8 << 1;
    QTest::newRow("limite 59 09:00:01") << c << 59 << "09:00:01" << 17 << 0;
  }
  void ventanas() {
    QFETCH(int, calendario);
    QFETCH(int, limite);
    QFETCH(QString, hora);
    QFETCH(int, mensaje);
    QFETCH(int, tipo);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaCalendario(kSinComida, QTime(8, 0), 540, QTime(13, 0), 0));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes, calendario));
    QCOMPARE(f.ejecuta(QStringLiteral("UPDATE Empleados SET LimiteParaChecar = ?"), {limite}), QString());
    const QDateTime t = FixtureEmpresa::en(kLunes, hora);
    // This is the only punch of the day, so the verdict depends on the clock time alone and not on
    // places already taken.
    const FixtureEmpresa::Veredicto v = f.registra(kEmpleado, t);
    QCOMPARE(v.error, QString());
    QCOMPARE(v.mensaje, mensaje);
    QCOMPARE(f.tipoChecada(kEmpleado, t), tipo);
  }

  // Personal, department and general notices in that order; a notice longer
  // than its column is cut and the punch is still taken.
  void avisos() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QString alta = QStringLiteral(
        "INSERT INTO Mensajes (NumMensaje, FechaINI, FechaFIN, TextoMensaje, Ambito, ClaveEmpleado, "
        "ClaveDepartamento) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The range encloses the punch's day, so notices 1 to 5 are all current and only their
    // addressee decides whether they are shown.
    const QDate ini = kLunes.addDays(-1), fin = kLunes.addDays(1);
    // Ambito 2 is for everyone, 1 for a department and 0 for one person. The notices are inserted
    // general first and personal last, the reverse of the expected order, so the numbering cannot
    // produce that order by accident.
    QCOMPARE(f.ejecuta(alta, {1, ini, fin, "Para todos", 2, 0, 0}), QString());
    QCOMPARE(f.ejecuta(alta, {2, ini, fin, "Para el departamento", 1, 0, 1}), QString());
    QCOMPARE(f.ejecuta(alta, {3, ini, fin, "Para ti", 0, kEmpleado, 0}), QString());
    // Notices 4 to 6 must not appear: another department, another employee, and a range that ended
    // six days before the punch.
    QCOMPARE(f.ejecuta(alta, {4, ini, fin, "Otro departamento", 1, 0, 2}), QString());
    QCOMPARE(f.ejecuta(alta, {5, ini, fin, "Otra persona", 0, kEmpleado + 1, 0}), QString());
    QCOMPARE(f.ejecuta(alta, {6, ini.addDays(-10), ini.addDays(-5), "Vencido", 2, 0, 0}), QString());
    FixtureEmpresa::Veredicto v = f.registra(kEmpleado, instante(QStringLiteral("0 07:55")));
    // Each notice is appended with a space in front, hence the leading space of the whole text.
    QCOMPARE(v.aviso, QStringLiteral(" Para ti Para el departamento Para todos"));

    // The three notices so far take 40 characters. A space and 80 more make 121, so the cut at 100
    // leaves 59 of the x characters.
    QCOMPARE(f.ejecuta(alta, {7, ini, fin, QString(80, QLatin1Char('x')), 2, 0, 0}), QString());
    v = f.registra(kEmpleado, instante(QStringLiteral("0 17:05")));
    QCOMPARE(v.error, QString());
    QCOMPARE(v.mensaje, 14);
    QCOMPARE(v.aviso.size(), 100);
    QVERIFY(v.aviso.startsWith(QLatin1String(" Para ti Para el departamento Para todos xxx")));
  }

  // A terminal's serial and model longer than their columns are cut.
  void textosLargos() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QDateTime t = instante(QStringLiteral("0 07:55"));
    // Different letters for serial and model show that each text reaches its own column; 100
    // characters exceed both the 60 of Serial and the 80 of Modelo.
    QCOMPARE(f.checa(kEmpleado, t, QString(100, QLatin1Char('S')), QString(100, QLatin1Char('M'))), QString());
    QCOMPARE(f.valor(QStringLiteral("SELECT Serial FROM TSChecadas")).toString(), QString(60, QLatin1Char('S')));
    QCOMPARE(f.valor(QStringLiteral("SELECT Modelo FROM TSChecadas")).toString(), QString(80, QLatin1Char('M')));
    QCOMPARE(f.tipoChecada(kEmpleado, t), 1);
  }

  // Origins: manual punches stay manual, a punch with its own time from a
  // terminal or file is a clock punch, a live clock punch takes the server time.
  void origenes_data() {
    QTest::addColumn<int>("origen");
    QTest::addColumn<int>("guardado");
    QTest::addColumn<bool>("horaPropia");
    QTest::newRow("manual") << 1 << 1 << true;
    // Origin 2 exists only on the way in: the punch keeps the time it brings and is stored as 0,
    // like a live clock punch.
    QTest::newRow("con hora propia") << 2 << 0 << true;
    QTest::newRow("reloj en vivo") << 0 << 0 << false;
  }
  void origenes() {
    QFETCH(int, origen);
    QFETCH(int, guardado);
    QFETCH(bool, horaPropia);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QDateTime t = instante(QStringLiteral("0 07:55"));
    QCOMPARE(f.registra(kEmpleado, t, origen).error, QString());
    // Exactly one row, so the queries below without a WHERE clause read this punch.
    QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 1);
    QCOMPARE(f.valor(QStringLiteral("SELECT Origen FROM Checadas")).toInt(), guardado);
    const QDateTime fecha = f.valor(QStringLiteral("SELECT Fecha FROM Checadas")).toDateTime();
    if (horaPropia) {
      QCOMPARE(fecha, t);
      QCOMPARE(f.dia(kEmpleado, kLunes).value("ORIGENENTRADA").toInt(), guardado);
    } else {
      // The server sets the time, so it can only be compared with the present. Five minutes either
      // way allow for a slow run and for clocks that differ a little. Monday's row is not checked,
      // because this punch does not belong to that day.
      QVERIFY(qAbs(fecha.secsTo(QDateTime::currentDateTime())) < 300);
    }
  }

  // Thirty days from the generation position over holidays and vacation days;
  // a date repeated in either table still gives one row per shift.
  void generacion_data() {
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("tipoDia");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("porTrabajar");
    QTest::newRow("laboral") << 0 << 1 << "08:00" << 540;
    // A holiday clears the schedule: the entry falls to 00:00 and there are no minutes to work.
    QTest::newRow("festivo") << 2 << 4 << "00:00" << 0;
    QTest::newRow("vacaciones") << 3 << 3 << "08:00" << 540;
    // Where both meet, each table contributes its part: the type 3 comes from the vacation, and
    // the 00:00 and 0 minutes from the holiday.
    QTest::newRow("vacaciones en festivo") << 4 << 3 << "00:00" << 0;
    // Offset 5 is a Saturday. A rest day keeps its 08:00 and 540 minutes and differs from a
    // working day by its type.
    QTest::newRow("descanso") << 5 << 2 << "08:00" << 540;
  }
  void generacion() {
    QFETCH(int, dia);
    QFETCH(int, tipoDia);
    QFETCH(QString, entrada);
    QFETCH(int, porTrabajar);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    QCOMPARE(f.ejecuta(QStringLiteral("UPDATE Empleados SET ClaveVacaciones = 1")), QString());
    // Offset 2 is repeated among the holidays and 4 among the vacation days, and 4 is in both
    // tables. Each repetition could multiply a day's row if the tables were simply joined.
    for (int d : {2, 2, 4})
      QCOMPARE(f.ejecuta(QStringLiteral("INSERT INTO Festivos (Fecha) VALUES (?)"), {kLunes.addDays(d)}), QString());
    for (int d : {3, 4, 4})
      QCOMPARE(f.ejecuta(QStringLiteral("INSERT INTO VacacionesDetalle (ClaveVacaciones, Fecha) VALUES (1, ?)"),
                         {kLunes.addDays(d)}),
               QString());
    // P_INIT_DIA is called through SELECT and does its work while its row is fetched. It starts at
    // the employee's FechaCalendario and returns the number of days it added.
    QCOMPARE(f.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 30)"), {kEmpleado}).toInt(), 30);
    QCOMPARE(f.cuenta(QStringLiteral("Asistencia")), 30);
    const QDate fecha = kLunes.addDays(dia);
    // A half-open range from midnight to midnight finds the day whatever its entry time is,
    // including the 00:00 of holidays.
    QCOMPARE(f.valor(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE Entrada >= ? AND Entrada < ?"),
                     {QDateTime(fecha, QTime(0, 0)), QDateTime(fecha.addDays(1), QTime(0, 0))})
                 .toInt(),
             1);
    const QSqlRecord r = f.dia(kEmpleado, fecha);
    QCOMPARE(r.value("TIPODIA").toInt(), tipoDia);
    QCOMPARE(r.value("ENTRADA").toDateTime(), FixtureEmpresa::en(fecha, entrada));
    QCOMPARE(r.value("MINUTOSPORTRABAJAR").toInt(), porTrabajar);
    QCOMPARE(r.value("NUMDIA").toInt(), fecha.dayOfWeek());
    // Only a plain working day starts with status 1; rest days, vacations and holidays start with
    // 0.
    QCOMPARE(r.value("STATUSASISTENCIA").toInt(), tipoDia == 1 ? 1 : 0);
    QSqlQuery q(f.db());
    // The employee's row keeps the position where the next generation continues: the day after the
    // last one generated, with its weekday number, here 3 for Wednesday. The week is still 1 after
    // thirty days.
    QVERIFY(q.exec(QStringLiteral("SELECT FechaCalendario, NumDia, Semana FROM Empleados")) && q.next());
    QCOMPARE(q.value(0).toDateTime(), QDateTime(kLunes.addDays(30), QTime(0, 0)));
    QCOMPARE(q.value(1).toInt(), kLunes.addDays(30).dayOfWeek());
    QCOMPARE(q.value(2).toInt(), 1);
  }

  // Worked minutes and overtime of a day 08:00-17:00 (540 minutes) by the
  // employee's overtime flags and the registered entry and exit.
  void calculaDia_data() {
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("despues");
    QTest::addColumn<int>("automatico");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<int>("trabajados");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("autorizado");
    // Overtime is what exceeds the planned 540. From 07:30 to 18:00 there are 630 minutes, so 90
    // extra. With only the first flag the time after 17:00 is dropped (570), with only the second
    // the time before 08:00 (600), and with neither it stays at 540.
    QTest::newRow("antes y despues") << 1 << 1 << 1 << "07:30"
                                     << "18:00" << 630 << 90 << 90;
    QTest::newRow("solo antes") << 1 << 0 << 1 << "07:30"
                                << "18:00" << 570 << 30 << 30;
    QTest::newRow("solo despues") << 0 << 1 << 1 << "07:30"
                                  << "18:00" << 600 << 60 << 60;
    QTest::newRow("ninguno") << 0 << 0 << 1 << "07:30"
                             << "18:00" << 540 << 0 << 0;
    // A late entry with an early exit is expected to give the planned 540 and not the 460 minutes
    // between the two punches.
    QTest::newRow("salida temprana") << 1 << 1 << 1 << "08:20"
                                     << "16:00" << 540 << 0 << 0;
    // From 07:50 to 16:10 there are 500 minutes, 40 short. Without automatic overtime the
    // shortfall is kept as -40 with nothing authorized; in the next row the automatic flag turns
    // it into 0.
    QTest::newRow("corto sin autorizar") << 1 << 1 << 0 << "07:50"
                                         << "16:10" << 500 << -40 << 0;
    QTest::newRow("corto automatico") << 1 << 1 << 1 << "07:50"
                                      << "16:10" << 500 << 0 << 0;
    // A flag of 2 matches none of the known combinations, and every result stays 0 although entry
    // and exit are registered.
    QTest::newRow("banderas fuera de rango") << 2 << 1 << 1 << "07:30"
                                             << "18:00" << 0 << 0 << 0;
  }
  void calculaDia() {
    QFETCH(int, antes);
    QFETCH(int, despues);
    QFETCH(int, automatico);
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QFETCH(int, trabajados);
    QFETCH(int, extra);
    QFETCH(int, autorizado);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    QCOMPARE(f.ejecuta(QStringLiteral("UPDATE Empleados SET TiempoExtraAntes = ?, TiempoExtraDespues = ?, "
                                      "TiempoExtraAutomatico = ?"),
                       {antes, despues, automatico}),
             QString());
    QCOMPARE(f.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 1)"), {kEmpleado}).toInt(), 1);
    const int num = f.dia(kEmpleado, kLunes).value("NUMASISTENCIA").toInt();
    // Entry and exit are written straight into the row, with their marks set to S, so
    // P_CALCULA_DIA is tested without the punch windows. A punch at 07:30 would fall outside the
    // entry window.
    QCOMPARE(f.ejecuta(QStringLiteral("UPDATE Asistencia SET RegistroEntrada = ?, RegistroSalida = ?, "
                                      "StatusEntrada = 'S', StatusSalida = 'S' WHERE NumAsistencia = ?"),
                       {FixtureEmpresa::en(kLunes, entrada), FixtureEmpresa::en(kLunes, salida), num}),
             QString());
    // The call both returns the minutes and writes the day row, so the row is read again
    // afterwards and compared with the same values.
    QCOMPARE(f.valor(QStringLiteral("SELECT MINUTOSTRABAJADOS FROM P_CALCULA_DIA(?)"), {num}).toInt(), trabajados);
    const QSqlRecord r = f.dia(kEmpleado, kLunes);
    QCOMPARE(r.value("MINUTOSTRABAJADOS").toInt(), trabajados);
    QCOMPARE(r.value("TIEMPOEXTRA").toInt(), extra);
    QCOMPARE(r.value("TIEMPOEXTRAAUTORIZADO").toInt(), autorizado);
  }

  // A dated schedule change met while generating: an accepted one switches
  // the calendar and goes on, a refused one stops where it was met.
  void cambioDeHorario_data() {
    QTest::addColumn<QString>("cambio");  // calendar, open schedule
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("calendario");  // the employee's afterwards
    QTest::addColumn<int>("abierto");
    // The change is met on the fourth day. When it is accepted all ten days are generated; when it
    // is refused only the three days before it remain.
    QTest::newRow("otro calendario") << "3, 0" << 10 << QString() << kSinComida << 0;
    QTest::newRow("a horario abierto") << "0, 1" << 3 << "Cambio a Horario Abierto" << 1 << 0;
    // Unlike the other refused changes, which leave calendar 1 in place, this one expects the
    // employee to end with calendar 0.
    QTest::newRow("calendario cero") << "0, 0" << 3
                                     << "Error en el cambio de horario, la clave de calendario no puede ser cero" << 0
                                     << 0;
    QTest::newRow("calendario sin definir") << "9, 0" << 3 << "El calendario 9 no esta definido" << 1 << 0;
  }
  void cambioDeHorario() {
    QFETCH(QString, cambio);
    QFETCH(int, dias);
    QFETCH(QString, aviso);
    QFETCH(int, calendario);
    QFETCH(int, abierto);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaCalendario(kSinComida, QTime(8, 0), 540, QTime(13, 0), 0));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QDate dia3 = kLunes.addDays(3);
    // The two values of cambio go into the text through %1, while the rest is bound. NumDia 4 is
    // the weekday of day 3, a Thursday. The change is dated at 06:00 but already governs the whole
    // of that day.
    QCOMPARE(f.ejecuta(QStringLiteral("INSERT INTO CambiosDeHorario (ClaveEmpleado, ClaveCalendario, HorarioAbierto, "
                                      "NumDia, Semana, Fecha) VALUES (?, %1, 4, 1, ?)")
                           .arg(cambio),
                       {kEmpleado, QDateTime(dia3, QTime(6, 0))}),
             QString());
    // Both results come from one call, because a second call would generate further days. Joining
    // them also shows that an accepted change gives an empty notice and not NULL, since NULL would
    // void the whole text.
    QCOMPARE(
        f.valor(QStringLiteral("SELECT DIASAGREGADOS || '|' || AVISO FROM P_INIT_DIA(?, 10)"), {kEmpleado}).toString(),
        QString::number(dias) + QLatin1Char('|') + aviso);
    QCOMPARE(f.cuenta(QStringLiteral("Asistencia")), dias);
    QCOMPARE(f.valor(QStringLiteral("SELECT ClaveCalendario FROM Empleados")).toInt(), calendario);
    QCOMPARE(f.valor(QStringLiteral("SELECT HorarioAbierto FROM Empleados")).toInt(), abierto);
    // The position stops at the day that could not be generated, so a later run meets the change
    // again there: three days leave it at Thursday.
    QCOMPARE(f.valor(QStringLiteral("SELECT FechaCalendario FROM Empleados")).toDateTime(),
             QDateTime(kLunes.addDays(dias), QTime(0, 0)));
    // After a refusal day 3 has no row, so the new calendar can be checked only for the accepted
    // change, which also notes the calendar it replaced.
    if (aviso.isEmpty()) {
      QCOMPARE(f.dia(kEmpleado, dia3).value("CLAVECALENDARIO").toInt(), kSinComida);
      QCOMPARE(f.dia(kEmpleado, dia3).value("MINUTOSPARACOMIDA").toInt(), 0);
      QCOMPARE(f.valor(QStringLiteral("SELECT ClaveCalendario_Anterior FROM CambiosDeHorario")).toInt(), 1);
    }
  }

  // A punch applies the latest schedule change dated on or before it.
  void cambioAlChecar() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaCalendario(kSinComida, QTime(8, 0), 540, QTime(13, 0), 0));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QString alta = QStringLiteral(
        "INSERT INTO CambiosDeHorario (ClaveEmpleado, ClaveCalendario, NumDia, Semana, Fecha) VALUES (?, ?, ?, 1, ?)");
    // Three candidates for a punch on Monday at 07:55: calendar 7 is older and superseded, 8
    // starts on Tuesday, and kSinComida is dated Monday at 09:00. It applies although the punch
    // comes earlier that day, so the comparison is by day and not by time.
    QCOMPARE(f.ejecuta(alta, {kEmpleado, 7, 2, QDateTime(kLunes.addDays(-5), QTime(9, 0))}), QString());
    QCOMPARE(f.ejecuta(alta, {kEmpleado, kSinComida, 5, QDateTime(kLunes, QTime(9, 0))}), QString());
    QCOMPARE(f.ejecuta(alta, {kEmpleado, 8, 3, QDateTime(kLunes.addDays(1), QTime(0, 0))}), QString());
    QCOMPARE(f.registra(kEmpleado, instante(QStringLiteral("0 07:55"))).error, QString());
    QCOMPARE(f.valor(QStringLiteral("SELECT ClaveCalendario FROM Empleados")).toInt(), kSinComida);
  }

  // An employee never generated starts today, at week 1.
  void generacionDesdeHoy() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // 30 December 1899 is day zero of Delphi and OLE dates; the engine takes it as having no
    // position yet.
    QVERIFY(f.agregaEmpleado(kEmpleado, QDate(1899, 12, 30)));
    QCOMPARE(f.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 7)"), {kEmpleado}).toInt(), 7);
    const QSqlRecord r = f.dia(kEmpleado, QDate::currentDate());
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("NUMDIA").toInt(), QDate::currentDate().dayOfWeek());
    QCOMPARE(r.value("SEMANA").toInt(), 1);
  }

  // With a calendar that has no weekend rows, the next days are generated when
  // the employee has no day 15 days after the punch and the days do not reach
  // that date: not on the Monday whose days end 15 days later, nor on a Friday,
  // whose 15th day is a Saturday without a row, but on the Tuesday after.
  void anticipacion() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const int semanaCorta = 4;
    // The last argument leaves the weekend rows out of the calendar, so those days get no
    // attendance row.
    QVERIFY(f.agregaCalendario(semanaCorta, QTime(8, 0), 540, QTime(13, 0), 60, 10, false));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes, semanaCorta));
    QCOMPARE(f.checa(kEmpleado, instante(QStringLiteral("4 07:55"))), QString());
    const int generados = f.cuenta(QStringLiteral("Asistencia"));
    // The count matches thirty days from Monday 2 March to Tuesday 31 March, which hold 22
    // weekdays.
    QCOMPARE(generados, 22);
    // Fridays: 15 days later is a Saturday, which has no row.
    for (const char* c : {"4 17:05", "11 07:55", "11 17:05", "14 07:55", "14 17:05"}) {
      QCOMPARE(f.checa(kEmpleado, instante(QString::fromLatin1(c))), QString());
      QCOMPARE(f.cuenta(QStringLiteral("Asistencia")), generados);
    }
    // Fifteen days after day 15 is day 30, the first one without a row on a weekday. The next
    // thirty days start on a Wednesday and again hold 22 weekdays.
    QCOMPARE(f.checa(kEmpleado, instante(QStringLiteral("15 07:55"))), QString());
    QCOMPARE(f.cuenta(QStringLiteral("Asistencia")), generados + 22);
  }

  // A generator moved back below the stored numbers (a step survives any
  // rollback): every new punch is still stored once, under a free number, with
  // its verdict; a punch read again stays one row.
  void generadorAtrasado_data() {
    QTest::addColumn<QString>("generadores");
    QTest::newRow("Checadas") << "NumChecada";
    QTest::newRow("TSChecadas") << "NumTSChecada";
    QTest::newRow("ambos") << "NumChecada,NumTSChecada";
  }
  void generadorAtrasado() {
    QFETCH(QString, generadores);
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    QVERIFY(f.agregaEmpleado(kEmpleado + 1, kLunes));
    const QStringList primero{"0 07:55", "0 13:02"};
    for (const QString& c : primero) QCOMPARE(f.checa(kEmpleado, instante(c)), QString());
    QCOMPARE(f.registra(kEmpleado + 1, instante(QStringLiteral("0 07:58"))).mensaje, 7);
    // Adding the negative of its current value brings the generator to 0, below the numbers
    // already stored. Both %1 are filled by the single arg call.
    for (const QString& g : generadores.split(QLatin1Char(',')))
      QCOMPARE(f.valor(QStringLiteral("SELECT GEN_ID(%1, -GEN_ID(%1, 0)) FROM RDB$DATABASE").arg(g)).toInt(), 0);

    // The rest of the day, from the terminal and by hand, and the first punch again.
    for (const QString& c : {QStringLiteral("0 13:58"), QStringLiteral("0 17:05"), QStringLiteral("0 07:55")})
      QCOMPARE(f.checa(kEmpleado, instante(c)), QString());
    QCOMPARE(f.registra(kEmpleado + 1, instante(QStringLiteral("0 17:01"))).mensaje, 14);
    // Four terminal punches and two manual ones make six; the repeated 07:55 adds none. Only the
    // terminal ones are in TSChecadas.
    QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 6);
    QCOMPARE(f.cuenta(QStringLiteral("TSChecadas")), 4);
    QCOMPARE(f.valor(QStringLiteral("SELECT COUNT(DISTINCT NumChecada) FROM Checadas")).toInt(), 6);
    QCOMPARE(f.valor(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE TipoChecada < 0")).toInt(), 0);
    const QList<int> mensajes{7, 10, 12, 14};
    const QList<int> tipos{1, 2, 4, 3};
    const QStringList dia{"0 07:55", "0 13:02", "0 13:58", "0 17:05"};
    // All four verdicts are read again at the end, so the late numbering must not have overwritten
    // those given before the generator was moved.
    for (int i = 0; i < dia.size(); ++i) {
      QCOMPARE(f.veredictoTerminal(kEmpleado, instante(dia[i])).mensaje, mensajes[i]);
      QCOMPARE(f.tipoChecada(kEmpleado, instante(dia[i])), tipos[i]);
    }
    QCOMPARE(f.dia(kEmpleado, kLunes).value("MINUTOSTRABAJADOS").toInt(), 545);
    // The generators stand past every stored number again.
    QVERIFY(f.valor(QStringLiteral("SELECT GEN_ID(NumChecada, 0) - MAX(NumChecada) FROM Checadas")).toInt() >= 0);
    QVERIFY(f.valor(QStringLiteral("SELECT GEN_ID(NumTSChecada, 0) - MAX(NumChecada) FROM TSChecadas")).toInt() >= 0);
  }

  // Two connections record the same terminal punch at once: it is stored once
  // and neither call fails.
  void concurrencia() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(kEmpleado, kLunes));
    const QDateTime t = instante(QStringLiteral("0 07:55"));
    const QString llamada =
        QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, 'SER1', 'MOD1', '127.0.0.2', 1, 0, 0, 0)");
    const tornix::ParametrosDB p = f.base().parametros();

    auto a = tornix::test::conecta(p);
    QVERIFY(a);
    // The first connection records the punch and keeps its transaction open, so its row is pending
    // when the second connection sends the same punch.
    QVERIFY(a->db().transaction());
    {
      QSqlQuery q(a->db());
      q.prepare(llamada);
      q.addBindValue(kEmpleado);
      q.addBindValue(t);
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    std::atomic<bool> terminado{false};
    QString errorB;
    std::thread b([&] {
      // A Qt database connection may only be used in the thread that created it, so this one is
      // opened and closed here under a name of its own. Errors go out through errorB, which the
      // test reads after join.
      tornix::Conexion c(QStringLiteral("concurrente"));
      if (const tornix::Resultado<> r = c.abre(p); !r) {
        errorB = r.error();
        terminado = true;
        return;
      }
      c.db().transaction();
      bool ok;
      {
        // The block ends the query before the transaction is closed and the connection is shut.
        QSqlQuery q(c.db());
        q.prepare(llamada);
        q.addBindValue(kEmpleado);
        q.addBindValue(t);
        ok = q.exec();
        if (!ok) errorB = q.lastError().text();
      }
      if (ok) {
        if (!c.db().commit()) errorB = c.db().lastError().text();
      } else {
        c.db().rollback();
      }
      c.cierra();
      terminado = true;
    });
    QThread::msleep(700);
    // Still running after 700 ms means that the second call is waiting for the first transaction.
    // The value is taken before the commit that releases it, but checked after join, because a
    // failed QVERIFY would return and destroy a thread that is still joinable.
    const bool esperaba = !terminado;
    QVERIFY(a->db().commit());
    b.join();
    // Checked before esperaba, since a connection error also ends the thread early and its text
    // tells the real cause.
    QVERIFY2(errorB.isEmpty(), qPrintable(errorB));
    QVERIFY(esperaba);
    QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 1);
    QCOMPARE(f.cuenta(QStringLiteral("TSChecadas")), 1);
    QCOMPARE(f.tipoChecada(kEmpleado, t), 1);
  }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstMotor)
#include "tst_motor.moc"
