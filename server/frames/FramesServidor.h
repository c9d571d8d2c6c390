#pragma once

namespace tornix {

// Registers this library's frames and dialogs with TornixServer's main window:
// each schedule editor, the push server and the punch queries on their tabs, the
// station editor behind "Archivo" > "Estaciones" and the ZK file import behind
// "Terminales" > "Lectura de Archivo ZK". Called once by the program's main (and
// by tests) before the window is built.
void registraFramesServidor();

}  // namespace tornix
