#include "CancelaSentencia.h"

#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

namespace tornix::db {

bool CancelaSentencia::Vincula(const QSqlDatabase& db) {
  isc_db_handle h = 0;
  if (db.driverName() == QLatin1String("QIBASE") && db.isOpen()) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && v.metaType().sizeOf() == int(sizeof(isc_db_handle)))
      h = *static_cast<const isc_db_handle*>(v.constData());
  }
  std::lock_guard<std::mutex> g(m_);
  h_ = h;
  return h != 0;
}

void CancelaSentencia::Desvincula() {
  std::lock_guard<std::mutex> g(m_);
  h_ = 0;
}

bool CancelaSentencia::Cancela() {
  // The handle stays valid while it is tied: the connection's thread unties it
  // under the same lock before it detaches.
  cancelada_ = true;
  std::lock_guard<std::mutex> g(m_);
  if (!h_) return false;
  isc_db_handle h = isc_db_handle(h_);
  ISC_STATUS_ARRAY st{};
  return !fb_cancel_operation(st, &h, fb_cancel_raise);
}

HiloCancelable::HiloCancelable(std::function<void(CancelaSentencia&)> trabajo) {
  hilo_ = std::thread([this, trabajo = std::move(trabajo)] {
    trabajo(cancelador_);
    std::lock_guard<std::mutex> g(m_);
    terminado_ = true;
    fin_.notify_all();
  });
}

HiloCancelable::~HiloCancelable() {
  Cancela();
  while (!Espera(std::chrono::milliseconds(200))) {
  }
  hilo_.join();
}

void HiloCancelable::Cancela() { cancelador_.Cancela(); }

bool HiloCancelable::Espera(std::chrono::milliseconds hasta) {
  std::unique_lock<std::mutex> g(m_);
  if (fin_.wait_for(g, hasta, [this] { return terminado_; })) return true;
  // A cancel that came before the statement started is given again.
  if (cancelador_.Cancelada()) {
    g.unlock();
    cancelador_.Cancela();
  }
  return false;
}

}  // namespace tornix::db
