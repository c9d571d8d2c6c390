#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tornix::db25 {

// The stored report templates (table Reportes), one per report number: negative
// numbers for built-in layouts, positive for custom queries, 0 for none. The
// store keeps bytes only; what they mean is the report engine's business.

// The bytes stored under n; nothing for n = 0, a number without a row, or a row
// whose blob is null. An error of the query gives nothing and the error text.
std::optional<QByteArray> LeeReporte(const QSqlDatabase& db, int n, QString* error = nullptr);

// Stores the bytes under n, replacing what was there (one row per number); empty
// bytes remove the stored template. n = 0 changes nothing. False and the error
// text when the write fails; the table is then as it was.
bool GuardaReporte(const QSqlDatabase& db, int n, const QByteArray& plantilla, QString* error = nullptr);

}  // namespace tornix::db25
