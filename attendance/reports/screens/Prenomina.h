#pragma once
#include "ConsultaAsistencia.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace tornix::db25 {

// The message that refuses a pre-payroll workbook: no rows, or a period that
// is not seven days.
std::optional<QString> ValidaPrenomina(const QVector<FilaAsistencia>& filas, const QDate& inicio, const QDate& fin);

// The one-week pre-payroll workbook of the rows of a search (by employee, in
// their order): a day block of entry, exit and hours per weekday from `inicio`,
// the employee's totals and the grand totals with their named cells and ratios.
// `sucursal` goes into the title.
Resultado<> EscribePrenomina(const QVector<FilaAsistencia>& filas, const QDate& inicio, const QDate& fin,
                             const QString& sucursal, const QString& archivo);

}  // namespace tornix::db25
