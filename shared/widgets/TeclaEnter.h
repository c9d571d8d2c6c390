#pragma once
// Enter (the main key or the keypad's) pressed in a widget runs a callback; the
// key goes no further.

#include <functional>

class QWidget;

namespace tornix {

void AlPulsarEnter(QWidget* control, std::function<void()> accion);

}  // namespace tornix
