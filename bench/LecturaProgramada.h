#pragma once
// What the reading benches share: a company whose employees have their days
// generated ahead, 100 emulated terminals on the process's loopback block, each
// holding its employees' week of punches, the stations of one reading entry and
// its pending day row, the reading itself and the checks of what it stored.
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "server/Servidor.h"
#include "testsupport/TestSupport.h"
#include "zkem/emulator/Emulador.h"
#include "Medidas.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace tornix::bench {

using motor::test::FixtureEmpresa;

inline const QDate kLunes(2026, 3, 2);
inline const QStringList kHoras{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                                QStringLiteral("17:05")};
// The reading as the scheduler starts it on Friday at 18:00.
inline const QDateTime kAhora(kLunes.addDays(4), QTime(18, 0));

inline int falla(const QString& texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  return 1;
}

inline QString SerialBench(int t) { return QStringLiteral("BENCH%1").arg(t, 5, 10, QLatin1Char('0')); }

// Tornix.ini of the reading: the database and a week of days read.
inline void EscribeIniLectura(test::TestHome& home, const ParametrosDB& p) {
  home.escribeTornixIni(p);
  QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
  ini.setValue(QStringLiteral("Registros/NumDias"), 7);
}

// Employees 1..terminales*porTerminal with 45 days generated from kLunes, the
// stations of reading entry 1 on the process's loopback block and its day row.
// The error, empty when all is ready.
inline QString PreparaBaseLectura(FixtureEmpresa& f, int terminales, int porTerminal) {
  for (int e = 1; e <= terminales * porTerminal; ++e) {
    if (!f.agregaEmpleado(e, kLunes)) return QStringLiteral("Empleado %1: %2").arg(e).arg(f.error());
    if (f.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 45)"), {e}).toInt() != 45)
      return QStringLiteral("Sin días para el empleado %1").arg(e);
  }
  for (int t = 1; t <= terminales; ++t) {
    const QString e1 =
        f.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial, PasswordFB) VALUES (?, ?, ?, '')"),
                  {t, test::IpLoopback(t), SerialBench(t)});
    const QString e2 = f.ejecuta(QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, "
                                                "TipoProceso, Dia) VALUES (1, ?, 2, 5)"),
                                 {t});
    if (!e1.isEmpty() || !e2.isEmpty()) return e1 + e2;
  }
  return f.ejecuta(QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, "
                                  "Status, Fecha) VALUES (1, 1, 2, 0, ?)"),
                   {kAhora});
}

// The terminals listening, each holding its employees' week of punches (one
// that a process outside the lock took meanwhile, "The bound address is already
// in use", sends them all to another block). The error, empty when all listen.
inline QString IniciaEmuladores(int terminales, int porTerminal,
                                std::vector<std::unique_ptr<zk::Emulador>>& emuladores) {
  for (int t = 1; t <= terminales; ++t) {
    auto emu = std::make_unique<zk::Emulador>(zk::EstadoTerminal::nuevo(zk::Generacion::TFT));
    emu->modifica([&](zk::EstadoTerminal& e) {
      e.opciones["~SerialNumber"] = SerialBench(t).toLatin1();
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
           emuladores[size_t(t - 1)]->inicia(QHostAddress(test::IpLoopback(t)), zk::kPuerto, true, &error))
      ++t;
    if (t > terminales) return {};
    for (auto& emu : emuladores) emu->detiene();
    if (bloques == 5 || !test::OtroBloqueLoopback())
      return QStringLiteral("Emulador %1 (%2): %3").arg(t).arg(test::IpLoopback(t), error);
    std::fprintf(stderr, "Emulador %d (%s): %s; a otro bloque\n", t, qPrintable(test::IpLoopback(t)),
                 qPrintable(error));
  }
}

// The terminals listening first, then the company's rows (the stations at the
// addresses the terminals got), and Tornix.ini naming the company.
inline QString PreparaLectura(FixtureEmpresa& f, test::TestHome& home, int terminales, int porTerminal,
                              std::vector<std::unique_ptr<zk::Emulador>>& emuladores) {
  EscribeIniLectura(home, f.parametros());
  if (const QString e = IniciaEmuladores(terminales, porTerminal, emuladores); !e.isEmpty()) return e;
  return PreparaBaseLectura(f, terminales, porTerminal);
}

// Reading entry 1 as the scheduler starts it, waited for until its last thread
// ended; the seconds it took.
inline double CorreLectura(server::NucleoServidor& nucleo) {
  QEventLoop espera;
  QObject::connect(&nucleo, &server::NucleoServidor::ProcesoTerminado, &espera, [&] {
    if (nucleo.Procesos == 0) espera.quit();
  });
  QElapsedTimer reloj;
  reloj.start();
  nucleo.Arranca(server::kLecturaRegistros, 1, 1, kAhora);
  if (nucleo.Procesos > 0) espera.exec();
  return reloj.nsecsElapsed() / 1e9;
}

// What the reading left: punch records, distinct punches, the runs that ended
// well and the day row's status.
struct Guardado {
  int guardadas = 0, distintas = 0, correctas = 0, dia = 0;
};
inline Guardado LeeGuardado(FixtureEmpresa& f) {
  Guardado g;
  g.guardadas = f.cuenta(QStringLiteral("TSChecadas"));
  g.distintas =
      f.valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT ID, Fecha FROM TSChecadas GROUP BY ID, Fecha)")).toInt();
  g.correctas = f.valor(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE Status = 1")).toInt();
  g.dia = f.valor(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = 1")).toInt();
  return g;
}

}  // namespace tornix::bench
