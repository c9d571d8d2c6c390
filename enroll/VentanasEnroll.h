#pragma once

namespace tornix::enroll {

// Registers this library's frames and dialogs with TornixEnroll's main window:
// the enrollment frame on "tsEnroll", the user query on "tsConsultarUsuarios",
// the station catalogue behind "Archivo" > "Estaciones" and the three user
// transfer dialogs of "Terminales" > "Usuarios". Called by the program's main
// (and by tests) before the window is built.
void registraVentanasEnroll();

}  // namespace tornix::enroll
