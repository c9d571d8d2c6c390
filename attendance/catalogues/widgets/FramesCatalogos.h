#pragma once

namespace tornix::db25 {

// Employees and catalogues on TornixDB25's main window: the employee screen, the
// catalogue frames, the incidence types and the vacation and holiday calendars.
void registraCatalogos();

}  // namespace tornix::db25
