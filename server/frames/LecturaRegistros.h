#pragma once
#include <QDateTime>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>

namespace tornix {

class CZKEM;

// One attendance record kept from a terminal's log.
struct ChecadaLeida {
  int id = 0;
  int verifyMode = 0;
  int inOutMode = 0;
  QDateTime fecha;
  int workCode = 0;
};

// Which records are kept: all, or those with desde <= instant <= hasta.
struct VentanaLectura {
  bool todos = false;
  QDateTime desde, hasta;
  bool dentro(const QDateTime& t) const { return todos || (desde <= t && t <= hasta); }
};

// Walks the log that ReadGeneralLogData loaded into the control: every record
// counts as read; those inside the window with an employee number of at least 1
// are appended. `progreso` runs after each record with the count so far; a record
// that cannot be taken goes to `errorRegistro` and is skipped.
void LeeRegistros(CZKEM& zk, bool tft, const VentanaLectura& ventana, QVector<ChecadaLeida>& lista, int& leidos,
                  const std::function<void(int)>& progreso, const std::function<void(const QString&)>& errorRegistro);

// Identity of the run and terminal a punch came from.
struct OrigenChecada {
  QString serial, modelo, ip;
  int estacion = 0;
  int idPrograma = 0;
  int idProgramaDia = 0;
  int idProceso = 0;
};

// P_R_ASISTENCIA for one punch, committed on its own, holding the punch-write lock.
bool RegistraChecada(QSqlDatabase db, const ChecadaLeida& c, const OrigenChecada& o, QString* error);

// The process-wide locks: allocation and insert of the next TSProcesos row, and
// every P_R_ASISTENCIA call.
QMutex& CandadoProcesoID();
QMutex& CandadoChecadas();

}  // namespace tornix
