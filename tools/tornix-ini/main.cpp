// tornix-ini: writes one key of an installation's Tornix.ini.
//   tornix-ini ARCHIVO SECCION CLAVE VALOR
//   tornix-ini ARCHIVO SECCION CLAVE        (the value is the first line of standard input)
//   tornix-ini --help
// A key named Password or ClaveListaEmpresas gets the value's protected form, under the key file of
// the folder that holds ARCHIVO, the installation folder. Giving a secret on
// standard input keeps it off the command line. A new file is readable by its
// owner only.
#include "shared/Instalacion.h"
#include "shared/Secretos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

namespace {
const char* const kUso = "Uso: tornix-ini ARCHIVO SECCION CLAVE [VALOR]\n";

int uso() {
  std::fprintf(stderr, "%s     tornix-ini --help muestra la ayuda.\n", kUso);
  return 2;
}

int ayuda() {
  std::printf(
      "%s\n"
      "Escribe la clave CLAVE de la sección SECCION del archivo de configuración\n"
      "ARCHIVO (el Tornix.ini de una carpeta de instalación) con el valor VALOR o,\n"
      "sin él, con la primera línea de la entrada estándar, que no queda en la línea\n"
      "de órdenes. Las claves Password y ClaveListaEmpresas se guardan protegidas\n"
      "con la llave de la carpeta que contiene ARCHIVO. Un archivo nuevo sólo lo puede\n"
      "leer su dueño.\n"
      "\n"
      "Opciones:\n"
      "  -h, --help  muestra esta ayuda\n"
      "\n"
      "Termina con 0 si escribió la clave, 1 si no pudo y 2 si faltan datos.\n",
      kUso);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) return ayuda();
  if (args.size() != 3 && args.size() != 4) return uso();
  const QString archivo = QFileInfo(args[0]).absoluteFilePath();
  const QString seccion = args[1].trimmed(), clave = args[2].trimmed();
  if (seccion.isEmpty() || clave.isEmpty() || seccion.contains(QLatin1Char('/')) || clave.contains(QLatin1Char('/')))
    return uso();
  QString valor;
  if (args.size() == 4) {
    valor = args[3];
  } else {
    QTextStream in(stdin);
    valor = in.readLine();
  }

  const bool secreto = clave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
                       clave.compare(QLatin1String("ClaveListaEmpresas"), Qt::CaseInsensitive) == 0;
  if (secreto && !valor.isEmpty()) {
    // The key file belongs to the installation folder, where Tornix.ini lives.
    qputenv("TORNIX_HOME", QFile::encodeName(QFileInfo(archivo).absolutePath()));
    const tornix::Resultado<QString> protegido = tornix::secretos::Protege(valor);
    if (!protegido || protegido->isEmpty()) {
      std::fprintf(stderr, "%s: no se pudo proteger el valor: %s\n", qPrintable(archivo),
                   qPrintable(protegido.error()));
      return 1;
    }
    valor = *protegido;
  }

  // The file holds secrets: readable by its owner only.
  if (!tornix::ArchivoPrivado(archivo)) {
    std::fprintf(stderr, "%s: no se pudo escribir\n", qPrintable(archivo));
    return 1;
  }
  QSettings ini(archivo, QSettings::IniFormat);
  ini.setValue(seccion + QLatin1Char('/') + clave, valor);
  ini.sync();
  if (ini.status() != QSettings::NoError) {
    std::fprintf(stderr, "%s: no se pudo escribir\n", qPrintable(archivo));
    return 1;
  }
  return 0;
}
