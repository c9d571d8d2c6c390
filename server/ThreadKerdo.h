#pragma once
#include <QDateTime>
#include <QString>
#include <QThread>

#include <memory>

namespace tornix {
class Conexion;
}

namespace tornix::server {

class ImportacionKerdo;
class NucleoServidor;

// The scheduled hires-and-terminations import: moves altas.txt of the exchange
// folder (Tornix.ini [KERDO] CARPETAKERDO) into EnProceso, imports it under the
// punch-write lock and moves it on to Procesados, with one process row for the
// run and the run's day row. Runs on its own thread and connection.
class TKerdoThread : public QThread {
  Q_OBJECT
 public:
  explicit TKerdoThread(QObject* parent = nullptr);
  ~TKerdoThread() override;

  // The scheduler's starter of kind 100 (NucleoServidor::Arrancador).
  static QThread* Arrancador(NucleoServidor& nucleo, int IDPrograma, int IDProgramaDia, const QDateTime& hora);

  // Set by the scheduler before the start.
  int FIDPrograma = 0;
  int FIDProgramaDia = 0;

  // Set by the end report (main thread).
  bool Terminado = false;

  // Outcome, readable once the thread finished.
  int IDProceso = -1;
  int StatusProceso = 0;  // the day row's last status
  int StatusHilo = 0;     // the process row's last status
  bool bHuboErrores = false;
  QString KerdoCarpeta;
  QString ArchivoPorProcesar;  // the file in EnProceso, then its name in Procesados

 signals:
  // The end report, handled on the main thread.
  void FinDeProceso(QThread* hilo);

 protected:
  void run() override;
  // Imports the file moved in (ArchivoPorProcesar).
  virtual void Importa(ImportacionKerdo& importacion);

 private:
  void Execute();
  bool ConnectDB();
  void UpdateProgramaDia();
  void InsertProceso();
  void UpdateProceso();
  bool MueveArchivo(const QString& origen);
  bool MueveArchivoProcesado();
  void Finaliza(bool conErrores);
  QString Prefijo() const;
  void Log(const QString& mensaje, const QString& error = {}) const;

  std::unique_ptr<Conexion> con_;  // made, used and closed on the thread
  bool bConnectedDB = false;
  bool procesoCerrado_ = false;
  bool diaCerrado_ = false;
  qint64 tid_ = 0;
};

}  // namespace tornix::server
