// The rules of an incidence type: the limits per period, the weekdays and the
// stored rule queries, which may only read.
#include "BaseContexto.h"
#include "attendance/context/Roles.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::BaseContexto;

namespace {
// tipo() spells this 3 out in its SQL text instead of taking it from here, so the two must change
// together.
constexpr int kIncidencia = 3;
constexpr int kEmpleado = 40;

// Adds optional columns to the insert. The names in columnas begin with a comma, and each value
// adds one ",?", so ",AplicaDomingo" with {0} gives "Values (3, 'Permiso',?)". There must be as
// many names as values, or the insert fails and this returns false. The names go into the text as
// they are; the values are bound.
bool tipo(BaseContexto& b, const QString& columnas = {}, const QVariantList& valores = {}) {
  return b
      .ejecuta(QStringLiteral("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia%1) "
                              "Values (3, 'Permiso'%2)")
                   .arg(columnas, QStringLiteral(",?").repeated(valores.size())),
               valores)
      .isEmpty();
}
}  // namespace

// Each test builds its own BaseContexto, so the rows and messages of one case never reach the
// next. A check returns an answer, avisos::Muestra turns it into go on or stop, and the texts it
// showed are then read from b.avisos. That fixes the order in each test: prepare the rows,
// validate, show, and compare the messages last.
class TstReglas : public QObject {
  Q_OBJECT

 private slots:
  void limites_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QStringList>("previas");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("mensaje");  // empty: allowed
    // Two earlier days against a limit of 2: on 20 March the month is already full and a third is
    // refused, while on 2 April the count starts again from nothing.
    const QStringList marzo = {"2025-03-03", "2025-03-10"};
    QTest::newRow("mensual lleno") << "MaxMensual" << 2 << marzo << QDate(2025, 3, 20)
                                   << "¡La regla mensual no permite aplicar esta incidencia!";
    QTest::newRow("mensual otro mes") << "MaxMensual" << 2 << marzo << QDate(2025, 4, 2) << "";
    // The year is the calendar year, not the last twelve months: 1 January 2026 is less than a
    // year after 5 January 2025 and is still allowed.
    QTest::newRow("anual lleno") << "MaxAnual" << 1 << QStringList{"2025-01-05"} << QDate(2025, 12, 31)
                                 << "¡La regla anual no permite aplicar esta incidencia!";
    QTest::newRow("anual otro año") << "MaxAnual" << 1 << QStringList{"2025-01-05"} << QDate(2026, 1, 1) << "";
    // The month splits between the 15th and the 16th. An incidence on the 16th fills the half that
    // runs to the 31st, but does not count for the 15th, although that is the day before.
    QTest::newRow("quincena segunda") << "MaxQuincenal" << 1 << QStringList{"2025-03-16"} << QDate(2025, 3, 31)
                                      << "¡La regla quincenal no permite aplicar esta incidencia!";
    QTest::newRow("quincena primera") << "MaxQuincenal" << 1 << QStringList{"2025-03-16"} << QDate(2025, 3, 15) << "";
    // The week runs from Monday to Sunday: 3 March 2025 is a Monday, so Sunday the 9th still falls
    // in its week and Monday the 10th opens a new one.
    QTest::newRow("semana hasta domingo") << "MaxSemanal" << 1 << QStringList{"2025-03-03"} << QDate(2025, 3, 9)
                                          << "¡La regla semanal no permite aplicar esta incidencia!";
    QTest::newRow("semana siguiente") << "MaxSemanal" << 1 << QStringList{"2025-03-03"} << QDate(2025, 3, 10) << "";
    // The limit is compared with the run of days just before the date, without the date itself.
    // Three days, 1 to 3 March, exceed 2 and refuse the 4th; two days, the 2nd and 3rd, do not.
    QTest::newRow("tres dias seguidos") << "MaxConsecutivos" << 2
                                        << QStringList{"2025-03-01", "2025-03-02", "2025-03-03"} << QDate(2025, 3, 4)
                                        << "¡La regla de días consecutivos no permite aplicar esta incidencia!";
    QTest::newRow("dos dias seguidos") << "MaxConsecutivos" << 2 << QStringList{"2025-03-02", "2025-03-03"}
                                       << QDate(2025, 3, 4) << "";
    // A limit of 0 means no limit: the same two March days and the same date that the first row
    // refuses are allowed here.
    QTest::newRow("sin limite") << "MaxMensual" << 0 << marzo << QDate(2025, 3, 20) << "";
  }
  void limites() {
    QFETCH(QString, columna);
    QFETCH(int, maximo);
    QFETCH(QStringList, previas);
    QFETCH(QDate, fecha);
    QFETCH(QString, mensaje);
    BaseContexto b;
    QVERIFY(b.ok);
    // The column's name comes from the row of data, so one test body serves each kind of limit.
    // Just the limit under test gets a value.
    QVERIFY(tipo(b, QLatin1Char(',') + columna, {maximo}));
    // ejecuta answers with the error's text, so comparing it with an empty QString checks that the
    // row went in and prints the reason if it did not.
    for (const QString& p : previas)
      QCOMPARE(b.ejecuta("Insert Into Incidencias (ClaveIncidencia,ClaveEmpleado,FechaIncidencia) Values (?,?,?)",
                         {kIncidencia, kEmpleado, p}),
               QString());
    // Another employee's and another type's incidences do not count.
    QCOMPARE(b.ejecuta("Insert Into Incidencias (ClaveIncidencia,ClaveEmpleado,FechaIncidencia) Values (?,?,?)",
                       {kIncidencia, kEmpleado + 1, fecha.addDays(-1)}),
             QString());
    // Muestra has to run before the next comparison, because showing the answer is what fills
    // b.avisos. A refusal must give exactly one message, and an allowed date none.
    QCOMPARE(avisos::Muestra(b.ctx.ValidaReglasIncidencia(kIncidencia, kEmpleado, fecha)), mensaje.isEmpty());
    QCOMPARE(b.avisos, mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
  }

  void clavesYDias() {
    BaseContexto b;
    QVERIFY(b.ok);
    // AplicaDomingo at 0 closes Sundays to this type: 9 March 2025 is a Sunday and is refused, and
    // Monday the 10th passes.
    QVERIFY(tipo(b, QStringLiteral(",AplicaDomingo"), {0}));
    QVERIFY(!avisos::Muestra(b.ctx.ValidaReglasIncidencia(kIncidencia, kEmpleado, QDate(2025, 3, 9))));
    QCOMPARE(b.avisos, QStringList{QStringLiteral("¡El día domingo no se puede aplicar esta incidencia!")});
    // b.avisos keeps growing from call to call. Emptying it here lets the list compared further
    // down hold the messages of the later calls alone.
    b.avisos.clear();
    QVERIFY(avisos::Muestra(b.ctx.ValidaReglasIncidencia(kIncidencia, kEmpleado, QDate(2025, 3, 10))));
    // A zero key, for the type or for the employee, is refused with the annual rule's message even
    // though no annual limit is set.
    QVERIFY(!avisos::Muestra(b.ctx.ValidaReglasIncidencia(0, kEmpleado, QDate(2025, 3, 10))));
    QVERIFY(!avisos::Muestra(b.ctx.ValidaReglasIncidencia(kIncidencia, 0, QDate(2025, 3, 10))));
    // This answer is kept in a variable because its two messages are looked at one by one after it
    // has been shown.
    const avisos::Respuesta noRegistrada = b.ctx.ValidaReglasIncidencia(99, kEmpleado, QDate(2025, 3, 10));
    QVERIFY(!avisos::Muestra(noRegistrada));
    const QString anual = QStringLiteral("¡La regla anual no permite aplicar esta incidencia!");
    // The texts in the order of the calls: one for type 0, one for employee 0, then the two for
    // type 99. The Monday that passed adds nothing.
    QCOMPARE(b.avisos,
             (QStringList{anual, anual, QStringLiteral("La clave de incidencia 99 no ha sido registrada"), anual}));
    // The key's message in an information box, the rule's in an error box.
    QCOMPARE(noRegistrada.avisos.size(), 2);
    QCOMPARE(noRegistrada.avisos[0].tipo, avisos::Tipo::Informacion);
    QCOMPARE(noRegistrada.avisos[1].tipo, avisos::Tipo::Error);
  }

  // The message a rule gets: none, a command not allowed (the text check or the
  // read-only role), or the rule's error with the engine's reason (a mistake).
  void reglasSQL_data() {
    QTest::addColumn<QString>("regla");
    QTest::addColumn<bool>("pasa");
    QTest::addColumn<QString>("mensaje");  // how the one message starts; empty: none
    const QString no = QStringLiteral("Este comando no esta permitido:\n\n");
    const QString error = QStringLiteral("Error en la regla de la incidencia:\n\n");
    // A rule passes when its first row has 'V' in a column called Valor. The three rows after this
    // one miss by one thing each (a lower-case v, no row, another column name) and are refused
    // without a message.
    QTest::newRow("V") << "select 'V' as Valor from rdb$database" << true << QString();
    QTest::newRow("v minuscula") << "select 'v' as Valor from rdb$database" << false << QString();
    QTest::newRow("sin filas") << "select 'V' as Valor from rdb$database where 1 = 0" << false << QString();
    QTest::newRow("sin columna Valor") << "select 'V' as Otro from rdb$database" << false << QString();
    // A leading comment is accepted and the parameter names match in any case, as :claveempleado
    // shows. No incidence is stored in this test, so the count is 0 and the rule answers 'V'.
    QTest::newRow("parametros") << "/* mismo dia */ select case when count(*) = 0 then 'V' else 'F' end as Valor "
                                   "from Incidencias where ClaveIncidencia = :ClaveIncidencia "
                                   "and ClaveEmpleado = :claveempleado and FechaIncidencia = :Fecha"
                                << true << QString();
    // The check on the text also refuses a forbidden word found inside a longer one, here within a
    // quoted string that would do no writing.
    QTest::newRow("palabra dentro de otra")
        << "select 'V' as Valor from rdb$database where 'deleted' > ''" << false << no;
    QTest::newRow("select into") << "SELECT INTO x from rdb$database" << false << no;
    // Nothing in this text looks like a write: it happens inside the procedure, which reglasSQL()
    // creates before the rule is run.
    QTest::newRow("procedimiento que escribe") << "select Valor from P_ESCRIBE" << false << no;
    QTest::newRow("execute block") << "execute block returns (Valor char(1)) as begin Valor = 'V'; suspend; end"
                                   << false << no;
    QTest::newRow("segunda sentencia") << "select 'V' as Valor from rdb$database; select 1 from rdb$database" << false
                                       << error;
    QTest::newRow("otro parametro") << "select 'V' as Valor from rdb$database where 1 = :Otro" << false << no;
    QTest::newRow("parametro sin nombre") << "select 'V' as Valor from rdb$database where 1 = ?" << false << no;
    QTest::newRow("error de sintaxis") << "select de nada" << false << error;
    QTest::newRow("tabla que no existe") << "select 'V' as Valor from NoExiste" << false << error;
    // A generator moves outside the control of transactions, so a rollback would not put its value
    // back. Rules that move one must be refused before they do, which the comparison of generators
    // in reglasSQL() confirms.
    QTest::newRow("generador") << "select 'V' as Valor from rdb$database where gen_id(NumChecada, -10) < 0" << false
                               << no;
    QTest::newRow("siguiente valor") << "select 'V' as Valor, next value for NumBitacora from rdb$database" << false
                                     << no;
    QTest::newRow("contrasenas") << "select 'V' as Valor from TSUsuarios where PasswordFB <> ''" << false << no;
    // The gen_id follows a lone carriage return. A reader that ends a "--" comment just at a line
    // feed would take the call for part of the comment; the rule must be refused all the same.
    QTest::newRow("comentario hasta CR")
        << "select 'V' as Valor from rdb$database --\rwhere gen_id(NumChecada, 1000) > 0" << false << no;
  }
  void reglasSQL() {
    QFETCH(QString, regla);
    QFETCH(bool, pasa);
    QFETCH(QString, mensaje);
    BaseContexto b;
    QVERIFY(b.ok);
    // A selectable procedure that writes, even in a transaction of its own.
    QCOMPARE(b.ejecuta("create procedure P_ESCRIBE returns (Valor char(1)) as begin "
                       "in autonomous transaction do "
                       "insert into Bitacora (NumBitacora, UserName, Referencia, Opcion) values (1, 'x', 'y', 0); "
                       "Valor = 'V'; suspend; end"),
             QString());
    // The rule under test sits in the fourth place, after one in the second that passes, with the
    // first and third left unset. So an empty place or a rule that passes must not end the check
    // early.
    QVERIFY(tipo(b, QStringLiteral(",SQLRegla2,SQLRegla4"),
                 {QStringLiteral("select 'V' as Valor from rdb$database"), regla}));
    // Gen_Id with a step of 0 reads a generator without moving it, so taking this picture does not
    // alter what it measures.
    const auto generadores = [&b] {
      return b.valor("Select List(Gen_Id(NumChecada, 0) || '/' || Gen_Id(NumBitacora, 0)) From RDB$DATABASE")
          .toString();
    };
    const QString antes = generadores();
    const avisos::Respuesta r = b.ctx.Reglas().ValidaReglasSQL(kIncidencia, kEmpleado, QDate(2025, 3, 10));
    QCOMPARE(avisos::Muestra(r), pasa);
    // The message, the rule's text, and after it the reason when it is not the
    // plain-text check's.
    QCOMPARE(b.avisos.size(), mensaje.isEmpty() ? 0 : 1);
    if (!mensaje.isEmpty()) {
      QVERIFY2(b.avisos[0].startsWith(mensaje + regla), qPrintable(b.avisos[0]));
      // The heading decides the kind of box: a rule that fails with an error gets an error box,
      // and a command that is not allowed gets an information box.
      QCOMPARE(r.avisos[0].tipo,
               mensaje.startsWith(QLatin1String("Error")) ? avisos::Tipo::Error : avisos::Tipo::Informacion);
    }
    if (mensaje.startsWith(QLatin1String("Error")))
      QVERIFY2(b.avisos[0].contains(QLatin1String("SQL error code")), qPrintable(b.avisos[0]));
    // The procedure inserts in an autonomous transaction, which would outlast a rollback of the
    // rule's own. An empty Bitacora therefore shows that the insert never took place.
    QCOMPARE(b.valor("Select Count(*) From Bitacora").toInt(), 0);
    QCOMPARE(generadores(), antes);
  }

  // A rule that runs for minutes (a planted cross join) runs on a thread of its
  // own: the caller's thread keeps being called meanwhile, and the rule ends at
  // the caller's cancel or at the bound in time, refused with its text and why.
  void reglaAcotada_data() {
    QTest::addColumn<bool>("cancela");  // the caller cancels; else the bound in time ends it
    QTest::addColumn<QString>("motivo");
    QTest::newRow("cancelada") << true << "Se canceló la regla:";
    // The 0.5 in this text comes from the 500 milliseconds that reglaAcotada() passes as the
    // bound, so both have to change together.
    QTest::newRow("fuera de tiempo") << false << "La regla no terminó en 0.5 segundos y se canceló:";
  }
  void reglaAcotada() {
    QFETCH(bool, cancela);
    QFETCH(QString, motivo);
    BaseContexto b;
    QVERIFY(b.ok);
    // Four copies of the same system table are joined without a condition, so the work grows with
    // the fourth power of its rows: 500 rows would give 62,500,000,000 combinations to count.
    const QString regla = QStringLiteral(
        "select 'V' as Valor from rdb$database where (select count(*) from rdb$relation_fields a, "
        "rdb$relation_fields b, rdb$relation_fields c, rdb$relation_fields d) > 0");
    QVERIFY(tipo(b, QStringLiteral(",SQLRegla1"), {regla}));
    // The case that cancels keeps the normal bound, so that the cancel comes first; the other one
    // shortens it so that the test need not wait long.
    ReglasIncidencia reglas(b.ctx.db(), cancela ? ReglasIncidencia::kLimiteReglas : std::chrono::milliseconds(500));
    int llamadas = 0;
    // The function returns true to keep waiting and false to cancel. When cancelling, calls 1 to 3
    // return true and the fourth false, and the count of 4 checked below also shows that it is not
    // called again. In the other case the counter is never touched.
    reglas.PonEspera([&] { return !cancela || ++llamadas < 4; });
    QCOMPARE(avisos::Muestra(reglas.ValidaReglasSQL(kIncidencia, kEmpleado, QDate(2025, 3, 10))), false);
    if (cancela) QCOMPARE(llamadas, 4);
    QCOMPARE(b.avisos, QStringList{motivo + QStringLiteral("\n\n") + regla});
    // The connection of the rules was let go: the next check runs at once.
    QVERIFY(b.ejecuta(QStringLiteral("Update CatalogoIncidencias Set SQLRegla1 = "
                                     "'select ''V'' as Valor from rdb$database'")).isEmpty());
    b.avisos.clear();
    // The earlier function has to be replaced: with its counter already at 4, it would cancel this
    // check at its first call.
    reglas.PonEspera([] { return true; });  // this check is not cancelled, however long it takes
    QCOMPARE(avisos::Muestra(reglas.ValidaReglasSQL(kIncidencia, kEmpleado, QDate(2025, 3, 10))), true);
  }

  // The same writes through a rule, validated by an administrator's and a
  // normal user's login: refused, every generator and the written tables as
  // they were.
  void reglasPorLogin_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("regla");
    // Each of these must end in the same refusal, whichever login validates it, so the rows carry
    // no expected message.
    const char* const escrituras[] = {
        "select 'V' as Valor from rdb$database where gen_id(NumChecada, -10) < 0",
        "select 'V' as Valor, next value for NumBitacora from rdb$database",
        "select Valor from P_ESCRIBE",
        "select 'V' as Valor from TSUsuarios where PasswordFB <> ''",
    };
    // Crosses the two logins with the four rules, giving eight rows. Level 1 goes with the
    // administrators' role and 0 with the normal one, as reglasPorLogin() picks them.
    for (const auto& [usuario, nivel] : {std::pair{"ANA", 1}, std::pair{"JUAN", 0}})
      for (const char* regla : escrituras)
        QTest::addRow("%s: %s", usuario, regla) << QString::fromLatin1(usuario) << nivel << QString::fromLatin1(regla);
  }
  void reglasPorLogin() {
    QFETCH(QString, usuario);
    QFETCH(int, nivel);
    QFETCH(QString, regla);
    BaseContexto b;
    QVERIFY(b.ok);
    // Unlike the procedure in reglasSQL(), this one writes in the caller's transaction and also
    // moves NumBitacora. A rollback would remove the row but not the step of the generator, which
    // estado() would then show.
    QCOMPARE(b.ejecuta("create procedure P_ESCRIBE returns (Valor char(1)) as begin "
                       "insert into Bitacora (NumBitacora, UserName, Referencia, Opcion) "
                       "values (gen_id(NumBitacora, 1), 'x', 'y', 0); Valor = 'V'; suspend; end"),
             QString());
    // Gives the rule on PasswordFB a row to find. Were it let through, it would return 'V' and
    // pass, so its refusal cannot come from an empty table.
    QCOMPARE(b.ejecuta("insert into TSUsuarios (ID, Nombre, PasswordFB, ClaveDepartamento) values (7, 'Otro', 's', 1)"),
             QString());
    QVERIFY(tipo(b, QStringLiteral(",SQLRegla1"), {regla}));
    // The roles must exist before they are assigned, and both steps must be done before the
    // connection below asks for one of them.
    QVERIFY(PreparaRoles(b.ctx.db()).ok());
    QVERIFY(AsignaRol(b.ctx.db(), usuario, nivel).ok());
    const auto estado = [&b] {
      return tornix::test::GeneradoresYFilas(b.ctx.db(), {"Checadas", "TSChecadas", "Bitacora", "Incidencias"});
    };
    // Taken after the preparation, which writes rows itself, and before the login validates, so
    // that a difference can come just from the rule.
    const QString antes = estado();

    Contexto login;
    // The rule runs through a second Contexto, connected as the user with the role of the level.
    // The picture before and after is read through b.ctx, whose rights do not depend on that role.
    QVERIFY(login.Conecta(b.base.como(usuario, nivel == 1 ? kRolAdministrador : kRolNormal)));
    QCOMPARE(avisos::Muestra(login.Reglas().ValidaReglasSQL(kIncidencia, kEmpleado, QDate(2025, 3, 10))), false);
    QCOMPARE(b.avisos.size(), 1);
    QVERIFY2(b.avisos[0].startsWith(QStringLiteral("Este comando no esta permitido:\n\n") + regla),
             qPrintable(b.avisos[0]));
    QCOMPARE(estado(), antes);
  }
};

QTEST_GUILESS_MAIN(TstReglas)
#include "tst_reglas.moc"
