#pragma once

namespace tornix {

// Installs Qt's own Spanish translations (standard dialogs, buttons and context
// menus) on the running application. Call once after the application object
// exists; false when the translation files are not installed.
bool InstalaTraduccionesQt();

}  // namespace tornix
