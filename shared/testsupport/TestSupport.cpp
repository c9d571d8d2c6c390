#include "TestSupport.h"

#include "CreaBaseEmpresa.h"
#include "Instalacion.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QMutex>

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

QString TestHome::ruta(const QString& relativa) const { return relativa.isEmpty() ? dir_.path() : dir_.filePath(relativa); }

void TestHome::escribeTornixIni(const ParametrosDB& p) const { tornixini::Escribe(p, ruta(QStringLiteral("Tornix.ini"))); }

QStringList TestHome::bitacora(bool fallback) const {
  QFile f(ruta(fallback ? QStringLiteral("Bitacora/Bitacora.log") : QStringLiteral("Bitacora/Bitacora.txt")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lineas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  return lineas;
}

ParametrosDB TestDb::embebida(const QString& archivo) {
  ParametrosDB p;
  p.servidor = QStringLiteral("embedded");
  p.baseDatos = archivo;
  p.usuario = QStringLiteral("SYSDBA");
  p.password = QStringLiteral("masterkey");
  return p;
}

bool TestDb::creaPlantilla(const QString& archivo, QString* error) {
  db::CargadorEsquema cargador;
  if (db::CreaBaseEmpresa(embebida(archivo), cargador, false) == 0) return true;
  if (error) *error = cargador.resumen();
  return false;
}

namespace {
struct Plantilla {
  QMutex lock;
  std::unique_ptr<QTemporaryDir> dir;
  QString archivo;
  QString error;
  bool intentada = false;
};
Plantilla& plantilla() {
  static Plantilla p;
  return p;
}
}  // namespace

TestDb::TestDb(const QString& carpeta) {
  Plantilla& t = plantilla();
  {
    QMutexLocker g(&t.lock);
    if (!t.intentada) {
      t.intentada = true;
      t.dir = std::make_unique<QTemporaryDir>();
      const QString archivo = t.dir->filePath(QStringLiteral("plantilla.fdb"));
      if (creaPlantilla(archivo, &t.error)) t.archivo = archivo;
    }
    if (t.archivo.isEmpty()) {
      error_ = t.error;
      return;
    }
  }
  QString destino = carpeta;
  if (destino.isEmpty()) {
    propio_ = std::make_unique<QTemporaryDir>();
    destino = propio_->path();
  }
  const QString archivo = QDir(destino).filePath(QStringLiteral("empresa.fdb"));
  QFile::remove(archivo);
  ok_ = QFile::copy(t.archivo, archivo);
  if (!ok_) error_ = QStringLiteral("No se pudo copiar la plantilla a %1").arg(archivo);
  QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
  p_ = embebida(archivo);
}

QString IpLoopback(int n) {
  static const int bloque = [] {
    const QString carpeta = QDir::temp().filePath(QStringLiteral("tornix-test-ip"));
    QDir().mkpath(carpeta);
    const int inicio = int(QCoreApplication::applicationPid() % 230);
    for (int i = 0; i < 230; ++i) {
      const int b = 20 + (inicio + i) % 230;
      const QByteArray ruta = QFile::encodeName(QDir(carpeta).filePath(QString::number(b)));
      const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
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
  if (!c->abre(p, error)) return nullptr;
  return c;
}

}  // namespace tornix::test
