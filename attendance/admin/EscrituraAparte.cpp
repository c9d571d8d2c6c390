/*
 * Runs a write after its audit row on one separate context and turns the outcome into message
 * boxes, keeping connection, audit and write failures apart.
 */
#include "EscrituraAparte.h"

#include "attendance/context/Avisos.h"
#include "shared/Conflicto.h"

namespace tornix::db25 {

SalidaEscritura EscribeConBitacora(const LoginAparte& login, const QString& referencia,
                                   const std::function<Resultado<>(Contexto&)>& escribe) {
  SalidaEscritura s;
  const auto hecho = login.Con([&](Contexto& c) {
    // An audit failure is only noted; the write still runs.
    s.bitacora = c.RegistraBitacora(referencia).error();
    return escribe(c);
  });
  if (hecho)
    s.r = *hecho;
  else
    s.conexion = hecho.error();
  return s;
}

bool MuestraEscritura(const SalidaEscritura& s, const QString& prefijo) {
  if (!s.conexion.isEmpty()) {
    avisos::Error(TextoSinConexion(s.conexion));
    return false;
  }
  // Does not change the answer, which depends on the write alone.
  if (!s.bitacora.isEmpty()) avisos::Error(s.bitacora);
  if (s.r.ok()) return true;
  if (EsConflicto(s.r))
    avisos::Advertencia(s.r.error());
  else
    avisos::Error(prefijo + s.r.error());
  return false;
}

}  // namespace tornix::db25
