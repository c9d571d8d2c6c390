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
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "server/ProgramaDia.h"
#include "server/Servidor.h"
#include "server/ThreadRegistros.h"
#include "shared/testsupport/TestSupport.h"
#include "zkem/emulator/Emulador.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2026, 3, 2);
const QStringList kHoras{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                         QStringLiteral("17:05")};

int falla(const QString& texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  return 1;
}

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

// The machine's load average of the last minute.
QByteArray carga() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0) : QByteArray("?");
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
  home.escribeTornixIni(f.base().parametros());
  {
    QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Registros/NumDias"), 7);
  }

  // Employees with their days generated ahead, as the employee screen leaves them.
  for (int e = 1; e <= empleados; ++e) {
    if (!f.agregaEmpleado(e, kLunes)) return falla(QStringLiteral("Empleado %1: %2").arg(e).arg(f.error()));
    if (f.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 45)"), {e}).toInt() != 45)
      return falla(QStringLiteral("Sin días para el empleado %1").arg(e));
  }
  // The terminals, each holding its employees' week of punches, on addresses of
  // the process's loopback block; one that a process outside the lock took
  // meanwhile ("The bound address is already in use") sends them all to another block.
  std::vector<std::unique_ptr<tornix::zk::Emulador>> emuladores;
  for (int t = 1; t <= terminales; ++t) {
    auto emu = std::make_unique<tornix::zk::Emulador>(tornix::zk::EstadoTerminal::nuevo(tornix::zk::Generacion::TFT));
    emu->modifica([&](tornix::zk::EstadoTerminal& e) {
      e.opciones["~SerialNumber"] = QStringLiteral("BENCH%1").arg(t, 5, 10, QLatin1Char('0')).toLatin1();
      const int primero = (t - 1) * porTerminal + 1;
      e.generaUsuarios(porTerminal, primero);
      for (int d = 0; d < 5; ++d)
        for (const QString& h : kHoras)
          for (int id = primero; id < primero + porTerminal; ++id)
            e.asistencia.push_back(
                e.checada(QString::number(id), 1, 0, FixtureEmpresa::en(kLunes.addDays(d), h).addSecs(id % 60)));
    });
    emuladores.push_back(std::move(emu));
  }
  for (int bloques = 1;; ++bloques) {
    QString error;
    int t = 1;
    while (t <= terminales &&
           emuladores[size_t(t - 1)]->inicia(QHostAddress(tornix::test::IpLoopback(t)), tornix::zk::kPuerto, true, &error))
      ++t;
    if (t > terminales) break;
    for (auto& emu : emuladores) emu->detiene();
    if (bloques == 5 || !tornix::test::OtroBloqueLoopback())
      return falla(QStringLiteral("Emulador %1 (%2): %3").arg(t).arg(tornix::test::IpLoopback(t), error));
    std::fprintf(stderr, "Emulador %d (%s): %s; a otro bloque\n", t, qPrintable(tornix::test::IpLoopback(t)),
                 qPrintable(error));
  }

  // The stations of one reading entry and its pending day row.
  for (int t = 1; t <= terminales; ++t) {
    const QString e1 =
        f.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES (?, ?, ?, '')"),
                  {t, tornix::test::IpLoopback(t), QStringLiteral("BENCH%1").arg(t, 5, 10, QLatin1Char('0'))});
    const QString e2 = f.ejecuta(QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, "
                                                "TipoProceso, Dia) VALUES (1, ?, 2, 5)"),
                                 {t});
    if (!e1.isEmpty() || !e2.isEmpty()) return falla(e1 + e2);
  }
  const QString e3 = f.ejecuta(QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, "
                                              "Status, Fecha) VALUES (1, 1, 2, 0, ?)"),
                               {QDateTime(kLunes.addDays(4), QTime(18, 0))});
  if (!e3.isEmpty()) return falla(e3);

  const tornix::Resultado<> forzada = tornix::db::EscrituraForzada(f.base().parametros(), true);
  if (!forzada || f.valor(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() != 1)
    return falla(QStringLiteral("Sin escritura forzada: ") + (forzada ? QString() : forzada.error()));

  // One scheduled reading, as the scheduler starts it on Friday at 18:00.
  tornix::server::NucleoServidor nucleo;
  const QDateTime ahora(kLunes.addDays(4), QTime(18, 0));
  nucleo.relojHilos = [ahora] { return ahora; };
  if (!nucleo.ConnectDB()) return falla(QStringLiteral("Sin conexión del servidor"));
  const long residenteAntes = picoResidenteKb();
  QEventLoop espera;
  QObject::connect(&nucleo, &tornix::server::NucleoServidor::ProcesoTerminado, &espera, [&] {
    if (nucleo.Procesos == 0) espera.quit();
  });
  const QByteArray cargaAntes = carga();
  const double cpuAntes = segundosCpu();
  QElapsedTimer reloj;
  reloj.start();
  nucleo.Arranca(tornix::server::kLecturaRegistros, 1, 1, ahora);
  if (nucleo.Procesos > 0) espera.exec();
  const double segundos = reloj.nsecsElapsed() / 1e9;
  const double cpu = segundosCpu() - cpuAntes;

  const int guardadas = f.cuenta(QStringLiteral("TSChecadas"));
  const int distintas =
      f.valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT ID, Fecha FROM TSChecadas GROUP BY ID, Fecha)")).toInt();
  const int evaluadas = f.cuenta(QStringLiteral("Checadas"));
  const int correctas = f.valor(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 1")).toInt();
  const int dia = f.valor(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = 1")).toInt();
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
