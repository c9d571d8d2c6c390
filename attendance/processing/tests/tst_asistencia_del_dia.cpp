// Today's board: the four groups and their lists on a fixture of day rows,
// relative to the moment given, with the user's scope and the sort list.
#include "attendance/context/tests/BaseContexto.h"
#include "attendance/processing/AsistenciaDelDia.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::BaseContexto;

namespace {

// Fixed date for the fixture and the moments passed in, so the expected groups don't depend on the
// day the test runs.
const QDate kHoy(2025, 3, 3);

// Each instance fills its own base in the constructor. A test must check listo first, because a
// failed insert leaves the rows incomplete.
struct Tablero : BaseContexto {
  bool listo = false;
  Tablero() {
    listo = ok;
    // key, name, status, department, limit; day type, entry registered, date
    const QList<QVariantList> filas = {
        {1, "Zoe", 0, 1, 60, 1, "S", kHoy},     {2, "Ana", 0, 1, 60, 1, "N", kHoy},
        {3, "Luis", 0, 2, 120, 1, "N", kHoy},   {4, "Baja", 1, 1, 0, 1, "N", kHoy},
        {5, "Descansa", 0, 1, 0, 2, "N", kHoy}, {6, "Ayer", 0, 1, 0, 1, "N", kHoy.addDays(-1)},
    };
    // The && chain stops at the first failure: ejecuta returns the error text, empty on success,
    // and later inserts are skipped.
    for (const QVariantList& f : filas) {
      listo = listo && ejecuta(
                           "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                           "Status, ClaveDepartamento, LimiteParaChecar) Values (?, ?, 'P', 'M', ?, ?, ?)",
                           {f[0], f[1], f[2], f[3], f[4]})
                           .isEmpty();
      // The employee key doubles as NumAsistencia, giving one row per employee. Every entry is at
      // 08:00, so a limit of 60 runs out at 09:00 and one of 120 at 10:00.
      listo = listo && ejecuta(
                           "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, StatusEntrada, Entrada) "
                           "Values (?, ?, ?, ?, ?)",
                           {f[0], f[0], f[5], f[6], QDateTime(f[7].toDate(), QTime(8, 0))})
                           .isEmpty();
    }
  }
  // Returns the first column of the group's query, in the order the server gives it, so the
  // comparisons check sorting too.
  QVector<int> lista(GrupoDelDia g, const QDateTime& ahora, const QString& orden = QStringLiteral("1")) {
    const Consulta c = ConsultaGrupoDelDia(g, ahora, ctx, orden);
    QSqlQuery q(ctx.db());
    q.prepare(c.sql);
    for (int i = 0; i < c.valores.size(); ++i) q.bindValue(i, c.valores[i]);
    QVector<int> v;
    // No employee has key -1, so a failed query can't pass for an expected empty list.
    if (!q.exec()) return {-1};
    while (q.next()) v << q.value(0).toInt();
    return v;
  }
};

}  // namespace

class TstAsistenciaDelDia : public QObject {
  Q_OBJECT

 private slots:
  void grupos() {
    Tablero t;
    QVERIFY(t.listo);
    const QDateTime tarde(kHoy, QTime(9, 30));
    // Employees 4 (status 1), 5 (day type 2) and 6 (yesterday's row) drop out, leaving 1, 2 and 3
    // scheduled. At 09:30 only employee 2 is past the limit; 3 has until 10:00.
    QCOMPARE(*ConteosDelDia(tarde, t.ctx), (std::array<int, 4>{3, 1, 2, 1}));
    QCOMPARE(t.lista(GrupoDelDia::YaLlegaron, tarde), QVector<int>{1});
    QCOMPARE(t.lista(GrupoDelDia::NoHanLlegado, tarde), (QVector<int>{2, 3}));
    QCOMPARE(t.lista(GrupoDelDia::YaNoLlegaron, tarde), QVector<int>{2});
    // At 08:30 nobody is past the limit; a minute after 09:00 employee 2 is.
    QCOMPARE(*ConteosDelDia(QDateTime(kHoy, QTime(8, 30)), t.ctx), (std::array<int, 4>{3, 1, 2, 0}));
    QCOMPARE(t.lista(GrupoDelDia::YaNoLlegaron, QDateTime(kHoy, QTime(9, 1))), QVector<int>{2});
    // Another day has nothing scheduled.
    QCOMPARE(*ConteosDelDia(QDateTime(kHoy.addDays(1), QTime(12, 0)), t.ctx), (std::array<int, 4>{0, 0, 0, 0}));
    QCOMPARE(t.lista(GrupoDelDia::YaLlegaron, QDateTime(kHoy.addDays(1), QTime(12, 0))), QVector<int>{});
  }

  void ordenYAlcance() {
    Tablero t;
    QVERIFY(t.listo);
    const QDateTime tarde(kHoy, QTime(9, 30));
    // Column 2 sorts by name: Ana, Luis, Zoe.
    QCOMPARE(t.lista(GrupoDelDia::PorAsistir, tarde, QStringLiteral("2")), (QVector<int>{2, 3, 1}));
    QCOMPARE(t.lista(GrupoDelDia::PorAsistir, tarde, QStringLiteral("1 Desc")), (QVector<int>{3, 2, 1}));
    QCOMPARE(OrdenValido(QString()), QStringLiteral("1"));
    // One malformed item rejects the whole list, which falls back to "1".
    QCOMPARE(OrdenValido(QStringLiteral("2 Desc Desc")), QStringLiteral("1"));
    QCOMPARE(OrdenValido(QStringLiteral("3, 1 Desc")), QStringLiteral("3, 1 Desc"));
    // From here on only department 2 is in scope, which leaves Luis, still within his limit.
    t.ctx.gClaveDepartamento = 2;
    QCOMPARE(*ConteosDelDia(tarde, t.ctx), (std::array<int, 4>{1, 0, 1, 0}));
    QCOMPARE(t.lista(GrupoDelDia::NoHanLlegado, tarde), QVector<int>{3});
  }
};

QTEST_GUILESS_MAIN(TstAsistenciaDelDia)
#include "tst_asistencia_del_dia.moc"
