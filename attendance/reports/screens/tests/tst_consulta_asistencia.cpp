// The general attendance report's search: its clauses and parameters, and its
// rows over a fixture with a first-day holiday at midnight, lateness at the
// tolerance's edge, a negative and a 100-hour minute count.
#include "FixtureInformes.h"
#include "attendance/reports/screens/ConsultaAsistencia.h"
#include "attendance/reports/screens/TextoHoras.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::DiaPrueba;
using tornix::db25::test::FixtureInformes;

namespace {

// A moment of March 2025, the month of all the rows here.
QDateTime En(int dia, int h, int m = 0) { return QDateTime(QDate(2025, 3, dia), QTime(h, m)); }

// A filter for whole days of March 2025, both ends included; the other fields keep their defaults.
FiltroAsistencia Marzo(int desde = 3, int hasta = 5) {
  FiltroAsistencia f;
  f.fechaIni = QDate(2025, 3, desde);
  f.fechaFin = QDate(2025, 3, hasta);
  return f;
}

// "clave dd" of every row, in order.
QStringList Claves(const QVector<FilaAsistencia>& filas) {
  QStringList r;
  for (const auto& f : filas)
    r << QStringLiteral("%1 %2").arg(f.entero(Col::ClaveEmpleado)).arg(f.fecha(Col::Entrada).date().day());
  return r;
}

}  // namespace

// Lets QTest columns and QFETCH carry these types. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FiltroAsistencia)
Q_DECLARE_METATYPE(AlcanceUsuario)

class TstConsultaAsistencia : public QObject {
  Q_OBJECT
  std::unique_ptr<FixtureInformes> fx;

  // The result points into `filas`, so it holds only while that vector lives unchanged; null when
  // no row matches. The day of the month is enough as a key because all the rows are of one month.
  const FilaAsistencia* busca(const QVector<FilaAsistencia>& filas, int clave, int dia) {
    for (const auto& f : filas)
      if (f.entero(Col::ClaveEmpleado) == clave && f.fecha(Col::Entrada).date().day() == dia) return &f;
    return nullptr;
  }

 private slots:
  // Runs once before the tests, which share these rows and only read them. If it fails, Qt Test
  // runs none of them.
  void initTestCase() {
    fx = std::make_unique<FixtureInformes>();
    QVERIFY2(fx->ok(), qPrintable(fx->error()));
    // All six inserts run while the list is being built, before the first result is checked.
    // Employee 7 has status 2, which keeps him out of searches that do not ask for it.
    for (const QString& e : {fx->departamento(1, "Ventas"), fx->departamento(3, "Almacen"),
                             fx->empleado(1, "Gabriel", "Arce", 1), fx->empleado(5, "gaston", "Lira", 3),
                             fx->empleado(9, "Maria", "Soto", 1), fx->empleado(7, "Ramon", "Baja", 1, 2)})
      QVERIFY2(e.isEmpty(), qPrintable(e));
    // Two rows sit just outside 3 to 5 March: midnight of the 6th and the last millisecond of the
    // 2nd. Employee 9's 5th is inserted before the 4th, so insertion order alone cannot pass for
    // the expected order.
    const QVector<DiaPrueba> dias = {
        // A holiday on the first day, scheduled at midnight, late without a punch.
        {.empleado = 1, .entrada = En(3, 0), .tipoDia = 4, .retardo = 15},
        {.empleado = 1,
         .entrada = En(4, 8),
         .registroEntrada = En(4, 8, 10),
         .registroSalida = En(4, 17),
         .minutosTrabajados = 125,
         .retardo = 10,
         .tolerancia = 10},
        {.empleado = 5,
         .entrada = En(4, 8),
         .registroEntrada = En(4, 8, 11),
         .registroSalida = En(4, 17),
         .minutosTrabajados = 480,
         .retardo = 11,
         .tolerancia = 10},
        {.empleado = 9,
         .entrada = En(5, 8),
         .registroEntrada = En(5, 8),
         .registroSalida = En(5, 17),
         .minutosTrabajados = -5},
        {.empleado = 9,
         .entrada = En(4, 8),
         .registroEntrada = En(4, 8),
         .registroSalida = En(4, 17),
         .minutosTrabajados = 6000},
        {.empleado = 1, .entrada = En(6, 0), .tipoDia = 2},  // midnight after the last day
        {.empleado = 7, .entrada = En(4, 8)},
        {.empleado = 5, .entrada = QDateTime(QDate(2025, 3, 2), QTime(23, 59, 59, 999)), .tipoDia = 2},
    };
    for (const auto& d : dias) {
      const QString e = fx->dia(d);
      QVERIFY2(e.isEmpty(), qPrintable(e));
    }
  }

  // The key range applies only when its start is above 0 and its end is not below the start. 5 to
  // 5 is a valid range of one employee.
  void claves_data() {
    QTest::addColumn<int>("ini");
    QTest::addColumn<int>("fin");
    QTest::addColumn<bool>("usa");
    QTest::newRow("0 0") << 0 << 0 << false;
    QTest::newRow("5 0") << 5 << 0 << false;
    QTest::newRow("0 5") << 0 << 5 << false;
    QTest::newRow("9 5") << 9 << 5 << false;
    QTest::newRow("5 9") << 5 << 9 << true;
    QTest::newRow("5 5") << 5 << 5 << true;
  }
  void claves() {
    QFETCH(int, ini);
    QFETCH(int, fin);
    QFETCH(bool, usa);
    FiltroAsistencia f = Marzo();
    f.claveIni = ini;
    f.claveFin = fin;
    const auto s = ConsultaAsistencia::Construye(f, {});
    QVERIFY(s.ok());
    // The clause and its two parameters must appear or be absent together.
    QCOMPARE(s->sql.contains("ClaveEmpleado Between"), usa);
    QCOMPARE(s->tiene("ClaveEmpleadoINI"), usa);
    QCOMPARE(s->tiene("ClaveEmpleadoFIN"), usa);
  }

  // The order text may hold column positions, each with an optional Desc, or be blank. Names,
  // further statements and subqueries make Construye fail.
  void ordenSoloPosiciones() {
    FiltroAsistencia f = Marzo();
    for (const char* bien : {"1,4", "3 Desc, 1", "", "  "}) {
      f.ordenarPor = bien;
      QVERIFY2(ConsultaAsistencia::Construye(f, {}).ok(), bien);
    }
    for (const char* mal : {"1; delete from Asistencia", "Nombre", "1,(select 1 from rdb$database)"}) {
      f.ordenarPor = mal;
      QVERIFY2(!ConsultaAsistencia::Construye(f, {}).ok(), mal);
    }
  }

  void filas_data() {
    QTest::addColumn<FiltroAsistencia>("filtro");
    QTest::addColumn<AlcanceUsuario>("alcance");
    QTest::addColumn<QStringList>("esperadas");
    // Ordered by key and then by day, as the default filter returns them.
    const QStringList todas{"1 3", "1 4", "5 4", "9 4", "9 5"};
    QTest::newRow("festivo del primer dia a medianoche") << Marzo() << AlcanceUsuario{} << todas;
    // Drops only "1 3", the holiday, whose day type is 4.
    FiltroAsistencia f = Marzo();
    f.incluirDiasVarios = false;
    QTest::newRow("solo dias de labor") << f << AlcanceUsuario{} << QStringList{"1 4", "5 4", "9 4", "9 5"};
    // Matches Gabriel and gaston, employees 1 and 5.
    f = Marzo();
    f.nombre = "ga";
    QTest::newRow("nombre ga, cualquier caso") << f << AlcanceUsuario{} << QStringList{"1 3", "1 4", "5 4"};
    f = Marzo();
    f.claveIni = 5;
    f.claveFin = 9;
    QTest::newRow("claves 5 a 9") << f << AlcanceUsuario{} << QStringList{"5 4", "9 4", "9 5"};
    // A reversed range is ignored, so the rows are those of a search without keys.
    f.claveIni = 9;
    f.claveFin = 5;
    QTest::newRow("claves 9 a 5: todas") << f << AlcanceUsuario{} << todas;
    f = Marzo();
    f.status = 2;
    QTest::newRow("bajas") << f << AlcanceUsuario{} << QStringList{"7 4"};
    // Only employee 5 belongs to department 3.
    QTest::newRow("usuario del departamento 3") << Marzo() << AlcanceUsuario{3, 0} << QStringList{"5 4"};
    f = Marzo();
    f.ordenarPor = "1 Desc, 4 Desc";
    QTest::newRow("orden descendente") << f << AlcanceUsuario{} << QStringList{"9 5", "9 4", "5 4", "1 4", "1 3"};
    // The three entries of 4 March are all at 8:00 and tie on column 4, so column 1 settles their
    // order.
    f.ordenarPor = "4 Desc, 1";
    QTest::newRow("orden por fecha") << f << AlcanceUsuario{} << QStringList{"9 5", "1 4", "5 4", "9 4", "1 3"};
    f.ordenarPor = "";
    QTest::newRow("sin orden: cualquiera") << f << AlcanceUsuario{} << todas;
    // The entries of that day are at exactly 8:00: a limit of 8:00 takes them all, and one a
    // millisecond earlier takes none.
    f = Marzo(4, 4);
    f.horaIni = QTime(0, 0);
    f.horaFin = QTime(8, 0);
    QTest::newRow("hora final inclusiva") << f << AlcanceUsuario{} << QStringList{"1 4", "5 4", "9 4"};
    f.horaFin = QTime(7, 59, 59, 999);
    QTest::newRow("hora final antes de la entrada") << f << AlcanceUsuario{} << QStringList{};
  }
  void filas() {
    QFETCH(FiltroAsistencia, filtro);
    QFETCH(AlcanceUsuario, alcance);
    QFETCH(QStringList, esperadas);
    // Takes the list by value, so sorting leaves the caller's list as it was.
    const auto ordenadas = [](QStringList l) {
      l.sort();
      return l;
    };
    // In one statement, and in parts by employee key on connections of their
    // own: the same rows, in the same order, with the same values.
    const auto una = ConsultaAsistencia::Filas(fx->db(), filtro, alcance, 1);
    // The result of the single statement is the reference for the divided searches below.
    QVERIFY2(una.ok(), qPrintable(una.error()));
    // 8 is more than the four employees of the fixture, so there are more parts than keys to share
    // out.
    for (const int partes : {2, 3, 8}) {
      const auto r = ConsultaAsistencia::Filas(fx->db(), filtro, alcance, partes);
      QVERIFY2(r.ok(), qPrintable(r.error()));
      // Without an order the rows may come in any sequence: only the sets are compared, and the
      // cell comparison is skipped because equal indexes could hold different rows.
      if (filtro.ordenarPor.isEmpty()) {
        QCOMPARE(ordenadas(Claves(*r)), ordenadas(esperadas));
        continue;
      }
      QCOMPARE(Claves(*r), esperadas);
      for (qsizetype i = 0; i < r->size(); ++i)
        for (int c = 0; c < kColumnasAsistencia; ++c)
          QVERIFY2((*r)[i][Col(c)] == (*una)[i][Col(c)], qPrintable(NombreColumna(Col(c))));
    }
    QCOMPARE(filtro.ordenarPor.isEmpty() ? ordenadas(Claves(*una)) : Claves(*una),
             filtro.ordenarPor.isEmpty() ? ordenadas(esperadas) : esperadas);
  }

  // Only employee 5's worked minutes depend on the discount: 11 minutes late against a tolerance
  // of 10 takes off all 11, so 480 becomes 469, or 7 hours and 49 minutes.
  void columnasCalculadas() {
    for (const bool descontar : {true, false}) {
      FiltroAsistencia f = Marzo();
      f.descontarRetardos = descontar;
      const auto r = ConsultaAsistencia::Filas(fx->db(), f, {});
      QVERIFY2(r.ok(), qPrintable(r.error()));
      // These point into *r, which lasts until the end of this pass.
      const auto dentro = busca(*r, 1, 4), fuera = busca(*r, 5, 4), negativo = busca(*r, 9, 5), cien = busca(*r, 9, 4),
                 festivo = busca(*r, 1, 3);
      QVERIFY(dentro && fuera && negativo && cien && festivo);
      // Lateness at the tolerance is never discounted.
      QCOMPARE(dentro->texto(Col::HorasTrabajadas), QStringLiteral("2 :5"));
      // The raw cell keeps the trailing blank that texto() leaves out.
      QCOMPARE((*dentro)[Col::HorasTrabajadas].toString(), QStringLiteral("2 :5 "));
      QCOMPARE(dentro->entero(Col::MinutosTrabajados), 125);
      QCOMPARE((*fuera)[Col::HorasTrabajadas].toString(),
               descontar ? QStringLiteral("7 :49") : QStringLiteral("8 :0 "));
      QCOMPARE(fuera->entero(Col::MinutosTrabajados), descontar ? 469 : 480);
      // The stored -5 is shown as zero in the text and in the number alike.
      QCOMPARE((*negativo)[Col::HorasTrabajadas].toString(), QStringLiteral("00:00"));
      QCOMPARE(negativo->entero(Col::MinutosTrabajados), 0);
      QCOMPARE((*cien)[Col::HorasTrabajadas].toString(), QStringLiteral("100:0 "));
      QCOMPARE(cien->entero(Col::MinutosTrabajados), 6000);
      // Lateness of an entry that was not punched reads 0.
      QCOMPARE(festivo->entero(Col::RetardoEntrada), 0);
      // The lateness itself is reported in full whether or not it was discounted.
      QCOMPARE(fuera->entero(Col::RetardoEntrada), 11);
      QCOMPARE(fuera->texto(Col::StatusAsistencia), QStringLiteral("Asistencia con Retardo"));
      QCOMPARE(fuera->texto(Col::DescripcionDepartamento), QStringLiteral("Almacen"));
    }
    // A column's title can differ from its enumerator, as here, or repeat it, as in the next
    // check.
    QCOMPARE(NombreColumna(Col::NumRetardo), QStringLiteral("Núm. de Retardo"));
    QCOMPARE(NombreColumna(Col::FotoEmpleado), QStringLiteral("FotoEmpleado"));
  }

  // Zero and negative counts read differently: 0 gives "0 :0 " with padding, -1 the fixed "00:00".
  // 610 fills both parts and needs no padding.
  void textoHoras_data() {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0 << "0 :0 ";
    QTest::newRow("125") << 125 << "2 :5 ";
    QTest::newRow("610") << 610 << "10:10";
    QTest::newRow("100 horas") << 6000 << "100:0 ";
    QTest::newRow("negativo") << -1 << "00:00";
  }
  void textoHoras() {
    QFETCH(int, minutos);
    // Compares with the "texto" column of the current data row.
    QTEST(HorasCelda(minutos), "texto");
  }
};

// Runs with a QCoreApplication, so no display is needed. The class is declared in this source,
// which is why its moc output is included below.
QTEST_GUILESS_MAIN(TstConsultaAsistencia)
#include "tst_consulta_asistencia.moc"
