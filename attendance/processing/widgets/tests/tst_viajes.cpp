// TornixDB25's interactive actions against a database server on another
// machine: the round trips each makes, counted by a relay in front of a private
// server. A statement, a fetch or a transaction is one or two; an action that
// pays one per row or per column shows here as hundreds.
#include "attendance/catalogues/tests/Sesion.h"
#include "attendance/catalogues/widgets/Empleados.h"
#include "attendance/context/IngresoSistema.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/processing/widgets/TarjetaDeAsistencia.h"
#include "attendance/processing/widgets/VentanasProceso.h"
#include "testsupport/RelevoViajes.h"
#include "testsupport/ServidorFirebird.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

const QDate kLunes(2025, 3, 3);
// The bound of every action: a few dozen statements, none per row or column.
constexpr int kMaximoViajes = 50;

// The main window on a company database served by a private server, reached
// through the counting relay; employee 1 on calendar 1 with its days and two
// punches a day of its first week.
struct SesionRed {
  tornix::test::ServidorFirebird fb;
  tornix::test::RelevoViajes relevo{QString::fromLatin1(tornix::test::ServidorFirebird::kHost), fb.puerto()};
  db25::test::Sesion s{registraProceso,
                       [this](const ParametrosDB& p) { return relevo.parametros(fb.parametros(p.baseDatos)); }};
  bool listo = false;

  SesionRed() {
    listo = fb.ok() && relevo.ok() && s.ok && s.empresaConCalendario() &&
            s.ejecuta(
                 "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                 "ClaveCalendario, FechaCalendario, NumDia, Semana, LimiteParaChecar) Values (1, 'Ana', 'Lopez', "
                 "'Diaz', 1, ?, 1, 1, 60)",
                 {QDateTime(kLunes, QTime(0, 0))})
                .isEmpty() &&
            RegistroManual(s.ctx()).InitDia(1).ok();
    for (int d = 0; listo && d < 5; ++d) {
      RegistroManual rm(s.ctx());
      listo = rm.ChecaAsistencia(1, QDateTime(kLunes.addDays(d), QTime(7, 55))).ok() &&
              rm.ChecaAsistencia(1, QDateTime(kLunes.addDays(d), QTime(17, 5))).ok();
    }
  }
  // The round trips `accion` makes.
  template <class F>
  int viajes(F&& accion) {
    relevo.Reinicia();
    accion();
    return relevo.Viajes();
  }
};

}  // namespace

class TstViajes : public QObject {
  Q_OBJECT

 private slots:
  // The login of SYSDBA and of a clerk, each with the column check of every
  // login; SYSDBA's first one, which reconciles the roles, before.
  void ingreso() {
    SesionRed r;
    QVERIFY(r.listo);
    QVERIFY(r.s.ejecuta(QStringLiteral("CREATE OR ALTER USER PEPE PASSWORD 'pepe1'")).isEmpty());
    QVERIFY(r.s.ejecuta(QStringLiteral("GRANT Normal TO PEPE")).isEmpty());
    QVERIFY(
        r.s.ejecuta(QStringLiteral("Insert Into Usuarios (Login, Nivel, Accesos) Values ('PEPE', 2, '')")).isEmpty());
    const auto datos = [&r](const QString& usuario, const QString& password) {
      DatosIngreso d;
      d.servidor = QStringLiteral("127.0.0.1/%1").arg(r.relevo.puerto());
      d.baseDatos = r.s.base.archivo();
      d.usuario = usuario;
      d.password = password;
      return d;
    };
    const DatosIngreso sysdba =
        datos(QStringLiteral("SYSDBA"), QString::fromLatin1(tornix::test::ServidorFirebird::kPassword));
    int primero = 0;
    {
      IngresoSistema ingreso(r.s.ctx(), {});
      primero = r.viajes([&] { QCOMPARE(ingreso.Ingresa(sysdba, 0), IngresoSistema::Desenlace::Ingreso); });
    }
    for (const DatosIngreso& d : {sysdba, datos(QStringLiteral("PEPE"), QStringLiteral("pepe1"))}) {
      IngresoSistema ingreso(r.s.ctx(), {});
      IngresoSistema::Desenlace fin{};
      const int n = r.viajes([&] { fin = ingreso.Ingresa(d, 0); });
      qInfo("ingreso de %s: %d viajes (el primero de SYSDBA %d)", qPrintable(d.usuario), n, primero);
      QCOMPARE(fin, IngresoSistema::Desenlace::Ingreso);
      QVERIFY2(n < kMaximoViajes, qPrintable(QString::number(n)));
    }
  }

  // The employee screen: opening it with the schema's defaults, then an employee loaded.
  void empleados() {
    SesionRed r;
    QVERIFY(r.listo);
    TfrmEmpleados* f = nullptr;
    const int abrir =
        r.viajes([&] { f = qobject_cast<TfrmEmpleados*>(r.s.m->AbreModulo(QStringLiteral("mnuEmpleados"))); });
    QVERIFY(f);
    const int cargar = r.viajes([&] { f->TraeEmpleado(1, QString(), 0); });
    qInfo("empleados: abrir %d viajes, cargar %d", abrir, cargar);
    QCOMPARE(f->edNombre->text(), QStringLiteral("Ana"));
    QVERIFY2(abrir < kMaximoViajes, qPrintable(QString::number(abrir)));
    QVERIFY2(cargar < kMaximoViajes, qPrintable(QString::number(cargar)));
  }

  // The time card: an employee loaded, then each date clicked.
  void tarjeta() {
    SesionRed r;
    QVERIFY(r.listo);
    auto* f = qobject_cast<TfrmTarjetaDeAsistencia*>(r.s.m->AbreModulo(QStringLiteral("mnuTarjetaDeAsistencia")));
    QVERIFY(f);
    f->MonthCalendar->setSelectedDate(kLunes);
    const auto muestra = [f] { QVERIFY(QTest::qWaitFor([f] { return !f->Trabajando(); }, 30000)); };
    const int cargar = r.viajes([&] {
      f->TraeEmpleado(1, QString(), 0);
      muestra();
    });
    QVERIFY2(cargar < kMaximoViajes, qPrintable(QString::number(cargar)));
    for (int d = 1; d < 5; ++d) {
      const int n = r.viajes([&] {
        f->MonthCalendar->setSelectedDate(kLunes.addDays(d));
        muestra();
      });
      qInfo("tarjeta: cargar %d viajes, fecha %d", cargar, n);
      QCOMPARE(f->dia().Entrada.date(), kLunes.addDays(d));
      QCOMPARE(f->pgChecadas->rowCount(), d < 4 ? 4 : 2);  // the date's and the next day's
      QVERIFY2(n < kMaximoViajes, qPrintable(QString::number(n)));
    }
    QCOMPARE(r.s.toma(), QStringList());
  }
};

QTEST_MAIN(TstViajes)
#include "tst_viajes.moc"
