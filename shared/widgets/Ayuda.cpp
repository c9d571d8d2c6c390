/*
 * Turns a help topic into a page name, writes the program's pages from its resources to disk and
 * passes the page's URL to a viewer. Abre drives the path: HayPagina looks in the resources,
 * Pagina brings the folder up to date, and the URL then goes to the installed Visor or to the
 * desktop's browser. The Visor is the one piece of state that lasts between calls.
 */
#include "Ayuda.h"

#include "Mensajes.h"
#include "shared/Instalacion.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

namespace tornix::ayuda {

namespace {

// A static inside the function is built on first use, so a Visor can be set at any point of
// start-up.
Visor& visor() {
  static Visor v;
  return v;
}

QString recurso(const QString& programa) { return QStringLiteral(":/tornix/ayuda/") + programa; }

// A missing or unreadable file counts as different. The size test spares reading a file that
// cannot match.
bool igual(const QString& archivo, const QByteArray& contenido) {
  QFile f(archivo);
  return f.open(QIODevice::ReadOnly) && f.size() == contenido.size() && f.readAll() == contenido;
}

// Writes every page of the program that is missing or differs from the one it carries.
bool escribe(const QString& programa, const QString& carpeta) {
  QDirIterator it(recurso(programa), QDir::Files);
  while (it.hasNext()) {
    const QString fuente = it.next();
    QFile f(fuente);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray contenido = f.readAll();
    const QString destino = QDir(carpeta).absoluteFilePath(it.fileName());
    if (igual(destino, contenido)) continue;
    QSaveFile nuevo(destino);
    // QSaveFile replaces the page at commit(), so a failure before that leaves the earlier page
    // whole.
    if (!nuevo.open(QIODevice::WriteOnly) || nuevo.write(contenido) != contenido.size() || !nuevo.commit())
      return false;
  }
  return true;
}

}  // namespace

QString ArchivoDeTema(const QString& tema) {
  if (tema.trimmed().isEmpty()) return QStringLiteral("index.html");
  QString nombre;
  bool guion = false;
  // Form D splits "á" into "a" and a combining mark, which is skipped; treated as a separator it
  // would turn "catálogo" into "cata-logo".
  for (const QChar c : tema.normalized(QString::NormalizationForm_D).toLower()) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit()) {
      // The hyphen waits for the next letter or digit, so runs of separators give one and the ends
      // give none: "¿Qué es?" becomes "que-es.html".
      if (guion && !nombre.isEmpty()) nombre += QLatin1Char('-');
      nombre += c;
      guion = false;
    } else {
      guion = true;
    }
  }
  return nombre + QStringLiteral(".html");
}

bool HayPagina(const QString& programa, const QString& tema) {
  return QFile::exists(recurso(programa) + QLatin1Char('/') + ArchivoDeTema(tema));
}

QString Pagina(const QString& programa, const QString& tema) {
  if (!HayPagina(programa, tema)) return {};
  const QString carpeta = aseguraCarpeta(QStringLiteral("Ayuda/") + programa);
  if (carpeta.isEmpty() || !escribe(programa, carpeta)) return {};
  return QDir(carpeta).absoluteFilePath(ArchivoDeTema(tema));
}

bool Abre(QWidget* padre, const QString& programa, const QString& tema) {
  if (!HayPagina(programa, tema)) {
    mensajes::Informacion(padre, QString(),
                          tema.trimmed().isEmpty()
                              ? QStringLiteral("No hay ayuda instalada para este programa")
                              : QStringLiteral("No hay ayuda para el tema \"") + tema + QStringLiteral("\""));
    return false;
  }
  const QString archivo = Pagina(programa, tema);
  if (archivo.isEmpty()) {
    mensajes::Error(padre, QString(),
                    QStringLiteral("No se pudo abrir la ayuda: no se pudo escribir en la carpeta ") +
                        QDir::toNativeSeparators(rutaInstalacion(QStringLiteral("Ayuda"))));
    return false;
  }
  const QUrl url = QUrl::fromLocalFile(archivo);
  // An installed Visor is used even under the offscreen platform. Without one, that platform skips
  // the browser and still answers true.
  if (visor()) {
    visor()(url);
  } else if (QGuiApplication::platformName() != QLatin1String("offscreen") && !QDesktopServices::openUrl(url)) {
    mensajes::Error(padre, QString(),
                    QStringLiteral("No se pudo abrir el navegador para mostrar la ayuda: ") +
                        QDir::toNativeSeparators(archivo));
    return false;
  }
  return true;
}

// An empty Visor brings the desktop's browser back.
void EstableceVisor(Visor v) { visor() = std::move(v); }

}  // namespace tornix::ayuda
