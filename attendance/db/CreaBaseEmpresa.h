#pragma once
#include "CargadorEsquema.h"

namespace tornix::db {

// A complete company database at the place p names: the creation script, then
// the attendance engine. Used by tornix-db and by the tests' template. Returns
// the failures (0 = complete); each one goes to the loader's sink.
int CreaBaseEmpresa(const ParametrosDB& p, CargadorEsquema& cargador, bool escrituraForzada = true);

}  // namespace tornix::db
