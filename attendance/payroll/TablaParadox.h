#pragma once
#include "Importacion.h"

namespace tornix::nomina {

// Every row of a Paradox table file (.db), its fields by name: texts, numbers,
// dates and date-times; memo and binary fields as their bytes.
Resultado<TablaOrigen> LeeParadox(const QString& archivo);

}  // namespace tornix::nomina
