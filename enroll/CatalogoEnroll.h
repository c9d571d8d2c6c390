#pragma once
// The catalogues of the enrollment program (time zones, groups, departments,
// short messages) on the programs' catalogue family (shared/Catalogo.h).

#include "shared/Catalogo.h"

namespace tornix::enroll {

// The four catalogues on the family's rules of the enrollment program: the
// key label's key or the key box's, an existing key updated, a description of
// blanks missing, failures logged. The zone list may be cut to one key (0:
// every zone), as may the group list.
DefCatalogo DefZonasHorarias(int clave = 0);
DefCatalogo DefGrupos(int clave = 0);
DefCatalogo DefDepartamentos();
DefCatalogo DefMensajes();

}  // namespace tornix::enroll
