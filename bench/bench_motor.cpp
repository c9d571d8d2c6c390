// Engine throughput: terminal punches per second through P_R_ASISTENCIA
// (1 000 employees, four punches on each working day of a month) and, on the
// same database, single-row inserts per second into TSChecadas.
//   bench_motor [scale] [late]   scale 1 = 1 000 employees; 0.05 for a quick run
//   late: share of the employees (0 to 1) who enter late every day, with the
//   company's lateness control on, so that lateness counts and automatic
//   absences run too.
#include "attendance/motor/tests/FixtureEmpresa.h"
#include "shared/Transaccion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

using tornix::motor::test::FixtureEmpresa;

namespace {

// One statement, prepared, executed and committed in its own transaction.
bool escribe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  const tornix::Resultado<> r = tornix::ejecutaEnTransaccion(db, sql, valores);
  if (!r) std::fprintf(stderr, "%s\n", qPrintable(r.error()));
  return r.ok();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const double escala = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
  const int empleados = qMax(1, int(1000 * (escala > 0 ? escala : 1.0)));
  const double tarde = argc > 2 ? qBound(0.0, QString::fromLocal8Bit(argv[2]).toDouble(), 1.0) : 0.0;
  const int impuntuales = int(empleados * tarde + 0.5);
  const QDate inicio(2026, 3, 2);  // a Monday
  const QDate fin = inicio.addMonths(1);

  FixtureEmpresa f;
  if (!f.ok()) {
    std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(f.error()));
    return 1;
  }
  for (int e = 1; e <= empleados; ++e) {
    if (!f.agregaEmpleado(e, inicio)) {
      std::fprintf(stderr, "Empleado %d: %s\n", e, qPrintable(f.error()));
      return 1;
    }
  }
  QSqlDatabase db = f.db();
  // The late employees are taken as entering up to an hour after the entry.
  if (impuntuales > 0 &&
      (!f.ejecuta(QStringLiteral("UPDATE Empresa SET ControlDeRetardos = 1, Retardos = 3, PeriodoRetardos = 15"))
            .isEmpty() ||
       !f.ejecuta(QStringLiteral("UPDATE Empleados SET LimiteParaChecar = 60 WHERE ClaveEmpleado <= ?"), {impuntuales})
            .isEmpty())) {
    std::fprintf(stderr, "No se pudo activar el control de retardos\n");
    return 1;
  }

  // A month of punches, day by day, as a log reader would bring them; each
  // call runs and commits in its own transaction.
  const QString llamada =
      QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, 'BENCH', 'MODELO', '127.0.0.2', 1, 0, 0, 0)");
  const QStringList horas{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                          QStringLiteral("17:05")};
  qint64 checadas = 0;
  QElapsedTimer reloj;
  reloj.start();
  for (QDate d = inicio; d < fin; d = d.addDays(1)) {
    if (d.dayOfWeek() > 5) continue;
    for (const QString& h : horas) {
      for (int e = 1; e <= empleados; ++e) {
        const QString hora = e <= impuntuales && h == horas.first() ? QStringLiteral("08:25") : h;
        if (!escribe(db, llamada, {e, FixtureEmpresa::en(d, hora).addSecs(e % 60)})) return 1;
        ++checadas;
      }
    }
  }
  const double segundosMotor = reloj.nsecsElapsed() / 1e9;

  // The same number of plain inserts, each in its own transaction.
  const QString inserta = QStringLiteral(
      "INSERT INTO TSChecadas (NumChecada, ID, Fecha, Serial, Modelo, IP, Estacion) "
      "VALUES (GEN_ID(NumTSChecada, 1), ?, ?, 'BENCH', 'MODELO', '127.0.0.2', 1)");
  const QDateTime base(fin.addDays(40), QTime(0, 0));
  reloj.restart();
  for (qint64 i = 0; i < checadas; ++i) {
    if (!escribe(db, inserta, {int(i % empleados) + 1, base.addSecs(i)})) return 1;
  }
  const double segundosInsercion = reloj.nsecsElapsed() / 1e9;
  if (f.cuenta(QStringLiteral("Checadas")) != checadas || f.cuenta(QStringLiteral("TSChecadas")) != 2 * checadas) {
    std::fprintf(stderr, "Faltan renglones: no todas las escrituras quedaron guardadas\n");
    return 1;
  }

  const double porSegundoMotor = checadas / segundosMotor;
  const double porSegundoInsercion = checadas / segundosInsercion;
  std::printf("Empleados: %d (%d con retardos), checadas: %lld, faltas por retardos: %d\n", empleados, impuntuales,
              static_cast<long long>(checadas),
              f.valor(QStringLiteral("SELECT COUNT(*) FROM Incidencias I JOIN CatalogoIncidencias C ON "
                                     "C.ClaveIncidencia = I.ClaveIncidencia WHERE C.DescripcionCorta = 'FXR'"))
                  .toInt());
  std::printf("P_R_ASISTENCIA: %.0f checadas/s (%.1f s)\n", porSegundoMotor, segundosMotor);
  std::printf("INSERT TSChecadas: %.0f renglones/s (%.1f s)\n", porSegundoInsercion, segundosInsercion);
  std::printf("Razón inserción/motor: %.1f\n", porSegundoInsercion / porSegundoMotor);
  return 0;
}
