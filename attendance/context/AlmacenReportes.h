#pragma once
#include "shared/Resultado.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tornix::db25 {

// The stored report templates (table Reportes), one per report number: negative
// numbers for built-in layouts, positive for custom queries, 0 for none. The
// store keeps bytes only; what they mean is the report engine's business.

// The bytes stored under n; nothing for n = 0, a number without a row, or a row
// whose blob is null.
Resultado<std::optional<QByteArray>> LeeReporte(const QSqlDatabase& db, int n);

// Stores the bytes under n, replacing what was there (one row per number); empty
// bytes remove the stored template. n = 0 changes nothing. A failed write leaves
// the table as it was.
Resultado<> GuardaReporte(const QSqlDatabase& db, int n, const QByteArray& plantilla);

}  // namespace tornix::db25
