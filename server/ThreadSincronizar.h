#pragma once
#include "ThreadTerminales.h"

#include <functional>

namespace tornix::server {

// Scheduled clock synchronisation (kind 0): every terminal of the programme gets
// the server PC's local date and time of the moment it is reached.
class TThreadSincronizar : public TThreadTerminales {
  Q_OBJECT
 public:
  explicit TThreadSincronizar(QObject* parent = nullptr);

  // Clock written to the terminals (the system clock when empty).
  std::function<QDateTime()> FReloj;

 protected:
  void Paso() override;  // EscribeTerminal
};

}  // namespace tornix::server
