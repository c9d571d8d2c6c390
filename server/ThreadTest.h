#pragma once
#include "ThreadTerminales.h"

namespace tornix::server {

// Scheduled connectivity test (kind 1): every terminal of the programme is
// pinged, up to three times, and gets one result line.
class TThreadTest : public TThreadTerminales {
  Q_OBJECT
 public:
  explicit TThreadTest(QObject* parent = nullptr);

 protected:
  void Paso() override;

 private:
  void EjecutaPing();
  void ActBitacora();

  int PingStatus = -1;
  int Status = -1;
  QString Mensaje;
};

}  // namespace tornix::server
