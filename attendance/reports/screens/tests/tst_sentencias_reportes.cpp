// The report statements on a small company: filters, scopes and the period
// window, each checked on the rows the database returns.
#include "EmpresaReportes.h"
#include "attendance/reports/screens/SentenciasReportes.h"

#include <QTest>

using namespace tornix::db25;
using tornix::db25::test::EmpresaReportes;

namespace {

// Rows of a statement as "a|b|c" texts of the named columns (dates as yyyy-MM-dd,
// instants as yyyy-MM-dd HH:mm).
QStringList filas(EmpresaReportes& e, const Sentencia& s, const QStringList& columnas) {
  // Runs the statement on the shared company's connection and keeps the database's row order, so
  // the expected lists also check the sorting.
  const auto r = EjecutaSentencia(e.ctx().db(), s);
  // An error becomes a one-row list, so the comparison fails and shows the database's message.
  if (!r) return {QStringLiteral("error: ") + r.error()};
  QStringList v;
  for (int f = 0; f < r->filas.size(); ++f) {
    QStringList partes;
    for (const QString& c : columnas) {
      const QVariant x = r->valor(f, c);
      // Dates and instants get a fixed format, so the expected texts do not depend on Qt's default
      // one. Other values are trimmed, since fixed-length text columns come padded with blanks. A
      // null reads as an empty text.
      if (x.typeId() == QMetaType::QDate)
        partes << x.toDate().toString(Qt::ISODate);
      else if (x.typeId() == QMetaType::QDateTime)
        partes << x.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
      else
        partes << x.toString().trimmed();
    }
    v << partes.join(QLatin1Char('|'));
  }
  return v;
}

// Monday 2 to Friday 6 March 2026. The order is the text of a sort list, with column positions
// such as "1, 4" or a column name.
FiltroPeriodo semana(const QString& orden = QStringLiteral("1")) {
  FiltroPeriodo f;
  f.inicio = QDate(2026, 3, 2);
  f.fin = QDate(2026, 3, 6);
  f.orden = orden;
  return f;
}

}  // namespace

// The tests share one company, built before the first and released after the last, and their
// expected rows depend on its data. Each builds a filter, turns it into a statement, runs it and
// compares chosen columns. A row added to the company can change the expected lists of several
// tests.
class TestSentenciasReportes : public QObject {
  Q_OBJECT
  std::unique_ptr<EmpresaReportes> e;

 private slots:
  // When this fails, Qt Test does not run the other test functions, so they can use the company
  // without checking it.
  void initTestCase() {
    e = std::make_unique<EmpresaReportes>();
    QVERIFY2(e->ok, qPrintable(e->base.error()));
  }
  void cleanupTestCase() { e.reset(); }

  // In the range text, position 0 is a punch neither late nor early, position 1 is 1 to 10
  // minutes, and position 6 is more than 60. In the kind text, position 0 is the entry and
  // position 1 the exit.
  void puntualidad_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<double>("ini");
    QTest::addColumn<double>("fin");
    QTest::addColumn<QString>("rangos");  // ticked ranges as '1'/'0'
    QTest::addColumn<QString>("tipos");
    QTest::addColumn<QStringList>("esperado");
    // The first three ranges, on time to 20 minutes late. Beto's Wednesday entry is over 60
    // minutes late, so it is missing from the default list and alone in the next case.
    const QString defecto = QStringLiteral("1110000");
    QTest::newRow("defaults: on time to 20 minutes late")
        << "" << 0.0 << 0.0 << defecto << "1000"
        << QStringList{"1|2026-03-03", "1|2026-03-04", "2|2026-03-05", "2|2026-03-06"};
    QTest::newRow("more than 60 only") << "" << 0.0 << 0.0 << "0000001"
                                       << "1000" << QStringList{"2|2026-03-04"};
    QTest::newRow("exit not early") << "" << 0.0 << 0.0 << "1000000"
                                    << "0100" << QStringList{"1|2026-03-04", "2|2026-03-05", "2|2026-03-06"};
    QTest::newRow("exit 1 to 10 early") << "" << 0.0 << 0.0 << "0100000"
                                        << "0100" << QStringList{"1|2026-03-03"};
    // Entry and exit are both ticked, yet the day is listed once and not once per kind.
    QTest::newRow("two kinds: both punches, either range") << "" << 0.0 << 0.0 << "0100000"
                                                           << "1100" << QStringList{"1|2026-03-03"};
    // Both ends of the key range are included, so 2 to 2 selects employee 2.
    QTest::newRow("key range 2 to 2") << "" << 2.0 << 2.0 << defecto << "1000"
                                      << QStringList{"2|2026-03-05", "2|2026-03-06"};
    // The key range applies only when both ends are given and in order; otherwise all employees
    // are listed. The tag is a temporary text, which is fine because newRow copies it.
    for (const auto& [a, b] : {std::pair{5.0, 0.0}, {0.0, 5.0}, {9.0, 5.0}})
      QTest::newRow(qPrintable(QStringLiteral("key range %1 to %2 ignored").arg(a).arg(b)))
          << "" << a << b << defecto << "1000"
          << QStringList{"1|2026-03-03", "1|2026-03-04", "2|2026-03-05", "2|2026-03-06"};
    QTest::newRow("name start, any case")
        << "aNa" << 0.0 << 0.0 << defecto << "1000" << QStringList{"1|2026-03-03", "1|2026-03-04"};
    // Ana's surname is Lopez, but the filter matches the beginning of the full name, so nothing is
    // found.
    QTest::newRow("surname is not the start") << "Lopez" << 0.0 << 0.0 << defecto << "1000" << QStringList{};
    // The expected column holds the message when the filter is refused before any statement
    // exists.
    QTest::newRow("no range") << "" << 0.0 << 0.0 << "0000000"
                              << "1000" << QStringList{"Seleccione un rango"};
    QTest::newRow("no kind") << "" << 0.0 << 0.0 << defecto << "0000"
                             << QStringList{"Seleccione a que tipo de Registro se refiere"};
  }
  void puntualidad() {
    QFETCH(QString, nombre);
    QFETCH(double, ini);
    QFETCH(double, fin);
    QFETCH(QString, rangos);
    QFETCH(QString, tipos);
    QFETCH(QStringList, esperado);
    FiltroPuntualidad f;
    // Assigning through the base reference fills only the period part and leaves the other filter
    // fields at their defaults. The second sort key fixes the order of an employee's days, which
    // the expected lists rely on.
    static_cast<FiltroPeriodo&>(f) = semana(QStringLiteral("1, 4"));
    f.empleados = {nombre, ini, fin};
    // Assigning by index does not grow a vector, so this relies on the filter starting with seven
    // ranges.
    for (int i = 0; i < 7; ++i) f.rangos[i] = rangos[i] == QLatin1Char('1');
    for (int i = 0; i < 4; ++i) f.tipos[i] = tipos[i] == QLatin1Char('1');
    const auto s = SentenciaPuntualidad(f);
    // A refused filter has no statement to run, so its message is compared and the test ends here.
    if (!s) {
      QCOMPARE(QStringList{s.error()}, esperado);
      return;
    }
    QCOMPARE(filas(*e, *s, {"ClaveEmpleado", "Entrada"}), esperado);
  }

  // A punch not registered (the engine's placeholder 30/12/1899) reads empty,
  // as in the general report: Beto's Wednesday has an entry and nothing else.
  void puntualidadSinSalida() {
    FiltroPuntualidad f;
    static_cast<FiltroPeriodo&>(f) = semana();
    // With all seven ranges ticked, Beto's very late Wednesday entry is listed whatever range it
    // falls in.
    f.rangos = QVector<bool>(7, true);
    f.tipos = {true, false, false, false};
    const auto s = SentenciaPuntualidad(f);
    QVERIFY(s);
    // The raw result is used because the helper above writes a null and an empty text alike, and
    // here the value itself must be null.
    const auto r = EjecutaSentencia(e->ctx().db(), *s);
    QVERIFY2(r, qPrintable(r.error()));
    // Stays at -1 when the row is not found.
    int fila = -1;
    for (int i = 0; i < r->filas.size(); ++i)
      if (r->valor(i, QStringLiteral("ClaveEmpleado")).toInt() == 2 &&
          r->valor(i, QStringLiteral("Entrada")).toDate() == QDate(2026, 3, 4))
        fila = i;
    // Stops before a row number of -1 is used to read values.
    QVERIFY(fila >= 0);
    QCOMPARE(r->valor(fila, QStringLiteral("RegistroEntrada")).toDateTime(),
             QDateTime(QDate(2026, 3, 4), QTime(9, 15)));
    // The column name is the failure message, to tell which of the three punches was not null.
    for (const char* c : {"RegistroSalida", "RegistroEntradaComida", "RegistroSalidaComida"})
      QVERIFY2(r->valor(fila, QString::fromLatin1(c)).isNull(), c);
  }

  // The window runs from midnight of the first day to midnight after the last:
  // the holiday row at 00:00 of the first day counts, the row at 00:00 of the
  // day after does not.
  void ventanaDelPeriodo() {
    // Counts with the window from 2 to 6 March; the changes below move one end at a time.
    QCOMPARE(filas(*e, SentenciaResumenIncidencias(semana()), {"ClaveEmpleado", "ClaveIncidencia", "Dias"}),
             (QStringList{"1|5|1", "2|6|1"}));
    FiltroPeriodo f = semana();
    f.inicio = QDate(2026, 3, 3);
    // Starting on the 3rd drops employee 1, whose row lies at 00:00 of the 2nd.
    QCOMPARE(filas(*e, SentenciaResumenIncidencias(f), {"ClaveEmpleado"}), QStringList{"2"});
    // Ending on the 7th takes in the row at 00:00 of that day, which the week ending on the 6th
    // leaves out.
    f.fin = QDate(2026, 3, 7);
    f.orden = QStringLiteral("1, 4");
    QCOMPARE(filas(*e, SentenciaTiempoExtra(f), {"ClaveEmpleado", "Entrada"}),
             (QStringList{"1|2026-03-04 08:00", "1|2026-03-07 00:00", "2|2026-03-06 08:00"}));
  }

  // Hour texts are written in the program: 100 hours and more, and averages.
  void horasDeTiempoExtra() {
    // Hours do not wrap at 24, so 6000 minutes read 100:00. Ana's 7:49 are 469 minutes, the same
    // figure the worked-time report gives when lateness is kept.
    QCOMPARE(filas(*e, SentenciaTiempoExtra(semana()),
                   {"ClaveEmpleado", "HorasExtra", "HorasTrabajadas", "HorasDeComida", "StatusAsistencia"}),
             (QStringList{"1|1:30|7:49|1:00|Normal", "2|100:00|8:00|1:00|Normal"}));
    // Each employee has one day with overtime, so the daily average equals the total: 90 minutes
    // over 1 day is 1:30.
    QCOMPARE(filas(*e, SentenciaResumenTiempoExtra(semana()),
                   {"ClaveEmpleado", "Días laborados", "Total de horas de extra", "% horas de extra",
                    "Total de minutos extra"}),
             (QStringList{"1|1|1:30|1:30|90", "2|1|100:00|100:00|6000"}));
  }

  void tiempoLaborado_data() {
    QTest::addColumn<bool>("descontar");
    QTest::addColumn<QStringList>("esperado");
    // Ana deducts her meal: 520 - 60 on time; 619 - 90 - 60 less 11 late when
    // deducted. Beto deducts none; his night shift belongs to its entry's date.
    QTest::newRow("lateness deducted") << true
                                       << QStringList{"1|2026-03-03|7:40|460", "1|2026-03-04|7:38|458",
                                                      "2|2026-03-05|9:00|540", "2|2026-03-06|9:00|540"};
    QTest::newRow("lateness kept") << false
                                   << QStringList{"1|2026-03-03|7:40|460", "1|2026-03-04|7:49|469",
                                                  "2|2026-03-05|9:00|480", "2|2026-03-06|9:00|480"};
  }
  // Hours and minutes are compared together, so the text must agree with the number: Ana's 4 March
  // is 7:49 or 469 minutes, and 7:38 or 458 once her 11 minutes late are taken off.
  void tiempoLaborado() {
    QFETCH(bool, descontar);
    QFETCH(QStringList, esperado);
    QCOMPARE(filas(*e, SentenciaTiempoLaborado(semana(QStringLiteral("1, 3")), descontar),
                   {"ClaveEmpleado", "Fecha", "HorasTrabajadas", "MinutosTrabajados"}),
             esperado);
  }

  void resumenes() {
    // Lateness equal to the tolerance does not count; one minute more does.
    QCOMPARE(filas(*e, SentenciaResumenPuntualidad(semana()),
                   {"ClaveEmpleado", "Días laborados", "Total de horas de retardo", "Total de minutos de retardo"}),
             QStringList{"1|1|0:11|11"});
    // The sums of the daily figures with lateness deducted: 460 + 458 = 918 minutes or 15:18 for
    // Ana, and 540 + 540 = 1080 or 18:00 for Beto.
    QCOMPARE(filas(*e, SentenciaResumenTiempoLaborado(semana(), true),
                   {"ClaveEmpleado", "Días laborados", "Total de horas laboradas", "Total de minutos laborados"}),
             (QStringList{"1|2|15:18|918", "2|2|18:00|1080"}));
  }

  // One filter is changed step by step, so each scope must be set back to 0, meaning no limit,
  // before the next one is tried.
  void incidencias() {
    FiltroPeriodo f = semana(QStringLiteral("4,1,6"));
    QCOMPARE(
        filas(*e, SentenciaIncidencias(f, false, 3), {"ClaveEmpleado", "FechaIncidencia", "DescripcionIncidencia"}),
        (QStringList{"1|2026-03-02|Permiso", "2|2026-03-04|Incapacidad"}));
    // A user of department 2 sees only its employees.
    f.departamentoUsuario = 2;
    // The scope comes from the user who asks and narrows the rows on top of the period.
    QCOMPARE(filas(*e, SentenciaIncidencias(f, false, 3), {"ClaveEmpleado"}), QStringList{"2"});
    f.departamentoUsuario = 0;
    // The department limit was removed just above, so the project alone leaves out employee 1.
    f.proyectoUsuario = 7;
    QCOMPARE(filas(*e, SentenciaIncidencias(f, false, 3), {"ClaveEmpleado"}), QStringList{"2"});
    // The log: an application and its removal, with their users.
    f.proyectoUsuario = 0;
    // The log has columns of its own, so the sort positions change along with the second argument.
    f.orden = QStringLiteral("3,8");
    QCOMPARE(filas(*e, SentenciaIncidencias(f, true, 3), {"Operación", "LoginAplico", "En la Fecha"}),
             (QStringList{"Aplicó|ana|2026-03-02 09:00", "Suprimió|beto|2026-03-02 10:00"}));
    // The payroll columns only for payroll type 0.
    const auto columnas = [&](int tipo) {
      // True only when both columns are in the result. They are looked up by name, and a negative
      // position means the column is not there.
      const auto r = EjecutaSentencia(e->ctx().db(), SentenciaIncidencias(semana(QStringLiteral("1")), false, tipo));
      return r ? r->columna(QStringLiteral("Es Falta")) >= 0 && r->columna(QStringLiteral("% IMSS")) >= 0 : false;
    };
    QVERIFY(columnas(0));
    QVERIFY(!columnas(3));
  }

  // Unlike the period filters, this one takes two instants and includes both. A whole last day
  // therefore needs 23:59:59 as its end.
  void checadas() {
    FiltroChecadas f;
    f.desde = QDateTime(QDate(2026, 3, 3), QTime(0, 0));
    f.hasta = f.desde;
    f.orden = QStringLiteral("1");
    // Both times at midnight of one day: only the punch at exactly midnight.
    QCOMPARE(filas(*e, SentenciaChecadas(f), {"NumChecada"}), QStringList{"1"});
    f.hasta = QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59));
    // One punch of each origin: the clock, manual entry and the server, with the number belonging
    // to that origin.
    QCOMPARE(filas(*e, SentenciaChecadas(f), {"NumChecada", "Origen", "NumOrigen"}),
             (QStringList{"1|Reloj|0", "2|Manual|1", "3|TornixServer|10"}));
    // The filter takes the type from the text of a list element, here the one numbered 3, which
    // leaves only punch 3.
    f.tipo = TipoDeElemento(QStringLiteral("3-Salida"));
    QCOMPARE(filas(*e, SentenciaChecadas(f), {"NumChecada"}), QStringList{"3"});
    // An element without a number gives 0.
    QCOMPARE(TipoDeElemento(QStringLiteral("Todos")), 0);
    // Emptying the optional removes the type condition, so the department alone decides the next
    // result.
    f.tipo.reset();
    f.departamentoUsuario = 1;
    QCOMPARE(filas(*e, SentenciaChecadas(f), {"NumChecada"}), (QStringList{"1", "2"}));
  }

  // Status 0 is active, 1 temporary leave and 2 leave. Sex 0 means both and project 0 means no
  // limit. The company has nobody with status 2, so that case expects an empty list.
  void empleados_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sexo");
    QTest::addColumn<int>("proyecto");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("active") << 0 << 0 << 0 << QStringList{"1|Alta|100", "2|Alta|200"};
    QTest::newRow("temporary leave only") << 1 << 0 << 0 << QStringList{"3|Baja Temporal|300"};
    QTest::newRow("leave: none") << 2 << 0 << 0 << QStringList{};
    QTest::newRow("women") << 0 << 1 << 0 << QStringList{"1|Alta|100"};
    QTest::newRow("men") << 0 << 2 << 0 << QStringList{"2|Alta|200"};
    QTest::newRow("user of project 7") << 0 << 0 << 7 << QStringList{"2|Alta|200"};
  }
  // The full and the abbreviated statement must select the same employees, so both are compared
  // with one expected list.
  void empleados() {
    QFETCH(int, status);
    QFETCH(int, sexo);
    QFETCH(int, proyecto);
    QFETCH(QStringList, esperado);
    FiltroEmpleadosReporte f;
    f.status = status;
    f.sexo = sexo;
    f.proyectoUsuario = proyecto;
    f.orden = QStringLiteral("1");
    const QStringList columnas = {"ClaveEmpleado", "Status", "Salario"};
    // Cuts each row text at its first point, so "1|Alta|100.00" becomes "1|Alta|100". This works
    // only while the salary is the last column and no earlier one contains a point.
    const auto cortas = [](QStringList v) {
      for (QString& x : v) x = x.section(QLatin1Char('.'), 0, 0);
      return v;
    };
    QCOMPARE(cortas(filas(*e, SentenciaEmpleados(f), columnas)), esperado);
    QCOMPARE(cortas(filas(*e, SentenciaEmpleadosAbreviado(f), columnas)), esperado);
  }

  // A report grid's decimal column shows its scale until a display format is
  // set; the value stays the number.
  void decimales() {
    // Needs no company data: RDB$DATABASE has a single row, so the constants come back once, and
    // each cast fixes the type and scale under test.
    Sentencia s;
    s.agrega(
        QStringLiteral("Select Cast(1234567.25 as Numeric(15,2)) as Salario, Cast(1.2345 as Decimal(12,4)) as "
                       "Tasa, Cast(0.5 as Double Precision) as Doble From RDB$DATABASE"));
    auto r = EjecutaSentencia(e->ctx().db(), s);
    QVERIFY2(r, qPrintable(r.error()));
    // The scale comes from the column type; a double has none and reports 0.
    QCOMPARE(r->columnas[0].escala, 2);
    QCOMPARE(r->columnas[1].escala, 4);
    QCOMPARE(r->columnas[2].escala, 0);
    ModeloReporte m;
    // The table is moved into the model, so its columns have to be checked before this line.
    m.ponTabla(std::move(*r));
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("1234567.25"));
    QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("1.2345"));
    QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("0.5"));
    // The edit role returns the number itself, whatever text the grid shows.
    QCOMPARE(m.index(0, 1).data(Qt::EditRole).toDouble(), 1.2345);
    // The format belongs to the column and is set through its header with a role of the program's
    // own. From then on the number format decides the text, with thousands separators.
    m.setHeaderData(0, Qt::Horizontal, int(FormatoCampo::Numero), RolFormatoCampo);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("1,234,567.25"));
  }

  void bitacora() {
    const QDate ini(2026, 3, 2), fin(2026, 3, 6);
    QCOMPARE(filas(*e, SentenciaBitacora(QString(), ini, fin, QStringLiteral("NumBitacora")), {"NumBitacora"}),
             (QStringList{"1", "2"}));
    // The user name also matches by its beginning in any case: "An" finds ana. The order may be
    // left empty.
    QCOMPARE(filas(*e, SentenciaBitacora(QStringLiteral("An"), ini, fin, QString()), {"UserName"}), QStringList{"ana"});
  }

  // Employee 0 means all of them. The kind is the punch that is missing: 0 the entry, 1 the exit,
  // 2 the start of the meal.
  void diasIncompletos_data() {
    QTest::addColumn<int>("empleado");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("esperado");
    // The rest day and the holiday with every punch missing are never listed;
    // inactive employees are.
    QTest::newRow("missing exit") << 0 << 1 << QStringList{"4|Incapacidad|Permiso"};
    // Record 7 has no incidence, so both descriptions read empty; record 4 above has two.
    QTest::newRow("missing entry, inactive included") << 0 << 0 << QStringList{"7||"};
    QTest::newRow("missing entry of employee 1") << 1 << 0 << QStringList{};
    QTest::newRow("meal start") << 0 << 2 << QStringList{};
  }
  void diasIncompletos() {
    QFETCH(int, empleado);
    QFETCH(int, tipo);
    QFETCH(QStringList, esperado);
    QCOMPARE(filas(*e, SentenciaDiasIncompletos(QDate(2026, 3, 2), QDate(2026, 3, 6), empleado, tipo, "1,3"),
                   {"NumAsistencia", "DescripcionIncidencia", "Descripción Incidencia (2)"}),
             esperado);
    // Does not use the test data and repeats for each case: the day's punches of one employee, the
    // midnight one included.
    QCOMPARE(filas(*e, SentenciaChecadasDelDia(QDate(2026, 3, 3), 1), {"NumChecada", "TipoChecada", "Origen"}),
             (QStringList{"1|Entrada|Reloj", "2|Entrada|Manual"}));
  }

  // Ticket 3 must stay in the list although its authorizer is not found; otherwise a valid ticket
  // would vanish from the report.
  void tickets() {
    // The cancelled ticket is not listed; an unknown authorizer reads empty.
    QCOMPARE(filas(*e, SentenciaTickets(semana(QStringLiteral("NumTicket"))),
                   {"NumTicket", "Nombre", "Autorizador", "DescripcionTipoTicket"}),
             (QStringList{"1|Ana Lopez X|Beto Ruiz X|Comida", "3|Beto Ruiz X||Comida"}));
  }
};

QTEST_MAIN(TestSentenciasReportes)
#include "tst_sentencias_reportes.moc"
