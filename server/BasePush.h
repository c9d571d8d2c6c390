#pragma once
// The push listener's database connection, shared on the listener's thread by
// its admission (the stations) and its group writer.
#include "shared/Conexion.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace tornix::server::push {

// The listener's context in the log.
inline const QString kContexto = QStringLiteral("Web Server");

class BasePush {
 public:
  using Reloj = std::function<QDateTime()>;

  // Opens the connection (context "Web Server").
  ResultadoConexion ConnectDB();
  // The clock of the minute a failure is logged in.
  void setReloj(Reloj r) { reloj_ = std::move(r); }

  QSqlDatabase db() const { return con_ ? con_->db() : QSqlDatabase(); }
  // Opens the connection again (the server restarted); false, logged once a
  // minute, while the server cannot be reached.
  bool Reconecta();
  // The connection checked for the next write (asegura), the reason logged once a minute.
  bool Vigente();

 private:
  void AvisaSinBase(const QString& error);

  std::unique_ptr<Conexion> con_;
  Reloj reloj_ = [] { return QDateTime::currentDateTime(); };
  qint64 sinBaseAvisado_ = -1;  // the minute a failed reconnection was logged
};

}  // namespace tornix::server::push
