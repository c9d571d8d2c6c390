/*
 * Keeps one terminal session alive by running the client's calls as jobs on trabajo_'s thread.
 * Conecta starts with Suelta, so there is at most one client at a time; Verifica, queued by
 * Revisa, probes it and reconnects while vigilar_ holds. State changes go back to the owner as
 * queued calls, which is why perdida_ needs no atomic.
 */
#include "SesionMonitor.h"

#include "zkem/sdk/CZKEM.h"

namespace tornix::monitor {

SesionMonitor::SesionMonitor(int estacion, QObject* parent)
    : QObject(parent), estacion_(estacion), trabajo_(QStringLiteral("Monitor %1").arg(estacion)) {
  trabajo_.AlTerminarHilo([this] { Suelta(); });
}

SesionMonitor::~SesionMonitor() = default;

int SesionMonitor::ConectaYEspera(const QString& ip, int clave) {
  int r = ErrorConexion;
  trabajo_.EnHilo([&] {
    ip_ = ip.trimmed();
    clave_ = clave;
    r = Conecta();
    // A failed attempt leaves the session unwatched, so Verifica ignores it and the owner can tell
    // by Vigilada().
    vigilar_ = r == Conectada;
  });
  return r;
}

void SesionMonitor::LiberaYEspera() {
  trabajo_.EnHilo([this] {
    vigilar_ = false;
    Suelta();
  });
}

void SesionMonitor::Libera() {
  trabajo_.Envia([this] {
    vigilar_ = false;
    Suelta();
  });
}

void SesionMonitor::Revisa() {
  // exchange returns the earlier value: the first call gets false and queues a check, later ones
  // get true and return until that check clears the flag.
  if (revisando_.exchange(true)) return;
  trabajo_.Envia([this] {
    Verifica();
    revisando_ = false;
  });
}

int SesionMonitor::Conecta() {
  Suelta();
  if (ip_.isEmpty()) return IPNoValida;
  zk_ = std::make_unique<CZKEM>();
  if (clave_ > 0) zk_->SetCommPassword(clave_);
  if (!zk_->Connect_Net(ip_, 4370)) {
    int codigo = 0;
    zk_->GetLastError(codigo);
    zk_.reset();
    return codigo == CZKEM::ErrClave ? Protegida : ErrorConexion;
  }
  if (!zk_->RegEvent(1, 65535)) {
    Suelta();
    return SinEventos;
  }
  // The verification event may carry the unit's slot instead of the user number:
  // identifications are taken from the attendance transaction, which names the user.
  // The client lives on this thread; `this` on the owner's: the call is queued.
  connect(zk_.get(), &CZKEM::OnAttTransactionEx, this,
          [this](const QString& id, int invalido, int, int, int, int, int, int, int, int, int) {
            bool ok = false;
            const int numero = id.trimmed().toInt(&ok);
            if (invalido == 0 && ok) emit Identificacion(estacion_, numero);
          });
  conectada_ = true;
  return Conectada;
}

void SesionMonitor::Suelta() {
  conectada_ = false;
  if (!zk_) return;
  zk_->disconnect(this);
  if (zk_->Conectado()) {
    zk_->EnableDevice(1, true);
    zk_->StartIdentify();
  }
  zk_->Disconnect();
  zk_.reset();
}

void SesionMonitor::Verifica() {
  if (!vigilar_) return;  // released: nothing to watch
  QString firmware;
  // The firmware query makes the terminal answer, so the check does not rest on Conectado() alone.
  if (zk_ && zk_->Conectado() && zk_->GetFirmwareVersion(1, firmware)) return;
  const int estacion = estacion_;
  QMetaObject::invokeMethod(
      this,
      [this, estacion] {
        perdida_ = true;
        emit Estado(estacion, true);
      },
      Qt::QueuedConnection);
  // vigilar_ stays true after a failed retry, so the next Revisa tries again, and perdida_ stays
  // set until one succeeds.
  if (Conecta() != Conectada) return;
  QMetaObject::invokeMethod(
      this,
      [this, estacion] {
        perdida_ = false;
        emit Estado(estacion, false);
      },
      Qt::QueuedConnection);
}

}  // namespace tornix::monitor
