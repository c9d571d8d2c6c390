/*
 * Runs a probe on a thread of its own. FIP and FPassword are read there without a lock, so they
 * must be set before start(). run() hands what Execute() returns to Termino, also when the probe
 * failed or was interrupted. requestInterruption() is noticed only between steps, so a blocking
 * call under way finishes first.
 */
#include "ThreadPing.h"

#include "shared/Ping.h"
#include "shared/Tools.h"
#include "zkem/sdk/CZKEM.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

namespace tornix::detector {

// Termino is emitted from the worker thread, and a queued connection needs the argument's type
// registered to copy it across.
TThreadPing::TThreadPing(QObject* parent) : QThread(parent) { qRegisterMetaType<ResultadoSonda>(); }

bool TThreadPing::ChecaPuerto135(const QString& ip) {
  QTcpSocket s;
  s.connectToHost(ip, kPuertoPC, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
  const bool conectado = s.waitForConnected(2000);
  s.abort();
  return conectado;
}

void TThreadPing::run() { emit Termino(Execute()); }

ResultadoSonda TThreadPing::Execute() {
  ResultadoSonda r;
  r.ip = FIP.trimmed();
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

  for (int intento = 0; intento < 3 && !isInterruptionRequested(); ++intento) {
    const Resultado<int> p = Ping(r.ip);
    if (!p) return falla(p.error());
    r.status = *p;
    if (r.status != -1) break;
  }
  // Order matters: without a reply the port test, which may take 2 s, is skipped, and an open port
  // 135 returns before the terminal port is tried.
  if (r.status == -1 || isInterruptionRequested() || ChecaPuerto135(r.ip)) return r;

  // The key goes only to a terminal that refuses the connection without one.
  CZKEM zk;
  bool conectado = zk.Connect_Net(r.ip, kPuertoTerminal);
  int codigo = 0;
  if (!conectado && zk.GetLastError(codigo) && codigo == CZKEM::ErrClave && FPassword > 0 &&
      !isInterruptionRequested()) {
    zk.SetCommPassword(FPassword);
    conectado = zk.Connect_Net(r.ip, kPuertoTerminal);
    // Stored only once the second connection succeeds, so a refused key leaves 0.
    if (conectado) r.clave = FPassword;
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
