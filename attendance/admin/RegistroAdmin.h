#pragma once

namespace tornix::db25 {

// Registers the administration windows with the main window: the general
// configuration (menu item "mnuConfiguracion") and the rights module ("tsAccesos").
void registraAdmin();

}  // namespace tornix::db25
