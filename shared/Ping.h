#pragma once
// One ICMP echo request, as the connectivity tests and the terminal discovery
// send it: an unprivileged ICMP datagram socket when the system allows one
// (net.ipv4.ping_group_range), else a raw ICMP socket (CAP_NET_RAW).
#include "Resultado.h"

#include <QString>

namespace tornix {

inline constexpr int kTiempoPing = 4000;

// Sends one echo to an IPv4 address or host name and waits up to `tiempoMs` for
// its reply: the time from request to reply in whole milliseconds (0 or more),
// or -1 when no reply came in time or the address is empty or cannot be
// resolved. The error says why no echo could be sent (no ICMP socket permitted).
// Safe to call from any thread; each call has its own socket.
Resultado<int> Ping(const QString& host, int tiempoMs = kTiempoPing);

}  // namespace tornix
