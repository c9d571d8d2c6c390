#pragma once

namespace tornix::db25 {

// Registers the administration windows with the main window: the general
// configuration (menu item "mnuConfiguracion"), the users ("tsUsuarios"), the
// rights module ("tsAccesos") and the custom queries ("tsConsultasPersonalizadas");
// the state, user and query pickers as members of the lookup family; and the
// sort dialog over a grid view for that family.
void registraAdmin();

}  // namespace tornix::db25
