#include "Mensajes.h"

#include <QMessageBox>
#include <QMutex>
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

Respuesta muestra(QWidget* padre, Tipo tipo, const QString& cap, const QString& texto) {
  const QString caption = cap.isEmpty() ? Titulo() : cap;
  Interceptor f;
  {
    QMutexLocker g(&lock());
    f = interceptor();
  }
  if (f) return f(tipo, caption, texto);
  QMessageBox box(padre);
  box.setWindowTitle(caption);
  box.setText(Renglones(texto));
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
