// TornixServer: scheduled collection of the terminals' attendance logs.
#include "server/widgets/MainServer.h"
#include "server/widgets/FramesServidor.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/VigiaConexiones.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
int senal[2] = {-1, -1};
}  // namespace

int main(int argc, char** argv) {
  // SIGTERM and SIGINT are taken by one waiting thread and end the program like
  // its own exit; blocked everywhere else, so that no library handler runs.
  sigset_t fin;
  sigemptyset(&fin);
  sigaddset(&fin, SIGTERM);
  sigaddset(&fin, SIGINT);
  pthread_sigmask(SIG_BLOCK, &fin, nullptr);
  const bool conSenal = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, senal) == 0;
  if (conSenal) {
    std::thread([fin] {
      int s = 0;
      sigwait(&fin, &s);
      const char c = 1;
      [[maybe_unused]] const auto n = ::write(senal[0], &c, 1);
    }).detach();
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TornixServer"));
  tornix::InstalaIdioma();
  tornix::mensajes::EstableceTitulo(QStringLiteral("Tornix Server"));
  tornix::registraFramesServidor();
  // A connection the database server lost is opened again at the user's next action.
  tornix::VigiaConexiones vigia;

  tornix::server::InstanciaUnica instancia;
  if (!instancia.Adquiere()) return 0;

  tornix::server::TfrmMainServer ventana;
  instancia.AlActivar([&ventana] {
    ventana.showNormal();
    ventana.raise();
    ventana.activateWindow();
  });

  if (conSenal) {
    auto* n = new QSocketNotifier(senal[1], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &ventana, [&ventana, n] {
      char c;
      [[maybe_unused]] const auto r = ::read(senal[1], &c, 1);
      n->setEnabled(false);
      ventana.Termina();
    });
  }

  ventana.show();
  const int codigo = app.exec();
  // Workers the close gave up on (a terminal or a database that keeps them) are
  // not waited for again: the process ends here, and the rows they held open are
  // closed at the next start.
  if (ventana.nucleo().HilosActivos()) ::_exit(codigo);
  return codigo;
}
