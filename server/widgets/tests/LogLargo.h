#pragma once
// An emulated terminal whose log holds thousands of punches, registered as a
// station: its manual reading writes long enough for a test to act meanwhile.
#include "Entorno.h"
#include "testsupport/TerminalEmulada.h"

namespace tornix::test {

struct LogLargo {
  static constexpr int kChecadas = 3000;
  TerminalEmulada t;
  bool registrada = false;

  // Punches of employees 1 to 5 a minute apart from 06:00 of `dia`.
  LogLargo(Entorno& e, int estacion, const QString& ip, const QDate& dia)
      : t(ip, zk::Generacion::TFT, 0, QStringLiteral("S"), QStringLiteral("M")) {
    QStringList l;
    const QDateTime inicio(dia, QTime(6, 0));
    for (int i = 0; i < kChecadas; ++i)
      l << QStringLiteral("%1 %2").arg(i % 5 + 1).arg(
          inicio.addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    t.checadas(l);
    registrada = e.estacion(estacion, ip);
  }
  bool ok() const { return t.ok() && registrada; }

  static int Guardadas(Entorno& e) { return e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")); }
  // The reading is writing: some of the punches are stored.
  static bool Escribiendo(Entorno& e) {
    return QTest::qWaitFor([&e] { return Guardadas(e) >= 20; }, 20000);
  }
};

}  // namespace tornix::test
