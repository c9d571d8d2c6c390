// Engine cost against the number of employees, on the same days at every size,
// with forced writes on. Each number of employees gets a fresh database whose
// month (Monday 2 March to 31 March) is generated before timing; the next month
// is generated too for all but a sample of employees spread over the keys, so
// that a date of the next month holds as many day rows as a company that
// reaches it together. The sample's four punches (each through P_R_ASISTENCIA
// in its own transaction) are timed on two days:
//   - mid-month (Wednesday 11 March): the days exist;
//   - first day of the month (Tuesday 17 March): the employee has no day 15
//     days after it, so the day's first punch generates the next month.
// Each punch is followed by a single-row insert into TSChecadas on a second
// connection, timed apart, so that both rates see the same machine. Prints, for
// each day, both rates, their ratio (for the first day also that of the punch
// that generates the month alone) and the page writes per punch and per insert.
//   bench_motor [-t share] [employees ...]   default 50 1000 3000 10000
//   -t: share of the employees (0 to 1) who enter late every day, with the
//   company's lateness control on, so that lateness counts and automatic
//   absences run too.
#include "attendance/db/CreaBaseDeDatos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <memory>

using tornix::motor::test::FixtureEmpresa;
using tornix::bench::carga;
using tornix::bench::escrituras;

namespace {

const QDate kLunes(2026, 3, 2);
const QDate kMitadDeMes = kLunes.addDays(9);       // Wednesday 11 March
const QDate kPrimerDiaDeMes = kLunes.addDays(15);  // Tuesday 17 March: the days end on 31 March
const QStringList kHoras{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                         QStringLiteral("17:05")};
// Employees timed at each size (all of them below it).
constexpr int kMuestra = 100;

bool falla(const QString& texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  return false;
}

// One statement, prepared, executed and committed in its own transaction.
bool escribe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  const tornix::Resultado<> r = tornix::ejecutaEnTransaccion(db, sql, valores);
  return r ? true : falla(r.error());
}

struct Medida {
  qint64 checadas = 0;
  qint64 nsMotor = 0;
  qint64 nsInsercion = 0;
  qint64 nsPrimera = 0;  // the day's first punch of each employee
  qint64 nsInsercionPrimera = 0;
  qint64 escriturasMotor = 0;
  qint64 escriturasInsercion = 0;
};

class Corrida {
 public:
  Corrida(int empleados, double tarde) : empleados_(empleados), impuntuales_(int(empleados * tarde + 0.5)) {}

  bool corre() {
    if (!prepara()) return false;
    Medida mitad, primero;
    qint64 numero = 0;
    if (!dia(kMitadDeMes, mitad, numero) || !dia(kPrimerDiaDeMes, primero, numero)) return false;
    if (!verifica(2 * mitad.checadas)) return false;

    std::printf("Empleados: %d (%d con retardos), medidos: %d, faltas por retardos: %d, carga: %s\n", empleados_,
                impuntuales_, int(muestra_.size()),
                f_.valor(QStringLiteral("SELECT COUNT(*) FROM Incidencias I JOIN CatalogoIncidencias C ON "
                                        "C.ClaveIncidencia = I.ClaveIncidencia WHERE C.DescripcionCorta = 'FXR'"))
                    .toInt(),
                carga().constData());
    imprime("mitad de mes", mitad);
    imprime("primer día del mes", primero);
    std::printf("    la checada que genera el mes: razón %.1f\n",
                double(primero.nsPrimera) / double(qMax<qint64>(1, primero.nsInsercionPrimera)));
    std::fflush(stdout);
    return true;
  }

 private:
  bool prepara() {
    if (!f_.ok()) return falla(QStringLiteral("No se pudo preparar la base: ") + f_.error());
    QString error;
    segunda_ = tornix::test::conecta(f_.parametros(), &error);
    if (!segunda_) return falla(QStringLiteral("Sin segunda conexión: ") + error);
    const int paso = qMax(1, empleados_ / kMuestra);
    for (int e = 1; e <= empleados_; ++e) {
      if (!f_.agregaEmpleado(e, kLunes)) return falla(QStringLiteral("Empleado %1: %2").arg(e).arg(f_.error()));
      if ((e - 1) % paso == 0 && muestra_.size() < kMuestra) muestra_ << e;
    }
    // The late employees are taken as entering up to an hour after the entry.
    if (impuntuales_ > 0 &&
        (!f_.ejecuta(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 3, PeriodoRetardos = 15"))
              .isEmpty() ||
         !f_.ejecuta(QStringLiteral("UPDATE Empleados SET LimiteParaChecar = 60 WHERE ClaveEmpleado <= ?"),
                     {impuntuales_})
              .isEmpty()))
      return falla(QStringLiteral("No se pudo activar el control de retardos"));
    // The month for everyone, the next one for all but the sample.
    for (int e = 1; e <= empleados_; ++e) {
      const int dias = muestra_.contains(e) ? 30 : 60;
      if (f_.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, ?)"), {e, dias}).toInt() != dias)
        return falla(QStringLiteral("Sin días para el empleado %1").arg(e));
    }
    const tornix::Resultado<> forzada = tornix::db::EscrituraForzada(f_.base().parametros(), true);
    if (!forzada || f_.valor(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() != 1)
      return falla(QStringLiteral("Sin escritura forzada: ") + (forzada ? QString() : forzada.error()));
    return true;
  }

  // The sample's four punches of a date, each followed by an insert.
  bool dia(const QDate& fecha, Medida& m, qint64& numero) {
    const QSqlDatabase motor = f_.db();
    const QSqlDatabase insercion = segunda_->db();
    const QString llamada =
        QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, 'BENCH', 'MODELO', '127.0.0.2', 1, 0, 0, 0)");
    const QString inserta = QStringLiteral(
        "INSERT INTO TSChecadas (NumChecada, ID, Fecha, Serial, Modelo, IP, Estacion) "
        "VALUES (GEN_ID(NumTSChecada, 1), ?, ?, 'BENCH', 'MODELO', '127.0.0.2', 1)");
    const QDateTime base(kLunes.addDays(200), QTime(0, 0));
    const qint64 motorAntes = escrituras(motor);
    const qint64 insercionAntes = escrituras(insercion);
    QElapsedTimer reloj;
    for (const QString& h : kHoras) {
      for (int e : muestra_) {
        const QString hora = e <= impuntuales_ && h == kHoras.first() ? QStringLiteral("08:25") : h;
        reloj.start();
        if (!escribe(motor, llamada, {e, FixtureEmpresa::en(fecha, hora).addSecs(e % 60)})) return false;
        const qint64 nsMotor = reloj.nsecsElapsed();
        reloj.start();
        if (!escribe(insercion, inserta, {e, base.addSecs(numero++)})) return false;
        const qint64 nsInsercion = reloj.nsecsElapsed();
        m.nsMotor += nsMotor;
        m.nsInsercion += nsInsercion;
        if (h == kHoras.first()) {
          m.nsPrimera += nsMotor;
          m.nsInsercionPrimera += nsInsercion;
        }
        ++m.checadas;
      }
    }
    m.escriturasMotor = escrituras(motor) - motorAntes;
    m.escriturasInsercion = escrituras(insercion) - insercionAntes;
    return true;
  }

  // Every punch stored once, every insert too, and the sample's next month generated.
  bool verifica(qint64 checadas) {
    if (f_.cuenta(QStringLiteral("Checadas")) != checadas || f_.cuenta(QStringLiteral("TSChecadas")) != 2 * checadas)
      return falla(QStringLiteral("Faltan renglones: no todas las escrituras quedaron guardadas"));
    if (f_.cuenta(QStringLiteral("Asistencia")) != 60 * empleados_)
      return falla(QStringLiteral("El primer día del mes no generó el mes siguiente"));
    return true;
  }

  static void imprime(const char* nombre, const Medida& m) {
    const double motor = m.checadas / (m.nsMotor / 1e9);
    const double insercion = m.checadas / (m.nsInsercion / 1e9);
    std::printf(
        "  %s: P_R_ASISTENCIA %.0f checadas/s, INSERT TSChecadas %.0f renglones/s, razón %.1f; "
        "escrituras de página por checada %.1f, por inserción %.1f\n",
        nombre, motor, insercion, insercion / motor, double(m.escriturasMotor) / m.checadas,
        double(m.escriturasInsercion) / m.checadas);
  }

  const int empleados_;
  const int impuntuales_;
  FixtureEmpresa f_;
  std::unique_ptr<tornix::Conexion> segunda_;
  QList<int> muestra_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  double tarde = 0.0;
  if (args.size() >= 2 && args.first() == QLatin1String("-t")) {
    tarde = qBound(0.0, args[1].toDouble(), 1.0);
    args = args.mid(2);
  }
  QList<int> escalas;
  for (const QString& a : args) escalas << qMax(1, a.toInt());
  if (escalas.isEmpty()) escalas = {50, 1000, 3000, 10000};
  for (int empleados : escalas) {
    Corrida corrida(empleados, tarde);
    if (!corrida.corre()) return 1;
  }
  return 0;
}
