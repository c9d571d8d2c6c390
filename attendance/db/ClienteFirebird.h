#pragma once
// Helpers of this library's own calls into the Firebird client library.
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <ibase.h>

namespace tornix::db {

// The messages of a client status vector, joined by blanks.
QString TextoEstado(const ISC_STATUS* status);

// The attachment of an open connection of the Qt driver; 0 when there is none.
inline isc_db_handle AdjuntoDe(const QSqlDatabase& db) {
  if (db.driverName() != QLatin1String("QIBASE") || !db.isOpen()) return 0;
  const QVariant v = db.driver()->handle();
  if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return 0;
  return *static_cast<const isc_db_handle*>(v.constData());
}

}  // namespace tornix::db
