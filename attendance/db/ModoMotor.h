#pragma once
#include <QSqlDatabase>

namespace tornix::db {

// Whether the engine behind the open Firebird connection `db` keeps one page
// cache for all its connections (a server in SuperServer mode). With a cache
// each (Classic, the embedded engine's mode) connections that write at once
// hand each other every page they change through the disk. False when it cannot
// be told.
bool CacheCompartida(const QSqlDatabase& db);

}  // namespace tornix::db
