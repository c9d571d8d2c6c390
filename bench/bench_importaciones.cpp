// The three file imports over files of many short lines, 200 MB each by default,
// on a fresh company database: the hires-and-terminations file (terminal
// removals, whose places the import keeps for its terminal pass; the run is
// stopped as that pass begins), the ZK attendance file (punches outside the
// range asked for) and the punch file "Checadas.dat" (punches of an employee out
// of the user's scope). Prints for each the lines, the megabytes read per second
// and how far the resident peak rose during the run.
//   bench_importaciones [megabytes]
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/RegistroManual.h"
#include "server/ArchivoZK.h"
#include "server/ImportacionKerdo.h"
#include "testsupport/Memoria.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>

using tornix::motor::test::FixtureEmpresa;
namespace test = tornix::test;

namespace {

int falla(const QString& texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  return 1;
}

// Writes lines `linea(k)` until the file holds `bytes`; the number of lines.
qint64 escribe(const QString& ruta, qint64 bytes, const std::function<QByteArray(qint64)>& linea) {
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
  QByteArray bloque;
  qint64 n = 0, escritos = 0;
  while (escritos < bytes) {
    bloque += linea(++n);
    if (bloque.size() >= (1 << 20)) {
      escritos += f.write(bloque);
      bloque.clear();
    }
  }
  f.write(bloque);
  return n;
}

// Runs `importa` and prints its figures.
void mide(const char* nombre, const QString& ruta, qint64 lineas, const std::function<void()>& importa) {
  const double mb = double(QFile(ruta).size()) / (1 << 20);
  test::ReiniciaPicoMemoria();
  const qint64 antes = test::MemoriaResidente();
  QElapsedTimer t;
  t.start();
  importa();
  const double s = double(t.elapsed()) / 1000.0;
  std::printf("%-9s %10lld lineas  %7.1f MB  %6.2f s  %7.1f MB/s  pico +%lld MB\n", nombre, qint64(lineas), mb, s,
              mb / qMax(s, 0.001), (test::PicoMemoria() - antes) >> 20);
  std::fflush(stdout);
  QFile::remove(ruta);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qint64 bytes = qMax(1, app.arguments().value(1, QStringLiteral("200")).toInt()) * qint64(1 << 20);

  test::TestHome home;
  FixtureEmpresa f;
  if (!f.ok()) return falla(QStringLiteral("No se pudo preparar la base: ") + f.error());
  home.escribeTornixIni(f.base().parametros());
  if (!f.agregaEmpleado(1, QDate(2025, 3, 3))) return falla(f.error());
  tornix::db25::Contexto ctx;
  if (!ctx.Conecta(f.base().parametros())) return falla(QStringLiteral("Sin conexión"));
  ctx.gClaveDepartamento = 99;  // employee 1 is out of the user's scope

  const QString altas = home.ruta(QStringLiteral("altas.txt"));
  const qint64 nAltas = escribe(altas, bytes, [](qint64 k) { return QByteArray::number(k) + "||||||||1||||||||BE|\r\n"; });
  mide("altas", altas, nAltas, [&] {
    tornix::server::ImportacionKerdo imp(tornix::server::ImportacionKerdo::Variante::Automatica,
                                         ctx.db().connectionName());
    imp.avance = [](const tornix::server::ImportacionKerdo::Avance& a) { return !a.terminales; };
    imp.LeeArchivo(altas);
  });

  const QString zk = home.ruta(QStringLiteral("attlog.dat"));
  const qint64 nZk = escribe(zk, bytes, [](qint64 k) { return QByteArray::number(k) + "\t2024-01-31 08:15:00\t1\t0\t1\t0\r\n"; });
  mide("ZK", zk, nZk, [&] {
    tornix::server::ImportacionZK::Rango r;
    r.desde = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    r.hasta = QDateTime(QDate(2030, 1, 2), QTime(0, 0));
    tornix::server::ImportacionZK(ctx.db().connectionName()).Importa(zk, r, {});
  });

  const QString checadas = home.ruta(QStringLiteral("Checadas.dat"));
  const QByteArray checada = tornix::db25::EscribeLineaChecada({1, 3, QDateTime(QDate(2025, 3, 3), QTime(8, 0, 1)), 0});
  const qint64 nChecadas = escribe(checadas, bytes, [&](qint64) { return checada; });
  mide("checadas", checadas, nChecadas, [&] {
    tornix::db25::RegistroManual rm(ctx);
    rm.ImportaArchivo(checadas);
  });
  return 0;
}
