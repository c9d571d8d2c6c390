#pragma once
// One probe of the terminal discovery: pings an address, rules out computers by
// their open port 135, connects to a terminal and reads its model and serial
// number. It blocks: a window runs it on a worker (TrabajoTerminales).
#include <QMetaType>
#include <QString>

#include <functional>

namespace tornix::detector {

inline constexpr int kPuertoTerminal = 4370;
inline constexpr int kPuertoPC = 135;

// What a probe found; `mensaje` is a log line when it failed.
struct ResultadoSonda {
  QString ip;       // the address probed (a host name resolved to its address)
  int status = -1;  // reply time of the last ping in ms, -1 without reply
  bool terminal = false;
  QString modelo, serial;
  int clave = 0;  // the key the terminal took, 0 when it asked for none
  QString mensaje;
};

// Probes `ip` (an address or a host name); `clave` is sent only to a terminal
// that refuses the connection without one (0: none). `cancelado` is asked
// between the steps: once it answers true the probe ends with what it has.
ResultadoSonda Sondea(const QString& ip, int clave, const std::function<bool()>& cancelado = {});

// Whether a TCP connection to the address on port 135 succeeds within 2 s.
bool ChecaPuerto135(const QString& ip);

}  // namespace tornix::detector

Q_DECLARE_METATYPE(tornix::detector::ResultadoSonda)
