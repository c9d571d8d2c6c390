#pragma once
#include <QString>

#include <utility>

namespace tornix {

// A message a headless service hands back for its window to show, instead of
// showing it itself: a box of a kind, or a line of the window's status bar.
struct Aviso {
  enum class Tipo {
    Ninguno,
    Informacion,
    Advertencia,
    Error,
    Simple,  // the platform's plain box
    Estado,  // the window's status line
  };
  Tipo tipo = Tipo::Ninguno;
  QString texto;

  static Aviso Informacion(QString t) { return {Tipo::Informacion, std::move(t)}; }
  static Aviso Advertencia(QString t) { return {Tipo::Advertencia, std::move(t)}; }
  static Aviso Error(QString t) { return {Tipo::Error, std::move(t)}; }
  static Aviso Simple(QString t) { return {Tipo::Simple, std::move(t)}; }
  static Aviso Estado(QString t) { return {Tipo::Estado, std::move(t)}; }

  // Whether there is something to show.
  explicit operator bool() const { return tipo != Tipo::Ninguno; }
};

// What a headless operation hands back: done or not, the key it acted on and
// the message of its outcome (the refusal, the failure or the success).
struct Desenlace {
  bool hecho = false;
  int clave = 0;
  Aviso aviso;

  explicit operator bool() const { return hecho; }
};

}  // namespace tornix
