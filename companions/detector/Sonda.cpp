/*
 * Probes one address in steps, each of which can end the probe: name resolution, pings, the port
 * 135 test, then the terminal connection and the reading of model and serial. One ResultadoSonda
 * is filled along the way and returned wherever the probe stops. The calls block, so a
 * cancellation takes effect only after the call under way returns.
 */
#include "Sonda.h"

#include "shared/Ping.h"
#include "shared/Tools.h"
#include "zkem/sdk/CZKEM.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

namespace tornix::detector {

bool ChecaPuerto135(const QString& ip) {
  QTcpSocket s;
  s.connectToHost(ip, kPuertoPC, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
  const bool conectado = s.waitForConnected(2000);
  s.abort();
  return conectado;
}

ResultadoSonda Sondea(const QString& ip, int clave, const std::function<bool()>& cancelado) {
  // An empty `cancelado` means the probe cannot be cancelled; testing it first avoids the
  // exception that calling an empty std::function throws.
  const auto cancela = [&cancelado] { return cancelado && cancelado(); };
  ResultadoSonda r;
  r.ip = ip.trimmed();
  auto falla = [&r](const QString& error) {
    r.terminal = false;
    r.mensaje = SelloBitacora() + QStringLiteral("|Busqueda de Terminales|Error en Ping: |") + error;
    return r;
  };
  if (QHostAddress(r.ip).isNull()) {
    const QHostInfo info = QHostInfo::fromName(r.ip);
    for (const QHostAddress& a : info.addresses())
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        r.ip = a.toString();
        break;
      }
    if (QHostAddress(r.ip).isNull()) return r;  // an unknown name answers no ping
  }

  // Only a missing reply is retried, an error ends the probe at once: replies of -1, -1 and 12
  // leave status at 12.
  for (int intento = 0; intento < 3 && !cancela(); ++intento) {
    const Resultado<int> p = Ping(r.ip);
    if (!p) return falla(p.error());
    r.status = *p;
    if (r.status != -1) break;
  }
  if (r.status == -1 || cancela() || ChecaPuerto135(r.ip)) return r;

  // The key goes only to a terminal that refuses the connection without one.
  CZKEM zk;
  bool conectado = zk.Connect_Net(r.ip, kPuertoTerminal);
  int codigo = 0;
  if (!conectado && zk.GetLastError(codigo) && codigo == CZKEM::ErrClave && clave > 0 &&
      !cancela()) {
    zk.SetCommPassword(clave);
    conectado = zk.Connect_Net(r.ip, kPuertoTerminal);
    if (conectado) r.clave = clave;
  }
  if (conectado) {
    zk.GetProductCode(1, r.modelo);
    zk.GetSerialNumber(1, r.serial);
    r.terminal = true;
  }
  zk.Disconnect();
  return r;
}

}  // namespace tornix::detector
