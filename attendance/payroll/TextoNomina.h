#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// Cell and text conventions of the payroll files.
namespace tornix::nomina {

// The date of a grid cell: a date, a date and time, or a text "dd/MM/yyyy"
// (a cell typed by hand); nothing when it is none of these.
std::optional<QDate> FechaDeCelda(const QVariant& v);

// Two decimals, "." and "," every three digits, as the grids show values ("1,234.50").
QString NumeroConMiles(double v);

// The text in the Windows ANSI code page of the payroll packages (Latin letters
// as in Latin-1; anything else becomes "?").
QByteArray TextoAnsi(const QString& s);

}  // namespace tornix::nomina
