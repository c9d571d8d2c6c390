// Terminal traffic through CZKEM against emulated terminals: the attendance-log
// read rate, against the minimal blocking client reading the same emulator and
// a bare loopback copy of the same bytes (rates and ratios); and 1 000 users
// with two fingerprint templates each written to a unit and read back
// (templates per second each way, both algorithms). Addresses come from the
// process's own loopback block.
//   bench_zkem [lectura]     lectura: only the log reads (for instruction counts)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench/ClienteMinimo.h"
#include "testsupport/TestSupport.h"
#include "zkem/emulator/Emulador.h"
#include "zkem/protocol/Biometria.h"
#include "zkem/sdk/CZKEM.h"

using namespace tornix;
using namespace tornix::zk;

namespace {

constexpr int kRegistros = 100000;
constexpr int kVueltas = 5;
const QString kIpEmulador = tornix::test::IpLoopback(1);
const QString kIpCopia = tornix::test::IpLoopback(2);
const QString kIpHuellas = tornix::test::IpLoopback(3);
constexpr int kUsuarios = 1000;
constexpr int kDedosPorUsuario = 2;

// Seconds of the fastest of kVueltas reads of the whole log, iterating every record.
// Not inlined, so that a profile gives each client's cost apart.
[[gnu::noinline]] double leePorCzkem(qint64& total) {
  CZKEM zk;
  if (!zk.Connect_Net(kIpEmulador, kPuerto)) {
    std::fprintf(stderr, "sin conexión con el emulador\n");
    std::exit(1);
  }
  double mejor = 1e9;
  for (int v = 0; v < kVueltas; ++v) {
    QElapsedTimer t;
    t.start();
    if (!zk.ReadGeneralLogData(1)) {
      std::fprintf(stderr, "falló la lectura\n");
      std::exit(1);
    }
    QString id;
    int ver, est, a, m, d, h, mi, s, w;
    qint64 n = 0, suma = 0;
    while (zk.SSR_GetGeneralLogData(1, id, ver, est, a, m, d, h, mi, s, w)) {
      ++n;
      suma += id.size() + ver + est + s + w;
    }
    mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    total = n;
    if (suma == 0) std::fprintf(stderr, " ");
  }
  zk.Disconnect();
  return mejor;
}

// Seconds of the fastest of kVueltas reads of the whole log by the minimal client.
[[gnu::noinline]] double leePorClienteMinimo(qint64& total) {
  bench::ClienteMinimo c;
  if (!c.conecta(kIpEmulador.toLatin1().constData(), kPuerto)) {
    std::fprintf(stderr, "el cliente minimo no se conecta con el emulador\n");
    std::exit(1);
  }
  double mejor = 1e9;
  qint64 suma = 0;
  for (int v = 0; v < kVueltas; ++v) {
    QElapsedTimer t;
    t.start();
    total = c.leeAsistencia(suma);
    mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    if (total < 0) {
      std::fprintf(stderr, "falló la lectura del cliente minimo\n");
      std::exit(1);
    }
  }
  if (suma == 0) std::fprintf(stderr, " ");
  return mejor;
}

// Seconds of the fastest of kVueltas copies of `bytes` bytes over a loopback TCP socket.
double copiaDirecta(qint64 bytes) {
  const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
  int si = 1;
  ::setsockopt(servidor, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(kPuerto);
  ::inet_pton(AF_INET, kIpCopia.toLatin1().constData(), &dir.sin_addr);
  if (::bind(servidor, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(servidor, 1) != 0) {
    std::perror("bind");
    std::exit(1);
  }
  const QByteArray datos(bytes, 'x');
  std::thread emisor([&] {
    for (int v = 0; v < kVueltas; ++v) {
      const int c = ::accept(servidor, nullptr, nullptr);
      char pide;
      if (::read(c, &pide, 1) == 1) {
        for (qint64 off = 0; off < bytes;) {
          const ssize_t n = ::write(c, datos.constData() + off, size_t(std::min<qint64>(kTramoTcp, bytes - off)));
          if (n <= 0) break;
          off += n;
        }
      }
      ::close(c);
    }
  });
  double mejor = 1e9;
  QByteArray recibido(bytes, '\0');
  for (int v = 0; v < kVueltas; ++v) {
    const int c = ::socket(AF_INET, SOCK_STREAM, 0);
    QElapsedTimer t;
    t.start();
    if (::connect(c, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
      std::perror("connect");
      std::exit(1);
    }
    const char pide = 1;
    if (::write(c, &pide, 1) != 1) std::exit(1);
    qint64 off = 0;
    while (off < bytes) {
      const ssize_t n = ::read(c, recibido.data() + off, size_t(bytes - off));
      if (n <= 0) break;
      off += n;
    }
    mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    ::close(c);
  }
  emisor.join();
  ::close(servidor);
  return mejor;
}

// Users and their templates to a unit of `algoritmo`, then back; seconds of each
// half. False when a call fails or a template comes back different.
bool mueveHuellas(int algoritmo, double& tEscritura, double& tLectura) {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.opciones["~ZKFPVersion"] = QByteArray::number(algoritmo);
  Emulador emu(std::move(e));
  QString error;
  if (!emu.inicia(QHostAddress(kIpHuellas), kPuerto, false, &error)) {
    std::fprintf(stderr, "emulador: %s\n", qPrintable(error));
    return false;
  }
  QVector<QString> textos;
  for (int i = 0; i < kUsuarios * kDedosPorUsuario; ++i)
    textos << textoBiometrico(plantillaSintetica(algoritmo, uint32_t(i)));
  CZKEM zk;
  if (!zk.Connect_Net(kIpHuellas, kPuerto)) return false;
  QElapsedTimer t;
  t.start();
  zk.EnableDevice(1, false);
  for (int u = 0; u < kUsuarios; ++u) {
    const QString id = QString::number(1000 + u);
    if (!zk.SSR_SetUserInfo(1, id, QStringLiteral("Empleado"), QString(), 0, true)) return false;
    for (int d = 0; d < kDedosPorUsuario; ++d)
      if (!zk.SetUserTmpExStr(1, id, d, 1, textos[u * kDedosPorUsuario + d])) return false;
  }
  zk.RefreshData(1);
  zk.EnableDevice(1, true);
  tEscritura = t.nsecsElapsed() / 1e9;
  zk.Disconnect();

  // A new session, as a reading window opens one.
  if (!zk.Connect_Net(kIpHuellas, kPuerto)) return false;
  t.restart();
  zk.EnableDevice(1, false);
  for (int u = 0; u < kUsuarios; ++u)
    for (int d = 0; d < kDedosPorUsuario; ++d) {
      QString tmp;
      int flag = 0, largo = 0;
      if (!zk.GetUserTmpExStr(1, QString::number(1000 + u), d, flag, tmp, largo)) return false;
      if (tmp != textos[u * kDedosPorUsuario + d]) return false;
    }
  zk.EnableDevice(1, true);
  tLectura = t.nsecsElapsed() / 1e9;
  zk.Disconnect();
  emu.detiene();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.generaUsuarios(200);
  e.asistencia.reserve(kRegistros);
  const QDateTime base(QDate(2024, 1, 1), QTime(7, 0));
  for (int i = 0; i < kRegistros; ++i)
    e.asistencia.push_back(e.checada(QString::number(1 + i % 200), 1, uint8_t(i % 2), base.addSecs(i * 60), 0));
  e.capAsistencia = kRegistros * 2;
  Emulador emu(std::move(e));
  QString error;
  if (!emu.inicia(QHostAddress(kIpEmulador), kPuerto, false, &error)) {
    std::fprintf(stderr, "emulador: %s\n", qPrintable(error));
    return 1;
  }
  qint64 leidos = 0, leidosMinimo = 0;
  const double tZk = leePorCzkem(leidos);
  const double tMinimo = leePorClienteMinimo(leidosMinimo);
  emu.detiene();
  const double rZk = double(leidos) / tZk;
  std::printf("registros leidos por CZKEM:   %lld en %.1f ms = %.0f registros/s\n", (long long)leidos, tZk * 1e3, rZk);
  std::printf("cliente minimo bloqueante:    %lld en %.1f ms = %.0f registros/s\n", (long long)leidosMinimo,
              tMinimo * 1e3, double(leidosMinimo) / tMinimo);
  std::printf("proporcion CZKEM / minimo:    %.2f\n", tZk / tMinimo);
  const bool lecturas = leidos == kRegistros && leidosMinimo == kRegistros;
  if (app.arguments().value(1) == QLatin1String("lectura")) return lecturas ? 0 : 1;

  const qint64 bytes = 4 + qint64(kRegistros) * tamanoChecada(FormatoChecada::TFT40);
  const double tCopia = copiaDirecta(bytes);
  const double rCopia = double(kRegistros) / tCopia;
  std::printf("copia directa por loopback:   %lld bytes en %.1f ms = %.0f registros/s\n", (long long)bytes,
              tCopia * 1e3, rCopia);
  std::printf("proporcion copia / CZKEM:     %.2f\n", rCopia / rZk);

  bool huellasOk = true;
  constexpr int kPlantillas = kUsuarios * kDedosPorUsuario;
  for (int algoritmo : {10, 9}) {
    double tEscritura = 0, tLectura = 0;
    if (!mueveHuellas(algoritmo, tEscritura, tLectura)) {
      std::fprintf(stderr, "falló el movimiento de huellas, algoritmo %d\n", algoritmo);
      huellasOk = false;
      continue;
    }
    std::printf("algoritmo %2d: %d usuarios, %d plantillas escritas en %.1f ms = %.0f plantillas/s\n", algoritmo,
                kUsuarios, kPlantillas, tEscritura * 1e3, kPlantillas / tEscritura);
    std::printf("algoritmo %2d: %d plantillas leidas en %.1f ms = %.0f plantillas/s\n", algoritmo, kPlantillas,
                tLectura * 1e3, kPlantillas / tLectura);
  }
  return lecturas && huellasOk ? 0 : 1;
}
