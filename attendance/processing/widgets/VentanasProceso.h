#pragma once

namespace tornix::db25 {

// Attendance processing on TornixDB25's main window: calendars, reprocesses,
// manual punches, the time card, incidences and today's board.
void registraProceso();

}  // namespace tornix::db25
