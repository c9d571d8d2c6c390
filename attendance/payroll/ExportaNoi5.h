#pragma once
#include "FilasNomina.h"
#include "shared/xls/LibroXls.h"

// The absence and overtime workbooks of the NOI 5 payroll package.
namespace tornix::nomina::noi5 {

struct Opciones {
  bool usarReferencia = false;
  int ausentismo = 2;  // absence type of a day without incidence
  Redondeo redondeo = Redondeo::HorasCompletas;
  int diasPorSemana = 3, horasPorDia = 3;
  QDate fechaIni, fechaFin;
};

// The overtime sheet holds one week: a row per employee, a cell per weekday,
// under the week's first date. The refusal of a longer period (so that no day
// of it is left out or added to another week's cell); empty when it fits.
QString ValidaPeriodoHorasExtra(const QDate& ini, const QDate& fin);

Sentencia SentenciaFaltas(const FiltroEmpleados& f, const QDate& ini, const QDate& fin);
Sentencia SentenciaHorasExtra(const FiltroEmpleados& f, const QDate& ini, const QDate& fin);

// Grids with their header row: absences (11 columns), overtime (13 columns,
// one row per employee with authorised overtime, the weekday hours of a period
// that ValidaPeriodoHorasExtra accepts).
Rejilla RejillaFaltas();
Rejilla RejillaHorasExtra();
Rejilla CalculaFaltas(const QVector<FilaAsistencia>& filas, const Opciones& o);
Rejilla CalculaHorasExtra(const QVector<FilaAsistencia>& filas, const Opciones& o);

// The sheet "Tornix => NOI" of each workbook, from the grid as it stands.
xls::Hoja LibroFaltas(const Rejilla& r);
xls::Hoja LibroHorasExtras(const Rejilla& r, const Opciones& o);

}  // namespace tornix::nomina::noi5
