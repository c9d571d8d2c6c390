#pragma once
#include <QByteArrayView>
#include <QString>

namespace tornix {

// Appends one whole line (CR LF added) to Bitacora/Bitacora.txt of the
// installation folder, falling back to Bitacora.log; never fails towards the
// caller. The line goes through EscapaLinea, so no text in it (a terminal's, a
// request's, a server's message) can start a line of its own; a log file that is
// a link, or not a regular file of this user's, is not written.
void EscribeBitacora(const QString& linea);
// Appends to Bitacora/Bitacora.log only; a failure loses the line.
void EscribeBitacoraLog(const QString& linea);
// The text with its control characters written out: CR, LF and TAB as \r, \n,
// \t, the others (C0, DEL, C1, the line and paragraph separators) as \x{hh}.
QString EscapaLinea(const QString& texto);

// "yyyy/MM/dd HH:mm:ss" of the local time.
QString SelloBitacora();
// stamp + "|" + context + "|" + message, and "|" + error when given.
QString LineaBitacora(const QString& contexto, const QString& mensaje, const QString& error = {});
// Shorthand for EscribeBitacora(LineaBitacora(...)).
void Bitacora(const QString& contexto, const QString& mensaje, const QString& error = {});
// The numeric identifier of the calling thread, as written after "TR:".
qint64 IdHilo();

// " Ver " and the four numbers of the program version; empty when it has none.
QString TraeVersion();
// Number of lines of a text file (a last line without line end counts); 0 when missing.
int TraeNumLineas(const QString& archivo);
// First non-loopback IPv4 address of the machine, else "No. IP Address".
QString TraeIPLocal();

// A whole decimal number with an optional sign and nothing around it (blanks
// included), as the terminals' texts give numbers; false when it is not one or
// does not fit.
bool EnteroEstricto(QByteArrayView texto, qint64& valor);
// The same for an int; 0 when the text is not such a number or does not fit.
int EnteroODefecto(QByteArrayView texto);

}  // namespace tornix
