/*
 * Asks the engine for its server class and compares the answer with the shared-cache one.
 */
#include "ModoMotor.h"

#include "ClienteFirebird.h"

namespace tornix::db {

bool CacheCompartida(const QSqlDatabase& db) {
  isc_db_handle h = AdjuntoDe(db);
  const char item[] = {isc_info_db_class, isc_info_end};
  char r[32] = {};
  ISC_STATUS_ARRAY st{};
  if (!h || isc_database_info(st, &h, short(sizeof item), item, short(sizeof r), r) || r[0] != isc_info_db_class)
    return false;
  // The reply is tag, two-byte length, value, so the value starts at byte 3.
  const short largo = short(isc_vax_integer(r + 1, 2));
  return isc_vax_integer(r + 3, largo) == isc_info_db_class_server_access;
}

}  // namespace tornix::db
