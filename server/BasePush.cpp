/*
 * Keeps one connection, made on the first ConnectDB; until then Reconecta and Vigente answer false
 * without logging, and later failures of both go through AvisaSinBase.
 */
#include "BasePush.h"

#include "shared/Tools.h"

namespace tornix::server::push {

ResultadoConexion BasePush::ConnectDB() {
  if (!con_) con_ = std::make_unique<Conexion>(QStringLiteral("WebServer"));
  return tornix::ConnectDB(*con_, kContexto);
}

bool BasePush::Reconecta() {
  if (!con_) return false;
  const Resultado<> r = con_->reabre();
  if (r) {
    Bitacora(kContexto, QStringLiteral("Se restableció la conexión con la DB"));
    return true;
  }
  AvisaSinBase(r.error());
  return false;
}

bool BasePush::Vigente() {
  if (!con_) return false;
  const Resultado<> r = con_->asegura();
  if (!r) AvisaSinBase(r.error());
  return r.ok();
}

void BasePush::AvisaSinBase(const QString& error) {
  // Whole minutes since the epoch: failures at 10:00:05 and 10:00:50 log once, another at 10:01:00
  // logs again.
  const qint64 minuto = reloj_().toSecsSinceEpoch() / 60;
  if (minuto != sinBaseAvisado_) Bitacora(kContexto, kMsgConexionDB + QStringLiteral("|Error: "), error);
  sinBaseAvisado_ = minuto;
}

}  // namespace tornix::server::push
