#pragma once

namespace tornix::db25 {

// Registers the administration windows with the main window: the general
// configuration (menu item "mnuConfiguracion") the rights module ("tsAccesos") and the custom queries
// ("tsConsultasPersonalizadas").
void registraAdmin();

}  // namespace tornix::db25
