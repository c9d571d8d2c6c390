#pragma once
#include <Qt>

namespace tornix {

// Header roles through which a list's model tells its columns' fields.
enum RolCampo {
  RolNombreCampo = Qt::UserRole + 40,  // the bound field's name; none: no field
  RolTipoCampo,                        // TipoCampo as int
  RolTamanoCampo,                      // data size of the field
  RolFormatoCampo,                     // FormatoCampo as int (settable)
};

}  // namespace tornix
