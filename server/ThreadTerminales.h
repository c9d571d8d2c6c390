#pragma once
#include "Servidor.h"

#include <QDateTime>
#include <QString>
#include <QThread>

#include <memory>

namespace tornix {
class Conexion;
}

namespace tornix::server {

// A scheduled run over the terminals of one programme, one terminal after the
// other: the day row goes 1 and then 2 or 3, every terminal gets its TSProcesos
// row (inserted with 0, updated once with its final status). The terminal work,
// the statements and the log lines run on this thread with its own connection;
// only the end report (FinDeProceso) is handled on the main thread.
class TThreadTerminales : public QThread {
  Q_OBJECT
 public:
  // Set by the scheduler before the start.
  QDateTime FHora;
  int FIDPrograma = 0;
  int FIDProgramaDia = 0;

  // Outcome, readable once the thread finished.
  int StatusProceso = 0;
  bool bHayRegistros = false;
  bool bHuboErrores = false;

  // Set by the end report (main thread).
  bool Terminado = false;

 signals:
  // The end report, to be handled on the main thread (UpdateNumProceso).
  void FinDeProceso(QThread* hilo);

 protected:
  struct Config {
    int tipoProceso = 0;
    int intentos = 1;
    QString contexto;              // log context of the run ("Sin", "Test")
    QString contextoProceso;       // log context of UpdateProceso's error line
    bool modeloDeTerminal = true;  // Modelo/Serial of the process row from TSTerminales, else the kind's text
    QString modeloFijo;
  };
  TThreadTerminales(const Config& cfg, QObject* parent);

  // The current terminal, set before Paso.
  QString IP;
  int Estacion = 0;
  QString Modelo, Serial;
  int Password = 0;
  int IDProceso = -1;
  int StatusHilo = 0;

  // The terminal step: sets StatusHilo (1 done, 2 failed, 4 key refused).
  virtual void Paso() = 0;
  void Log(const QString& mensaje, const QString& error = {}) const;
  qint64 IdHiloSistema() const { return tid_; }

 private:
  void run() override;  // Execute
  void Execute();
  bool ConnectDB();
  void DisconnectDB();
  void UpdateProgramaDia();
  bool LeeProgramaTerminal(QVector<TerminalPrograma>& lista);
  void InsertProceso();
  void UpdateProceso();

  Config cfg_;
  std::unique_ptr<Conexion> con_;  // made, used and closed on the thread
  bool bConnected = false;
  bool procesoAbierto_ = false;
  qint64 tid_ = 0;
};

}  // namespace tornix::server
