// How long the window's event loop goes without answering while terminals that
// never answer are worked on: a batch run over terminals (half of them mute) on
// the run's worker, and the live sessions' checks, each session on its own
// thread, against mute terminals. Prints the longest gap of a 5 ms timer on the
// window's thread and how long the work took.
//   bench_ventanas [terminals] [repetitions of the run]   default 4 3
#include "companions/monitor/SesionMonitor.h"
#include "terminales/TrabajoTerminales.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tornix;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  const int n = a.size() > 1 ? std::max(2, a[1].toInt()) : 4;
  const int veces = a.size() > 2 ? std::max(1, a[2].toInt()) : 3;
  CZKEM::TiemposPorOmision(1000, 2000, 2000, 5000);

  std::vector<std::unique_ptr<test::TerminalEmulada>> terminales;
  QVector<TerminalTrabajo> lista;
  for (int i = 0; i < n; ++i) {
    terminales.push_back(std::make_unique<test::TerminalEmulada>(
        i + 1,
        test::TerminalEmulada::unidad(zk::Generacion::TFT, 0, QStringLiteral("S%1").arg(i), QStringLiteral("M"))));
    if (!terminales.back()->ok()) {
      std::fprintf(stderr, "No se pudo iniciar el emulador: %s\n", qPrintable(terminales.back()->error()));
      return 1;
    }
    if (i % 2) (*terminales.back())->ponRetardo(600000);  // never answers in time
    lista.push_back({i + 1, terminales.back()->ip, i});
  }

  for (int v = 0; v < veces; ++v) {
    TrabajoTerminales trabajo(QStringLiteral("Banco"));
    test::PausaEventos pausa;
    QElapsedTimer reloj;
    reloj.start();
    trabajo.Ejecuta(lista, [](PasoTerminal& p) {
      SesionTerminal s;
      const bool ok = s.Conecta(p.Terminal().ip, 0) == SesionTerminal::Resultado::Conectada;
      QString serial;
      if (ok) s->GetSerialNumber(1, serial);
      return ResultadoPaso{ok ? 0 : s.CodigoError()};
    });
    if (!QTest::qWaitFor([&] { return !trabajo.Corriendo(); }, 600000)) return 1;
    std::printf("corrida de %d terminales (%d mudas): %lld ms, pausa mayor del ciclo de eventos %lld ms\n", n, n / 2,
                reloj.elapsed(), pausa.mayor());
  }

  // Live sessions: connected while every terminal answers, then half go mute
  // and every session is checked at once.
  for (auto& t : terminales) (*t)->ponRetardo(0);
  std::vector<std::unique_ptr<monitor::SesionMonitor>> sesiones;
  TrabajoTerminales conexiones(QStringLiteral("Conexiones"));
  for (int i = 0; i < n; ++i) sesiones.push_back(std::make_unique<monitor::SesionMonitor>(i + 1));
  conexiones.Tarea(
      [&](PasoTerminal&) {
        for (int i = 0; i < n; ++i) sesiones[i]->ConectaYEspera(lista[i].ip, 0);
        return 0;
      },
      &app, [](int) {});
  if (!QTest::qWaitFor([&] { return !conexiones.Corriendo(); }, 600000)) return 1;
  for (int i = 1; i < n; i += 2) (*terminales[i])->ponRetardo(600000);
  int perdidas = 0;
  for (auto& s : sesiones)
    QObject::connect(s.get(), &monitor::SesionMonitor::Estado, &app, [&](int, bool p) { perdidas += p; });
  test::PausaEventos pausa;
  QElapsedTimer reloj;
  reloj.start();
  for (auto& s : sesiones) s->Revisa();
  if (!QTest::qWaitFor([&] { return perdidas >= n / 2; }, 600000)) return 1;
  std::printf("revisión de %d sesiones (%d mudas): %lld ms, pausa mayor del ciclo de eventos %lld ms\n", n, n / 2,
              reloj.elapsed(), pausa.mayor());
  for (auto& s : sesiones) s->Libera();
  sesiones.clear();
  return 0;
}
