// The rows the engine writes for a month of punches of several employees, kept
// in equivalencia.txt: every table the punch path writes (day rows, punches,
// terminal records, the employees' generation position, incidences, schedule
// changes, breaks) and the generators, one line a row. A change to the
// procedures that must leave their results as they are compares equal here.
// The file is written anew from the engine in use with
// TORNIX_ESCRIBE_EQUIVALENCIA=1 (only when the results are meant to change).
#include "EmpresaMotor.h"

#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace tornix::motor::test;

namespace {

const QDate kLunes(2026, 3, 2);

// One employee's setting and punches; "T" punches go through P_R_ASISTENCIA
// (a terminal), "M" through P_REGISTRA_ASISTENCIA (manual, origin 1); "S" runs
// the statement after "|" at that instant (a correction between punches).
struct Escenario {
  int clave;
  QString ajustes;       // Empleados assignments
  QStringList previo;    // statements before the employee's punches (":E" is the key)
  bool generado;         // days generated ahead (45), or left to the first punch
  QStringList checadas;  // "T|M yyyy-MM-ddThh:mm[:ss]"
};

QList<Escenario> escenarios() {
  const QStringList dia{QStringLiteral("T 2026-03-%1T07:55"), QStringLiteral("T 2026-03-%1T13:02"),
                        QStringLiteral("T 2026-03-%1T13:58"), QStringLiteral("T 2026-03-%1T17:05")};
  auto jornada = [&](int d) {
    QStringList r;
    for (const QString& c : dia) r << c.arg(d, 2, 10, QLatin1Char('0'));
    return r;
  };
  QList<Escenario> r;
  // First punch of the month (generates the days), mid-month, the next
  // generation, repeated instants, a second entry and exit, meal punches
  // without an entry and out of order, overtime.
  r << Escenario{1,
                 {},
                 {},
                 false,
                 jornada(2) + jornada(11) +
                     QStringList{"T 2026-03-02T07:55", "T 2026-03-02T08:01", "T 2026-03-11T17:05", "T 2026-03-11T17:20",
                                 "T 2026-03-12T13:02", "T 2026-03-12T13:58", "T 2026-03-12T17:05", "T 2026-03-13T07:50",
                                 "T 2026-03-13T13:58", "T 2026-03-13T13:02", "T 2026-03-13T18:40", "T 2026-03-16T07:58",
                                 "T 2026-03-16T13:01", "T 2026-03-16T17:02"}};
  // Lateness control: late entries until automatic absences, on days generated ahead.
  QStringList tarde;
  for (int d : {2, 3, 4, 5, 6, 9, 10, 11, 12})
    tarde << QStringLiteral("T 2026-03-%1T08:25").arg(d, 2, 10, QLatin1Char('0'))
          << QStringLiteral("T 2026-03-%1T17:05").arg(d, 2, 10, QLatin1Char('0'));
  // A late day corrected afterwards (it loses its count and absence at the
  // next count) and a permission in the second slot of a late day.
  tarde << QStringLiteral(
               "S 2026-03-06T12:00|UPDATE Asistencia SET ClaveIncidencia_2 = 90 WHERE ClaveEmpleado = 2 "
               "AND Entrada = TIMESTAMP '2026-03-05 08:00:00'")
        << QStringLiteral(
               "S 2026-03-06T12:01|INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, "
               "FechaIncidencia, Num, LoginAplico, Folio, FechaAplico, Observaciones) VALUES (90, 2, "
               "DATE '2026-03-05', 2, 'PRUEBA', '2', TIMESTAMP '2026-03-06 12:01:00', '')")
        << QStringLiteral(
               "S 2026-03-10T12:00|UPDATE Asistencia SET RetardoEntrada = 0 WHERE ClaveEmpleado = 2 "
               "AND Entrada = TIMESTAMP '2026-03-04 08:00:00'");
  r << Escenario{2, QStringLiteral("LimiteParaChecar = 60"), {}, true, tarde};
  // A day without a schedule (calendar 2 has no rest rows) and a rest day worked.
  r << Escenario{3,
                 QStringLiteral("ClaveCalendario = 2"),
                 {},
                 false,
                 jornada(6) + QStringList{"T 2026-03-07T09:00", "T 2026-03-07T13:00", "T 2026-03-08T10:00"}};
  r << Escenario{4, {}, {}, true, QStringList{"T 2026-03-07T09:00", "T 2026-03-07T13:30"} + jornada(9)};
  // Automatic exit, general meal, open entry time, breaks.
  r << Escenario{5, QStringLiteral("SalidaAutomaticaNormal = 1"), {}, true, jornada(3) + jornada(4)};
  r << Escenario{6,
                 QStringLiteral("HorarioGeneralComida = 1, MinutosGeneralComida = 240"),
                 {},
                 true,
                 QStringList{"T 2026-03-03T08:00", "T 2026-03-03T11:30", "T 2026-03-03T12:05", "T 2026-03-03T13:05",
                             "T 2026-03-03T17:00"}};
  r << Escenario{7,
                 QStringLiteral("HorarioEntradaAbierto = 1"),
                 {},
                 true,
                 QStringList{"T 2026-03-03T09:30", "T 2026-03-03T13:02", "T 2026-03-03T14:00", "T 2026-03-03T18:35"}};
  r << Escenario{8,
                 QStringLiteral("Receso = 1, RecesoHora = TIMESTAMP '2000-01-01 10:00:00', RecesoDuracion = 15"),
                 {},
                 true,
                 QStringList{"T 2026-03-04T08:00", "T 2026-03-04T09:58", "T 2026-03-04T10:12", "T 2026-03-04T17:00"}};
  // Manual punches, an incidence applied before the days exist, a schedule
  // change met by the generation.
  r << Escenario{9,
                 {},
                 {QStringLiteral("INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Num, "
                                 "LoginAplico, Folio, FechaAplico, Observaciones) VALUES (90, :E, DATE '2026-03-04', "
                                 "1, 'PRUEBA', '1', TIMESTAMP '2026-03-01 09:00:00', '')")},
                 false,
                 QStringList{"M 2026-03-02T07:59", "M 2026-03-02T17:01", "M 2026-03-04T08:03", "M 2026-03-04T17:00"}};
  r << Escenario{10,
                 {},
                 {QStringLiteral("INSERT INTO CambiosDeHorario (ClaveEmpleado, ClaveCalendario, HorarioAbierto, "
                                 "ControlDeAsistencia, HorarioEntradaAbierto, NumDia, Semana, Fecha) VALUES "
                                 "(:E, 2, 0, 0, 0, 1, 1, TIMESTAMP '2026-03-09 00:00:00')")},
                 false,
                 jornada(2) + jornada(9) + jornada(10)};
  // Open schedules: stays shorter than the minimum, closed, a second stay of
  // the day, an automatic exit; with attendance control, every pair a stay on
  // the calendar's free rows, and only the first and last punch of the day.
  r << Escenario{11,
                 QStringLiteral("ClaveCalendario = 0, HorarioAbierto = 1"),
                 {},
                 true,
                 QStringList{"T 2026-03-05T08:00", "T 2026-03-05T08:30", "T 2026-03-05T09:15", "T 2026-03-05T13:00",
                             "T 2026-03-05T17:00", "T 2026-03-06T07:58", "T 2026-03-06T16:01"}};
  r << Escenario{12,
                 QStringLiteral("ClaveCalendario = 0, HorarioAbierto = 1, SalidaAutomatica = 1, "
                                "MinutosSalidaAutomatica = 480"),
                 {},
                 true,
                 QStringList{"T 2026-03-05T07:00", "T 2026-03-05T12:00", "T 2026-03-05T16:00"}};
  r << Escenario{13,
                 QStringLiteral("ControlDeAsistencia = 1"),
                 {},
                 true,
                 QStringList{"T 2026-03-05T08:00", "T 2026-03-05T12:00", "T 2026-03-05T12:10", "T 2026-03-05T12:11",
                             "T 2026-03-05T12:40", "T 2026-03-05T17:00"}};
  r << Escenario{14,
                 QStringLiteral("ControlDeAsistencia = 1, PrimeraUltima = 1"),
                 {},
                 true,
                 QStringList{"T 2026-03-05T08:10", "T 2026-03-05T08:40", "T 2026-03-05T12:00", "T 2026-03-05T17:30",
                             "T 2026-03-06T08:00", "T 2026-03-06T08:00"}};
  return r;
}

// A value as one text: timestamps to the millisecond, numbers as they are.
QString texto(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("null");
  if (v.metaType().id() == QMetaType::QDateTime)
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
  if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.metaType().id() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
  return v.toString().trimmed();
}

// The rows of a query, one line each ("table: column=value ..."), the columns
// in `fuera` left out (clock values).
QStringList renglones(EmpresaMotor& e, const QString& tabla, const QString& sql, const QStringList& fuera = {}) {
  QStringList r;
  QSqlQuery q(e.db());
  if (!q.exec(sql)) return {tabla + QStringLiteral(": ") + sql};
  while (q.next()) {
    const QSqlRecord rec = q.record();
    QStringList campos;
    for (int i = 0; i < rec.count(); ++i) {
      if (fuera.contains(rec.fieldName(i), Qt::CaseInsensitive)) continue;
      campos << rec.fieldName(i).toLower() + QLatin1Char('=') + texto(rec.value(i));
    }
    r << tabla + QStringLiteral(": ") + campos.join(QLatin1Char(' '));
  }
  return r;
}

QStringList volcado(EmpresaMotor& e) {
  QStringList r;
  r << renglones(e, QStringLiteral("Generadores"),
                 QStringLiteral("SELECT GEN_ID(NumAsistencia, 0) AS Asistencia, GEN_ID(NumChecada, 0) AS Checadas, "
                                "GEN_ID(NumTSChecada, 0) AS TSChecadas FROM RDB$DATABASE"));
  r << renglones(e, QStringLiteral("Asistencia"),
                 QStringLiteral("SELECT * FROM Asistencia ORDER BY ClaveEmpleado, Entrada, NumAsistencia"));
  r << renglones(e, QStringLiteral("Checadas"), QStringLiteral("SELECT * FROM Checadas ORDER BY ClaveEmpleado, Fecha"));
  r << renglones(e, QStringLiteral("TSChecadas"), QStringLiteral("SELECT * FROM TSChecadas ORDER BY ID, Fecha"),
                 {QStringLiteral("FechaEnvio")});
  r << renglones(
      e, QStringLiteral("Empleados"),
      QStringLiteral("SELECT ClaveEmpleado, ClaveCalendario, HorarioAbierto, ControlDeAsistencia, "
                     "HorarioEntradaAbierto, FechaCalendario, NumDia, Semana, Retardos, FechaRetardo, "
                     "FechaIniPeriodo, FechaFinPeriodo FROM Empleados ORDER BY ClaveEmpleado"),
      {QStringLiteral("FechaRetardo"), QStringLiteral("FechaIniPeriodo"), QStringLiteral("FechaFinPeriodo")});
  r << renglones(e, QStringLiteral("Incidencias"),
                 QStringLiteral("SELECT * FROM Incidencias ORDER BY ClaveEmpleado, FechaIncidencia, Num, "
                                "ClaveIncidencia"),
                 {QStringLiteral("FechaAplico")});
  r << renglones(e, QStringLiteral("CatalogoIncidencias"),
                 QStringLiteral("SELECT ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Sancion, AfectarDia, "
                                "EntrarTarde, SalirTemprano, ConGoceDeSueldo FROM CatalogoIncidencias "
                                "ORDER BY ClaveIncidencia"));
  r << renglones(e, QStringLiteral("CambiosDeHorario"),
                 QStringLiteral("SELECT * FROM CambiosDeHorario ORDER BY ClaveEmpleado, Fecha"));
  r << renglones(e, QStringLiteral("Recesos"), QStringLiteral("SELECT * FROM Recesos ORDER BY ClaveEmpleado, Fecha"));
  return r;
}

}  // namespace

class TstMotorEquivalencia : public QObject {
  Q_OBJECT

 private slots:
  void mismosRenglones() {
    EmpresaMotor e;
    QVERIFY2(e.ok(), qPrintable(e.error()));
    QVERIFY(e.agregaCalendario(2, QTime(9, 0), 480, QTime(14, 0), 60, 10, false));
    QVERIFY(
        e.hace(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 3, PeriodoRetardos = 15, "
                              "MinutosHorarioAbierto = 60")));
    QVERIFY(
        e.hace(QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                              "DescripcionCorta, Sancion, AfectarDia) VALUES (90, 'Permiso', 'PER', 0, 1)")));
    for (const Escenario& s : escenarios()) {
      if (s.generado) {
        QVERIFY2(e.empleado(s.clave, kLunes, s.ajustes), qPrintable(e.ultimoError()));
      } else {
        QVERIFY2(e.agregaEmpleado(s.clave, kLunes), qPrintable(e.error()));
        if (!s.ajustes.isEmpty())
          QVERIFY2(e.hace(QStringLiteral("UPDATE Empleados SET %1 WHERE ClaveEmpleado = ?").arg(s.ajustes), {s.clave}),
                   qPrintable(e.ultimoError()));
      }
      for (QString p : s.previo)
        QVERIFY2(e.hace(p.replace(QStringLiteral(":E"), QString::number(s.clave))), qPrintable(e.ultimoError()));
    }
    // The punches in time order across employees, as a day's readings bring them.
    struct Paso {
      QDateTime instante;
      int clave;
      QChar tipo;
      QString sentencia;
    };
    QList<Paso> pasos;
    for (const Escenario& s : escenarios())
      for (const QString& c : s.checadas)
        pasos.append({QDateTime::fromString(c.mid(2).section(QLatin1Char('|'), 0, 0), Qt::ISODate), s.clave, c.at(0),
                      c.section(QLatin1Char('|'), 1)});
    std::stable_sort(pasos.begin(), pasos.end(), [](const Paso& a, const Paso& b) { return a.instante < b.instante; });
    for (const Paso& p : pasos) {
      QVERIFY(p.instante.isValid());
      if (p.tipo == QLatin1Char('T')) {
        QCOMPARE(e.FixtureEmpresa::checa(p.clave, p.instante), QString());
      } else if (p.tipo == QLatin1Char('M')) {
        QCOMPARE(e.registra(p.clave, p.instante).error, QString());
      } else {
        QVERIFY2(e.hace(p.sentencia), qPrintable(e.ultimoError()));
      }
    }

    const QStringList obtenido = volcado(e);
    const QString ruta = QStringLiteral(TORNIX_DATOS_PRUEBA "/equivalencia.txt");
    if (qEnvironmentVariableIntValue("TORNIX_ESCRIBE_EQUIVALENCIA") == 1) {
      QFile f(QStringLiteral(TORNIX_DATOS_PRUEBA "/equivalencia.txt"));
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(obtenido.join(QLatin1Char('\n')).toUtf8() + '\n');
      QSKIP("equivalencia.txt escrito de nuevo");
    }
    QFile f(ruta);
    QVERIFY2(f.open(QIODevice::ReadOnly), "Falta equivalencia.txt");
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMin(esperado.size(), obtenido.size()); ++i)
      QVERIFY2(esperado[i] == obtenido[i],
               qPrintable(
                   QStringLiteral("renglón %1\nesperado: %2\nobtenido: %3").arg(i + 1).arg(esperado[i], obtenido[i])));
    QCOMPARE(obtenido.size(), esperado.size());
  }
};

QTEST_GUILESS_MAIN(TstMotorEquivalencia)
#include "tst_motor_equivalencia.moc"
