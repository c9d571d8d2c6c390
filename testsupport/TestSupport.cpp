#include "TestSupport.h"

#include "shared/Instalacion.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QMutex>

#include <bitset>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tornix::test {

TestHome::TestHome() {
  habia_ = qEnvironmentVariableIsSet("TORNIX_HOME");
  previo_ = qgetenv("TORNIX_HOME");
  qputenv("TORNIX_HOME", QFile::encodeName(dir_.path()));
}

TestHome::~TestHome() {
  if (habia_) {
    qputenv("TORNIX_HOME", previo_);
  } else {
    qunsetenv("TORNIX_HOME");
  }
}

QString TestHome::ruta(const QString& relativa) const {
  return relativa.isEmpty() ? dir_.path() : dir_.filePath(relativa);
}

void TestHome::escribeTornixIni(const ParametrosDB& p) const {
  if (const Resultado<> r = tornixini::Escribe(p, ruta(QStringLiteral("Tornix.ini"))); !r)
    qWarning("Tornix.ini: %s", qPrintable(r.error()));
}

QStringList TestHome::bitacora(bool fallback) const {
  QFile f(ruta(fallback ? QStringLiteral("Bitacora/Bitacora.log") : QStringLiteral("Bitacora/Bitacora.txt")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lineas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  return lineas;
}

namespace {

// The blocks 127.0.<b>.* in which some process has bound an address: a TCP
// listener or a UDP socket, as the kernel lists them (hex of the address in
// host order, then the port).
std::bitset<256> bloquesEnUso() {
  std::bitset<256> enUso;
  for (const bool tcp : {true, false}) {
    QFile f(tcp ? QStringLiteral("/proc/net/tcp") : QStringLiteral("/proc/net/udp"));
    if (!f.open(QIODevice::ReadOnly)) continue;
    // Read whole: these files report no size, so they end only when a read returns nothing.
    const QList<QByteArray> lineas = f.readAll().split('\n');
    for (qsizetype i = 1; i < lineas.size(); ++i) {  // after the titles
      const QList<QByteArray> c = lineas[i].simplified().split(' ');
      if (c.size() < 4) continue;
      // A TCP socket counts while it listens (0A); what a finished test left (TIME_WAIT) holds no address.
      if (tcp && c[3] != "0A") continue;
      bool ok = false;
      const quint32 v = c[1].left(c[1].indexOf(':')).toUInt(&ok, 16);
      if (!ok) continue;
      uint8_t ip[4];
      std::memcpy(ip, &v, 4);
      if (ip[0] == 127 && ip[1] == 0) enUso.set(ip[2]);
    }
  }
  return enUso;
}

}  // namespace

bool BloqueLoopbackEnUso(int bloque) { return bloque >= 0 && bloque < 256 && bloquesEnUso()[size_t(bloque)]; }

namespace {

// The process's block: chosen at the first address, changed by OtroBloqueLoopback.
struct BloqueDelProceso {
  QMutex m;
  int actual = -1;
  int siguiente = 0;  // the next candidate, counted from the first one tried

  // The next block whose lock file this process can hold and in which no
  // process has bound an address; -1 when none is left.
  int elige() {
    const QString carpeta = QDir::temp().filePath(QStringLiteral("tornix-test-ip"));
    QDir().mkpath(carpeta);
    const int inicio = int(QCoreApplication::applicationPid() % 230);
    const std::bitset<256> enUso = bloquesEnUso();
    for (; siguiente < 230; ++siguiente) {
      const int b = 20 + (inicio + siguiente) % 230;
      const QByteArray ruta = QFile::encodeName(QDir(carpeta).filePath(QString::number(b)));
      const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      // Held until the process ends, also once given up: another test program
      // would find the same process outside the lock there. A block in which a
      // process outside the lock (another program, a bench of fixed addresses)
      // has bound an address is passed over: binding there would fail.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && !enUso[size_t(b)]) {
        ++siguiente;
        return b;
      }
      ::close(fd);
    }
    return -1;
  }
};

BloqueDelProceso& bloqueDelProceso() {
  static BloqueDelProceso b;
  return b;
}

}  // namespace

QString IpLoopback(int n) {
  BloqueDelProceso& b = bloqueDelProceso();
  QMutexLocker g(&b.m);
  if (b.actual < 0 && (b.actual = b.elige()) < 0) qFatal("No free loopback block for the test");
  return QStringLiteral("127.0.%1.%2").arg(b.actual).arg(n);
}

bool OtroBloqueLoopback() {
  BloqueDelProceso& b = bloqueDelProceso();
  QMutexLocker g(&b.m);
  const int otro = b.elige();
  if (otro < 0) return false;
  b.actual = otro;
  return true;
}

std::unique_ptr<Conexion> conecta(const ParametrosDB& p, QString* error) {
  auto c = std::make_unique<Conexion>(QStringLiteral("test"));
  const Resultado<> r = c->abre(p);
  if (!r) {
    if (error) *error = r.error();
    return nullptr;
  }
  return c;
}

}  // namespace tornix::test
