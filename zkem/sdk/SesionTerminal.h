#pragma once
// The one way the programs open and close a terminal session: the key is sent
// only when above 0, the device is disabled while working, and closing always
// refreshes the terminal's data, re-enables it and disconnects, also when the
// work failed or threw (the destructor closes a session left open).

#include "CZKEM.h"

#include <memory>

namespace tornix {

class SesionTerminal {
 public:
  enum class Resultado { Conectada, ClaveRechazada, SinConexion };

  // Works on `zk` (owned by the caller's window or thread), or on an own object when null.
  explicit SesionTerminal(CZKEM* zk = nullptr);
  ~SesionTerminal();
  SesionTerminal(const SesionTerminal&) = delete;
  SesionTerminal& operator=(const SesionTerminal&) = delete;

  // A stored key text (TSTerminales.PasswordFB, a key edit) as the number sent:
  // trimmed, decimal; 0 when empty or not a number.
  static int ClaveDeTexto(const QString& texto);

  // SetCommPassword (only when clave > 0), then Connect_Net. An open session is closed first.
  Resultado Conecta(const QString& ip, int clave, int puerto = 4370);
  // The same for a terminal attached by USB (Connect_USB(1)).
  Resultado ConectaUSB(int clave);
  // GetLastError after the last Conecta (-6: key refused).
  int CodigoError() const { return codigo_; }
  bool Conectada() const { return conectada_; }

  // EnableDevice(1, false); the close re-enables it.
  bool Deshabilita();
  // Whether the close sends RefreshData (default true; a pure reading may skip it).
  void RefrescarAlCerrar(bool refrescar) { refrescar_ = refrescar; }
  // Whether the close puts the unit back to identification (StartIdentify) before disconnecting.
  void IdentificarAlCerrar(bool identificar) { identificar_ = identificar; }

  // RefreshData, EnableDevice(1, true), [StartIdentify], Disconnect. Idempotent.
  void Cierra();

  CZKEM& zk() { return *zk_; }
  CZKEM* operator->() { return zk_; }

 private:
  Resultado resultado(bool conectada);

  std::unique_ptr<CZKEM> propio_;
  CZKEM* zk_;
  bool conectada_ = false;
  bool refrescar_ = true;
  bool identificar_ = false;
  int codigo_ = CZKEM::ErrOk;
};

}  // namespace tornix
