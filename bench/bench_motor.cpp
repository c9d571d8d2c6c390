// Engine throughput against the number of employees: terminal punches per second
// through P_R_ASISTENCIA (four punches a working day, each in its own
// transaction) and, on the same database, single-row inserts per second into
// TSChecadas, with forced writes on. Prints both rates and their ratio for each
// number of employees.
//   bench_motor [-t share] [employees ...]   default 50 1000 3000
//   -t: share of the employees (0 to 1) who enter late every day, with the
//   company's lateness control on, so that lateness counts and automatic
//   absences run too.
// Each number of employees gets a fresh database whose days are generated as a
// punch needs them; about 10 000 punches are timed (at most a month).
#include "attendance/db/CreaBaseDeDatos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "shared/Transaccion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

using tornix::motor::test::FixtureEmpresa;

namespace {

constexpr int kChecadasMedidas = 10000;

// One statement, prepared, executed and committed in its own transaction.
bool escribe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  const tornix::Resultado<> r = tornix::ejecutaEnTransaccion(db, sql, valores);
  if (!r) std::fprintf(stderr, "%s\n", qPrintable(r.error()));
  return r.ok();
}

// The run at one number of employees; false after printing why it failed.
bool corre(int empleados, double tarde) {
  const int impuntuales = int(empleados * tarde + 0.5);
  const QDate inicio(2026, 3, 2);  // a Monday
  const int dias = qBound(1, (kChecadasMedidas + 4 * empleados - 1) / (4 * empleados), 22);

  FixtureEmpresa f;
  if (!f.ok()) {
    std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(f.error()));
    return false;
  }
  for (int e = 1; e <= empleados; ++e) {
    if (!f.agregaEmpleado(e, inicio)) {
      std::fprintf(stderr, "Empleado %d: %s\n", e, qPrintable(f.error()));
      return false;
    }
  }
  // The late employees are taken as entering up to an hour after the entry.
  if (impuntuales > 0 &&
      (!f.ejecuta(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 3, PeriodoRetardos = 15"))
            .isEmpty() ||
       !f.ejecuta(QStringLiteral("UPDATE Empleados SET LimiteParaChecar = 60 WHERE ClaveEmpleado <= ?"), {impuntuales})
            .isEmpty())) {
    std::fprintf(stderr, "No se pudo activar el control de retardos\n");
    return false;
  }
  const tornix::Resultado<> forzada = tornix::db::EscrituraForzada(f.base().parametros(), true);
  if (!forzada || f.valor(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() != 1) {
    std::fprintf(stderr, "Sin escritura forzada: %s\n", qPrintable(forzada ? QString() : forzada.error()));
    return false;
  }
  const QSqlDatabase db = f.db();

  // The days' punches, day by day, as a log reader would bring them.
  const QString llamada =
      QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, 'BENCH', 'MODELO', '127.0.0.2', 1, 0, 0, 0)");
  const QStringList horas{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                          QStringLiteral("17:05")};
  qint64 checadas = 0;
  QElapsedTimer reloj;
  reloj.start();
  int laborables = 0;
  for (QDate d = inicio; laborables < dias; d = d.addDays(1)) {
    if (d.dayOfWeek() > 5) continue;
    ++laborables;
    for (const QString& h : horas) {
      for (int e = 1; e <= empleados; ++e) {
        const QString hora = e <= impuntuales && h == horas.first() ? QStringLiteral("08:25") : h;
        if (!escribe(db, llamada, {e, FixtureEmpresa::en(d, hora).addSecs(e % 60)})) return false;
        ++checadas;
      }
    }
  }
  const double segundosMotor = reloj.nsecsElapsed() / 1e9;

  // The same number of plain inserts, each in its own transaction.
  const QString inserta = QStringLiteral(
      "INSERT INTO TSChecadas (NumChecada, ID, Fecha, Serial, Modelo, IP, Estacion) "
      "VALUES (GEN_ID(NumTSChecada, 1), ?, ?, 'BENCH', 'MODELO', '127.0.0.2', 1)");
  const QDateTime base(inicio.addDays(100), QTime(0, 0));
  reloj.restart();
  for (qint64 i = 0; i < checadas; ++i) {
    if (!escribe(db, inserta, {int(i % empleados) + 1, base.addSecs(i)})) return false;
  }
  const double segundosInsercion = reloj.nsecsElapsed() / 1e9;
  if (f.cuenta(QStringLiteral("Checadas")) != checadas || f.cuenta(QStringLiteral("TSChecadas")) != 2 * checadas) {
    std::fprintf(stderr, "Faltan renglones: no todas las escrituras quedaron guardadas\n");
    return false;
  }

  const double porSegundoMotor = checadas / segundosMotor;
  const double porSegundoInsercion = checadas / segundosInsercion;
  std::printf("Empleados: %d (%d con retardos), días: %d, checadas: %lld, faltas por retardos: %d\n", empleados,
              impuntuales, dias, static_cast<long long>(checadas),
              f.valor(QStringLiteral("SELECT COUNT(*) FROM Incidencias I JOIN CatalogoIncidencias C ON "
                                     "C.ClaveIncidencia = I.ClaveIncidencia WHERE C.DescripcionCorta = 'FXR'"))
                  .toInt());
  std::printf("  P_R_ASISTENCIA: %.0f checadas/s (%.1f s)\n", porSegundoMotor, segundosMotor);
  std::printf("  INSERT TSChecadas: %.0f renglones/s (%.1f s)\n", porSegundoInsercion, segundosInsercion);
  std::printf("  Razón inserción/motor: %.1f\n", porSegundoInsercion / porSegundoMotor);
  std::fflush(stdout);
  return true;
}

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
  if (escalas.isEmpty()) escalas = {50, 1000, 3000};
  for (int empleados : escalas)
    if (!corre(empleados, tarde)) return 1;
  return 0;
}
