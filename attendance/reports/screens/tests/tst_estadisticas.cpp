// The statistics' grid and series per measure and period kind over a fixture
// with half-month edges (the 15th and the 16th), ISO weeks at the year's ends,
// paid incidences, lateness at the tolerance, and minute sums of 59, 61, 1500
// and a negative one; the time card's employee scope with its own lateness sum
// and weekly late-arrival incidences.
#include "FixtureInformes.h"
#include "attendance/reports/screens/MedidasEstadisticas.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::DiaPrueba;
using tornix::db25::test::FixtureInformes;

namespace {

QDateTime En(int a, int m, int d, int h = 8) { return QDateTime(QDate(a, m, d), QTime(h, 0)); }

// An absence: a labour day without an entry.
DiaPrueba Falta(int empleado, const QDateTime& dia, int incidencia = 0) {
  return {.empleado = empleado, .entrada = dia, .incidencia = incidencia};
}

// An attended day with its minutes.
DiaPrueba Asistido(int empleado, const QDateTime& dia, int trabajados, int comida = 0, int retardo = 0, int extra = 0) {
  return {.empleado = empleado,
          .entrada = dia,
          .registroEntrada = dia,
          .registroSalida = dia.addSecs(9 * 3600),
          .minutosTrabajados = trabajados,
          .retardo = retardo,
          .extraAutorizado = extra,
          .minutosDeComida = comida};
}

}  // namespace

class TstEstadisticas : public QObject {
  Q_OBJECT
  std::unique_ptr<FixtureInformes> fx;

  TablaEstadistica corre(Medida m, Periodo p, int anio, bool quitar = false,
                         AlcanceEstadistica a = AlcanceEstadistica::General, int clave = 0) {
    const auto r = CalculaEstadistica(fx->db(), {m, p, a, clave, anio, quitar});
    if (!r) qWarning() << r.error();
    return r ? *r : TablaEstadistica{};
  }

 private slots:
  void initTestCase() {
    fx = std::make_unique<FixtureInformes>();
    QVERIFY2(fx->ok(), qPrintable(fx->error()));
    QVERIFY(fx->empleado(1, "Ana", "Uno", 1).isEmpty());
    QVERIFY(fx->empleado(5, "Beto", "Cinco", 3).isEmpty());
    QVERIFY(fx->empleado(9, "Ciro", "Nueve", 1).isEmpty());
    QVERIFY(fx->incidencia(30, "Permiso con goce", "PCG", 1, 0, 1).isEmpty());
    const QDate hoy = QDate::currentDate();
    QVector<DiaPrueba> dias = {
        Falta(1, En(2024, 1, 15)),
        Falta(1, En(2024, 1, 16), 30),
        Falta(5, En(2024, 1, 16)),
        Falta(1, En(2024, 12, 30)),  // ISO week 1 of the next year
        Falta(1, En(2021, 1, 1)),    // ISO week 53 of the previous year
        Asistido(1, En(2024, 2, 5), 540, 0, 11),
        Asistido(1, En(2024, 2, 6), 540, 0, 10),
        Asistido(1, En(2024, 3, 4), 1500, 0, 0, 125),
        Asistido(1, En(2024, 4, 1), 61),
        Asistido(1, En(2024, 5, 6), 59),
        Asistido(1, En(2024, 6, 3), 30, 91),
        Falta(9, QDateTime(hoy, QTime(8, 0))),
        Falta(9, QDateTime(hoy.addDays(-1), QTime(8, 0))),
    };
    for (const auto& d : dias) {
      const QString e = fx->dia(d);
      QVERIFY2(e.isEmpty(), qPrintable(e));
    }
    for (const QDate& d : {QDate(2024, 1, 16), QDate(2024, 1, 20), QDate(2024, 1, 21)})
      QVERIFY(fx->ejecuta("INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia) VALUES (30, 1, ?)",
                          {d})
                  .isEmpty());
    // Employee 7, alone in 2023: one early and one late complete day in
    // February (and an incomplete later one), late-arrival incidences in March.
    QVERIFY(fx->empleado(7, "Dora", "Siete", 2).isEmpty());
    QVERIFY(fx->incidencia(31, "Retardo justificado", "RJ", 0, 0, 0, 1).isEmpty());
    QVERIFY(fx->incidencia(32, "Retardo sancionado", "RS", 0, 1, 0, 1).isEmpty());
    QVERIFY(fx->incidencia(33, "Retardo con goce", "RG", 1, 0, 0, 1).isEmpty());
    DiaPrueba incompleto = Asistido(7, En(2023, 2, 8), 0, 0, 30);
    incompleto.registroSalida = {};
    for (const auto& d :
         {Asistido(7, En(2023, 2, 6), 540, 0, 10), Asistido(7, En(2023, 2, 7), 540, 0, -15), incompleto}) {
      const QString e = fx->dia(d);
      QVERIFY2(e.isEmpty(), qPrintable(e));
    }
    for (const auto& [clave, dia] :
         {std::pair{31, QDate(2023, 3, 6)}, {32, QDate(2023, 3, 7)}, {33, QDate(2023, 3, 8)}})
      QVERIFY(fx->ejecuta("INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia) VALUES (?, 7, ?)",
                          {clave, dia})
                  .isEmpty());
  }

  void periodos() {
    const TablaEstadistica m = InitPeriodos(Periodo::Mensual), q = InitPeriodos(Periodo::Quincenal),
                           s = InitPeriodos(Periodo::Semanal);
    QCOMPARE((QVector<int>{int(m.filas.size()), int(q.filas.size()), int(s.filas.size())}), (QVector<int>{13, 25, 55}));
    QCOMPARE((QStringList{m.encabezado, q.encabezado, s.encabezado}), (QStringList{"Mes", "Quincena", "Semana"}));
    QCOMPARE((QStringList{m.filas[0].etiqueta, m.filas[11].etiqueta, m.filas[12].etiqueta}),
             (QStringList{"Ene", "Dic", "Total"}));
    QCOMPARE((QStringList{q.filas[0].etiqueta, q.filas[1].etiqueta, q.filas[2].etiqueta, q.filas[23].etiqueta}),
             (QStringList{"1a de Ene", "2a de Ene", "1a de Feb", "2a de Dic"}));
    QCOMPARE((QStringList{s.filas[0].etiqueta, s.filas[53].etiqueta, s.filas[54].etiqueta}),
             (QStringList{"1", "54", "Total"}));
    QCOMPARE(ValidaAlcance(AlcanceEstadistica::Puesto, 0).value_or(""), QStringLiteral("Seleccione un puesto"));
    QCOMPARE(ValidaAlcance(AlcanceEstadistica::Departamento, 0).value_or(""),
             QStringLiteral("Seleccione un departamento"));
    QCOMPARE(ValidaAlcance(AlcanceEstadistica::Sucursal, 0).value_or(""), QStringLiteral("Seleccione una Sucursal"));
    QVERIFY(!ValidaAlcance(AlcanceEstadistica::General, 0));
    QVERIFY(!ValidaAlcance(AlcanceEstadistica::Puesto, 4));
  }

  void faltas() {
    const TablaEstadistica t = corre(Medida::Faltas, Periodo::Mensual, 2024);
    QCOMPARE(t.filas[0].valor.toInt(), 3);
    QCOMPARE(t.filas[0].incidencias.toInt(), 3);
    QCOMPARE(t.filas[11].valor.toInt(), 1);
    QVERIFY(!t.filas[11].incidencias.isValid());
    QCOMPARE(t.filas[12].valor.toInt(), 4);
    QCOMPARE(t.filas[12].fraccion, 4.0);
    QCOMPARE(t.filas[12].incidencias.toInt(), 3);
    QCOMPARE(t.serie.size(), 12);
    QCOMPARE(t.serie[0], 3.0);
    QCOMPARE(t.titulo, QStringLiteral("Faltas \n (Mensual) "));
    // Without paid incidences the bar goes below zero; the grid keeps the count.
    const TablaEstadistica q = corre(Medida::Faltas, Periodo::Quincenal, 2024, true);
    QCOMPARE((QVector<int>{q.filas[0].valor.toInt(), q.filas[1].valor.toInt(), q.filas[1].incidencias.toInt()}),
             (QVector<int>{1, 2, 3}));
    QCOMPARE((QVector<double>{q.serie[0], q.serie[1], q.serie[23]}), (QVector<double>{1, -1, 1}));
  }

  void semanas() {
    const TablaEstadistica t = corre(Medida::Faltas, Periodo::Semanal, 2024);
    QCOMPARE(t.serie.size(), 54);
    QCOMPARE(t.filas[0].valor.toInt(), 1);  // 30 December: week 1
    QCOMPARE(t.filas[2].valor.toInt(), 3);  // 15 and 16 January: week 3
    QCOMPARE(t.filas[2].incidencias.toInt(), 1);
    QCOMPARE(t.filas[53].valor.toInt(), 0);
    QCOMPARE(t.filas[54].valor.toInt(), 4);
    const TablaEstadistica anterior = corre(Medida::Faltas, Periodo::Semanal, 2021);
    QCOMPARE(anterior.filas[52].valor.toInt(), 1);  // 1 January 2021: week 53
    QCOMPARE(anterior.filas[54].valor.toInt(), 1);
  }

  void alcanceYAnios() {
    const TablaEstadistica d =
        corre(Medida::Faltas, Periodo::Mensual, 2024, false, AlcanceEstadistica::Departamento, 3);
    QCOMPARE(d.filas[0].valor.toInt(), 1);
    QCOMPARE(d.filas[12].valor.toInt(), 1);
    QCOMPARE(d.filas[12].incidencias.toInt(), 0);
    const TablaEstadistica vacio = corre(Medida::HorasDelabor, Periodo::Mensual, 2019);
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(vacio.filas[i].valor.toInt(), 0);
      QCOMPARE(vacio.serie[i], 0.0);
    }
    QCOMPARE(vacio.filas[12].valor.toString(), QStringLiteral("0:00"));
    // Today is never counted; the current year runs up to yesterday.
    const QDate hoy = QDate::currentDate();
    if (hoy.dayOfYear() > 1) {
      const TablaEstadistica actual =
          corre(Medida::Faltas, Periodo::Mensual, hoy.year(), false, AlcanceEstadistica::General);
      QCOMPARE(actual.filas[12].valor.toInt(), 1);
    }
    QCOMPARE(corre(Medida::Faltas, Periodo::Mensual, hoy.year() + 1).filas[12].valor.toInt(), 0);
  }

  void retardos() {
    const TablaEstadistica t = corre(Medida::NumeroDeRetardos, Periodo::Mensual, 2024);
    QCOMPARE(t.filas[1].valor.toInt(), 1);  // 11 minutes late; 10 is within the tolerance
    QCOMPARE(t.filas[12].valor.toInt(), 1);
    QCOMPARE(t.titulo, QStringLiteral("Número de retardos \n (Mensual) "));
  }

  void tiempos() {
    for (const bool quitar : {false, true}) {
      const TablaEstadistica t = corre(Medida::HorasDelabor, Periodo::Mensual, 2024, quitar);
      QCOMPARE((QStringList{t.filas[2].valor.toString(), t.filas[3].valor.toString(), t.filas[4].valor.toString(),
                            t.filas[5].valor.toString(), t.filas[12].valor.toString()}),
               (QStringList{"25:00", "1:01", "0:59", "-1:01", "43:59"}));
      QCOMPARE(t.filas[2].fraccion, 25.0);
      QVERIFY(!t.filas[2].incidencias.isValid());
      QCOMPARE(t.serie[2], 25.0);
      QVERIFY(qAbs(t.serie[5] + 61.0 / 60) < 1e-9);
    }
    const TablaEstadistica q = corre(Medida::HorasDelabor, Periodo::Quincenal, 2024);
    QCOMPARE(q.serie[4], 25.0);  // 4 March: first half of March, in decimal hours
    const TablaEstadistica extra = corre(Medida::TiempoExtra, Periodo::Semanal, 2024);
    QCOMPARE(extra.filas[9].valor.toString(), QStringLiteral("2:05"));  // 4 March: week 10
    const TablaEstadistica tarde = corre(Medida::TiempoAcumuladoEnRetados, Periodo::Mensual, 2024);
    QCOMPARE(tarde.filas[1].valor.toString(), QStringLiteral("0:21"));
    QCOMPARE(tarde.titulo, QStringLiteral("Tiempo acumulado en retados \n (Mensual) "));
  }

  // The time card's history: one employee, lateness summed as stored.
  void empleado() {
    const auto e = AlcanceEstadistica::Empleado;
    QCOMPARE(ValidaAlcance(e, 0).value_or(""), QStringLiteral("Seleccione un empleado"));
    const TablaEstadistica tarde = corre(Medida::TiempoAcumuladoEnRetados, Periodo::Mensual, 2023, false, e, 7);
    QCOMPARE(tarde.filas[1].valor.toString(), QStringLiteral("-0:05"));
    QVERIFY(qAbs(tarde.serie[1] + 5.0 / 60) < 1e-9);
    QCOMPARE(corre(Medida::TiempoAcumuladoEnRetados, Periodo::Mensual, 2023).filas[1].valor.toString(),
             QStringLiteral("0:10"));
    // Only the employee's rows: employee 1's January absences and paid incidences.
    const TablaEstadistica faltas = corre(Medida::Faltas, Periodo::Mensual, 2024, false, e, 1);
    QCOMPARE((QVector<int>{faltas.filas[0].valor.toInt(), faltas.filas[0].incidencias.toInt(),
                           faltas.filas[12].valor.toInt()}),
             (QVector<int>{2, 3, 3}));
    QCOMPARE(corre(Medida::Faltas, Periodo::Mensual, 2024, false, e, 7).filas[12].valor.toInt(), 0);
  }

  // Weekly late arrivals on the card count every applied late-arrival
  // incidence without sanction by its week, paid or not; monthly only the paid.
  void retardosEmpleado() {
    const auto e = AlcanceEstadistica::Empleado;
    const TablaEstadistica semanal = corre(Medida::NumeroDeRetardos, Periodo::Semanal, 2023, false, e, 7);
    QCOMPARE(semanal.filas[9].incidencias.toInt(), 2);  // 6 and 8 March: week 10
    QCOMPARE(semanal.filas[54].incidencias.toInt(), 2);
    QCOMPARE(corre(Medida::NumeroDeRetardos, Periodo::Mensual, 2023, false, e, 7).filas[2].incidencias.toInt(), 1);
    // The general screen counts the day rows of absences instead: none here.
    QVERIFY(!corre(Medida::NumeroDeRetardos, Periodo::Semanal, 2023).filas[9].incidencias.isValid());
  }
};

QTEST_GUILESS_MAIN(TstEstadisticas)
#include "tst_estadisticas.moc"
