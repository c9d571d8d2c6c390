// tornix-db: company database tool.
//   tornix-db create PATH   creates a company database file with the embedded engine
#include "CreaBaseEmpresa.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {
int uso() {
  std::fprintf(stderr, "Uso: tornix-db create ARCHIVO\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2 || args[0] != QLatin1String("create")) return uso();

  tornix::ParametrosDB p;
  p.servidor = QStringLiteral("embedded");
  p.baseDatos = QFileInfo(args[1]).absoluteFilePath();
  // The engine's usual variables name the owner; embedded access checks no password.
  p.usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
  p.password = qEnvironmentVariable("ISC_PASSWORD");

  tornix::db::CargadorEsquema cargador([](const tornix::Falla& f) {
    if (!f.sentencia.isEmpty()) std::fprintf(stderr, "Error en la sentencia:\n%s\n", qPrintable(f.sentencia));
    std::fprintf(stderr, "%s\n\n", qPrintable(f.error));
  });
  const int fallas = tornix::db::CreaBaseEmpresa(p, cargador);
  if (fallas > 0) {
    std::fprintf(stderr, "%s: %d sentencias con error\n", qPrintable(p.baseDatos), fallas);
    return 1;
  }
  std::printf("%s creada\n", qPrintable(p.baseDatos));
  return 0;
}
