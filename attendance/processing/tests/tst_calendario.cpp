// Attendance calendars: the editor's computations on its days, the save with
// its weeks and the repositioning of the calendar's employees, a save against
// a calendar another workstation saved or holds meanwhile, and the delete.
#include "attendance/context/tests/BaseContexto.h"
#include "attendance/catalogues/Regeneracion.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/processing/CalendarioAsistencia.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace tornix::db25;
using tornix::db25::test::BaseContexto;
using tornix::Error;
using tornix::Resultado;
using tornix::Transaccion;
using tornix::ejecutaEnTransaccion;

namespace {

DiaCalendario Labor(int dia, QTime entrada, int horas, int minutos = 0, int horasComida = 0,
                    QTime entradaComida = QTime(0, 0)) {
  DiaCalendario d;
  d.Tipo = kLabor;
  d.Dia = d.DiaEntradaComida = dia;
  d.Entrada = entrada;
  d.Horas = horas;
  d.Minutos = minutos;
  d.HorasComida = horasComida;
  d.EntradaComida = entradaComida;
  return d;
}

QVector<DiaCalendario> Semana(const DefaultsCalendario& d = {}) {
  QVector<DiaCalendario> dias;
  AjustaNumDias(dias, 7, d);
  return dias;
}

}  // namespace

Q_DECLARE_METATYPE(DiaCalendario)

class TstCalendario : public QObject {
  Q_OBJECT

 private slots:
  void horas_data() {
    QTest::addColumn<DiaCalendario>("dia");
    QTest::addColumn<QTime>("salida");
    QTest::addColumn<int>("diaSalida");
    QTest::addColumn<QTime>("salidaComida");
    QTest::addColumn<int>("diaSalidaComida");
    QTest::addColumn<double>("efectivas");
    QTest::newRow("nocturno domingo") << Labor(7, QTime(22, 0), 10) << QTime(8, 0) << 1 << QTime(0, 0) << 7 << 10.0;
    QTest::newRow("72 horas desde sabado") << Labor(6, QTime(8, 0), 72) << QTime(8, 0) << 2 << QTime(0, 0) << 6 << 72.0;
    QTest::newRow("comida tras medianoche")
        << Labor(5, QTime(20, 0), 9, 30, 1, QTime(23, 30)) << QTime(5, 30) << 6 << QTime(0, 30) << 6 << 8.5;
    QTest::newRow("comida igual a la jornada")
        << Labor(2, QTime(9, 0), 1, 0, 1, QTime(9, 30)) << QTime(10, 0) << 2 << QTime(0, 0) << 2 << 1.0;
  }
  void horas() {
    QFETCH(DiaCalendario, dia);
    QVector<DiaCalendario> dias{dia};
    ActualizaHoras(dias);
    const DiaCalendario& x = dias.first();
    QTEST(x.Salida, "salida");
    QTEST(x.DiaSalida, "diaSalida");
    QTEST(x.SalidaComida, "salidaComida");
    QTEST(x.DiaSalidaComida, "diaSalidaComida");
    QTEST(x.HorasEfectivas, "efectivas");
  }

  void diasNuevos() {
    // Defaults: Monday to Friday labour, weekend rest with everything zeroed;
    // raising the count continues the weekdays and keeps what was edited.
    QVector<DiaCalendario> dias = Semana();
    QCOMPARE(dias[0].Salida, QTime(19, 0));
    QCOMPARE(dias[0].SalidaComida, QTime(14, 0));
    QCOMPARE(dias[0].HorasEfectivas, 10.0);
    QCOMPARE(dias[0].EntradaTolerancia, 10);
    QCOMPARE(dias[5].Tipo, kDescanso);
    QCOMPARE(dias[5].Entrada, QTime(0, 0));
    QCOMPARE(dias[5].EntradaTolerancia, 0);
    dias[1].Entrada = QTime(7, 0);
    AjustaNumDias(dias, 9, {});
    QCOMPARE(dias.size(), 9);
    QCOMPARE(dias[7].Dia, 1);
    QCOMPARE(dias[8].Posicion, 9);
    QCOMPARE(dias[1].Entrada, QTime(7, 0));
    QCOMPARE(SemanasDe(dias), (QVector<int>{1, 1, 1, 1, 1, 1, 1, 2, 2}));
    // A day without lunch by default keeps no lunch times.
    DefaultsCalendario sinComida;
    sinComida.HorasComida = 0;
    dias = Semana(sinComida);
    QCOMPARE(dias[0].EntradaComida, QTime(0, 0));
    QCOMPARE(dias[0].EntradaComidaTolerancia, 0);
    QCOMPARE(dias[0].HorasEfectivas, 11.0);
  }

  void pegado_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("queda");
    QTest::newRow("horas") << "Horas" << 100 << 72;
    QTest::newRow("minutos comida") << "MinutosComida" << 75 << 59;
    QTest::newRow("tolerancia alta") << "SalidaComidaTolerancia" << 300 << 180;
    QTest::newRow("tolerancia dentro") << "EntradaTolerancia" << 30 << 30;
    QTest::newRow("dia") << "Dia" << 9 << 9;
  }
  void pegado() {
    QFETCH(QString, columna);
    QFETCH(int, valor);
    QTEST(ValorPegado(columna, valor), "queda");
  }

  void guardaYCarga() {
    BaseContexto b;
    QVERIFY(b.ok);
    b.ctx.gBitacora = 1;
    EditorCalendario e(b.ctx);
    QCOMPARE(e.base().UltimaClave(), 1);
    e.NuevoRegistro();
    QCOMPARE(e.claveEdit, 1);
    e.claveEdit = 0;  // typed 0: the save takes the next key
    e.descripcion = QStringLiteral("Rotativo");
    AjustaNumDias(e.dias, 8, e.defaults);
    e.dias[6] = Labor(7, QTime(22, 0), 10);
    e.dias[6].Posicion = 7;
    QVERIFY(avisos::Muestra(e.Guarda()));
    QCOMPARE(b.avisos.last(), QStringLiteral("El registro ha sido Añadido"));
    QCOMPARE(e.claveLabel, 1);
    QVERIFY(!e.nuevoRegistro);
    QCOMPARE(b.valor("Select Max(Semana) From CalendarioDetalle Where ClaveCalendario=1").toInt(), 2);
    QCOMPARE(b.valor("Select Semana From CalendarioDetalle Where ClaveCalendario=1 and DifDias=8").toInt(), 2);
    QCOMPARE(b.valor("Select MinutosPorTrabajar || '/' || MinutosParaComida || '/' || Tipo || '/' || Salida "
                     "From CalendarioDetalle Where DifDias=7")
                 .toString(),
             QStringLiteral("600/0/0/08:00:00.0000"));
    QCOMPARE(b.valor("Select Count(*) From CalendarioDetalle Where Tipo=1 and (EntradaTolerancia<>0 or "
                     "MinutosPorTrabajar<>0 or Entrada<>'00:00')")
                 .toInt(),
             0);
    QCOMPARE(b.valor("Select Referencia From Bitacora").toString(),
             QStringLiteral("Calendario de Asistencia. Añadió: 1"));

    // Stored values out of range load as the defaults; the editor's defaults
    // follow the first day.
    QCOMPARE(b.ejecuta("Update CalendarioDetalle Set MinutosPorTrabajar=5000, MinutosParaComida=300 Where DifDias=1"),
             QString());
    EditorCalendario otro(b.ctx);
    QVERIFY(avisos::Muestra(otro.TraeCalendario(1)));
    QCOMPARE(otro.dias.size(), 8);
    QCOMPARE(otro.descripcion, QStringLiteral("Rotativo"));
    QCOMPARE(otro.dias[0].Horas, 11);
    QCOMPARE(otro.dias[0].HorasComida, 0);
    QCOMPARE(otro.defaults.HorasComida, 0);
    QCOMPARE(otro.dias[6].DiaSalida, 1);
    QCOMPARE(otro.dias[6].Salida, QTime(8, 0));

    // Saving again rewrites the details instead of adding to them.
    otro.dias.removeLast();
    QVERIFY(avisos::Muestra(otro.Guarda()));
    QCOMPARE(b.avisos.last(), QStringLiteral("El registro ha sido Modificado"));
    QCOMPARE(b.valor("Select Count(*) From CalendarioDetalle Where ClaveCalendario=1").toInt(), 7);
  }

  // An audit row that cannot be written is told before the save's own message,
  // and the calendar is saved all the same.
  void bitacoraFallida() {
    BaseContexto b;
    QVERIFY(b.ok);
    b.ctx.gBitacora = 1;
    QCOMPARE(b.ejecuta("Create Exception E_PRUEBA 'bitacora rechazada'"), QString());
    QCOMPARE(b.ejecuta("Create Trigger T_PRUEBA For Bitacora Before Insert As Begin Exception E_PRUEBA; End"),
             QString());
    EditorCalendario e(b.ctx);
    e.NuevoRegistro();
    e.descripcion = QStringLiteral("Sin bitácora");
    const avisos::Respuesta r = e.Guarda();
    QVERIFY(r);
    QCOMPARE(r.avisos.size(), 2);
    QCOMPARE(r.avisos[0].tipo, avisos::Tipo::Error);
    QVERIFY2(r.avisos[0].texto.startsWith(QStringLiteral("Error al actualizar los datos \n\n")) &&
                 r.avisos[0].texto.contains(QStringLiteral("bitacora rechazada")),
             qPrintable(r.avisos[0].texto));
    QCOMPARE(r.avisos[1], (avisos::Aviso{avisos::Tipo::Informacion, QStringLiteral("El registro ha sido Añadido")}));
    QCOMPARE(b.valor("Select Count(*) From CalendarioMaestro").toInt(), 1);
    QVERIFY(b.avisos.isEmpty());
  }

  void guardaRechazado() {
    BaseContexto b;
    QVERIFY(b.ok);
    EditorCalendario e(b.ctx);
    e.descripcion = QStringLiteral("X");
    QVERIFY(!avisos::Muestra(e.Guarda()));
    e.NuevoRegistro();
    QVERIFY(!avisos::Muestra(e.Guarda()));
    e.descripcion = QStringLiteral("Base");
    QVERIFY(avisos::Muestra(e.Guarda()));
    e.NuevoRegistro();
    e.claveEdit = 1;
    e.descripcion = QStringLiteral("Otro");
    QVERIFY(!avisos::Muestra(e.Guarda()));
    EditorCalendario viejo(b.ctx);
    QVERIFY(avisos::Muestra(viejo.TraeCalendario(1)));
    QCOMPARE(b.ejecuta("Delete From CalendarioMaestro"), QString());
    QVERIFY(!avisos::Muestra(viejo.Guarda()));
    QVERIFY(!avisos::Muestra(viejo.TraeCalendario(1)));
    QCOMPARE(b.ejecuta("Insert Into CalendarioMaestro (ClaveCalendario, DescripcionCalendario) Values (5, 'Vacio')"),
             QString());
    QVERIFY(!avisos::Muestra(viejo.TraeCalendario(5)));
    QCOMPARE(b.avisos,
             (QStringList{QStringLiteral("Seleccione el Registro que desea Modificar"),
                          QStringLiteral("Falta la descripción"), QStringLiteral("El registro ha sido Añadido"),
                          QStringLiteral("La clave 1 ya esta asignada a otro Calendario"),
                          QStringLiteral("El Calendario de Asistencia ha sido suprimido por otro medio"),
                          QStringLiteral("La clave 1 no ha sido registrada"),
                          QStringLiteral("Error: La clave 5 no tiene días asignados")}));
  }

  // Two workstations on one calendar, each with the editor loaded: what the
  // other saves first (a day's tolerance, the day count, the description)
  // stays, and this save writes nothing, says so and loads the calendar as
  // stored; redone there, both changes are kept. A day another workstation
  // holds gives up at the bound on lock waits with its own message, and the
  // editor keeps its changes for a save once the row is free.
  void otraEstacion_data() {
    QTest::addColumn<int>("otro");
    QTest::newRow("tolerancia") << 0;
    QTest::newRow("numero de dias") << 1;
    QTest::newRow("descripcion") << 2;
    QTest::newRow("dia retenido") << 3;
  }
  void otraEstacion() {
    QFETCH(int, otro);
    BaseContexto b;
    QVERIFY(b.ok);
    {
      EditorCalendario e(b.ctx);
      e.NuevoRegistro();
      e.descripcion = QStringLiteral("Oficina");
      QVERIFY(avisos::Muestra(e.Guarda()));
    }
    Contexto segunda;
    QVERIFY(segunda.Conecta(b.base.parametros()).ok());
    EditorCalendario a(b.ctx), o(segunda);
    QVERIFY(avisos::Muestra(a.TraeCalendario(1)));
    QVERIFY(avisos::Muestra(o.TraeCalendario(1)));
    a.aplicarAEmpleados = o.aplicarAEmpleados = false;
    const auto detalle = [&b](const char* columna, int dia) {
      return b.valor(QStringLiteral("Select %1 From CalendarioDetalle Where ClaveCalendario=1 and DifDias=?")
                         .arg(QLatin1String(columna)),
                     {dia});
    };
    std::unique_ptr<tornix::Conexion> retiene;
    QString retenido;  // the held rows' message under the test's bound
    switch (otro) {
      case 0: o.dias[0].EntradaTolerancia = 20; break;
      case 1: AjustaNumDias(o.dias, 8, o.defaults); break;
      case 2: o.descripcion = QStringLiteral("Oficina central"); break;
      default: {
        retiene = tornix::test::conecta(b.base.parametros());
        QVERIFY(retiene && retiene->db().transaction());
        QSqlQuery q(retiene->db());
        QVERIFY(q.exec(QStringLiteral("Update CalendarioDetalle Set EntradaTolerancia=EntradaTolerancia "
                                      "Where ClaveCalendario=1 and DifDias=1")));
        tornix::db::FijaLimiteEsperaMs(1000);
        retenido = tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada);
      }
    }
    if (!retiene) QVERIFY(avisos::Muestra(o.Guarda()));
    b.avisos.clear();
    a.dias[2].SalidaTolerancia = 15;
    const avisos::Respuesta r = a.Guarda();
    if (retiene) {
      retiene->db().rollback();
      tornix::db::FijaLimiteEsperaMs(0);
    }
    QVERIFY(!r);
    QCOMPARE(r.avisos.size(), 1);
    QCOMPARE(detalle("SalidaTolerancia", 3).toInt(), 0);
    if (retiene) {
      QCOMPARE(r.avisos[0].texto, retenido);
      QCOMPARE(a.dias[2].SalidaTolerancia, 15);
    } else {
      QCOMPARE(r.avisos[0].texto, tornix::kRegistroCambiado);
      QCOMPARE(a.dias, o.dias);
      QCOMPARE(a.descripcion, o.descripcion);
      a.dias[2].SalidaTolerancia = 15;
    }
    QVERIFY(avisos::Muestra(a.Guarda()));
    QCOMPARE(b.avisos.last(), QStringLiteral("El registro ha sido Modificado"));
    QCOMPARE(detalle("SalidaTolerancia", 3).toInt(), 15);
    QCOMPARE(detalle("EntradaTolerancia", 1).toInt(), otro == 0 ? 20 : 10);
    QCOMPARE(b.valor("Select Count(*) From CalendarioDetalle Where ClaveCalendario=1").toInt(), otro == 1 ? 8 : 7);
    QCOMPARE(b.valor("Select DescripcionCalendario From CalendarioMaestro").toString(),
             otro == 2 ? QStringLiteral("Oficina central") : QStringLiteral("Oficina"));
    // The editor's copy is what it stored: its next save goes through.
    a.dias[2].SalidaTolerancia = 5;
    QVERIFY(avisos::Muestra(a.Guarda()));
    QCOMPARE(detalle("SalidaTolerancia", 3).toInt(), 5);
  }

  void reposicionaEmpleados() {
    // Two weeks: only the second week's Sunday is a labour day (06:00).
    BaseContexto b;
    QVERIFY(b.ok);
    EditorCalendario e(b.ctx);
    e.NuevoRegistro();
    e.descripcion = QStringLiteral("Dos semanas");
    AjustaNumDias(e.dias, 14, e.defaults);
    e.dias[13] = Labor(7, QTime(6, 0), 8);
    QVERIFY(avisos::Muestra(e.Guarda()));

    // Both positioned ten days ahead at (3, week 2): walking back gives today
    // (Sunday of week 2 when today is ten days before). Employee 1 checked in today.
    const QDate hoy = b.valor("Select Current_Date From RDB$Database").toDate();
    for (int emp : {1, 2}) {
      QCOMPARE(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ClaveCalendario, FechaCalendario, NumDia, "
                         "Semana) Values (?, 'E', 1, ?, 3, 2)",
                         {emp, QDateTime(hoy.addDays(10), QTime(0, 0))}),
               QString());
      for (int k = 0; k < 3; ++k)
        QCOMPARE(b.ejecuta("Insert Into Asistencia (NumAsistencia, ClaveEmpleado, Entrada, StatusEntrada) "
                           "Values (?, ?, ?, ?)",
                           {900000 + emp * 10 + k, emp, QDateTime(hoy.addDays(k), QTime(9, 0)),
                            emp == 1 && k == 0 ? "S" : "N"}),
                 QString());
    }
    // Employee 3's position lies in the past: it restarts today, week 1.
    // Employees 5 and 6 checked in today, with a position in the past and at
    // today: each keeps one row of today. Employee 4 is terminated: left alone.
    const auto alta = [&](int emp, int status, const QDate& posicion) {
      return b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, Status, ClaveCalendario, FechaCalendario, "
                       "NumDia, Semana) Values (?, 'E', ?, 1, ?, 3, 2)",
                       {emp, status, QDateTime(posicion, QTime(0, 0))});
    };
    QCOMPARE(alta(3, 0, hoy.addDays(-5)), QString());
    QCOMPARE(alta(4, 2, hoy.addDays(-5)), QString());
    QCOMPARE(alta(5, 0, hoy.addDays(-5)), QString());
    QCOMPARE(alta(6, 0, hoy), QString());
    for (int emp : {5, 6})
      QCOMPARE(b.ejecuta("Insert Into Asistencia (NumAsistencia, ClaveEmpleado, Entrada, StatusEntrada) "
                         "Values (?, ?, ?, 'S')",
                         {900000 + emp * 10, emp, QDateTime(hoy, QTime(9, 0))}),
               QString());
    e.aplicarAEmpleados = true;
    int avances = 0;
    QVERIFY(avisos::Muestra(e.Guarda([&](int actual, int total) {
      QCOMPARE(total, 5);
      avances = actual;
    })));
    QCOMPARE(avances, 5);
    QCOMPARE(b.valor("Select Count(*) From Asistencia Where ClaveEmpleado=4").toInt(), 0);
    for (int emp : {5, 6}) {
      QCOMPARE(b.valor("Select Count(*) From Asistencia Where ClaveEmpleado=? and Cast(Entrada as Date)=?", {emp, hoy})
                   .toInt(),
               1);
      QCOMPARE(b.valor("Select Count(*) From Asistencia Where ClaveEmpleado=? and Cast(Entrada as Date)=?",
                       {emp, hoy.addDays(1)})
                   .toInt(),
               1);
    }
    QCOMPARE(b.valor("Select NumDia From Asistencia Where ClaveEmpleado=3 and Cast(Entrada as Date)=?", {hoy}).toInt(),
             hoy.dayOfWeek());
    // The employee who checked in keeps today's row; the other's today is regenerated.
    QCOMPARE(b.valor("Select NumAsistencia From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?", {hoy})
                 .toInt(),
             900010);
    QCOMPARE(b.valor("Select Count(*) From Asistencia Where NumAsistencia > 900000 and ClaveEmpleado=2").toInt(), 0);
    QCOMPARE(b.valor("Select NumDia || '/' || Extract(Hour From Entrada) From Asistencia Where ClaveEmpleado=2 and "
                     "Cast(Entrada as Date)=?",
                     {hoy})
                 .toString(),
             QStringLiteral("7/6"));
    // Employee 1 resumes tomorrow at Monday of week 1.
    QCOMPARE(
        b.valor("Select NumDia From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?", {hoy.addDays(1)})
            .toInt(),
        1);
    QVERIFY(b.valor("Select Count(*) From Asistencia Where ClaveEmpleado=2").toInt() >= 60);
  }

  void suprime() {
    BaseContexto b;
    QVERIFY(b.ok);
    EditorCalendario e(b.ctx);
    // The window makes the checks, asks, then deletes; here nothing is asked.
    QVERIFY(!avisos::Muestra(e.RevisaSupresion()));
    QVERIFY(!avisos::Muestra(e.Suprime()));
    QCOMPARE(b.avisos, QStringList(2, QStringLiteral("Seleccione el Registro que desea Suprimir")));
    e.NuevoRegistro();
    e.descripcion = QStringLiteral("Borrar");
    QVERIFY(avisos::Muestra(e.Guarda()));
    QCOMPARE(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ClaveCalendario) Values (7, 'E', 1)"), QString());
    b.avisos.clear();
    QVERIFY(avisos::Muestra(e.RevisaSupresion()));
    QVERIFY(b.avisos.isEmpty());
    QVERIFY(avisos::Muestra(e.Suprime()));
    QCOMPARE(b.avisos, QStringList{QStringLiteral("El registro ha sido Suprimido")});
    QCOMPARE(b.valor("Select Count(*) From CalendarioMaestro").toInt() +
                 b.valor("Select Count(*) From CalendarioDetalle").toInt(),
             0);
    QCOMPARE(b.valor("Select ClaveCalendario From Empleados").toInt(), 1);
    QCOMPARE(e.claveLabel, 0);
  }

  // Two workstations on one database through the server: while one
  // regenerates, the other's regeneration and its calendar save for the
  // employees are refused at once (no audit row, nothing written); once the
  // first has ended, the second runs.
  void regeneracionUnaALaVezPorBase() {
    tornix::test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    tornix::test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    QStringList avisos;
    avisos::EstableceReceptor([&](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    Contexto a, b;
    QVERIFY(a.Conecta(fb.parametros(base.archivo())).ok());
    QVERIFY(b.Conecta(fb.parametros(base.archivo())).ok());
    b.gUserName = QStringLiteral("SYSDBA");
    b.gBitacora = 1;
    {
      EditorCalendario e(a);
      e.NuevoRegistro();
      e.descripcion = QStringLiteral("Oficina");
      e.aplicarAEmpleados = false;
      QVERIFY(avisos::Muestra(e.Guarda()));
    }
    for (int emp : {1, 2})
      QCOMPARE(ejecutaEnTransaccion(a.db(),
                                    QStringLiteral("Insert Into Empleados (ClaveEmpleado, Nombre, ClaveCalendario, "
                                                   "FechaCalendario, NumDia, Semana) Values (?, 'E', 1, "
                                                   "Current_Date - 3, 1, 1)"),
                                    {emp})
                   .error(),
               QString());
    const auto cuenta = [&](const QString& sql) {
      QSqlQuery q(b.db());
      return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    };

    // Workstation A regenerates; B tries while A's run is under way, and again
    // after it returned but before A committed: the database is still held.
    QStringList rechazos;
    bool ocupadaDurante = false, ocupadaAntesDeConfirmar = false;
    const auto intentaB = [&] {
      {
        Transaccion otra(b.db());
        rechazos << Regeneracion::Regenera(b.db(), AlcanceRegeneracion{}).error();
      }
      EditorCalendario e(b);
      QVERIFY(avisos::Muestra(e.TraeCalendario(1)));
      e.descripcion = QStringLiteral("Cambiada");
      avisos.clear();
      QVERIFY(!avisos::Muestra(e.Guarda()));
      rechazos << avisos;
    };
    Resultado<int> r = Error{QString()};
    {
      Transaccion t(a.db());
      QVERIFY(t.iniciada());
      r = Regeneracion::Regenera(a.db(), AlcanceRegeneracion{}, [&](int hecho, int) {
        if (hecho == 1) ocupadaDurante = Regeneracion::EnCurso(b.db()).valorO(false);
      });
      QVERIFY2(r.ok(), qPrintable(r.error()));
      QVERIFY(!Regeneracion::EnCurso());  // nothing of this program runs now
      ocupadaAntesDeConfirmar = Regeneracion::EnCurso(b.db()).valorO(false);
      intentaB();
      QVERIFY(t.confirma().ok());
    }
    QCOMPARE(*r, 2);
    QVERIFY(ocupadaDurante);
    QVERIFY(ocupadaAntesDeConfirmar);
    QCOMPARE(rechazos, QStringList(2, Regeneracion::kEnCurso));
    QCOMPARE(cuenta("Select Count(*) From Bitacora Where Referencia Like 'Calendario de Asistencia.%'"), 0);
    QCOMPARE(cuenta("Select Count(*) From CalendarioMaestro Where DescripcionCalendario='Oficina'"), 1);
    QCOMPARE(cuenta("Select Count(*) From Asistencia Where ClaveEmpleado=1"), 60);

    // The first run has ended: the second workstation's save regenerates.
    QCOMPARE(Regeneracion::EnCurso(b.db()).valorO(true), false);
    EditorCalendario e(b);
    QVERIFY(avisos::Muestra(e.TraeCalendario(1)));
    e.descripcion = QStringLiteral("Cambiada");
    avisos.clear();
    QVERIFY(avisos::Muestra(e.Guarda()));
    QCOMPARE(avisos, QStringList{QStringLiteral("El registro ha sido Modificado")});
    QCOMPARE(cuenta("Select Count(*) From Asistencia Where ClaveEmpleado=2"), 60);
    QCOMPARE(cuenta("Select Count(*) From Bloqueos"), 1);
    avisos::EstableceReceptor({});
  }
};

QTEST_GUILESS_MAIN(TstCalendario)
#include "tst_calendario.moc"
