#pragma once
#include "attendance/context/Contexto.h"
#include "reports/FuenteDatos.h"

#include <QDate>
#include <QString>

#include <memory>

namespace tornix::db25 {

// The time card's report numbers and their built-in templates.
inline constexpr int kTarjetaConFoto = -5;
inline constexpr int kTarjetaSinFoto = -6;
QString PlantillaTarjeta(int reporte);

// The rows a time card prints: every day row of the employee on the date, with
// the day's status text, the worked, meal and overtime figures as "hh:mm", the
// punches that count and their origins, the employee's data and photo; the
// variable Empresa (company RFC and name). A date without rows gives
// "¡No hay registro de asistencia!".
QString SentenciaTarjeta();
Resultado<std::unique_ptr<reportes::FuenteTabla>> FuenteTarjeta(Contexto& ctx, int empleado, const QDate& fecha);

}  // namespace tornix::db25
