// One scheduled log reading of 100 emulated terminals over loopback through the
// server's reading threads, into a company database with forced writes on:
// 5 000 employees, 50 on each terminal, four punches on each of five working
// days (100 000 punches). Prints the punches stored per second, from the start
// of the run to the end of its last thread, and the peak resident memory of the
// process (emulators, reading threads and the embedded engine together), and
// the processor time the reading used; checks that every punch was stored once.
// The reading threads and their writer run at idle priority: on a busy machine
// they only get the processor time others leave, so the machine's load at the
// start and at the end is printed with the figures, and the processor time per
// punch is the figure to compare between runs on a shared machine.
//   bench_lectura [terminals [employees per terminal]]
#include "attendance/db/CreaBaseDeDatos.h"
#include "LecturaProgramada.h"
#include "server/ProgramaDia.h"
#include "server/ThreadRegistros.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tornix::bench;

namespace {

long picoResidenteKb() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

// Processor seconds used by the whole process so far (every thread).
double segundosCpu() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const int terminales = qBound(1, args.value(0, QStringLiteral("100")).toInt(), 100);
  const int porTerminal = qMax(1, args.value(1, QStringLiteral("50")).toInt());
  const int empleados = terminales * porTerminal;
  const qint64 esperadas = qint64(empleados) * kHoras.size() * 5;

  tornix::test::TestHome home;
  FixtureEmpresa f;
  if (!f.ok()) return falla(QStringLiteral("No se pudo preparar la base: ") + f.error());
  std::vector<std::unique_ptr<tornix::zk::Emulador>> emuladores;
  if (const QString e = PreparaLectura(f, home, terminales, porTerminal, emuladores); !e.isEmpty()) return falla(e);

  const tornix::Resultado<> forzada = tornix::db::EscrituraForzada(f.base().parametros(), true);
  if (!forzada || f.valor(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() != 1)
    return falla(QStringLiteral("Sin escritura forzada: ") + (forzada ? QString() : forzada.error()));

  // One scheduled reading, as the scheduler starts it on Friday at 18:00.
  tornix::server::NucleoServidor nucleo;
  nucleo.relojHilos = [] { return kAhora; };
  if (!nucleo.ConnectDB()) return falla(QStringLiteral("Sin conexión del servidor"));
  const long residenteAntes = picoResidenteKb();
  const QByteArray cargaAntes = carga();
  const double cpuAntes = segundosCpu();
  const double segundos = CorreLectura(nucleo);
  const double cpu = segundosCpu() - cpuAntes;

  const auto [guardadas, distintas, correctas, dia] = LeeGuardado(f);
  const int evaluadas = f.cuenta(QStringLiteral("Checadas"));
  std::printf("Terminales: %d, empleados: %d, checadas en las terminales: %lld\n", terminales, empleados,
              static_cast<long long>(esperadas));
  std::printf("Lectura programada: %.0f checadas/s (%.1f s), guardadas %d, distintas %d, en Checadas %d\n",
              guardadas / segundos, segundos, guardadas, distintas, evaluadas);
  std::printf("Procesador usado en la lectura: %.1f s, %.0f checadas por segundo de procesador\n", cpu,
              guardadas / cpu);
  std::printf("Carga de la máquina: %s al empezar, %s al terminar (%d procesadores)\n", cargaAntes.constData(),
              carga().constData(), QThread::idealThreadCount());
  std::printf("Memoria residente máxima: %.0f MiB (%.0f MiB antes de la lectura)\n", picoResidenteKb() / 1024.0,
              residenteAntes / 1024.0);
  if (guardadas != esperadas || distintas != esperadas || evaluadas != esperadas || correctas != terminales ||
      dia != tornix::server::kTerminado)
    return falla(QStringLiteral("No todas las checadas quedaron guardadas una vez (procesos correctos %1, día %2)")
                     .arg(correctas)
                     .arg(dia));
  return 0;
}
