/*
 * Turns a termination signal into an ordinary event of the Qt main loop. A detached thread waits
 * in sigwait and writes a byte to a socket pair; a notifier on the other end runs the registered
 * function in the main thread, where normal code may be called, and then leaves the loop.
 */
#include "FinPorSenal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tornix::senales {

namespace {
// The waiting thread writes one byte into [0] when a signal arrives; the main thread reads [1].
int aviso[2] = {-1, -1};
std::function<void()> alTerminar;
bool terminado = false;
}  // namespace

void BloqueaFin() {
  // A second call would start another waiting thread and replace the sockets in use.
  if (aviso[0] >= 0) return;
  sigset_t fin;
  sigemptyset(&fin);
  sigaddset(&fin, SIGTERM);
  sigaddset(&fin, SIGINT);
  pthread_sigmask(SIG_BLOCK, &fin, nullptr);
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, aviso) != 0) return;
  std::thread([fin] {
    int s = 0;
    sigwait(&fin, &s);
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(aviso[0], &c, 1);
  }).detach();
}

void AlTerminar(std::function<void()> fin) {
  alTerminar = std::move(fin);
  static QSocketNotifier* notificador = nullptr;
  if (notificador || aviso[1] < 0 || !QCoreApplication::instance()) return;
  notificador = new QSocketNotifier(aviso[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notificador, &QSocketNotifier::activated, notificador, [] {
    char c;
    [[maybe_unused]] const auto r = ::read(aviso[1], &c, 1);
    notificador->setEnabled(false);
    // Kept because exit() has no effect on a main loop that has not started yet; Ejecuta then
    // returns 0 instead of entering it.
    terminado = true;
    if (alTerminar) alTerminar();
    QCoreApplication::exit(0);
  });
}

int Ejecuta() { return terminado ? 0 : QCoreApplication::exec(); }

}  // namespace tornix::senales
