// The general attendance report over many employees and a month of days: the
// search over the general view, the grid's model, and the grid grouped by
// department and employee. Every seventh day of an employee carries an
// incidence, with a year of them stored before the month. Prints the rows, each
// step's time and the process's peak memory.
//   bench_informes [employees] [days]   default 1000 31
#include "attendance/reports/screens/ConsultaAsistencia.h"
#include "attendance/reports/screens/ModeloAsistencia.h"
#include "attendance/reports/screens/tests/FixtureInformes.h"
#include "shared/widgets/GridKit.h"
#include "shared/ZonaHoraria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>

using namespace tornix::db25;

namespace {

// Peak resident memory of the process in MiB (VmHWM).
double PicoMemoria() {
  // The kernel reports this figure in kB on one line of the status file. Being a high-water mark,
  // it never falls while the process runs unless it is reset.
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // Cuts the label off, drops the padding and takes the number before the unit: "VmHWM:  204800
  // kB" gives 204800 / 1024 = 200 MiB.
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  // Without that line the result is 0, the same as when the file can't be opened.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tornix::FijaZonaHoraria();  // as the program does
  // Has to be set before QApplication is built, which picks its platform plugin then; with
  // "offscreen" the grid needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  // Text that is not a number becomes 0 here, and the loops below then insert nothing.
  const int empleados = a.size() > 1 ? a[1].toInt() : 1000;
  const int dias = a.size() > 2 ? a[2].toInt() : 31;

  test::FixtureInformes fx;
  if (!fx.ok()) {
    std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(fx.error()));
    return 1;
  }
  QSqlDatabase db = fx.db();
  // Keys 1 to 10 are the ones that 1 + k % 10 gives the employees below.
  for (int d = 1; d <= 10; ++d) fx.departamento(d, QStringLiteral("Departamento %1").arg(d));
  // A single transaction holds all the employees and day rows, so the load doesn't pay for a
  // commit per row.
  db.transaction();
  QSqlQuery e(db), q(db);
  e.prepare(
      QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                     "ClaveDepartamento) VALUES (?, ?, 'Prueba', 'Banco', ?)"));
  q.prepare(QStringLiteral(
      "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, Entrada, Salida, EntradaComida, SalidaComida, "
      "RegistroEntrada, RegistroSalida, StatusEntrada, StatusSalida, MinutosTrabajados, MinutosPorTrabajar, "
      "RetardoEntrada, EntradaTolerancia) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 'S', ?, 540, ?, 10)"));
  const QDate inicio(2025, 1, 1);
  int num = 0;
  for (int k = 1; k <= empleados; ++k) {
    e.addBindValue(k);
    e.addBindValue(QStringLiteral("Empleado %1").arg(k));
    e.addBindValue(1 + k % 10);
    if (!e.exec()) {
      std::fprintf(stderr, "%s\n", qPrintable(e.lastError().text()));
      return 1;
    }
    for (int d = 0; d < dias; ++d) {
      const QDateTime en(inicio.addDays(d), QTime(8, 0));
      // Minutes late, 0 to 16: employee 3 on d = 20 gets 23 % 17 = 6, so a punch at 08:06 and 534
      // minutes worked.
      const int tarde = (k + d) % 17;
      // Eleven values in the order of the statement's placeholders; Saturdays and Sundays get day
      // type 2.
      for (const QVariant& v :
           QVariantList{++num, k, en.date().dayOfWeek() >= 6 ? 2 : 1, en, en.addSecs(9 * 3600), en.addSecs(5 * 3600),
                        en.addSecs(6 * 3600), en.addSecs(tarde * 60), en.addSecs(9 * 3600), 540 - tarde, tarde})
        q.addBindValue(v);
      if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return 1;
      }
    }
  }
  db.commit();
  // Keys 101 to 103, which the block below picks with 101 + MOD(K, 3).
  for (int k = 1; k <= 3; ++k)
    fx.incidencia(100 + k, QStringLiteral("Incidencia %1").arg(k), QStringLiteral("I%1").arg(k), 1, 0, 1);
  // D starts at -365, so 7000, a multiple of 7, keeps the MOD argument positive without changing
  // the remainder. Employee 1 at D = -365 gives 6636, divisible by 7, and stores incidence 102.
  // The UPDATE applies the same formulas to the day rows, so each marked row has its stored
  // incidence; it needs those rows inserted first.
  const QString incidencias = fx.ejecuta(
      QStringLiteral(
          "EXECUTE BLOCK AS "
          "DECLARE EMPLEADOS INTEGER = %1; DECLARE DIAS INTEGER = %2; DECLARE INICIO DATE = '%3'; "
          "DECLARE K INTEGER = 1; DECLARE D INTEGER; "
          "BEGIN "
          "  WHILE (K <= EMPLEADOS) DO BEGIN "
          "    D = -365; "
          "    WHILE (D < DIAS) DO BEGIN "
          "      IF (MOD(K + D + 7000, 7) = 0) THEN "
          "        INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, LoginAplico, FechaAplico) "
          "        VALUES (101 + MOD(:K, 3), :K, DATEADD(:D DAY TO :INICIO), 'banco', CURRENT_TIMESTAMP); "
          "      D = D + 1; "
          "    END "
          "    K = K + 1; "
          "  END "
          "  UPDATE Asistencia SET ClaveIncidencia = 101 + MOD(ClaveEmpleado, 3) "
          "  WHERE MOD(ClaveEmpleado + DATEDIFF(DAY FROM :INICIO TO CAST(Entrada AS DATE)) + 7000, 7) = 0; "
          "END")
          .arg(empleados)
          .arg(dias)
          .arg(inicio.toString(Qt::ISODate)));
  if (!incidencias.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(incidencias));
    return 1;
  }
  // This peak already includes loading the data, so a later step shows up only where it goes
  // beyond it.
  const double base = PicoMemoria();

  FiltroAsistencia f;
  f.fechaIni = inicio;
  // The last day inserted: 31 days from 1 January end on 31 January.
  f.fechaFin = inicio.addDays(dias - 1);
  QElapsedTimer t;
  t.start();
  auto filas = ConsultaAsistencia::Filas(db, f, {});
  if (!filas) {
    std::fprintf(stderr, "%s\n", qPrintable(filas.error()));
    return 1;
  }
  // restart() returns the elapsed time and begins the next interval at once, so the memory reading
  // after it counts towards the next step.
  const qint64 consulta = t.restart();
  const double trasConsulta = PicoMemoria();
  // Counted before the rows are moved into the model, after which the list can't be relied on.
  const int n = int(filas->size());
  ModeloAsistencia modelo;
  modelo.ponFilas(std::move(*filas));
  tornix::GridKit grid;
  // The model is declared before the grid, so it is destroyed after it and outlives its use there.
  grid.setModel(&modelo);
  grid.tabla()->resizeColumnsToContents();
  const qint64 rejilla = t.restart();
  const double trasRejilla = PicoMemoria();
  grid.agrupaPor(QVector<int>{int(Col::DescripcionDepartamento), int(Col::ClaveEmpleado)});
  const qint64 agrupado = t.restart();
  std::printf("general attendance report: %d employees x %d days = %d rows\n", empleados, dias, n);
  std::printf("  search %lld ms, grid %lld ms, grouping %lld ms, total %lld ms\n", consulta, rejilla, agrupado,
              consulta + rejilla + agrupado);
  // The first figure is read here, after grouping, and so covers the whole run.
  std::printf("  peak memory %.0f MiB (before the search %.0f, after it %.0f, after the grid %.0f)\n", PicoMemoria(),
              base, trasConsulta, trasRejilla);
  return 0;
}
