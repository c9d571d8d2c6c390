#pragma once
#include "Catalogo.h"

namespace tornix::db25 {

// The incidence-type catalogue as a member of the family: its columns, the
// reserved short description "FXR", the event check and the in-use check of
// the delete.
const DefCatalogo& DefIncidencias();
Catalogo::Ganchos GanchosIncidencias(Contexto& ctx);

// Whether some attendance day carries the type as its first or second incidence.
bool ClaveIncidenciaAsignada(const QSqlDatabase& db, int clave);

}  // namespace tornix::db25
