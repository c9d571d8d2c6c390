#pragma once

namespace tornix {

// Registers this library's frames and dialogs with TornixServer's main window:
// each schedule editor on its tab, the station editor behind "Archivo" >
// "Estaciones". Called once by the program's main (and by tests) before the
// window is built.
void registraFramesServidor();

}  // namespace tornix
