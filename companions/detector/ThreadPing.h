#pragma once
// One probe of the terminal discovery: pings an address, rules out computers by
// their open port 135, connects to a terminal and reads its model and serial
// number. The result reaches the window once, as a queued signal.
#include <QMetaType>
#include <QString>
#include <QThread>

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

class TThreadPing : public QThread {
  Q_OBJECT
 public:
  explicit TThreadPing(QObject* parent = nullptr);

  QString FIP;        // address or host name
  int FPassword = 0;  // key to send when the terminal asks for one; 0 = none

  // Whether a TCP connection to the address on port 135 succeeds within 2 s.
  static bool ChecaPuerto135(const QString& ip);

 signals:
  // Emitted exactly once, at the end of the probe.
  void Termino(const tornix::detector::ResultadoSonda& r);

 protected:
  void run() override;

 private:
  ResultadoSonda Execute();
};

}  // namespace tornix::detector

Q_DECLARE_METATYPE(tornix::detector::ResultadoSonda)
