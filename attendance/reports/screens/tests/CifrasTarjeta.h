#pragma once
#include <QDate>

namespace tornix::db25 {
class Contexto;
namespace test {

// The worked minutes the time card shows for an employee's first day row of a
// date (computed from the employee's flags as the card does), and those of the
// card's print; -1 when the date has no row.
int LaboradoEnTarjeta(Contexto& ctx, int empleado, const QDate& fecha);
int LaboradoEnTarjetaImpresa(Contexto& ctx, int empleado, const QDate& fecha);

}  // namespace test
}  // namespace tornix::db25
