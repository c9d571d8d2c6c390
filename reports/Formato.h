#pragma once
#include <QString>
#include <QVariant>

// Value formatting of report texts: fixed Spanish day and month names, "dd/MM/yyyy"
// dates, "HH:mm" times and "." decimals, whatever the machine's locale.
namespace tornix::reportes {

// The text a value prints as when no format is asked: null and blobs print empty,
// dates "dd/MM/yyyy", times "HH:mm", date-times both (the date alone at midnight).
QString Texto(const QVariant& v);

// Date and time patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right
// after an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm, "/" and ":",
// literals between single or double quotes. A value that is no date prints empty.
QString FormatoFecha(const QString& formato, const QVariant& v);

// Number patterns with "0" and "#" digits, "." and ",", literal text, and up to
// three sections "positive;negative;zero". A value that is no number prints empty.
QString FormatoNumero(const QString& formato, const QVariant& v);

// Minutes as hours, ":" and two-digit minutes (485 as "8:05", -30 as "-0:30").
QString HorasMinutos(const QVariant& minutos);

// Numeric reading of a value; false when it is no number.
bool ComoNumero(const QVariant& v, double* numero);
// Date-time reading of a value (dates at midnight, times on 1899-12-30).
bool ComoFechaHora(const QVariant& v, QDateTime* fecha);

}  // namespace tornix::reportes
