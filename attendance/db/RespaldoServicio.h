#pragma once
#include "shared/Conexion.h"

#include <QString>

#include <functional>

class QIODevice;

namespace tornix::db {

// A consistent backup of a live database through the engine's own backup
// service, in the engine's restorable backup format. The service reads the
// database in one snapshot on the server (embedded or remote alike) and streams
// the backup to this process, which writes it to `salida`; nothing is written on
// the server's disk and the database itself is only read. `avance` runs after
// every block with the bytes written so far; when it returns false the backup
// stops with an error. The connection settings name the server, the user and the
// database (`baseDatos`, as the server sees the path).
Resultado<> RespaldaPorServicio(const ParametrosDB& p, QIODevice& salida,
                                const std::function<bool(qint64 bytes)>& avance = {});

}  // namespace tornix::db
