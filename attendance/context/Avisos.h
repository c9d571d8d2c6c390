#pragma once
#include "shared/Resultado.h"

#include <QString>
#include <QVector>

#include <functional>
#include <utility>

namespace tornix::db25 {

// The message boxes of TornixDB25. Every box is captioned "Tornix": information,
// warning and error boxes with "Aceptar", the platform's plain box, and
// questions answered "Si" (true) or "No". Windows show them; headless services
// never do: they hand their messages back (an error in `Resultado`, the others
// as `Aviso`s) and the window shows them, and a question is the window's,
// asked before the call.
namespace avisos {

enum class Tipo { Informacion, Advertencia, Error, Simple, Pregunta };

// The program shows the boxes; tests and headless runs take them here instead.
using Receptor = std::function<bool(Tipo, const QString& texto)>;
void EstableceReceptor(Receptor r);

void Informacion(const QString& texto);
void Advertencia(const QString& texto);
void Error(const QString& texto);
void Simple(const QString& texto);
bool Pregunta(const QString& texto);
// A question in a box of its own caption.
bool Pregunta(const QString& texto, const QString& titulo);
// The caption of the box being shown, for the receptor: "Tornix" unless the
// call gave another.
QString Titulo();

// A message a headless service hands back, with the box it is shown in.
struct Aviso {
  Tipo tipo = Tipo::Error;
  QString texto;
  bool operator==(const Aviso&) const = default;
};

// What a headless operation that has something to tell the user gives back:
// whether it went through, and its messages in the order the window shows them.
struct [[nodiscard]] Respuesta {
  bool ok = true;
  QVector<Aviso> avisos;

  explicit operator bool() const { return ok; }
  void Agrega(Tipo tipo, const QString& texto) { avisos.push_back({tipo, texto}); }
  void Agrega(const QVector<Aviso>& otros) { avisos += otros; }
  // Refused, with its one message.
  static Respuesta Rechazo(Tipo tipo, const QString& texto) { return {false, {{tipo, texto}}}; }
};

// Each message in its box, in order.
void Muestra(const Aviso& a);
void Muestra(const QVector<Aviso>& avisos);
// The messages of an operation; whether it went through.
bool Muestra(const Respuesta& r);
// The error box of a failed result; whether it went through.
template <class T>
bool MuestraError(const Resultado<T>& r) {
  if (!r) Error(r.error());
  return r.ok();
}
// The value of a result, or `otro` after the error box of a failed one.
template <class T>
T ValorO(const Resultado<T>& r, T otro) {
  return MuestraError(r) ? *r : std::move(otro);
}

}  // namespace avisos
}  // namespace tornix::db25
