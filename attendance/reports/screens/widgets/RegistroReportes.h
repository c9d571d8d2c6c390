#pragma once

namespace tornix::db25 {

// Registers the report frames as TornixDB25 modules.
void registraReportes();

}  // namespace tornix::db25
