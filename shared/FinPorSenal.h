#pragma once
// SIGTERM and SIGINT end a program as its own exit does. They are blocked in
// every thread from the start of main, so that no library's handler takes them
// (the database client's closes every connection under the program and leaves
// it running), and one thread waits for them and hands them to the program.
#include <QObject>

#include <functional>

namespace tornix::senales {

// First thing in main, before any thread starts. False when the waiting thread
// cannot be made: the signals then keep their default action.
bool BloqueaFin();
// Once the application exists: `fin` runs on the thread of `contexto`, once, at
// the first of them.
void AlRecibirFin(QObject* contexto, std::function<void()> fin);

}  // namespace tornix::senales
