// tornix-db: company database tool.
//   tornix-db create ARCHIVO [--razon-social TEXTO] [--rfc TEXTO] [--nomina 0-3]
// creates a company database file with the embedded engine, the set-up's
// default catalogues, calendars, holidays of this year and a first login, whose
// password it prints once. The engine's usual variables ISC_USER and
// ISC_PASSWORD name the database administrator.
#include "attendance/setup/CreacionEmpresa.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

#include <cstdio>

using namespace tornix;
using namespace tornix::db25;

namespace {
int uso() {
  std::fprintf(stderr, "Uso: tornix-db create ARCHIVO [--razon-social TEXTO] [--rfc TEXTO] [--nomina 0-3]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser opciones;
  const QCommandLineOption razonSocial(QStringLiteral("razon-social"), QString(), QStringLiteral("texto"),
                                       QStringLiteral("Empresa"));
  const QCommandLineOption rfc(QStringLiteral("rfc"), QString(), QStringLiteral("texto"));
  const QCommandLineOption nomina(QStringLiteral("nomina"), QString(), QStringLiteral("0-3"), QStringLiteral("0"));
  opciones.addOptions({razonSocial, rfc, nomina});
  if (!opciones.parse(app.arguments())) return uso();
  const QStringList args = opciones.positionalArguments();
  if (args.size() != 2 || args[0] != QLatin1String("create")) return uso();
  bool ok = false;
  const int sistema = opciones.value(nomina).toInt(&ok);
  if (!ok || sistema < 0 || sistema >= SistemasNomina().size()) return uso();

  ParametrosDB base;
  base.servidor = QStringLiteral("embedded");
  base.baseDatos = QFileInfo(args[1]).absoluteFilePath();
  base.usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
  base.password = qEnvironmentVariable("ISC_PASSWORD");
  RespuestasCreacion r = RespuestasCreacion::PorOmision(base, opciones.value(razonSocial), QDate::currentDate().year());
  r.rfc = opciones.value(rfc);
  r.sistemaNomina = sistema;

  Interlocutor yo;
  yo.informa = [](const QString& texto) { std::fprintf(stderr, "%s\n", qPrintable(texto)); };
  yo.error = yo.informa;
  // Nothing is replaced or dropped without a person to agree.
  yo.pregunta = [](const QString& titulo, const QString& texto) {
    std::fprintf(stderr, "%s%s%s\nNo\n", qPrintable(titulo), titulo.isEmpty() ? "" : "\n", qPrintable(texto));
    return false;
  };
  CreacionEmpresa creacion(r, yo);
  if (!creacion.Corre()) {
    if (!creacion.Fallas().isEmpty())
      std::fprintf(stderr, "%s: %d sentencias con error\n", qPrintable(base.baseDatos), int(creacion.Fallas().size()));
    return 1;
  }
  std::printf("%s creada\nUsuario: %s\nContraseña: %s\n", qPrintable(base.baseDatos), qPrintable(r.login),
              qPrintable(r.passwordLogin));
  return 0;
}
