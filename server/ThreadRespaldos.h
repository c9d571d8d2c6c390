#pragma once
#include <QDateTime>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace tornix {
class Conexion;
}

namespace tornix::server {

// The scheduled backup of the database (runs of kind 3), with the settings of
// the manual backup: its own connection, the day row 1 and then 2 or 3, one
// TSProcesos row (kind 3, scheduled) closed with 1 or 2, log lines under
// "Respaldo" and the end report through the main thread.
class TRespaldosThread : public QThread {
  Q_OBJECT
 public:
  explicit TRespaldosThread(QObject* parent = nullptr);
  ~TRespaldosThread() override;

  // Set by the scheduler before the start.
  int FIDPrograma = 0;
  int FIDProgramaDia = 0;
  // Clock of the archive's time stamp (the system clock when empty).
  std::function<QDateTime()> FReloj;

  // Set by the end report (main thread).
  bool Terminado = false;

  // Outcome, readable once the thread finished.
  int IDProceso = -1;
  int StatusHilo = 0;
  QString Archivo;

 signals:
  // The end report, to be handled on the main thread (UpdateNumProceso).
  void FinDeProceso(QThread* hilo);

 protected:
  void run() override;  // Execute

 private:
  void Execute();
  void UpdateProgramaDia(int status);
  void InsertProceso();
  void Respalda();
  void UpdateProceso();
  QString Prefijo() const;
  void Log(const QString& mensaje, const QString& error = {}) const;

  std::unique_ptr<Conexion> con_;  // made, used and closed on the thread
  bool bConnected = false;
  bool bHuboErrores = false;
  qint64 tid_ = 0;
};

}  // namespace tornix::server
