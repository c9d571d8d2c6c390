#pragma once

namespace tornix::db25 {

// The largest meal tolerance the company settings keep (minutes, for both the
// meal start and the meal end). The configuration refuses more, and the
// upgrade at login brings stored values above it down to it.
inline constexpr int kMaximoToleranciaComida = 15;

// Whether a pair of meal tolerances is within the rule.
inline bool ToleranciasComidaValidas(int entradaComida, int salidaComida) {
  return entradaComida >= 0 && salidaComida >= 0 && entradaComida <= kMaximoToleranciaComida &&
         salidaComida <= kMaximoToleranciaComida;
}

}  // namespace tornix::db25
