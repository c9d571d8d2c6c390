/*
 * Sends every message and question through one function, which calls the installed receptor or,
 * without one, writes the text to the debug log. The receptor and the current caption are
 * process-wide state, with no locking around them.
 */
#include "Avisos.h"

#include <QDebug>

#include <utility>

namespace tornix::db25::avisos {
namespace {

Receptor& receptor() {
  static Receptor r;
  return r;
}

QString& titulo() {
  static QString t;
  return t;
}

bool muestra(Tipo tipo, const QString& texto, const QString& caption = {}) {
  // The caption is swapped in for this call and put back afterwards, so a box raised from inside
  // the receptor doesn't lose the outer one's caption.
  const QString previo = std::exchange(titulo(), caption);
  // Without a receptor the answer stays false, so a question counts as "No".
  bool r = false;
  if (receptor())
    r = receptor()(tipo, texto);
  else
    qWarning().noquote() << Titulo() + QLatin1Char(':') << texto;
  titulo() = previo;
  return r;
}

}  // namespace

void EstableceReceptor(Receptor r) { receptor() = std::move(r); }

void Informacion(const QString& texto) { muestra(Tipo::Informacion, texto); }
void Advertencia(const QString& texto) { muestra(Tipo::Advertencia, texto); }
void Error(const QString& texto) { muestra(Tipo::Error, texto); }
void Simple(const QString& texto) { muestra(Tipo::Simple, texto); }
bool Pregunta(const QString& texto) { return muestra(Tipo::Pregunta, texto); }
bool Pregunta(const QString& texto, const QString& caption) { return muestra(Tipo::Pregunta, texto, caption); }
QString Titulo() { return titulo().isEmpty() ? QStringLiteral("Tornix") : titulo(); }

void Muestra(const Aviso& a) { muestra(a.tipo, a.texto); }

void Muestra(const QVector<Aviso>& avisos) {
  for (const Aviso& a : avisos) Muestra(a);
}

bool Muestra(const Respuesta& r) {
  Muestra(r.avisos);
  return r.ok;
}

}  // namespace tornix::db25::avisos
