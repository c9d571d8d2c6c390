#pragma once
// Helpers of this library's own calls into the Firebird client library.
#include <QString>

#include <ibase.h>

namespace tornix::db {

// The messages of a client status vector, joined by blanks.
QString TextoEstado(const ISC_STATUS* status);

}  // namespace tornix::db
