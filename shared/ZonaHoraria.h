#pragma once

namespace tornix {

// Every local timestamp a query returns is converted through the C library's
// local time, which re-reads the zone file on each call while TZ is unset (a
// month's report holds hundreds of thousands of them). Naming the system's zone
// file once in TZ keeps the same zone and makes those conversions cheap; a TZ
// already set is left as it is. Call at the start of main, before any thread.
void FijaZonaHoraria();

}  // namespace tornix
