#include "Idioma.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tornix {

namespace {

// A date edit made without a display format takes the locale's short one ("dd/MM/yy"):
// its year gets four digits when it is first polished.
class AnioCompleto : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Polish) {
      if (auto* edit = qobject_cast<QDateTimeEdit*>(o)) {
        QString formato = edit->displayFormat();
        if (formato.contains(QLatin1String("yy")) && !formato.contains(QLatin1String("yyyy"))) {
          formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
          edit->setDisplayFormat(formato);
        }
      }
    }
    return QObject::eventFilter(o, e);
  }
};

// Texts of Qt's file dialogs that its Spanish catalogue leaves in English (the
// kind of an entry in the dialog's "Tipo" column).
class TextosFaltantes : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* contexto, const char* texto, const char*, int) const override {
    if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0) return {};
    static const QHash<QByteArray, QString> textos = {
        {"Folder", QStringLiteral("Carpeta")}, {"Drive", QStringLiteral("Unidad")},
        {"File", QStringLiteral("Archivo")},   {"Alias", QStringLiteral("Acceso directo")},
        {"Unknown", QStringLiteral("Desconocido")}};
    return textos.value(QByteArray(texto));
  }
};

}  // namespace

bool InstalaTraduccionesQt() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  auto* traductor = new QTranslator(app);
  if (!traductor->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traductor;
    return false;
  }
  QCoreApplication::installTranslator(new TextosFaltantes(app));
  return QCoreApplication::installTranslator(traductor);
}

void InstalaIdioma() {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  InstalaTraduccionesQt();
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->installEventFilter(new AnioCompleto(app));
}

}  // namespace tornix
