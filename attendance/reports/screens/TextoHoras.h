#pragma once
#include <QString>

namespace tornix::db25 {

// The reports' hours text: whole hours and remaining minutes, each padded to
// two characters with a trailing blank and never cut (125 -> "2 :5 ",
// 6000 -> "100:0 "); "00:00" below 0.
QString HorasCelda(int minutos);

// Hours and two-digit minutes ("2:05") is MinutosAHoras (attendance/context/Herramientas.h).

}  // namespace tornix::db25
