#pragma once

namespace tornix {

// Registers this library's frames and dialogs with TornixServer's main window:
// the terminal list, each schedule editor, the push server and the punch queries
// on their tabs, the station editor, the terminal dialogs and the ZK file import
// behind their menu items, the manual synchronisation and test behind their
// frames' buttons, and the scheduled worker of the hires-and-terminations frame.
// Called once by the program's main (and by tests) before the window is built.
void registraFramesServidor();

}  // namespace tornix
