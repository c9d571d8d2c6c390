/*
 * Runs one terminal connection from connect to close, through its own CZKEM or the caller's.
 * Connecting first closes any open session, and conectada_, set true only in resultado(), tells
 * Cierra whether there is anything to close.
 */
#include "SesionTerminal.h"

namespace tornix {

SesionTerminal::SesionTerminal(CZKEM* zk) {
  if (!zk) {
    propio_ = std::make_unique<CZKEM>();
    zk = propio_.get();
  }
  zk_ = zk;
}

SesionTerminal::~SesionTerminal() { Cierra(); }

int SesionTerminal::ClaveDeTexto(const QString& texto) {
  bool ok = false;
  const int clave = texto.trimmed().toInt(&ok);
  return ok ? clave : 0;
}

SesionTerminal::Resultado SesionTerminal::Conecta(const QString& ip, int clave, int puerto) {
  Cierra();
  // A key left from an earlier connect of the same object must not be reused.
  zk_->SetCommPassword(clave > 0 ? clave : 0);
  return resultado(zk_->Connect_Net(ip.trimmed(), puerto));
}

SesionTerminal::Resultado SesionTerminal::ConectaUSB(int clave) {
  Cierra();
  zk_->SetCommPassword(clave > 0 ? clave : 0);
  return resultado(zk_->Connect_USB(1));
}

SesionTerminal::Resultado SesionTerminal::resultado(bool conectada) {
  if (conectada) {
    conectada_ = true;
    codigo_ = CZKEM::ErrOk;
    return Resultado::Conectada;
  }
  codigo_ = 0;
  zk_->GetLastError(codigo_);
  return codigo_ == CZKEM::ErrClave ? Resultado::ClaveRechazada : Resultado::SinConexion;
}

bool SesionTerminal::Deshabilita() { return conectada_ && zk_->EnableDevice(1, false); }

void SesionTerminal::Cierra() {
  if (!conectada_) return;
  // Cleared before the closing calls, so calling Cierra again returns at once.
  conectada_ = false;
  // With the link already lost, the commands to the unit are skipped, but Disconnect still runs.
  if (zk_->Conectado()) {
    if (refrescar_) zk_->RefreshData(1);
    zk_->EnableDevice(1, true);
    if (identificar_) zk_->StartIdentify();
  }
  zk_->Disconnect();
}

}  // namespace tornix
