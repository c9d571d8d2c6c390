#pragma once
// A transaction of another workstation that reserves tables for its own writes.
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

namespace tornix::server::pruebas {

// Begun on the attachment of the open connection `db` through the client
// library (the Qt driver takes no transaction parameters), with
// SET TRANSACTION WAIT RESERVING `tablas` FOR PROTECTED WRITE; open until
// libera() or the end of this object.
class ReservaTablas {
 public:
  ReservaTablas(const QSqlDatabase& db, const QByteArray& tablas) {
    const QVariant h = db.driver()->handle();
    if (!db.isOpen() || !h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle))) return;
    isc_db_handle d = *static_cast<const isc_db_handle*>(h.constData());
    const QByteArray sql = "SET TRANSACTION WAIT RESERVING " + tablas + " FOR PROTECTED WRITE";
    ISC_STATUS_ARRAY st{};
    if (isc_dsql_execute_immediate(st, &d, &tr_, 0, sql.constData(), 3, nullptr)) tr_ = 0;
  }
  ~ReservaTablas() { libera(); }
  ReservaTablas(const ReservaTablas&) = delete;
  ReservaTablas& operator=(const ReservaTablas&) = delete;

  bool ok() const { return tr_ != 0; }
  void libera() {
    ISC_STATUS_ARRAY st{};
    if (tr_) isc_rollback_transaction(st, &tr_);
    tr_ = 0;
  }

 private:
  isc_tr_handle tr_ = 0;
};

}  // namespace tornix::server::pruebas
