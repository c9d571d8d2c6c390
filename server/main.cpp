// TornixServer: scheduled collection of the terminals' attendance logs.
#include "MainServer.h"
#include "Mensajes.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A connected socket pair: the signal handler writes to the first end and the event loop reads
// from the second.
int senal[2] = {-1, -1};
// Only async-signal-safe calls are allowed here, so it just writes a byte and leaves the real work
// to the notifier.
void alTerminar(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(senal[0], &c, 1);
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixServer"));
  QApplication::setApplicationDisplayName(QStringLiteral("TornixServer"));
  // Closing the window must not stop the event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));

  // Declared before ventana, so it is destroyed after the window.
  tornix::server::InstanciaUnica instancia;
  if (!instancia.Adquiere()) return 0;

  tornix::server::TfrmMainServer ventana;
  instancia.AlActivar([&ventana] {
    ventana.showNormal();
    ventana.raise();
    ventana.activateWindow();
  });

  // SIGTERM and SIGINT end the program like its own exit.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, senal) == 0) {
    auto* n = new QSocketNotifier(senal[1], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &ventana, [&ventana, n] {
      char c;
      [[maybe_unused]] const auto r = ::read(senal[1], &c, 1);
      // Stops a second signal from calling Termina again.
      n->setEnabled(false);
      ventana.Termina();
    });
    // Installed only once the pair exists, so the handler has a descriptor to write to.
    std::signal(SIGTERM, alTerminar);
    std::signal(SIGINT, alTerminar);
  }

  ventana.show();
  return app.exec();
}
