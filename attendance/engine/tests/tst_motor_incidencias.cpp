// Lateness periods and counts with the automatic absence, and applying and
// removing incidences on the day rows.
#include "EmpresaMotor.h"

#include <QSqlError>
#include <QSqlQuery>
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

// Stops at the first insert that fails. It has to run before incidences 1 to 4 are applied, since
// a type that is not in the catalogue is answered 3.
bool preparaCatalogo(EmpresaMotor& e) {
  for (const char* s : kCatalogo)
    if (!e.hace(QString::fromLatin1(s))) return false;
  return true;
}

// The catalogue, lateness control on (3 late entries in a half-month) and
// employee 1 from 1 February, whose entries are taken up to an hour late.
bool conRetardos(EmpresaMotor& e) {
  return preparaCatalogo(e) &&
         e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 3, PeriodoRetardos = 15")) &&
         e.empleado(1, QDate(2024, 2, 1), QStringLiteral("LimiteParaChecar = 60"));
}

// Returns the result code and the number of days generated. num is the slot asked for, not always
// the one filled: with slot 1 empty, a request for slot 2 lands in slot 1. Callers read the code
// with value(0), which gives 0 for an empty list, the same number as the invalid-slot answer.
QVariantList aplica(EmpresaMotor& e, int empleado, const QDate& fecha, int incidencia, int num = 1) {
  return e.fila(
      QStringLiteral("SELECT MENSAJE, DIASGENERADOS FROM P_APLICA_INCIDENCIAS(?, ?, ?, 0, 0, 'F1', 'Nota', ?)"),
      {empleado, QDateTime(fecha, QTime(0, 0)), incidencia, num});
}
// No slot is passed: the incidence to remove is identified by employee, date and type.
int suprime(EmpresaMotor& e, int empleado, const QDate& fecha, int incidencia) {
  return e.entero(QStringLiteral("SELECT MENSAJE FROM P_SUPRIME_INCIDENCIAS(?, ?, ?, 'F2', 'Quitar')"),
                  {empleado, QDateTime(fecha, QTime(0, 0)), incidencia});
}
// Slot 1 and slot 2 of the employee's row of a date.
QVariantList ranuras(EmpresaMotor& e, int empleado, const QDate& fecha) {
  // The row is matched by the date of Entrada, whatever its hour. A free slot reads as 0, while a
  // date without a row gives an empty list, so the two can be told apart.
  return e.fila(QStringLiteral("SELECT ClaveIncidencia, ClaveIncidencia_2 FROM Asistencia"
                               " WHERE ClaveEmpleado = ? AND CAST(Entrada AS DATE) = ?"),
                {empleado, fecha});
}
// The engine creates this type itself, so its key is not fixed and has to be looked up by the
// short description. Call it after a recount or a late punch has created the type.
int fxr(EmpresaMotor& e) {
  return e.entero(
      QStringLiteral("SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR'"));
}
}  // namespace

// The tests build a new engine each time and follow an incidence through three places that must
// agree: the two slots of the day row, the Incidencias table and the log in BitacoraIncidencias.
// Lateness ties in because the automatic absence is itself an incidence, placed and moved by the
// recount.
class TstMotorIncidencias : public QObject {
  Q_OBJECT
 private slots:
  // A period of 7 is a week from Monday to Sunday, 15 a half-month split after day 15, and 30 a
  // calendar month. The dates sit on the edges, where an error of one day would show.
  void periodos_data() {
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fin");
    // Sunday is the last day of its week, not the first, and the week may start in the month
    // before.
    QTest::newRow("semana que acaba en domingo") << 7 << QDate(2024, 3, 3) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
    QTest::newRow("lunes") << 7 << QDate(2024, 2, 26) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
    QTest::newRow("otro valor es semanal") << 0 << QDate(2024, 3, 6) << QDate(2024, 3, 4) << QDate(2024, 3, 10);
    QTest::newRow("dia 15") << 15 << QDate(2024, 3, 15) << QDate(2024, 3, 1) << QDate(2024, 3, 15);
    // The second half ends with the month: 29 February in 2024, 28 in the 2023 row below.
    QTest::newRow("16 de febrero bisiesto") << 15 << QDate(2024, 2, 16) << QDate(2024, 2, 16) << QDate(2024, 2, 29);
    QTest::newRow("16 de febrero") << 15 << QDate(2023, 2, 16) << QDate(2023, 2, 16) << QDate(2023, 2, 28);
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
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET PeriodoRetardos = ?, Retardos = 4"), {periodo}));
    // The 18:30 shows that the time of day does not shift the period. The columns are read by
    // position: start, end, limit and length in days.
    const QVariantList f =
        e.fila(QStringLiteral("SELECT * FROM P_CALCULA_PERIODOS(?)"), {QDateTime(dia, QTime(18, 30))});
    QCOMPARE(f.size(), 4);
    QCOMPARE(f[0].toDate(), inicio);
    QCOMPARE(f[1].toDate(), fin);
    QCOMPARE(f[2].toInt(), 4);
    // A setting of 0 comes back as the length really used, 7.
    QCOMPARE(f[3].toInt(), periodo == 0 ? 7 : periodo);
  }

  // Limit 3 in a half-month: the third late entry is charged the automatic
  // absence; excusing an earlier late day moves it to the next late day.
  void retardosHastaLaFalta() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY2(conRetardos(e), qPrintable(e.ultimoError()));

    struct Caso {
      QString instante;
      int mensaje, retardos;
    };
    // The schedule starts at 08:00. 20 minutes late on the 2nd counts 1; 5 minutes on the 5th is
    // not counted; the 6th makes 2 and the 9th makes 3, answered 24 with the absence. The 12th
    // starts again at 1 because the absence closed the count, and the 16th is 1 because a new
    // half-month begins.
    const QList<Caso> casos{{"2024-02-02T08:20", 31, 1}, {"2024-02-05T08:05", 7, 0},  {"2024-02-06T08:25", 31, 2},
                            {"2024-02-09T08:30", 24, 3}, {"2024-02-12T08:15", 31, 1}, {"2024-02-16T08:20", 31, 1}};
    for (const Caso& c : casos) {
      const auto v = e.checa(1, c.instante);
      QCOMPARE(v.mensaje, c.mensaje);
      QCOMPARE(v.retardos, c.retardos);
    }
    const int falta = fxr(e);
    QVERIFY(falta > 0);
    // The absence is held in slot 1 of the day row and as one row in Incidencias; both are
    // checked, as the recounts below must move them together.
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{falta, 0}));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {falta}), 1);

    // Excusing the 6th: the count reaches 3 on the 12th.
    QCOMPARE(aplica(e, 1, QDate(2024, 2, 6), 1).value(0).toInt(), 1);
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{0, 0}));
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 12)), (QVariantList{falta, 0}));
    // Lists the late days of the first half-month: the 2nd, 6th, 9th and 12th. The 5th is left out
    // because its lateness is within the tolerance, and the excused 6th stays in the list with
    // number 0.
    const QList<QVariantList> numeros = e.filas(QStringLiteral(
        "SELECT NumRetardo FROM Asistencia WHERE ClaveEmpleado = 1 AND Entrada < TIMESTAMP '2024-02-16 00:00'"
        " AND RetardoEntrada > EntradaTolerancia ORDER BY Entrada"));
    QCOMPARE(numeros, (QList<QVariantList>{{1}, {0}, {2}, {3}}));
    // The Incidencias row has to follow the slot to the new date.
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
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{falta, 0}));
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 12)), (QVariantList{0, 0}));
    // REGISTROS counts days, not punches or late entries: 1 to 15 February is 15.
    QCOMPARE(e.entero(QStringLiteral("SELECT REGISTROS FROM P_REPROCESA_RETARDOS(1, ?, ?)"),
                      {QDate(2024, 2, 1), QDate(2024, 2, 15)}),
             15);
    QCOMPARE(ranuras(e, 1, QDate(2024, 2, 9)), (QVariantList{falta, 0}));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {falta}), 1);

    // Without lateness control the recount of a range does nothing.
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 0")));
    // Same range as before, so the 0 comes from the setting alone.
    QCOMPARE(e.entero(QStringLiteral("SELECT REGISTROS FROM P_REPROCESA_RETARDOS(1, ?, ?)"),
                      {QDate(2024, 2, 1), QDate(2024, 2, 15)}),
             0);
  }

  // A login longer than the 20 characters of LoginAplico: the automatic
  // absence, applying and removing an incidence all go through, the login cut.
  void loginLargo() {
    // The writes go through a second connection opened under the long login, because the login
    // that ends up in LoginAplico is that of the connected user; the fixture's own connection then
    // reads the results.
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY2(conRetardos(e), qPrintable(e.ultimoError()));
    const QString login = QStringLiteral("CAPTURISTA_DE_INCIDENCIAS_2");  // 27 characters
    // A user name cannot be a bound parameter in GRANT, so it is put into the text. The second
    // login is granted these three procedures and no tables.
    QVERIFY(e.hace(QStringLiteral("GRANT EXECUTE ON PROCEDURE P_R_ASISTENCIA TO USER %1").arg(login)));
    QVERIFY(e.hace(QStringLiteral("GRANT EXECUTE ON PROCEDURE P_APLICA_INCIDENCIAS TO USER %1").arg(login)));
    QVERIFY(e.hace(QStringLiteral("GRANT EXECUTE ON PROCEDURE P_SUPRIME_INCIDENCIAS TO USER %1").arg(login)));
    // A copy of the fixture's parameters with the user changed, so both connections reach the same
    // database.
    tornix::ParametrosDB p = e.base().parametros();
    p.usuario = login;
    QString error;
    auto otra = tornix::test::conecta(p, &error);
    QVERIFY2(otra, qPrintable(error));
    // Runs one statement in its own transaction and returns the error text, empty on success. The
    // commit matters: the checks read from another connection, which would not see uncommitted
    // rows.
    auto escribe = [&](const QString& sql, const QVariantList& valores) {
      QSqlDatabase d = otra->db();
      d.transaction();
      QSqlQuery q(d);
      q.prepare(sql);
      for (const QVariant& v : valores) q.addBindValue(v);
      // A selectable procedure runs when its row is fetched.
      if (!q.exec() || (q.isSelect() && !q.next())) {
        // Copied first, because finish() clears the query's last error.
        const QString texto = q.lastError().text();
        q.finish();
        d.rollback();
        return texto;
      }
      // The cursor is closed before the commit that ends its transaction.
      q.finish();
      d.commit();
      return QString();
    };

    // 20, 25 and 30 minutes late: the third reaches the limit of 3, so the engine writes the
    // absence under the long login while it handles the punch.
    for (const char* c : {"2024-02-02 08:20:00", "2024-02-06 08:25:00", "2024-02-09 08:30:00"})
      QCOMPARE(escribe(QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(1, ?, 0, 1, 0, 'S', 'M', 'IP', 1, 0, 0, 0)"),
                       {QDateTime::fromString(QString::fromLatin1(c), QStringLiteral("yyyy-MM-dd HH:mm:ss"))}),
               QString());
    QCOMPARE(e.cuenta(QStringLiteral("Checadas")), 3);
    // 24 is the answer that comes with the automatic absence, so the third punch was judged in
    // full and not merely stored.
    QCOMPARE(e.veredictoTerminal(1, FixtureEmpresa::en(QDate(2024, 2, 9), QStringLiteral("08:30"))).mensaje, 24);
    // The first 20 of the 27 characters: CAPTURISTA_DE_INCIDE.
    const QString cortado = login.left(20);
    QCOMPARE(e.fila(QStringLiteral("SELECT TRIM(LoginAplico) FROM Incidencias WHERE ClaveIncidencia = ?"), {fxr(e)})
                 .value(0)
                 .toString(),
             cortado);

    const QDateTime d(QDate(2024, 2, 13), QTime(0, 0));
    QCOMPARE(escribe(QStringLiteral("SELECT MENSAJE FROM P_APLICA_INCIDENCIAS(1, ?, 1, 0, 0, 'F', 'N', 1)"), {d}),
             QString());
    QCOMPARE(ranuras(e, 1, d.date()), (QVariantList{1, 0}));
    QCOMPARE(escribe(QStringLiteral("SELECT MENSAJE FROM P_SUPRIME_INCIDENCIAS(1, ?, 1, 'F', 'N')"), {d}), QString());
    QCOMPARE(ranuras(e, 1, d.date()), (QVariantList{0, 0}));
    // These two rows are the whole log: Status 0 for applying and 1 for removing, both with the
    // cut login. The automatic absence written earlier adds no row here.
    QCOMPARE(e.filas(QStringLiteral("SELECT TRIM(LoginAplico), Status FROM BitacoraIncidencias ORDER BY Status")),
             (QList<QVariantList>{{cortado, 0}, {cortado, 1}}));
  }

  // The recount after applying or removing an incidence re-evaluates the
  // period's punches: every other day keeps its punch types, marks and minutes.
  void recuentoRespetaOtrosDias_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QStringList>("checadas");
    QTest::addColumn<QDate>("fecha");  // of the incidence
    // 08:03 is a second entry (type 0), so the recount replays the period.
    QTest::newRow("descanso trabajado pasada la medianoche")
        << QStringLiteral("TiempoExtraEnCualquierDia = 1")
        << QStringList{"2024-03-04T08:00", "2024-03-04T08:03", "2024-03-04T17:00", "2024-03-09T22:00",
                       "2024-03-10T02:00", "2024-03-10T10:00", "2024-03-10T14:30"}
        << QDate(2024, 3, 6);
    // 08:30 is under the 60-minute minimum and so is the type 0 punch this case needs.
    QTest::newRow("horario abierto") << QStringLiteral("ClaveCalendario = 0, HorarioAbierto = 1")
                                     << QStringList{"2024-03-05T08:00", "2024-03-05T08:30", "2024-03-05T12:00",
                                                    "2024-03-05T13:00", "2024-03-05T17:00"}
                                     << QDate(2024, 3, 7);
    QTest::newRow("horario abierto con control de asistencia")
        << QStringLiteral("ControlDeAsistencia = 1, PrimeraUltima = 1")
        << QStringList{"2024-03-05T08:10", "2024-03-05T12:00", "2024-03-05T17:30",
                       "2024-03-06T08:00", "2024-03-06T08:05", "2024-03-06T16:00"}
        << QDate(2024, 3, 7);
  }
  // Takes a snapshot of the punch types and day rows, applies an incidence and removes it, and
  // compares with the snapshot after both steps. The date has no punches of its own and lies in
  // the same half-month as the punches, so the recount passes over them.
  void recuentoRespetaOtrosDias() {
    QFETCH(QString, ajustes);
    QFETCH(QStringList, checadas);
    QFETCH(QDate, fecha);
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    QVERIFY(e.hace(QStringLiteral("UPDATE Empresa SET PeriodoRetardos = 15, MinutosHorarioAbierto = 60")));
    QVERIFY2(e.empleado(1, QDate(2024, 3, 4), ajustes), qPrintable(e.ultimoError()));
    for (const QString& c : checadas) QVERIFY(e.checa(1, c).error.isEmpty());
    // Guards the test itself: without a type 0 punch the recount would not replay the period, and
    // the comparisons below would prove nothing.
    QVERIFY(e.entero(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE TipoChecada = 0")) > 0);
    // The day of the incidence is left out because its row is meant to change. NumAsistencia
    // breaks ties between rows with the same Entrada, which keeps the order stable.
    const QString sqlDias = QStringLiteral(
        "SELECT Entrada, TipoDia, Salida, RegistroEntrada, RegistroSalida, StatusEntrada, StatusSalida,"
        " MinutosTrabajados, MinutosPorTrabajar, TiempoExtra, RetardoEntrada FROM Asistencia"
        " WHERE ClaveEmpleado = 1 AND CAST(Entrada AS DATE) <> ? ORDER BY Entrada, NumAsistencia");
    const QString sqlTipos =
        QStringLiteral("SELECT Fecha, TipoChecada FROM Checadas WHERE ClaveEmpleado = 1 ORDER BY Fecha");
    const QList<QVariantList> dias = e.filas(sqlDias, {fecha}), tipos = e.filas(sqlTipos);

    QCOMPARE(aplica(e, 1, fecha, 1).value(0).toInt(), 1);
    QCOMPARE(ranuras(e, 1, fecha).value(0).toInt(), 1);
    QCOMPARE(e.filas(sqlTipos), tipos);
    QCOMPARE(e.filas(sqlDias, {fecha}), dias);
    QCOMPARE(suprime(e, 1, fecha, 1), 1);
    QCOMPARE(e.filas(sqlTipos), tipos);
    QCOMPARE(e.filas(sqlDias, {fecha}), dias);
  }

  // Every result code of applying an incidence, in the order the checks run.
  void aplicar_data() {
    // Codes expected: 0 invalid slot, 1 applied, 2 already there, 3 not in the catalogue, 4
    // unknown employee, 5 the automatic absence itself, 7 a different sanction, 8 both slots
    // taken, 9 no day row.
    QTest::addColumn<QStringList>("antes");  // incidences applied first; "FXR" an automatic absence, "borra" no row
    QTest::addColumn<int>("empleado");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("incidencia");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("mensaje");
    QTest::addColumn<QVariantList>("ranuras");  // slots of the date afterwards

    const QDate d(2024, 3, 5);
    QTest::newRow("aplicada") << QStringList{} << 1 << d << 1 << 1 << 1 << QVariantList{1, 0};
    QTest::newRow("ranura 2 vacia pasa a la 1") << QStringList{} << 1 << d << 1 << 2 << 1 << QVariantList{1, 0};
    // Slot 1 is requested but already holds 2; as both types have sanction 0, the new one goes to
    // slot 2.
    QTest::newRow("segunda con la misma sancion") << QStringList{"2"} << 1 << d << 3 << 1 << 1 << QVariantList{2, 3};
    QTest::newRow("ranura invalida") << QStringList{} << 1 << d << 1 << 3 << 0 << QVariantList{0, 0};
    QTest::newRow("ya aplicada") << QStringList{"1"} << 1 << d << 1 << 1 << 2 << QVariantList{1, 0};
    QTest::newRow("no en el catalogo") << QStringList{} << 1 << d << 99 << 1 << 3 << QVariantList{0, 0};
    // The slots checked are still those of employee 1, which must stay empty.
    QTest::newRow("empleado no registrado") << QStringList{} << 7 << d << 1 << 1 << 4 << QVariantList{0, 0};
    // -1 stands for the automatic absence, whose key is not known until the engine has created it;
    // aplicar() swaps in the real one.
    QTest::newRow("la falta automatica") << QStringList{} << 1 << d << -1 << 1 << 5 << QVariantList{0, 0};
    // Type 4 has sanction 1 and type 2 has 0: one day does not mix them, even with slot 2 free.
    QTest::newRow("otra sancion") << QStringList{"2"} << 1 << d << 4 << 1 << 7 << QVariantList{2, 0};
    QTest::newRow("ambas ranuras ocupadas") << QStringList{"2", "3"} << 1 << d << 1 << 1 << 8 << QVariantList{2, 3};
    // Uses the 6th. Its row is deleted first, and generating more days does not bring it back,
    // hence the empty slots and code 9.
    QTest::newRow("sin dia tras generar")
        << QStringList{"borra"} << 1 << QDate(2024, 3, 6) << 1 << 1 << 9 << QVariantList{};
    // An automatic absence does not block the day as an ordinary incidence would: the sanction
    // takes its slot.
    QTest::newRow("reemplaza la falta automatica") << QStringList{"FXR"} << 1 << d << 4 << 1 << 1 << QVariantList{4, 0};
  }
  // Brings the day to the state described by antes, applies one incidence, and checks the code,
  // the slots and, if it was applied, the Incidencias and log rows.
  void aplicar() {
    QFETCH(QStringList, antes);
    QFETCH(int, empleado);
    QFETCH(QDate, fecha);
    QFETCH(int, incidencia);
    QFETCH(int, num);
    QFETCH(int, mensaje);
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
        // Builds the absence by hand in both places it lives, the slot and Incidencias, so that
        // the last check can show both were cleared. With one employee in the database the date is
        // filter enough.
        QVERIFY(e.hace(QStringLiteral("UPDATE Asistencia SET ClaveIncidencia = ? WHERE CAST(Entrada AS DATE) = ?"),
                       {falta, fecha}));
        QVERIFY(e.hace(QStringLiteral("INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia)"
                                      " VALUES (?, 1, ?)"),
                       {falta, fecha}));
      } else {
        QCOMPARE(aplica(e, 1, fecha, a.toInt()).value(0).toInt(), 1);
      }
    }
    const QVariantList r = aplica(e, empleado, fecha, incidencia < 0 ? falta : incidencia, num);
    QCOMPARE(r.value(0).toInt(), mensaje);
    // Code 9 comes after an attempt to generate days, so the count of generated days is not 0
    // although the date still has no row.
    if (mensaje == 9) QVERIFY(r.value(1).toInt() > 0);
    QCOMPARE(TstMotorIncidencias::ranurasDe(e, fecha), ranuras);
    if (mensaje == 1) {
      QCOMPARE(
          e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ? AND FechaIncidencia = ?"),
                   {incidencia, fecha}),
          1);
      QCOMPARE(
          e.entero(QStringLiteral("SELECT COUNT(*) FROM BitacoraIncidencias WHERE ClaveIncidencia = ? AND Status = 0"),
                   {incidencia}),
          1);
      // After "reemplaza la falta automatica" this shows the replaced absence is gone from
      // Incidencias too, not just from the slot.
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
    // 6 May plus 30 days is 5 June: FechaCalendario records how far the days now reach.
    QCOMPARE(e.fila(QStringLiteral("SELECT CAST(FechaCalendario AS DATE) FROM Empleados WHERE ClaveEmpleado = 1"))
                 .value(0)
                 .toDate(),
             QDate(2024, 6, 5));
  }

  // In these cases the log gets a row when the incidence is taken out of a slot. "huerfana" has an
  // Incidencias row and no slot: it is removed with code 1 but not logged.
  void suprimir_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("mensaje");
    QTest::addColumn<int>("bitacora");  // BitacoraIncidencias rows with Status 1
    QTest::newRow("quitada") << "aplicada" << 1 << 1;
    QTest::newRow("no registrada") << "nada" << 2 << 0;
    QTest::newRow("no en el catalogo") << "catalogo" << 3 << 0;
    QTest::newRow("empleado no registrado") << "empleado" << 4 << 0;
    // With lateness control on, the absence belongs to the recount and cannot be removed by hand
    // (5); with control off it goes like any other incidence.
    QTest::newRow("falta automatica con control") << "fxr" << 5 << 0;
    QTest::newRow("falta automatica sin control") << "fxr sin control" << 1 << 1;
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
    // Matches both lateness cases; the exact comparison below turns control on for "fxr" and off
    // for "fxr sin control". The absence is put in the slot alone, without an Incidencias row.
    if (caso.startsWith(QLatin1String("fxr"))) {
      incidencia = falta;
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
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM BitacoraIncidencias WHERE Status = 1")), bitacora);
    if (mensaje == 1) {
      QCOMPARE(ranuras(e, 1, d), (QVariantList{0, 0}));
      QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ?"), {incidencia}), 0);
    }
  }

  // An open-schedule employee gets a control row for a day without punches;
  // removing the incidence removes the row.
  void filaDeControl() {
    // With calendar 0 no day rows are expected beforehand, so the queries below need no date: the
    // control row is the employee's one row, and the count must be back to 0 once the incidence is
    // removed.
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(preparaCatalogo(e));
    QVERIFY(e.empleado(2, QDate(2024, 3, 4), QStringLiteral("ClaveCalendario = 0, HorarioAbierto = 1")));
    const QDate d(2024, 3, 5);
    QCOMPARE(aplica(e, 2, d, 1).value(0).toInt(), 1);
    QCOMPARE(
        e.fila(QStringLiteral("SELECT ClaveIncidencia, HorarioAbierto, TipoDia, TRIM(StatusEntrada) FROM Asistencia"
                              " WHERE ClaveEmpleado = 2")),
        (QVariantList{1, 1, 1, QStringLiteral("N")}));
    QCOMPARE(e.fila(QStringLiteral("SELECT STATUSASISTENCIA FROM V_GENERAL_DE_ASISTENCIA WHERE CLAVEEMPLEADO = 2"))
                 .value(0)
                 .toString(),
             QStringLiteral("Falta Justificada"));
    QCOMPARE(suprime(e, 2, d, 1), 1);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 2")), 0);
  }

 private:
  // Needed in aplicar(), where the QFETCH variable ranuras hides the free function of that name.
  static QVariantList ranurasDe(EmpresaMotor& e, const QDate& fecha) { return ranuras(e, 1, fecha); }
};

QTEST_GUILESS_MAIN(TstMotorIncidencias)
#include "tst_motor_incidencias.moc"
