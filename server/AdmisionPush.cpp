/*
 * Decides which connections and uploads the push listener accepts. AdmiteConexion only judges: the
 * caller reports a served connection with Abierta and later with Cerrada, passing the same address
 * and deEstacion both times, or the counters drift. AdmiteSubida checks an upload's serial against
 * the registered address, and FotoAdmitida judges its picture. Upload refusals and failed station
 * reads go through Rechaza, which limits repeats. Abre must come first, as it sets the limits and
 * the clock Rechaza calls.
 */
#include "AdmisionPush.h"

#include "ServidorPush.h"
#include "terminales/EstacionesDB.h"
#include "shared/Tools.h"

#include <optional>

namespace tornix::server::push {

QString TextoIP(const QHostAddress& a) {
  bool v4 = false;
  const quint32 n = a.toIPv4Address(&v4);
  return v4 ? QHostAddress(n).toString() : a.toString();
}

void Admision::Abre(const Limites& l, BasePush::Reloj reloj) {
  lim_ = l;
  reloj_ = std::move(reloj);
  estaciones_.clear();
  // An invalid timer makes the next EsDeEstacion read the table at once.
  estacionesLeidas_.invalidate();
}

QString Admision::AdmiteConexion(const QString& direccion, bool& deEstacion) {
  deEstacion = false;
  // Checked first and for stations too: being registered does not lift the limit per address.
  if (porDireccion_.value(direccion) >= lim_.maxPorDireccion)
    return QStringLiteral("Conexiones desde %1 por encima del límite de %2 por dirección")
        .arg(direccion)
        .arg(lim_.maxPorDireccion);
  // Only at this limit does the answer depend on the address being a station's, so only here may
  // the table be read.
  if (abiertasOtras_ >= lim_.maxConexiones) {
    deEstacion = EsDeEstacion(direccion);
    if (!deEstacion)
      return QStringLiteral("Conexiones por encima del límite de %1; se cerró la de %2")
          .arg(lim_.maxConexiones)
          .arg(direccion);
    return {};
  }
  // Below the limit the set in memory will do; a station not in it yet is counted among the
  // others.
  deEstacion = estaciones_.contains(direccion);
  return {};
}

void Admision::Abierta(const QString& direccion, bool deEstacion) {
  ++porDireccion_[direccion];
  if (!deEstacion) ++abiertasOtras_;
}

void Admision::Cerrada(const QString& direccion, bool deEstacion) {
  // Dropping the entry at zero keeps the hash to addresses with open connections.
  if (--porDireccion_[direccion] <= 0) porDireccion_.remove(direccion);
  if (!deEstacion) --abiertasOtras_;
}

Admision::Veredicto Admision::AdmiteSubida(const QHostAddress& peer, const QString& serial, int& estacion) {
  QString ipEstacion;
  if (!TraeEstacion(peer, serial, estacion, ipEstacion)) return Veredicto::SinBase;
  // 0 means that the read worked but no station has the serial, or that the serial is blank; a
  // failed read has already returned SinBase.
  if (estacion == 0) {
    Rechaza(peer, Aviso::Subida, QStringLiteral("El serial ") + serial + QStringLiteral(" no existe"));
    return Veredicto::Rechazada;
  }
  const QHostAddress registrada(ipEstacion.trimmed());
  // An address that does not parse is null and refuses the upload. The tolerant comparison makes
  // an IPv4 address equal to its IPv6-mapped form.
  if (registrada.isNull() || !registrada.isEqual(peer, QHostAddress::TolerantConversion)) {
    Rechaza(peer, Aviso::Subida,
            QStringLiteral("El serial %1 es de la estación %2 con IP %3, la petición llegó de %4")
                .arg(serial)
                .arg(estacion)
                .arg(ipEstacion.trimmed(), TextoIP(peer)));
    return Veredicto::Rechazada;
  }
  return Veredicto::Admitida;
}

bool Admision::EsDeEstacion(const QString& direccion) {
  if (!estacionesLeidas_.isValid() || estacionesLeidas_.hasExpired(kVigenciaEstacionesMs)) {
    // Started before the read, so a failure also waits out the full period before the next try;
    // meanwhile the earlier set stays in use, as it is cleared only on success.
    estacionesLeidas_.start();
    const Resultado<QStringList> ips = estacionesdb::IPs(base_.db());
    if (ips) {
      estaciones_.clear();
      for (const QString& ip : *ips) {
        const QHostAddress a(ip.trimmed());
        // Stored in TextoIP's form, which direccion must share for the lookup to match.
        if (!a.isNull()) estaciones_.insert(TextoIP(a));
      }
    } else {
      Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSTerminales|Error: "), ips.error());
    }
  }
  return estaciones_.contains(direccion);
}

void Admision::Rechaza(const QHostAddress& peer, Aviso aviso, const QString& mensaje) {
  // Calendar minutes, not a sliding interval: refusals at 12:00:59 and 12:01:01 are both logged.
  const qint64 minuto = reloj_().toSecsSinceEpoch() / 60;
  const QString clave = TextoIP(peer) + QLatin1Char('|') + QString::number(int(aviso));
  auto it = avisados_.find(clave);
  if (it != avisados_.end() && it.value() == minuto) return;
  // Entries of other minutes no longer suppress anything and go first. If 4096 or more remain, all
  // are of this minute and are dropped too: some messages may repeat, but the hash stays bounded.
  if (avisados_.size() >= 1024) {
    avisados_.removeIf([minuto](const auto& e) { return e.value() != minuto; });
    if (avisados_.size() >= 4096) avisados_.clear();
  }
  avisados_.insert(clave, minuto);
  Bitacora(kContexto, mensaje);
  if (aviso == Aviso::Subida) emit s_->Rechazada(TextoIP(peer), mensaje);
}

imagenes::LimitesImagen Admision::LimitesFoto() {
  imagenes::LimitesImagen l;
  l.bytes = kMaxBytesFoto;
  l.pixeles = kMaxPixelesFoto;
  l.barridos = kMaxBarridosFoto;
  l.milisegundos = kMaxMsFoto;
  l.memoriaMb = kLimiteDecodificadorMb;
  return l;
}

bool Admision::FotoAdmitida(const QHostAddress& peer, const QString& serial, const QByteArray& jpeg,
                            const imagenes::Decodificada& d) {
  // Other failures are not logged here; the caller just gets false.
  if (d.falla != imagenes::Decodificada::Falla::Excede) return d.ok();
  // Widened before multiplying, since 50000 x 50000 exceeds a 32-bit int. Pictures over the
  // remaining bounds take the else branch, with the decoder's reason.
  if (jpeg.size() > kMaxBytesFoto || qint64(d.lado.width()) * d.lado.height() > kMaxPixelesFoto)
    Bitacora(kContexto, QStringLiteral("Foto de %1 x %2 píxeles y %3 bytes de %4 (serial %5) rechazada: el máximo "
                                       "es %6 píxeles y %7 bytes")
                            .arg(d.lado.width())
                            .arg(d.lado.height())
                            .arg(jpeg.size())
                            .arg(TextoIP(peer), serial)
                            .arg(kMaxPixelesFoto)
                            .arg(kMaxBytesFoto));
  else
    Bitacora(kContexto, QStringLiteral("Foto de %1 (serial %2) rechazada: %3").arg(TextoIP(peer), serial, d.motivo));
  return false;
}

bool Admision::TraeEstacion(const QHostAddress& peer, const QString& serial, int& estacion, QString& ip) {
  estacion = 0;
  if (serial.trimmed().isEmpty()) return true;  // an empty serial names no station
  Resultado<std::optional<DatosEstacion>> r = estacionesdb::TraePorSerial(base_.db(), serial);
  // One retry, only for a lost connection that could be reopened; otherwise r keeps the first
  // error for the log.
  if (!r && (!base_.db().isOpen() || EsConexionPerdida(r)) && base_.Reconecta())
    r = estacionesdb::TraePorSerial(base_.db(), serial);
  if (!r) {
    Rechaza(peer, Aviso::Base, QStringLiteral("Error al leer la tabla TSTerminales|Error: ") + r.error());
    return false;
  }
  // No match leaves estacion at 0 and still returns true, which AdmiteSubida reads as an unknown
  // serial.
  if (*r) {
    estacion = (*r)->estacion;
    ip = (*r)->ip;
  }
  return true;
}

}  // namespace tornix::server::push
