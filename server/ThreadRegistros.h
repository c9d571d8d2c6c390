#pragma once
#include "EscritorChecadas.h"
#include "shared/Resultado.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>

#include <functional>
#include <memory>

class QSqlDatabase;

namespace tornix {
class Conexion;
}

namespace tornix::server {

// The two process-wide locks of the server: allocation and insert of the next
// TSProcesos row, and every call of P_R_ASISTENCIA (CandadoChecadas). No code
// holds both at once.
QMutex& CandadoProcesos();

// Codes of TSProcesos.Status and TSProgramaDia.Status.
enum StatusProceso : int { kSinEjecutar = 0, kOk = 1, kConErrores = 2, kFaltaPassword = 4 };
enum StatusDia : int { kPendiente = 0, kEjecutando = 1, kTerminado = 2, kTerminadoConErrores = 3 };

// A new TSProcesos row. The key is the largest existing one plus one; a key taken
// meanwhile by another program is retried with the next one. The caller holds
// CandadoProcesos(). A row inserted open (kSinEjecutar) is recorded in
// CorridasAbiertas until its close. Returns the key, or -1 after logging through `error`.
struct NuevoProceso {
  int IDPrograma = 0, IDProgramaDia = 0, TipoProceso = 0, TipoEjecucion = 1, Intentos = 1, Status = 0;
  int Estacion = 0;
  QString IP, Modelo, Serial;
};
enum class FallaProceso { Lectura, Insercion };
int InsertProceso(const QSqlDatabase& db, const NuevoProceso& p,
                  const std::function<void(FallaProceso, const QString&)>& error);

// Log texts of a scheduled worker's terminal step, each ending "|IP: ip|Estación: n":
// a connection that failed (the key refused, else the error code) and a serial
// that differs from the stored one.
QString TextoSinConexion(bool claveRechazada, int codigo, const QString& ip, int estacion);
QString TextoSerialDistinto(const QString& leido, const QString& guardado, const QString& ip, int estacion);
// Status writes of the run rows, each in its own transaction. They keep the
// record of CorridasAbiertas: a day row is open from kEjecutando to a final
// status, a process row until CierraProceso.
// The status of a TSProgramaDia row; retried while a concurrent transaction
// holds the row (the threads of a run share it).
Resultado<> UpdateProgramaDia(const QSqlDatabase& db, int idProgramaDia, int status);
// The final status and FechaFIN of a TSProcesos row.
Resultado<> CierraProceso(const QSqlDatabase& db, int idProceso, int status);

// What the threads of one run share: the day row gets its final status once,
// from the last thread to end: 3 when any of them failed, else 2.
class CorridaDia {
 public:
  explicit CorridaDia(int hilos) : pendientes_(hilos) {}
  // True for the first caller only (it marks the day row running).
  bool Primero();
  // One thread ended; true for the last one, with the run's outcome.
  bool Termina(bool conErrores, bool& huboErrores);

 private:
  QMutex m_;
  int pendientes_;
  bool primero_ = true;
  bool errores_ = false;
};

// Reads one terminal's attendance log and hands every punch of the last
// FNumDias days to P_R_ASISTENCIA, on its own thread and its own connection.
class TRegistrosThread : public QThread {
  Q_OBJECT
 public:
  explicit TRegistrosThread(QObject* parent = nullptr);
  ~TRegistrosThread() override;

  // Set by the scheduler before the start.
  int FIDPrograma = 0;
  int FIDProgramaDia = 0;
  QString FIP;
  int FEstacion = 0;
  QString FModelo, FSerial;
  int FPassword = 0;
  int FNumDias = 7;
  std::shared_ptr<CorridaDia> FCorrida;
  // The server's writer of punches; without one (or when it takes none) the
  // thread writes them on its own connection.
  std::shared_ptr<EscritorChecadas> FEscritor;
  // Clock of the NumDias window (the system clock when empty).
  std::function<QDateTime()> FReloj;

  // Set by the end report (main thread).
  bool Terminado = false;

  // Outcome, readable once the thread finished.
  int IDProceso = -1;
  int StatusHilo = 0;
  int RegLeidos = 0;
  int RegNuevos = 0;

  // First wait before a fresh connection is tried (doubled at each try) and the
  // longest wait of them all.
  static constexpr int kPrimeraEsperaMs = 250;
  static constexpr int kEsperaSinConexionMs = 8000;

  // The window of a reading: [Desde, Hasta] around `ahora`.
  static QDateTime Desde(const QDateTime& ahora, int numDias);
  static QDateTime Hasta(const QDateTime& ahora);

 signals:
  // The end report, to be handled on the main thread (UpdateNumProceso).
  void FinDeProceso(QThread* hilo);

 protected:
  void run() override;  // Execute

 private:
  void Execute();
  bool ConnectDB();
  // The thread's connection failed: the terminal is not read, and its process
  // row (failed) and the run's day row are written on a fresh connection, tried
  // again a few times over kEsperaSinConexionMs.
  void SinConexion();
  // The connection checked, and opened again while the server lost it, tried
  // again a few times over kEsperaSinConexionMs; false when it stays lost.
  bool Reconecta();
  // Waits up to `ms`; false when the thread is asked to end meanwhile.
  bool Espera(int ms);
  void UpdateProgramaDia(int status);
  void InsertProceso();
  void LeeTerminal();
  // P_R_ASISTENCIA for the punches read, in groups under the punch-write lock,
  // through FEscritor when it takes them; false when any of them was not stored.
  bool UpdateChecadas(const QVector<Checada>& lista);
  void Nuevos();
  void UpdateProceso();
  QString Prefijo() const;
  void Log(const QString& mensaje, const QString& error = {}) const;

  QSqlDatabase db() const;

  std::unique_ptr<Conexion> con_;  // made, used and closed on the thread
  bool bConnected = false;
  bool bHuboErrores = false;
  bool procesoCerrado_ = false;
  QString sProductName, sSerial;
  qint64 tid_ = 0;
};

}  // namespace tornix::server
