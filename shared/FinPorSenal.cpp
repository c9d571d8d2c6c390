#include "FinPorSenal.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tornix::senales {

namespace {
int senal[2] = {-1, -1};  // written by the waiting thread, read by the program's
}  // namespace

bool BloqueaFin() {
  sigset_t fin;
  sigemptyset(&fin);
  sigaddset(&fin, SIGTERM);
  sigaddset(&fin, SIGINT);
  if (senal[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, senal) != 0) return false;
  pthread_sigmask(SIG_BLOCK, &fin, nullptr);
  std::thread([fin] {
    int s = 0;
    sigwait(&fin, &s);
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(senal[0], &c, 1);
  }).detach();
  return true;
}

void AlRecibirFin(QObject* contexto, std::function<void()> fin) {
  if (senal[1] < 0) return;
  auto* n = new QSocketNotifier(senal[1], QSocketNotifier::Read, contexto);
  QObject::connect(n, &QSocketNotifier::activated, contexto, [n, fin = std::move(fin)] {
    char c;
    [[maybe_unused]] const auto r = ::read(senal[1], &c, 1);
    n->setEnabled(false);
    fin();
  });
}

}  // namespace tornix::senales
