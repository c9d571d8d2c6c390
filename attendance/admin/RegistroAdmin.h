#pragma once

namespace tornix {
struct PerfilEstaciones;
}

namespace tornix::db25 {

class TMainForm;

// Registers the administration windows with the main window: the general
// configuration (menu item "mnuConfiguracion"), the users ("tsUsuarios"), the
// rights module ("tsAccesos") and the custom queries ("tsConsultasPersonalizadas");
// the state, user and query pickers as members of the lookup family; and the
// sort dialog over a grid view for that family.
// and the station window ("btnTerminales"), the shared one with TornixDB25's
// PerfilEstacionesAdmin.
void registraAdmin();

// TornixDB25's station window: the main window's connection for its reads, a
// context of its own of the login for each write and its audit line, the
// program's message boxes and the station picker of the lookup family.
PerfilEstaciones PerfilEstacionesAdmin(TMainForm& m);

}  // namespace tornix::db25
