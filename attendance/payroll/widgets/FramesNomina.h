#pragma once

namespace tornix::nomina {

// The payroll frames as TornixDB25's modules.
void registraNomina();

}  // namespace tornix::nomina
