#pragma once
// SIGTERM and SIGINT end a program as its own exit does. BloqueaFin(), first in
// main and before any thread starts, blocks both in the main thread, so that every
// thread started later inherits the mask and no library's handler (the embedded
// engine installs its own) takes them, and starts the one thread that waits for
// them. AlTerminar() then runs the program's end on the main thread's event loop.
#include <functional>

namespace tornix::senales {

// Blocks SIGTERM and SIGINT and starts the thread that waits for them.
void BloqueaFin();

// What the program does when SIGTERM or SIGINT arrives, run on the main thread
// (a later call replaces it; the first needs the application object); after it,
// every event loop is left. A signal taken before the call runs it once the event
// loop runs. Without BloqueaFin, nothing.
void AlTerminar(std::function<void()> fin = {});

// QCoreApplication::exec(), unless a signal already ended the run (while a
// dialog's own event loop ran before the main one).
int Ejecuta();

}  // namespace tornix::senales
