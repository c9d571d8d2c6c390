#pragma once
#include <QString>

namespace tornix::db25 {

class TMainForm;

// Whether the user's rights on the option `menu` include modifying; when they
// do not, the main window's refusal message is shown. Every write a screen
// offers besides its buttons asks this first.
bool PuedeModificar(TMainForm& main, const QString& menu);

}  // namespace tornix::db25
