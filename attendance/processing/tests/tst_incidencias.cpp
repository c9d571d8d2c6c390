// Applying and removing incidences through the engine: the period's days, the
// order of a block's calls, the result lines of applied and refused calls, the
// rules of an individual run, the payroll details and cancelling.
#include "attendance/context/Avisos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/AplicacionIncidencias.h"
#include "attendance/processing/RegistroManual.h"

#include <QtTest>

using namespace tornix::db25;
using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2025, 3, 3);

struct Empresa {
  FixtureEmpresa f;
  Contexto ctx;
  QStringList avisos;
  bool ok = false;
  Empresa() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    ok = f.ok() && f.agregaEmpleado(1, kLunes) && f.agregaEmpleado(2, kLunes) &&
         f.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia) Values (5, 'Permiso')")
             .isEmpty() &&
         ctx.Conecta(f.base().parametros());
    RegistroManual rm(ctx);
    ok = ok && rm.InitDia(1) && rm.InitDia(2);
  }
  ~Empresa() { avisos::EstableceReceptor({}); }
};

ParametrosIncidencia Permiso(const QDate& desde, const QDate& hasta) {
  ParametrosIncidencia p;
  p.incidencia = 5;
  p.desde = desde;
  p.hasta = hasta;
  p.folio = QStringLiteral("F-123456789012");  // longer than the engine takes
  return p;
}

}  // namespace

class TstIncidencias : public QObject {
  Q_OBJECT

 private slots:
  void periodo() {
    QCOMPARE(DiasDelPeriodo(kLunes, kLunes.addDays(-3)), QVector<QDate>{kLunes});
    QCOMPARE(DiasDelPeriodo(kLunes, kLunes.addDays(2)), (QVector<QDate>{kLunes, kLunes.addDays(1), kLunes.addDays(2)}));
    QCOMPARE(PrefijoAplicacion(9), QStringLiteral("Error: No hay calendario = > "));
    QCOMPARE(PrefijoSupresion(1), QStringLiteral("Procesada (Suprimida) = > "));
    QCOMPARE(PrefijoAplicacion(10), QString());
  }

  void bloque() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    AplicacionIncidencias a(e.ctx);
    auto p = Permiso(kLunes, kLunes.addDays(2));
    p.porCienFalta = 50;
    QCOMPARE(a.Aplica(p, {1, 2}, false), (QVector<int>{1, 1, 1, 1, 1, 1}));
    QVERIFY(!a.hayRechazos);
    QCOMPARE(a.resultados.size(), 6);
    QCOMPARE(a.resultados[0], QStringLiteral("Procesada = > Empleado: 1 Fecha: 03/03/25 Incidencia: 5"));
    QCOMPARE(a.resultados[1], QStringLiteral("Procesada = > Empleado: 2 Fecha: 03/03/25 Incidencia: 5"));
    QCOMPARE(a.resultados[2], QStringLiteral("Procesada = > Empleado: 1 Fecha: 04/03/25 Incidencia: 5"));
    QCOMPARE(e.f.valor("Select Count(*) From Incidencias Where PorCienFalta=50 and Folio='F-12345678'").toInt(), 6);
    QCOMPARE(e.f.dia(1, kLunes).value("ClaveIncidencia").toInt(), 5);

    // Again: refused with its reason; the refused call leaves the details alone.
    AplicacionIncidencias otra(e.ctx);
    p.hasta = kLunes;
    p.porCienFalta = 100;
    QCOMPARE(otra.Aplica(p, {1}, false), QVector<int>{2});
    QVERIFY(otra.hayRechazos);
    QCOMPARE(otra.resultados,
             QStringList{"No se proceso debido a que ya hay una incidencia igual = > Empleado: 1 Fecha: 03/03/25 "
                         "Incidencia: 5"});
    QCOMPARE(e.f.valor("Select PorCienFalta From Incidencias Where ClaveEmpleado=1 and FechaIncidencia=?", {kLunes})
                 .toDouble(),
             50.0);

    // Removing, then removing what is no longer there.
    AplicacionIncidencias quita(e.ctx);
    QCOMPARE(quita.Suprime(Permiso(kLunes, kLunes.addDays(2)), {1}), (QVector<int>{1, 1, 1}));
    QCOMPARE(quita.Suprime(Permiso(kLunes, kLunes), {1}), QVector<int>{2});
    QCOMPARE(quita.resultados.last(),
             QStringLiteral("No esta registrada = > Empleado: 1 Fecha: 03/03/25 Incidencia: 5"));
    QCOMPARE(e.f.valor("Select Count(*) From Incidencias Where ClaveEmpleado=1").toInt(), 0);
    QCOMPARE(e.f.dia(1, kLunes).value("ClaveIncidencia").toInt(), 0);
    QCOMPARE(e.f.valor("Select Count(*) From Incidencias Where ClaveEmpleado=2").toInt(), 3);
  }

  // Calls the engine refuses (a trigger here, for employee 2) are kept with
  // their employee, day and reason for one message after the run; no box shows
  // meanwhile and the other calls go through.
  void rechazosDelMotor() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QCOMPARE(e.f.ejecuta("Create Exception E_PRUEBA 'incidencia bloqueada'"), QString());
    QCOMPARE(e.f.ejecuta("Create Trigger T_PRUEBA For Incidencias Before Insert As Begin "
                         "If (New.ClaveEmpleado = 2) Then Exception E_PRUEBA; End"),
             QString());
    AplicacionIncidencias a(e.ctx);
    QCOMPARE(a.Aplica(Permiso(kLunes, kLunes.addDays(1)), {1, 2}, false), (QVector<int>{1, -1, 1, -1}));
    QCOMPARE(e.avisos, QStringList());
    QCOMPARE(a.errores.size(), 2);
    QVERIFY2(a.errores[0].startsWith(QStringLiteral("Error al actualizar los datos (Empleado: 2 Fecha: 03/03/2025)\n")),
             qPrintable(a.errores[0]));
    QVERIFY(a.MensajeErrores().contains(QStringLiteral("incidencia bloqueada")));
    QCOMPARE(e.f.valor("Select Count(*) From Incidencias Where ClaveEmpleado=1").toInt(), 2);
  }

  void reglasIndividuales() {
    // A monthly maximum of one: the individual run skips the second day, keeps
    // the rule's message for after the run and writes no line; a block run
    // calls the engine for every day.
    Empresa e;
    QVERIFY(e.ok);
    QCOMPARE(e.f.ejecuta("Update CatalogoIncidencias Set MaxMensual=1"), QString());
    AplicacionIncidencias a(e.ctx);
    QCOMPARE(a.Aplica(Permiso(kLunes, kLunes.addDays(1)), {1}, true), QVector<int>{1});
    QCOMPARE(a.resultados.size(), 1);
    QCOMPARE(e.avisos, QStringList());
    QCOMPARE(a.mensajesReglas,
             (QVector<avisos::Aviso>{
                 {avisos::Tipo::Error, QStringLiteral("¡La regla mensual no permite aplicar esta incidencia!")}}));
    QCOMPARE(a.Aplica(Permiso(kLunes, kLunes.addDays(1)), {2}, false), (QVector<int>{1, 1}));
  }

  void cancela() {
    Empresa e;
    QVERIFY(e.ok);
    AplicacionIncidencias a(e.ctx);
    QVector<int> avances;
    QCOMPARE(a.Aplica(Permiso(kLunes, kLunes.addDays(4)), {1, 2}, false,
                      [&](int hechas, int total) {
                        avances << hechas << total;
                        return hechas < 3;
                      }),
             (QVector<int>{1, 1, 1}));
    QCOMPARE(avances, (QVector<int>{1, 10, 2, 10, 3, 10}));
    QCOMPARE(e.f.cuenta("Incidencias"), 3);
  }
};

QTEST_GUILESS_MAIN(TstIncidencias)
#include "tst_incidencias.moc"
