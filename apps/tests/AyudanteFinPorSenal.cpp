// ayudante_fin_por_senal ARCHIVO USUARIO PASSWORD: opens the database file on the
// embedded engine, writes "abierta" and waits; SIGTERM or SIGINT then closes the
// connection, writes "cerrada" and ends the run.
#include "shared/Conexion.h"
#include "shared/FinPorSenal.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  tornix::senales::BloqueaFin();
  QCoreApplication app(argc, argv);
  if (argc != 4) return 2;
  tornix::ParametrosDB p;
  p.servidor = QStringLiteral("embedded");
  p.baseDatos = QString::fromLocal8Bit(argv[1]);
  p.usuario = QString::fromLocal8Bit(argv[2]);
  p.password = QString::fromLocal8Bit(argv[3]);
  tornix::Conexion c(QStringLiteral("Ayudante"));
  if (const tornix::Resultado<> r = c.abre(p); !r) {
    std::fprintf(stderr, "%s\n", qPrintable(r.error()));
    return 3;
  }
  tornix::senales::AlTerminar([&c] {
    c.cierra();
    std::puts("cerrada");
    std::fflush(stdout);
  });
  std::puts("abierta");
  std::fflush(stdout);
  return tornix::senales::Ejecuta();
}
