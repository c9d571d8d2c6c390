#pragma once
// A write of an administration window with its audit row, on a context of its
// own of the window's login (run on the window's worker), and how the window
// tells what it gave.
#include "attendance/context/LoginAparte.h"

#include <functional>

namespace tornix::db25 {

struct SalidaEscritura {
  QString conexion;  // why the context did not open; empty when it did
  QString bitacora;  // the audit row's failure
  Resultado<> r;     // the write
};

// The audit row `referencia`, then `escribe`, on a context of its own of `login`.
SalidaEscritura EscribeConBitacora(const LoginAparte& login, const QString& referencia,
                                   const std::function<Resultado<>(Contexto&)>& escribe);

// The boxes of an outcome: the context's refusal, the audit failure, another
// workstation's refusal as a warning, any other failure after `prefijo`. True
// when the write was done (the window then tells its own success).
bool MuestraEscritura(const SalidaEscritura& s, const QString& prefijo);

}  // namespace tornix::db25
