/*
 * Gives tests a temporary home folder, a block of loopback addresses held by one process, and an
 * open connection. TestHome swaps TORNIX_HOME and its destructor puts the old value back, so homes
 * that overlap must end in reverse order.
 */
#include "TestSupport.h"

#include "shared/Instalacion.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tornix::test {

TestHome::TestHome() {
  // qgetenv returns an empty value for an unset variable too, so this flag tells the destructor
  // whether to restore or unset.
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
  // "a\r\n" splits into "a" and an empty piece, which is dropped so that size() counts lines.
  if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  return lineas;
}

QString IpLoopback(int n) {
  static const int bloque = [] {
    const QString carpeta = QDir::temp().filePath(QStringLiteral("tornix-test-ip"));
    QDir().mkpath(carpeta);
    const int inicio = int(QCoreApplication::applicationPid() % 230);
    for (int i = 0; i < 230; ++i) {
      // With process id 1000, inicio is 80 and block 100 is tried first; the search wraps within
      // 20 to 249.
      const int b = 20 + (inicio + i) % 230;
      const QByteArray ruta = QFile::encodeName(QDir(carpeta).filePath(QString::number(b)));
      const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      // The descriptor stays open on success because closing it would drop the lock.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return b;  // held until the process ends
      ::close(fd);
    }
    qFatal("No free loopback block for the test");
    return 0;
  }();
  return QStringLiteral("127.0.%1.%2").arg(bloque).arg(n);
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
