#pragma once

namespace tornix::db25 {

// The shell's own modules and dialogs on TornixDB25's main window: the
// field-dictionary editor, the month calendar and the about box.
void registraShell();

}  // namespace tornix::db25
