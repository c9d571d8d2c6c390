// tornix-db: company database tool.
//   tornix-db create ARCHIVO [--servidor HOST] [--puerto N] [--usuario LOGIN] [--password-stdin]
//                            [--razon-social TEXTO] [--rfc TEXTO] [--nomina 0-3]
//   tornix-db --help
// creates a company database with the set-up's default catalogues, calendars,
// holidays of this year and a first login, whose password it prints once. The
// server is "embedded" (the file opened by this program, the default) or a
// database server with its port, as the set-up wizard takes them; on a server
// ARCHIVO is the file as the server names it. The database administrator is
// --usuario, else ISC_USER, else SYSDBA; the password is read from the standard
// input with --password-stdin, else taken from ISC_PASSWORD, else asked on the
// terminal; it is never echoed nor printed.
#include "attendance/setup/CreacionEmpresa.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

using namespace tornix;
using namespace tornix::db25;

namespace {

const char* const kUso =
    "Uso: tornix-db create ARCHIVO [--servidor HOST] [--puerto N] [--usuario LOGIN] [--password-stdin]\n"
    "                       [--razon-social TEXTO] [--rfc TEXTO] [--nomina 0-3]\n";

int uso() {
  std::fprintf(stderr, "%s       tornix-db --help muestra la ayuda.\n", kUso);
  return 2;
}

int ayuda() {
  std::printf(
      "%s\n"
      "Crea la base de datos de una empresa como lo hace el asistente de instalación:\n"
      "los catálogos, calendarios y días festivos de este año que propone y un primer\n"
      "usuario de Tornix, cuya contraseña se muestra una sola vez. Con el motor\n"
      "integrado (servidor embedded, el de omisión) ARCHIVO es un archivo de esta\n"
      "máquina; en un servidor de bases de datos, el archivo como lo nombra el\n"
      "servidor. La conexión a la base nueva se guarda en el Tornix.ini de la carpeta\n"
      "de instalación, si lo hay.\n"
      "\n"
      "Opciones:\n"
      "  --servidor HOST       servidor de bases de datos, o embedded (el de omisión)\n"
      "  --puerto N            puerto del servidor (3050)\n"
      "  --usuario LOGIN       administrador de la base de datos (si no, ISC_USER o SYSDBA)\n"
      "  --password-stdin      lee la contraseña del administrador de la entrada estándar;\n"
      "                        sin esta opción se toma de ISC_PASSWORD o se pregunta en la\n"
      "                        terminal, sin eco\n"
      "  --razon-social TEXTO  razón social de la empresa (Empresa)\n"
      "  --rfc TEXTO           RFC de la empresa\n"
      "  --nomina N            sistema de nómina (0 por omisión):\n",
      kUso);
  for (int i = 0; i < SistemasNomina().size(); ++i)
    std::printf("                          %d  %s\n", i, qPrintable(SistemasNomina()[i]));
  std::printf(
      "  -h, --help            muestra esta ayuda\n"
      "\n"
      "Termina con 0 si creó la base de datos, 1 si falló y 2 si faltan datos.\n");
  return 0;
}

// One line of the standard input, without its end; with the terminal's echo off
// when the input is a terminal (the prompt then goes to the standard error).
std::optional<QString> LeePassword(const char* aviso) {
  const bool terminal = isatty(STDIN_FILENO) == 1;
  termios antes{};
  if (terminal) {
    std::fprintf(stderr, "%s", aviso);
    std::fflush(stderr);
    if (tcgetattr(STDIN_FILENO, &antes) == 0) {
      termios sinEco = antes;
      sinEco.c_lflag &= ~tcflag_t(ECHO);
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
    }
  }
  std::string linea;
  bool leida = false;
  for (int c; (c = std::fgetc(stdin)) != EOF;) {
    leida = true;
    if (c == '\n') break;
    linea += char(c);
  }
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    std::fprintf(stderr, "\n");
  }
  if (!linea.empty() && linea.back() == '\r') linea.pop_back();
  if (!leida) return std::nullopt;
  return QString::fromLocal8Bit(linea.data(), qsizetype(linea.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser opciones;
  const QCommandLineOption servidor(QStringLiteral("servidor"), QString(), QStringLiteral("host"),
                                    QStringLiteral("embedded"));
  const QCommandLineOption puerto(QStringLiteral("puerto"), QString(), QStringLiteral("n"), QStringLiteral("3050"));
  const QCommandLineOption usuario(QStringLiteral("usuario"), QString(), QStringLiteral("login"));
  const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"));
  const QCommandLineOption razonSocial(QStringLiteral("razon-social"), QString(), QStringLiteral("texto"),
                                       QStringLiteral("Empresa"));
  const QCommandLineOption rfc(QStringLiteral("rfc"), QString(), QStringLiteral("texto"));
  const QCommandLineOption nomina(QStringLiteral("nomina"), QString(), QStringLiteral("0-3"), QStringLiteral("0"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  opciones.addOptions({servidor, puerto, usuario, passwordStdin, razonSocial, rfc, nomina, help});
  if (!opciones.parse(app.arguments())) return uso();
  if (opciones.isSet(help)) return ayuda();
  const QStringList args = opciones.positionalArguments();
  if (args.size() != 2 || args[0] != QLatin1String("create")) return uso();
  bool ok = false;
  const int sistema = opciones.value(nomina).toInt(&ok);
  if (!ok || sistema < 0 || sistema >= SistemasNomina().size()) return uso();
  const int numeroPuerto = opciones.value(puerto).toInt(&ok);
  if (!ok || numeroPuerto < 1 || numeroPuerto > 65535) return uso();

  ParametrosDB base;
  base.servidor =
      opciones.value(servidor).trimmed().isEmpty() ? QStringLiteral("embedded") : opciones.value(servidor).trimmed();
  base.puerto = numeroPuerto;
  // The embedded engine opens a file of this machine; a server names its own.
  base.baseDatos = base.embebido() ? QFileInfo(args[1]).absoluteFilePath() : args[1];
  base.usuario =
      opciones.isSet(usuario) ? opciones.value(usuario) : qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
  const QString aviso = QStringLiteral("Contraseña de %1: ").arg(base.usuario);
  std::optional<QString> password;
  if (opciones.isSet(passwordStdin)) {
    password = LeePassword(qPrintable(aviso));
  } else if (qEnvironmentVariableIsSet("ISC_PASSWORD")) {
    password = qEnvironmentVariable("ISC_PASSWORD");
  } else if (isatty(STDIN_FILENO) == 1) {
    password = LeePassword(qPrintable(aviso));
  }
  if (!password || password->isEmpty()) {
    std::fprintf(stderr,
                 "Falta la contraseña del administrador de la base de datos (--password-stdin o "
                 "ISC_PASSWORD)\n");
    return 2;
  }
  base.password = *password;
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
  std::printf("%s creada\nUsuario: %s\n", qPrintable(base.baseDatos), qPrintable(r.login));
  // A login that was already on the server keeps the password it had.
  if (creacion.PasswordAsignado())
    std::printf("Contraseña: %s\n", qPrintable(r.passwordLogin));
  else
    std::printf("El usuario ya existía en el servidor y conserva su contraseña.\n");
  return 0;
}
