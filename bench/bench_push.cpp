// Push server throughput: punches per second that terminals push (photo
// uploads from several concurrent loopback clients, a new connection each)
// through the listener into the attendance engine, beside punches per second
// through the engine alone on the same database, and their ratio.
//   bench_push [--forzada] [employees] [clients]   defaults 100 and 8
// With --forzada the database has forced (synchronous) writes on, as a
// company's database made by `tornix-db create`.
// Employees work Monday to Friday with four punches a day; each kind (push with
// photos, push without, the engine alone) writes a month of them, each
// employee's punches in order from one client, the kinds taking turns a week at
// a time. Prints each kind's rate, the ratios and the page writes per punch.
#include "attendance/db/CreaBaseDeDatos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "server/EscritorChecadas.h"
#include "server/ServidorPush.h"
#include "server/ThreadRegistros.h"
#include "server/tests/TerminalPush.h"
#include "testsupport/TestSupport.h"
#include "Medidas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

using tornix::motor::test::FixtureEmpresa;
namespace push = tornix::server::push;
namespace test = tornix::test;

namespace {

struct Punch {
  int empleado;
  QDateTime instante;
};

// A month of punches from `inicio`, in time order.
QVector<Punch> mes(const QDate& inicio, int empleados) {
  static const QStringList horas{QStringLiteral("07:55"), QStringLiteral("13:02"), QStringLiteral("13:58"),
                                 QStringLiteral("17:05")};
  QVector<Punch> r;
  for (QDate d = inicio; d < inicio.addMonths(1); d = d.addDays(1)) {
    if (d.dayOfWeek() > 5) continue;
    for (const QString& h : horas)
      for (int e = 1; e <= empleados; ++e) r.append({e, FixtureEmpresa::en(d, h).addSecs(e % 60)});
  }
  return r;
}

// The punches of the `semana`-th week of a month (weeks from its first punch).
QVector<Punch> deSemana(const QVector<Punch>& punches, int semana) {
  QVector<Punch> r;
  if (punches.isEmpty()) return r;
  const QDate primero = punches.first().instante.date();
  for (const Punch& p : punches)
    if (primero.daysTo(p.instante.date()) / 7 == semana) r.append(p);
  return r;
}

// Every punch pushed by the clients, employee e by client e % clientes; the
// seconds taken until the listener handed the last one to the engine.
double empuja(push::ServidorPush& s, const QVector<Punch>& punches, int clientes, const QByteArray& foto,
              std::atomic<int>& fallas) {
  const qint64 antes = s.contadores().checadas;
  QElapsedTimer reloj;
  reloj.start();
  std::vector<std::thread> hilos;
  for (int k = 0; k < clientes; ++k) {
    hilos.emplace_back([&, k] {
      const QString origen = test::IpLoopback(10 + k), destino = test::IpLoopback(1);
      const QByteArray serial = "BENCH" + QByteArray::number(k);
      for (const Punch& p : punches) {
        if (p.empleado % clientes != k) continue;
        const QByteArray nombre =
            p.instante.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "-" + QByteArray::number(p.empleado);
        const QByteArray cuerpo = foto.isEmpty() ? QByteArray() : test::CuerpoFoto(nombre, foto);
        if (test::PidePush(origen, destino, test::Subida(serial, nombre, cuerpo)) != "OK\r\n") ++fallas;
      }
    });
  }
  for (auto& h : hilos) h.join();
  // The last connections may still be in the listener.
  while (s.contadores().checadas - antes < punches.size() && reloj.elapsed() < 600000) QThread::msleep(1);
  return reloj.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList numeros = app.arguments().mid(1);
  const bool forzada = numeros.removeAll(QStringLiteral("--forzada")) > 0;
  const int empleados = numeros.size() > 0 ? qMax(1, numeros[0].toInt()) : 100;
  const int clientes = numeros.size() > 1 ? qBound(1, numeros[1].toInt(), 64) : 8;
  const QDate inicio(2026, 3, 2);  // a Monday

  test::TestHome home;
  FixtureEmpresa f;
  if (!f.ok()) {
    std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(f.error()));
    return 1;
  }
  home.escribeTornixIni(f.base().parametros());
  for (int e = 1; e <= empleados; ++e) {
    if (!f.agregaEmpleado(e, inicio)) {
      std::fprintf(stderr, "Empleado %d: %s\n", e, qPrintable(f.error()));
      return 1;
    }
  }
  for (int k = 0; k < clientes; ++k) {
    const QString error = f.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial) VALUES (?, ?, ?)"),
                                    {k + 1, test::IpLoopback(10 + k), QStringLiteral("BENCH%1").arg(k)});
    if (!error.isEmpty()) {
      std::fprintf(stderr, "Estación %d: %s\n", k + 1, qPrintable(error));
      return 1;
    }
  }

  if (forzada) {
    const tornix::Resultado<> r = tornix::db::EscrituraForzada(f.base().parametros(), true);
    if (!r || f.valor(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() != 1) {
      std::fprintf(stderr, "Sin escritura forzada: %s\n", qPrintable(r ? QString() : r.error()));
      return 1;
    }
  }

  push::ServidorPush servidor;
  push::Limites limites;
  limites.maxConexiones = qMax(limites.maxConexiones, 2 * clientes);
  servidor.setLimites(limites);
  if (!servidor.ConnectDB().ok() ||
      !servidor.Abre(QHostAddress(test::IpLoopback(1)), 8181, QStringLiteral("0000000000000"))) {
    std::fprintf(stderr, "No se pudo iniciar el servidor\n");
    return 1;
  }
  // A photo the size of a terminal's: 320 x 240 with detail.
  QImage imagen(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < imagen.height(); ++y)
    for (int x = 0; x < imagen.width(); ++x)
      imagen.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x ^ y) % 256, (x * y) % 256));
  QByteArray foto;
  {
    QBuffer buf(&foto);
    buf.open(QIODevice::WriteOnly);
    imagen.save(&buf, "JPEG");
  }

  // The three kinds take turns a week at a time, so that a machine whose disk
  // is slower for a while slows them alike.
  std::atomic<int> fallas{0};
  const QVector<Punch> conFoto = mes(inicio, empleados);
  const QVector<Punch> sinFoto = mes(inicio.addMonths(1), empleados);
  // The engine alone: the same punch write, one connection, the month after.
  const QVector<Punch> solo = mes(inicio.addMonths(2), empleados);
  const tornix::server::OrigenChecada origen{
      QStringLiteral("Web Server"), QStringLiteral("Web Server"), QStringLiteral("Web Server"), 1, 0, 0, 0};
  const auto motorSolo = [&](const QVector<Punch>& punches) {
    QElapsedTimer reloj;
    reloj.start();
    for (const Punch& p : punches) {
      tornix::Checada c;
      c.ID = p.empleado;
      c.Fecha = p.instante;
      QMutexLocker candado(&tornix::server::CandadoChecadas());
      if (!tornix::server::RegistraChecada(f.db(), c, origen)) ++fallas;
    }
    return reloj.nsecsElapsed() / 1e9;
  };
  double tConFoto = 0, tSinFoto = 0, tMotor = 0;
  qint64 wConFoto = 0, wSinFoto = 0, wMotor = 0;
  const auto mide = [&](double& t, qint64& w, auto&& escribe) {
    const qint64 antes = tornix::bench::escrituras(f.db(), true);
    t += escribe();
    w += tornix::bench::escrituras(f.db(), true) - antes;
  };
  const QByteArray cargaAntes = tornix::bench::carga();
  for (int semana = 0; semana < 5; ++semana) {
    mide(tConFoto, wConFoto, [&] { return empuja(servidor, deSemana(conFoto, semana), clientes, foto, fallas); });
    mide(tSinFoto, wSinFoto, [&] { return empuja(servidor, deSemana(sinFoto, semana), clientes, {}, fallas); });
    mide(tMotor, wMotor, [&] { return motorSolo(deSemana(solo, semana)); });
  }
  servidor.Cierra();

  const qint64 total = conFoto.size() + sinFoto.size() + solo.size();
  if (fallas > 0 || f.cuenta(QStringLiteral("TSChecadas")) != total ||
      f.cuenta(QStringLiteral("RegFotoHuella")) != conFoto.size()) {
    std::fprintf(stderr, "Faltan renglones: %d fallas, %d de %lld checadas, %d de %lld fotos\n", fallas.load(),
                 f.cuenta(QStringLiteral("TSChecadas")), static_cast<long long>(total),
                 f.cuenta(QStringLiteral("RegFotoHuella")), static_cast<long long>(conFoto.size()));
    return 1;
  }
  const double pushFoto = conFoto.size() / tConFoto, pushSin = sinFoto.size() / tSinFoto, motor = solo.size() / tMotor;
  std::printf("Empleados: %d, clientes: %d, checadas por fase: %lld, foto: %lld bytes, escritura forzada: %s\n",
              empleados, clientes, static_cast<long long>(conFoto.size()), static_cast<long long>(foto.size()),
              forzada ? "sí" : "no");
  std::printf("Push con foto: %.0f checadas/s (%.1f s)\n", pushFoto, tConFoto);
  std::printf("Push sin foto: %.0f checadas/s (%.1f s)\n", pushSin, tSinFoto);
  std::printf("Motor solo: %.0f checadas/s (%.1f s)\n", motor, tMotor);
  std::printf("Razón push/motor: con foto %.2f, sin foto %.2f\n", pushFoto / motor, pushSin / motor);
  std::printf("Escrituras de página por checada: push con foto %.1f, push sin foto %.1f, motor solo %.1f\n",
              double(wConFoto) / conFoto.size(), double(wSinFoto) / sinFoto.size(), double(wMotor) / solo.size());
  std::printf("Carga de la máquina: %s al empezar, %s al terminar\n", cargaAntes.constData(),
              tornix::bench::carga().constData());
  std::printf("Máximo retenido por el servidor: %lld bytes\n",
              static_cast<long long>(servidor.contadores().maxRetenidos));
  return 0;
}
