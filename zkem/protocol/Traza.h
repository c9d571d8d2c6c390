#pragma once
// Logging of terminal traffic, shared by the client and the emulator. Both
// categories are off by default; QT_LOGGING_RULES="tornix.zk*=true" turns them on.
//
//   tornix.zk       sessions opened and closed, failures, packets dropped
//   tornix.zk.wire  every packet: header fields and data in hex
//
// The wire log never shows a communication key, a user password or biometric
// data: their packets show the data length only.

#include "Protocolo.h"

#include <QLoggingCategory>
#include <QString>

namespace tornix::zk {

Q_DECLARE_LOGGING_CATEGORY(lcZk)
Q_DECLARE_LOGGING_CATEGORY(lcZkTrama)

// One line of the wire log. `lado` names the side and direction (e.g. "->"
// client to terminal); `peticion` is the command of the request the packet is
// or answers (0 when unknown, which hides its data).
QString textoTrama(const char* lado, const Paquete& p, uint16_t peticion);

// Writes textoTrama to tornix.zk.wire when that category is on.
void trazaTrama(const char* lado, const Paquete& p, uint16_t peticion);
// Same for an encoded packet (bare or TCP-framed).
void trazaBytes(const char* lado, const QByteArray& bytes, bool tcp, uint16_t peticion);

}  // namespace tornix::zk
