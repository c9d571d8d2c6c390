#pragma once
// Texts that come from the database server, as the programs show them.
#include <QString>

namespace tornix {

// A column's name as a query of the Qt driver gave it: the driver reads an
// alias as Latin-1 while the connection speaks UTF-8, so that a quoted name
// with accents ("7o. Día") comes back in its bytes; this is the name written.
QString NombreDeCampo(const QString& leido);

// A refusal's text: what happened and what to do, in Spanish, then the
// server's own text as its detail (left out when the server gave none).
QString ConDetalle(const QString& texto, const QString& detalle);

}  // namespace tornix
