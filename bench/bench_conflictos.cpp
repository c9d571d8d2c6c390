// One scheduled log reading of 100 emulated terminals over loopback through the
// server's reading threads, on a private Firebird server, while two other
// workstations (connections of their own) reprocess the same month of the same
// employees again and again, as TornixDB25's reprocess does: 200 employees, 2
// on each terminal, four punches on each of five working days (4 000 punches),
// so that the reprocesses come back to each employee while the reading writes.
// Prints the reprocesses done, how many of the reading's calls the other
// workstations' transactions refused, how many punches were stored after
// waiting and how many failed, and checks that none was lost: every punch the
// terminals sent is stored once and every run closed without errors.
//   bench_conflictos [terminals [employees per terminal [reprocessing workstations]]]
#include "LecturaProgramada.h"
#include "attendance/processing/Reprocesos.h"
#include "server/ProgramaDia.h"
#include "server/Servidor.h"
#include "server/ThreadRegistros.h"
#include "testsupport/ServidorFirebird.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace tornix::bench;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const int terminales = qBound(1, args.value(0, QStringLiteral("100")).toInt(), 100);
  const int porTerminal = qMax(1, args.value(1, QStringLiteral("2")).toInt());
  const int estaciones = qBound(1, args.value(2, QStringLiteral("2")).toInt(), 8);
  const int empleados = terminales * porTerminal;
  const qint64 enviadas = qint64(empleados) * kHoras.size() * 5;

  tornix::test::ServidorFirebird fb;
  if (!fb.ok()) return falla(QStringLiteral("Sin servidor Firebird: ") + fb.error());
  tornix::test::TestHome home;
  FixtureEmpresa f(&fb);
  if (!f.ok()) return falla(QStringLiteral("No se pudo preparar la base: ") + f.error());
  std::vector<std::unique_ptr<tornix::zk::Emulador>> emuladores;
  if (const QString e = PreparaLectura(f, home, terminales, porTerminal, emuladores); !e.isEmpty()) return falla(e);
  QVector<int> claves;
  for (int e = 1; e <= empleados; ++e) claves << e;

  // The other workstations: each reprocesses the month of every employee, run
  // after run until the reading ended, on a thread and a connection of its own,
  // each starting at another place of the list.
  std::atomic<bool> fin{false};
  std::atomic<int> listos{0}, reprocesados{0}, corridas{0}, reintentosReproceso{0}, fallasReproceso{0};
  QStringList erroresReproceso;
  QMutex m;
  std::vector<std::thread> otras;
  for (int k = 0; k < estaciones; ++k) {
    otras.emplace_back([&, k] {
      bool contado = false;
      const auto listo = [&] {
        if (!contado) ++listos;
        contado = true;
      };
      tornix::db25::Contexto ctx;
      if (!ctx.Conecta(f.parametros())) {
        QMutexLocker g(&m);
        erroresReproceso << QStringLiteral("Sin conexión del reproceso");
        listo();
        return;
      }
      ctx.gUserName = QStringLiteral("sysdba");
      const qsizetype desde = claves.size() * k / estaciones;
      const QVector<int> orden = claves.mid(desde) + claves.mid(0, desde);
      const tornix::db25::CorridaReproceso c{tornix::db25::Reproceso::ChecadasSinRecalcular, QDate(2026, 3, 1),
                                             QDate(2026, 3, 31), 1, 1, orden};
      while (!fin) {
        const auto r = tornix::db25::Reprocesos(ctx).Ejecuta(c, [&](int hechos, int) {
          if (hechos > 0) listo();
          ++reprocesados;
          return !fin.load();
        });
        if (!r) {
          QMutexLocker g(&m);
          erroresReproceso << r.error();
          break;
        }
        if (!r->cancelado) ++corridas;
        reintentosReproceso += r->reintentos;
        fallasReproceso += int(r->fallas.size());
      }
      listo();
    });
  }
  QDeadlineTimer arranque(60000);
  while (listos < estaciones && !arranque.hasExpired()) QThread::msleep(10);
  const auto terminaOtras = [&] {
    fin = true;
    for (std::thread& t : otras) t.join();
  };

  tornix::server::NucleoServidor nucleo;
  nucleo.relojHilos = [] { return kAhora; };
  QDeadlineTimer conexion(30000);
  while (!nucleo.ConnectDB() && !conexion.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (conexion.hasExpired()) {
    terminaOtras();
    return falla(QStringLiteral("Sin conexión del servidor"));
  }
  const QByteArray cargaAntes = carga();
  const double segundos = CorreLectura(nucleo);
  terminaOtras();
  if (!erroresReproceso.isEmpty()) return falla(QStringLiteral("Reproceso: ") + erroresReproceso.join(QLatin1Char('\n')));

  // The log: each punch stored after waiting, with the engine's refusals of
  // it, and each one that failed because of another workstation.
  qint64 reintentadas = 0, rechazos = 0, perdidas = 0;
  static const QRegularExpression patron(QStringLiteral(
      "Checada guardada tras esperar a otra estación de trabajo \\(\\d+ intentos, (\\d+) rechazos por conflicto\\)"));
  for (const QString& l : home.bitacora()) {
    if (const auto m = patron.match(l); m.hasMatch()) {
      ++reintentadas;
      rechazos += m.captured(1).toInt();
    } else if (l.contains(QLatin1String("Otra estación de trabajo"))) {
      ++perdidas;
    }
  }
  const auto [guardadas, distintas, correctas, dia] = LeeGuardado(f);
  std::printf("Terminales: %d, empleados: %d, checadas enviadas: %lld\n", terminales, empleados,
              static_cast<long long>(enviadas));
  std::printf("Reproceso simultáneo en %d estaciones: %d empleados reprocesados (%d corridas completas), "
              "%d reintentos, %d fallas\n",
              estaciones, reprocesados.load(), corridas.load(), reintentosReproceso.load(), fallasReproceso.load());
  std::printf("Lectura: %.1f s; conflictos con las otras estaciones: %lld llamadas rechazadas, %lld checadas "
              "reintentadas y guardadas, %lld no guardadas\n",
              segundos, static_cast<long long>(rechazos), static_cast<long long>(reintentadas),
              static_cast<long long>(perdidas));
  std::printf("Guardadas %d de %lld enviadas (distintas %d), procesos correctos %d de %d, día %d: %s\n", guardadas,
              static_cast<long long>(enviadas), distintas, correctas, terminales, dia,
              guardadas == enviadas && distintas == enviadas ? "ninguna perdida" : "FALTAN CHECADAS");
  std::printf("Carga de la máquina: %s al empezar, %s al terminar (%d procesadores)\n", cargaAntes.constData(),
              carga().constData(), QThread::idealThreadCount());
  if (guardadas != enviadas || distintas != enviadas || correctas != terminales ||
      dia != tornix::server::kTerminado)
    return falla(QStringLiteral("No todas las checadas quedaron guardadas una vez"));
  return 0;
}
