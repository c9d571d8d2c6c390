#pragma once
#include "shared/Conexion.h"

#include <QString>

namespace tornix::db {

// Creates an empty database (dialect 3, page size 4096, ISO8859_1) at the given
// place: a file path for the embedded engine, else on the server. It is left with
// synchronous writes off for the load; see EscrituraForzada.
Resultado<> CreaBaseDeDatos(const ParametrosDB& p);

// Drops an existing database through the engine that serves it (never by
// removing the file): refused while others are attached, and for a file that
// is no database.
Resultado<> BorraBaseDeDatos(const ParametrosDB& p);

// The name the client library takes for an object of the server (a database
// file, "service_mgr"): the object alone for the embedded engine, else
// host[/port]:object.
QString DestinoCliente(const ParametrosDB& p, const QString& objeto);

// Turns the database's synchronous (forced) writes on or off; needs the owner.
Resultado<> EscrituraForzada(const ParametrosDB& p, bool activa);

}  // namespace tornix::db
