#include "Mensajes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMutex>
#include <QScreen>
#include <QPushButton>

namespace tornix::mensajes {
namespace {
QMutex& lock() {
  static QMutex m;
  return m;
}
QString& titulo() {
  static QString t = QStringLiteral("Tornix Server");
  return t;
}
Interceptor& interceptor() {
  static Interceptor f;
  return f;
}

}  // namespace

QString Renglones(const QString& texto) {
  QString r = texto;
  r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  r.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return r;
}

namespace {

// A box's text cut to what fits the screen: at most `renglones` lines as the
// box shows them (a line of more than `ancho` characters wraps into several).
// A text that fits comes back whole with no detail; a longer one comes back
// cut, with a line saying where the rest is, and whole as the detail (the
// box's "Mostrar detalles", which scrolls).
struct PartesMensaje {
  QString texto;
  QString detalle;
};

// The line with a break in every run of more than `ancho` characters without
// a blank, which the box could not wrap (a path, an engine's long name).
QString PartePalabras(const QString& linea, int ancho) {
  QString r;
  int corrida = 0;
  for (const QChar ch : linea) {
    corrida = ch.isSpace() ? 0 : corrida + 1;
    if (corrida > ancho) {
      r += QLatin1Char('\n');
      corrida = 1;
    }
    r += ch;
  }
  return r;
}

PartesMensaje Reparte(const QString& texto, int renglones, int ancho) {
  ancho = qMax(1, ancho);
  const QString todo = Renglones(texto);
  QStringList lineas;
  for (const QString& l : todo.split(QLatin1Char('\n'))) lineas += PartePalabras(l, ancho).split(QLatin1Char('\n'));
  // The last lines of a cut text say where the rest is.
  int quedan = qMax(1, renglones - 2);
  QStringList cabe;
  for (const QString& l : lineas) {
    const int ocupa = qMax(1, int((l.size() + ancho - 1) / ancho));
    if (ocupa <= quedan) {
      cabe << l;
      quedan -= ocupa;
      continue;
    }
    if (quedan > 0) cabe << l.left(qsizetype(quedan) * ancho - 1) + QChar(0x2026);
    return {cabe.join(QLatin1Char('\n')) + QStringLiteral("\n\nEl texto completo está en \"Mostrar detalles\"."), todo};
  }
  return {cabe.join(QLatin1Char('\n')), {}};
}

// Characters of a line before the box wraps it, about.
constexpr int kAnchoRenglon = 90;

Respuesta muestra(QWidget* padre, Tipo tipo, const QString& cap, const QString& texto) {
  // Every box has a caption: the program's when none is given.
  QString caption = cap.trimmed().isEmpty() ? Titulo() : cap;
  if (caption.trimmed().isEmpty()) caption = QStringLiteral("Tornix");
  Interceptor f;
  {
    QMutexLocker g(&lock());
    f = interceptor();
  }
  if (f) return f(tipo, caption, texto);
  QMessageBox box(padre);
  box.setWindowTitle(caption);
  // Half the screen's height for the text, so that the box and its buttons fit.
  const QScreen* pantalla = padre ? padre->screen() : QGuiApplication::primaryScreen();
  const int alto = pantalla ? pantalla->availableGeometry().height() : 600;
  // A refusal never shows an empty box.
  const QString dicho =
      (tipo == Tipo::Error || tipo == Tipo::Advertencia) && texto.trimmed().isEmpty()
          ? QStringLiteral(
                "La operación no se completó y el servidor no dijo el motivo. Revise la conexión con el "
                "servidor y vuelva a intentarlo.")
          : texto;
  const PartesMensaje partes =
      Reparte(dicho, qMax(4, alto / 2 / qMax(1, box.fontMetrics().lineSpacing())), kAnchoRenglon);
  box.setText(partes.texto);
  if (!partes.detalle.isEmpty()) box.setDetailedText(partes.detalle);
  switch (tipo) {
    case Tipo::Informacion: box.setIcon(QMessageBox::Information); break;
    case Tipo::Advertencia: box.setIcon(QMessageBox::Warning); break;
    case Tipo::Error: box.setIcon(QMessageBox::Critical); break;
    case Tipo::Pregunta: box.setIcon(QMessageBox::Question); break;
  }
  if (tipo == Tipo::Pregunta) {
    QPushButton* si = box.addButton(QStringLiteral("Si"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.exec();
    return box.clickedButton() == si ? Si : No;
  }
  box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
  box.exec();
  return Aceptar;
}
}  // namespace

void EstableceTitulo(const QString& t) {
  QMutexLocker g(&lock());
  titulo() = t;
}
QString Titulo() {
  QMutexLocker g(&lock());
  return titulo();
}
void EstableceInterceptor(Interceptor f) {
  QMutexLocker g(&lock());
  interceptor() = std::move(f);
}

void Informacion(QWidget* p, const QString& t, const QString& x) { muestra(p, Tipo::Informacion, t, x); }
void Advertencia(QWidget* p, const QString& t, const QString& x) { muestra(p, Tipo::Advertencia, t, x); }
void Error(QWidget* p, const QString& t, const QString& x) { muestra(p, Tipo::Error, t, x); }
Respuesta Pregunta(QWidget* p, const QString& t, const QString& x) { return muestra(p, Tipo::Pregunta, t, x); }

}  // namespace tornix::mensajes
