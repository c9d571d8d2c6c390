// Reprocessing runs: the employee list with its filters and scope, the checks,
// audit row and question of a run, the engine calls per option with progress
// and cancel, and the incidence repair.
#include "attendance/context/Avisos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/processing/Reprocesos.h"
#include "attendance/processing/tests/SondaTransaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::SondaTransaccion;
using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2025, 3, 3);

struct Empresa {
  FixtureEmpresa f;
  Contexto ctx;
  QStringList avisos;
  bool respuesta = true;
  bool ok = false;
  Empresa() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
    ok = f.ok() && f.agregaEmpleado(1, kLunes) && f.agregaEmpleado(2, kLunes) &&
         f.ejecuta("Update Empleados Set Nombre='Ángel', ClaveDepartamento=2 Where ClaveEmpleado=2").isEmpty() &&
         ctx.Conecta(f.base().parametros());
    RegistroManual rm(ctx);
    ok = ok && rm.InitDia(1) && rm.InitDia(2);
    ctx.gUserName = QStringLiteral("sysdba");
    ctx.gBitacora = 1;
  }
  ~Empresa() { avisos::EstableceReceptor({}); }
  QVector<int> lista(const FiltroEmpleados& filtro) {
    const Consulta c = ConsultaEmpleadosReproceso(filtro, ctx);
    QSqlQuery q(ctx.db());
    q.prepare(c.sql);
    for (int i = 0; i < c.valores.size(); ++i) q.bindValue(i, c.valores[i]);
    if (!q.exec()) qWarning() << q.lastError().text();
    QVector<int> v;
    while (q.next()) v << q.value(0).toInt();
    return v;
  }
  QString bitacora() { return f.valor("Select List(Referencia, '|') From Bitacora").toString(); }
};

}  // namespace

class TstReprocesos : public QObject {
  Q_OBJECT

 private slots:
  void listaDeEmpleados() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QCOMPARE(e.lista({}), (QVector<int>{1, 2}));
    FiltroEmpleados porNombre;
    porNombre.nombre = QStringLiteral("ángel");  // folded in SQL, accents included
    QCOMPARE(e.lista(porNombre), QVector<int>{2});
    FiltroEmpleados rango;
    rango.claveIni = rango.claveFin = 2;
    QCOMPARE(e.lista(rango), QVector<int>{2});
    rango.claveIni = 3;  // an inverted range filters nothing
    QCOMPARE(e.lista(rango), (QVector<int>{1, 2}));
    FiltroEmpleados orden;
    orden.ordenarPor = QStringLiteral("1 Desc");
    QCOMPARE(e.lista(orden), (QVector<int>{2, 1}));
    orden.ordenarPor = QStringLiteral("1; Delete From Empleados");  // not a sort list: ignored
    QCOMPARE(e.lista(orden), (QVector<int>{1, 2}));
    // A day row off its weekday moves employee 1 to the displaced list.
    QCOMPARE(
        e.f.ejecuta("Update Asistencia Set NumDia = 3 Where ClaveEmpleado = 1 and Cast(Entrada as Date) = ?", {kLunes}),
        QString());
    QCOMPARE(e.lista({}), QVector<int>{2});
    FiltroEmpleados desplazados;
    desplazados.desplazados = true;
    QCOMPARE(e.lista(desplazados), QVector<int>{1});
    e.ctx.gClaveDepartamento = 2;
    QCOMPARE(e.lista({}), QVector<int>{2});
    QCOMPARE(e.lista(desplazados), QVector<int>{});
  }

  void comprobaciones() {
    Empresa e;
    QVERIFY(e.ok);
    Reprocesos r(e.ctx);
    CorridaReproceso c;
    QVERIFY(!r.Ejecuta(c));
    c.empleados = {1};
    c.desde = kLunes.addDays(1);
    c.hasta = kLunes;
    QVERIFY(!r.Ejecuta(c));
    QCOMPARE(e.avisos, (QStringList{"Seleccione un Grupo de Empleados", "Verifique en el rango de fechas"}));
    QCOMPARE(e.bitacora(), QString());
  }

  void regeneraUnDia() {
    // Another user always regenerates, after the question; "No" stops after the audit row.
    Empresa e;
    QVERIFY(e.ok);
    e.ctx.gUserName = QStringLiteral("CAPTURA");
    Reprocesos r(e.ctx);
    QVERIFY(!r.opcionesCompletas());
    QCOMPARE(
        e.f.ejecuta("Update Asistencia Set Entrada = Entrada + 1 Where ClaveEmpleado=1 and Cast(Entrada as Date)=?",
                    {kLunes}),
        QString());
    CorridaReproceso c{Reproceso::TiempoExtra, kLunes, kLunes, 1, 1, {1}};
    e.respuesta = false;
    QVERIFY(!r.Ejecuta(c));
    QCOMPARE(e.bitacora(),
             QStringLiteral("Reproceso Checadas recalculando calendarios Periodo 03/03/2025 al 03/03/2025"));
    QVERIFY(e.avisos.last().endsWith(QStringLiteral("¿Desea continuar?")));
    QCOMPARE(e.f.valor("Select Count(*) From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?", {kLunes})
                 .toInt(),
             0);
    e.respuesta = true;
    QVERIFY(e.f.registra(1, QDateTime(kLunes, QTime(8, 5))).error.isEmpty());
    QVERIFY(r.Ejecuta(c));
    QCOMPARE(e.avisos.last(), QStringLiteral("Fin"));
    // Monday is back with the replayed punch; Tuesday, which got Monday's row
    // by the update above, lies outside the period and keeps both.
    const QSqlRecord d = e.f.dia(1, kLunes);
    QCOMPARE(d.value("Entrada").toDateTime(), QDateTime(kLunes, QTime(8, 0)));
    QCOMPARE(d.value("StatusEntrada").toString().trimmed(), QStringLiteral("S"));
    QCOMPARE(e.f.valor("Select Count(*) From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?",
                       {kLunes.addDays(1)})
                 .toInt(),
             2);
  }

  void tiempoExtraConAvanceYCancelacion() {
    Empresa e;
    QVERIFY(e.ok);
    Reprocesos r(e.ctx);
    QVERIFY(r.opcionesCompletas());
    // Both registered on Monday, worked time not computed yet.
    QCOMPARE(e.f.ejecuta("Update Asistencia Set StatusEntrada='S', StatusSalida='S', RegistroEntrada=?, "
                         "RegistroSalida=?, MinutosTrabajados=0 Where Cast(Entrada as Date)=?",
                         {QDateTime(kLunes, QTime(7, 55)), QDateTime(kLunes, QTime(18, 0)), kLunes}),
             QString());
    QVector<int> avances;
    CorridaReproceso c{Reproceso::TiempoExtra, kLunes, kLunes, 1, 1, {1, 2}};
    QVERIFY(!r.Ejecuta(c, [&](int hechos, int) {
      avances << hechos;
      return false;  // cancel after the first employee
    }));
    QCOMPARE(avances, QVector<int>{1});
    QVERIFY(e.f.dia(1, kLunes).value("MinutosTrabajados").toInt() > 0);
    QCOMPARE(e.f.dia(2, kLunes).value("MinutosTrabajados").toInt(), 0);
    QCOMPARE(e.bitacora(), QStringLiteral("Reproceso Tiempo Extra Periodo 03/03/2025 al 03/03/2025"));
  }

  void incidencias() {
    // Duplicates reduced to one, two first incidences of a day: the later becomes
    // the second; a day row that lost its incidence gets it back, whatever the period.
    Empresa e;
    QVERIFY(e.ok);
    for (int k : {5, 6})
      QCOMPARE(
          e.f.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia) Values (?, 'X')", {k}),
          QString());
    const QDateTime t1(kLunes, QTime(9, 0)), t2(kLunes, QTime(10, 0));
    const QString ins = QStringLiteral(
        "Insert Into Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Num, FechaAplico, LoginAplico) "
        "Values (?, 1, ?, 1, ?, 'A')");
    QCOMPARE(e.f.ejecuta(ins, {5, kLunes, t1}), QString());
    QCOMPARE(e.f.ejecuta(ins, {5, kLunes, t1}), QString());
    QCOMPARE(e.f.ejecuta(ins, {6, kLunes, t2}), QString());
    Reprocesos r(e.ctx);
    QVERIFY(r.Ejecuta({Reproceso::Incidencias, kLunes.addDays(20), kLunes.addDays(20), 1, 1, {1}}));
    QCOMPARE(e.f.valor("Select List(ClaveIncidencia || ':' || Num, ',') From (Select * From Incidencias Order By "
                       "ClaveIncidencia)")
                 .toString(),
             QStringLiteral("5:1,6:2"));
    const QSqlRecord d = e.f.dia(1, kLunes);
    QCOMPARE(d.value("ClaveIncidencia").toInt(), 5);
    QCOMPARE(d.value("ClaveIncidencia_2").toInt(), 6);
  }

  // A duplicate the database refuses to merge (a trigger here): the error is
  // shown once the adjustment's transaction is over, and the rows stay.
  void incidenciasDuplicadasRechazadas() {
    Empresa e;
    QVERIFY(e.ok);
    QCOMPARE(e.f.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia) Values (5, 'X')"),
             QString());
    const QString ins = QStringLiteral(
        "Insert Into Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Num, FechaAplico, LoginAplico) "
        "Values (5, 1, ?, 1, ?, 'B')");
    for (int i = 0; i < 2; ++i) QCOMPARE(e.f.ejecuta(ins, {kLunes, QDateTime(kLunes, QTime(9, 0))}), QString());
    QCOMPARE(e.f.ejecuta("Create Exception E_PRUEBA 'rechazada'"), QString());
    QCOMPARE(e.f.ejecuta("Create Trigger T_PRUEBA For Incidencias Before Insert As Begin If (New.LoginAplico = 'B') "
                         "Then Exception E_PRUEBA; End"),
             QString());
    SondaTransaccion sonda(e.ctx.db());
    Reprocesos(e.ctx).Ejecuta({Reproceso::Incidencias, kLunes, kLunes, 1, 1, {1}});
    QVERIFY(std::any_of(sonda.avisos.begin(), sonda.avisos.end(),
                        [](const QString& t) { return t.contains(QLatin1String("E_PRUEBA")); }));
    QCOMPARE(sonda.conTransaccion, QStringList());
    QCOMPARE(e.f.valor("Select Count(*) From Incidencias").toInt(), 2);
  }
};

QTEST_GUILESS_MAIN(TstReprocesos)
#include "tst_reprocesos.moc"
