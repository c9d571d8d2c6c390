#pragma once

namespace tornix::db25 {

// The shell's own modules on TornixDB25's main window: the field-dictionary editor.
void registraShell();

}  // namespace tornix::db25
