// Reprocessing runs: the employee list with its filters and scope, the checks,
// audit row and question of a run, the engine calls per option with progress
// and cancel, the incidence repair, and conflicts with another workstation
// tried again (on the private server); nothing of it shows a box.
#include "attendance/context/Avisos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/processing/Reprocesos.h"
#include "attendance/processing/tests/SondaTransaccion.h"
#include "testsupport/ServidorFirebird.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDeadlineTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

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
  explicit Empresa(const tornix::test::ServidorFirebird* servidor = nullptr) : f(servidor) {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
    ok = f.ok() && f.agregaEmpleado(1, kLunes) && f.agregaEmpleado(2, kLunes) &&
         f.ejecuta("Update Empleados Set Nombre='Ángel', ClaveDepartamento=2 Where ClaveEmpleado=2").isEmpty() &&
         ctx.Conecta(f.parametros());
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

  std::unique_ptr<tornix::test::ServidorFirebird> fb_;

 private slots:
  void cleanupTestCase() { fb_.reset(); }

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

  // The checks refuse before anything is written; they come back as the text
  // of the window's box.
  void comprobaciones() {
    Empresa e;
    QVERIFY(e.ok);
    Reprocesos r(e.ctx);
    CorridaReproceso c;
    QCOMPARE(r.Inicia(c).error(), QStringLiteral("Seleccione un Grupo de Empleados"));
    c.empleados = {1};
    c.desde = kLunes.addDays(1);
    c.hasta = kLunes;
    QCOMPARE(r.Ejecuta(c).error(), QStringLiteral("Verifique en el rango de fechas"));
    QCOMPARE(e.avisos, QStringList());
    QCOMPARE(e.bitacora(), QString());
  }

  // The summary of a run: one text naming the employees, a step's failures
  // together, conflicts apart with the engine's text as detail.
  void resumen() {
    ResumenReproceso r;
    r.total = 30;
    QCOMPARE(r.Mensaje(), QString());
    const QString choque = QStringLiteral("deadlock - update conflicts with concurrent update");
    r.fallas = {{5, QStringLiteral("Recálculo de checadas"), choque + QStringLiteral(" 17"), true},
                {9, QStringLiteral("Recálculo de checadas"), choque + QStringLiteral(" 18"), true},
                {9, QStringLiteral("Recálculo de retardos"), QStringLiteral("E_X"), false},
                {0, QStringLiteral("Ajuste de incidencias duplicadas"), QStringLiteral("E_Y"), false}};
    QCOMPARE(r.Mensaje(),
             QStringLiteral("No se pudo reprocesar a 2 de 30 empleados: 5, 9.\n"
                            "No se pudieron ajustar las incidencias de la tabla.\n\n"
                            "Recálculo de checadas, empleados 5, 9: otra estación de trabajo modificaba los mismos "
                            "registros (se intentó 5 veces):\n") +
                 choque +
                 QStringLiteral(" 17\n\nRecálculo de retardos, empleado 9:\nE_X\n\n"
                                "Ajuste de incidencias duplicadas:\nE_Y"));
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
    QVERIFY(r.Inicia(c));  // the window then asks, and "No" runs nothing
    QCOMPARE(e.bitacora(),
             QStringLiteral("Reproceso Checadas recalculando calendarios Periodo 03/03/2025 al 03/03/2025"));
    QVERIFY(r.Pregunta(c).endsWith(QStringLiteral("¿Desea continuar?")));
    QCOMPARE(e.f.valor("Select Count(*) From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?", {kLunes})
                 .toInt(),
             0);
    QVERIFY(e.f.registra(1, QDateTime(kLunes, QTime(8, 5))).error.isEmpty());
    const auto hecho = r.Ejecuta(c);
    QVERIFY(hecho);
    QCOMPARE(hecho->Mensaje(), QString());
    QCOMPARE(hecho->hechos, 1);
    QCOMPARE(e.avisos, QStringList());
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
    QVERIFY(r.Pregunta(c).isEmpty());
    const auto corrida = r.Ejecuta(c, [&](int hechos, int) {
      avances << hechos;
      return false;  // cancel after the first employee
    });
    QVERIFY(corrida && corrida->cancelado);
    QCOMPARE(corrida->hechos, 1);
    QCOMPARE(avances, QVector<int>{1});
    QVERIFY(e.f.dia(1, kLunes).value("MinutosTrabajados").toInt() > 0);
    QCOMPARE(e.f.dia(2, kLunes).value("MinutosTrabajados").toInt(), 0);
    QCOMPARE(e.bitacora(), QStringLiteral("Reproceso Tiempo Extra Periodo 03/03/2025 al 03/03/2025"));
  }

  // A lot of employees with one the engine refuses: the lot is done again
  // employee by employee, the refusal is that employee's alone in the summary,
  // and the others are reprocessed.
  void loteConUnEmpleadoRechazado() {
    Empresa e;
    QVERIFY(e.ok);
    QVERIFY(e.f.agregaEmpleado(3, kLunes) && RegistroManual(e.ctx).InitDia(3));
    QCOMPARE(e.f.ejecuta("Update Asistencia Set MinutosTrabajados = 99 Where Cast(Entrada as Date) = ?", {kLunes}),
             QString());
    QCOMPARE(e.f.ejecuta("Create Exception E_PRUEBA 'rechazada'"), QString());
    QCOMPARE(e.f.ejecuta("Create Trigger T_PRUEBA For Asistencia Before Update As Begin If (New.ClaveEmpleado = 2 "
                         "and New.MinutosTrabajados <> 99) Then Exception E_PRUEBA; End"),
             QString());
    // Employee 1 goes alone in the first lot, 2 and 3 together in the second.
    const auto r = Reprocesos(e.ctx).Ejecuta({Reproceso::ChecadasSinRecalcular, kLunes, kLunes, 1, 1, {1, 2, 3}});
    QVERIFY(r);
    QCOMPARE(r->hechos, 3);
    QVERIFY(!r->fallas.isEmpty());
    for (const FallaReproceso& f : r->fallas) {
      QCOMPARE(f.empleado, 2);
      QVERIFY2(f.detalle.contains(QLatin1String("E_PRUEBA")), qPrintable(f.detalle));
    }
    QCOMPARE(r->reintentos, 0);
    for (int k : {1, 3}) QCOMPARE(e.f.dia(k, kLunes).value("MinutosTrabajados").toInt(), 0);
    QCOMPARE(e.f.dia(2, kLunes).value("MinutosTrabajados").toInt(), 99);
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
    const auto hecho = r.Ejecuta({Reproceso::Incidencias, kLunes.addDays(20), kLunes.addDays(20), 1, 1, {1}});
    QVERIFY(hecho);
    QCOMPARE(hecho->Mensaje(), QString());
    QCOMPARE(e.f.valor("Select List(ClaveIncidencia || ':' || Num, ',') From (Select * From Incidencias Order By "
                       "ClaveIncidencia)")
                 .toString(),
             QStringLiteral("5:1,6:2"));
    const QSqlRecord d = e.f.dia(1, kLunes);
    QCOMPARE(d.value("ClaveIncidencia").toInt(), 5);
    QCOMPARE(d.value("ClaveIncidencia_2").toInt(), 6);
  }

  // A duplicate the database refuses to merge (a trigger here): the failure
  // comes back in the summary, no transaction stays open, and the rows stay.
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
    const auto hecho = Reprocesos(e.ctx).Ejecuta({Reproceso::Incidencias, kLunes, kLunes, 1, 1, {1}});
    QVERIFY(hecho);
    QVERIFY(SondaTransaccion::Distingue(e.ctx.db()));  // no transaction left open
    QCOMPARE(hecho->fallas.size(), 1);
    QCOMPARE(hecho->fallas[0].empleado, 0);
    QVERIFY2(hecho->Mensaje().startsWith(QStringLiteral("No se pudieron ajustar las incidencias de la tabla.\n\n"
                                                        "Ajuste de incidencias duplicadas:\n")),
             qPrintable(hecho->Mensaje()));
    QVERIFY(hecho->Mensaje().contains(QLatin1String("E_PRUEBA")));
    QCOMPARE(e.avisos, QStringList());
    QCOMPARE(e.f.valor("Select Count(*) From Incidencias").toInt(), 2);
  }

  // Two workstations on the private server: the other one holds a change of
  // employee 2's day and commits it while the reprocess works on that employee.
  // The engine's update conflict is tried again in a new transaction, the day is
  // reprocessed over the other's change, and nothing is left to report.
  void conflictoReintentado() {
    if (!fb_) fb_ = std::make_unique<tornix::test::ServidorFirebird>();
    QVERIFY2(fb_->ok(), qPrintable(fb_->error()));
    Empresa e(fb_.get());
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QVERIFY(e.f.agregaEmpleado(3, kLunes) && RegistroManual(e.ctx).InitDia(3));
    QCOMPARE(e.f.ejecuta("Update Asistencia Set MinutosTrabajados = 99 Where Cast(Entrada as Date) = ?", {kLunes}),
             QString());
    QSqlQuery yo(e.ctx.db());
    QVERIFY(yo.exec("Select Current_Connection From RDB$DATABASE") && yo.next());
    const qint64 conexion = yo.value(0).toLongLong();
    yo.finish();

    std::atomic<bool> retenida{false}, primero{false}, vista{false};
    QString errorOtra;
    std::thread otra([&] {
      tornix::Conexion c(QStringLiteral("Otra")), monitor(QStringLiteral("Monitor"));
      if (const auto a = c.abre(e.f.parametros()); !a) {
        errorOtra = a.error();
        retenida = true;
        return;
      }
      if (const auto a = monitor.abre(e.f.parametros()); !a) errorOtra = a.error();
      QSqlDatabase db = c.db();
      db.transaction();
      {
        QSqlQuery q(db);
        if (!q.exec("Update Asistencia Set MinutosTrabajados = 77 Where ClaveEmpleado = 2"))
          errorOtra = q.lastError().text();
      }
      retenida = true;
      // Commits once the reprocess runs its call for employee 2 (employee 1 is done).
      const QDeadlineTimer limite(30000);
      primero.wait(false);
      while (!limite.hasExpired() && !vista) {
        QSqlQuery m(monitor.db());
        m.prepare("Select Count(*) From MON$STATEMENTS Where MON$ATTACHMENT_ID = ? and MON$STATE = 1");
        m.addBindValue(conexion);
        vista = m.exec() && m.next() && m.value(0).toInt() > 0;
      }
      db.commit();
    });
    QVERIFY(QTest::qWaitFor([&] { return retenida.load(); }, 30000));
    const auto r = Reprocesos(e.ctx).Ejecuta({Reproceso::ChecadasSinRecalcular, kLunes, kLunes, 1, 1, {1, 2, 3}},
                                             [&](int hechos, int) {
                                               if (hechos == 1) {
                                                 primero = true;
                                                 primero.notify_one();
                                               }
                                               return true;
                                             });
    primero = true;
    primero.notify_one();
    otra.join();
    QVERIFY2(errorOtra.isEmpty(), qPrintable(errorOtra));
    QVERIFY(vista);
    QVERIFY(r);
    QVERIFY2(r->Mensaje().isEmpty(), qPrintable(r->Mensaje()));
    QVERIFY(r->reintentos >= 1);
    QCOMPARE(r->hechos, 3);
    for (int k : {1, 2, 3}) QCOMPARE(e.f.dia(k, kLunes).value("MinutosTrabajados").toInt(), 0);
  }
};

QTEST_GUILESS_MAIN(TstReprocesos)
#include "tst_reprocesos.moc"
