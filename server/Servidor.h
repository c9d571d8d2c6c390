#pragma once
#include "shared/Conexion.h"
#include "shared/Resultado.h"
#include "ProgramaDia.h"
#include "Programador.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <array>
#include <functional>
#include <memory>

namespace tornix::server {

class EscritorChecadas;
class TRegistrosThread;

// A terminal of a reading run, as LeeProgramaTerminal reads it.
struct TerminalPrograma {
  int Estacion = 0;
  QString IP, Serial, Modelo;
  int Password = 0;
};

// The terminals of a schedule entry (TSProgramaTerminal joined with TSTerminales;
// empty texts for a station no longer in the catalogue), in the database's order.
Resultado<QVector<TerminalPrograma>> LeeTerminalesPrograma(const QSqlDatabase& db, int IDPrograma);

// Tornix.ini [Registros] NumDias: 7 when the file, the key or a number is missing.
int LeeNumDias();

// The server without its window: the main window's connection, the scheduler,
// the running-process counter, the 100 reading-thread slots, the one writer of
// their punches and the start of every kind of worker. Lives on the
// user-interface thread.
class NucleoServidor : public QObject, public Programador::Entorno {
  Q_OBJECT
 public:
  static constexpr int kSlots = 100;

  explicit NucleoServidor(Programador::Reloj reloj = {}, QObject* parent = nullptr);
  ~NucleoServidor() override;

  Programador programador;
  // Workers started and not yet ended.
  int Procesos = 0;
  // Reading-thread slots; an empty slot holds nothing.
  std::array<QPointer<QThread>, kSlots> Registros;

  // Workers of the kinds 0, 1 and 100 come from their own areas: a starter
  // creates the worker (not started) for one run, or returns null.
  using Arrancador =
      std::function<QThread*(NucleoServidor& nucleo, int IDPrograma, int IDProgramaDia, const QDateTime& hora)>;
  void RegistraArrancador(int tipo, Arrancador arrancador);

  // Starts the reading threads of one run; terminals without a free slot are skipped.
  void LeeProgramaTerminal(int IDPrograma, int IDProgramaDia);
  // Reads the terminals of a schedule entry; false after logging a read error.
  bool LeeTerminales(int IDPrograma, QVector<TerminalPrograma>& out);

  // Closing: no further work is started; waits up to `ms` for the running workers.
  // True when every worker ended.
  bool Detiene(int ms);
  bool detenido() const { return detenido_; }
  // Whether a worker (or a connection attempt) is still running.
  bool HilosActivos() const;

  Conexion& conexion() { return conexion_; }
  ProgramaDiaDB& programaDia() { return db_; }

  // Programador::Entorno
  bool ConnectDB() override;
  bool GeneraProgramaDia(const QDateTime& t) override;
  bool LeeProgramas(const QDate& dia, TablaProgramas& tabla) override;
  void FinDelPrograma() override;
  void Arranca(int tipo, int IDPrograma, int IDProgramaDia, const QDateTime& t) override;
  void ErrorHiloPrincipal(const QString& error) override;

  // Clock handed to the reading threads (tests); the system clock when empty.
  std::function<QDateTime()> relojHilos;

 public slots:
  void TimerTimer() { programador.TimerTimer(); }
  // The end report of a worker: uncounts it and empties its slot.
  void UpdateNumProceso(QThread* hilo);

 signals:
  // Tray balloon: text and whether it reports an error.
  void Globo(const QString& texto, bool error);
  // The connection was lost at a change of hour.
  void FinPedido();
  // Tornix.ini is missing or names no database: what the user is told, once a run.
  void SinConfiguracion(const QString& texto);
  // The database server answered an attempt made off this thread: the tick that
  // found no connection may run again.
  void ServidorDisponible();
  void ProcesoTerminado(QThread* hilo);

 private:
  void Lanza(QThread* hilo, QThread::Priority prioridad = QThread::InheritPriority);
  // Opens and closes a connection with the settings on a thread of its own.
  void Sondea();

  Conexion conexion_;
  ProgramaDiaDB db_;
  QHash<int, Arrancador> arrancadores_;
  QList<QPointer<QThread>> hilos_;
  bool detenido_ = false;
  std::shared_ptr<EscritorChecadas> escritor_;  // made with the first reading
  QPointer<QThread> sondeo_;  // the connection attempt under way
  bool sondeoOk_ = false;     // it succeeded: the next ConnectDB opens the window's connection
  bool avisoConfiguracion_ = false;
};

}  // namespace tornix::server
