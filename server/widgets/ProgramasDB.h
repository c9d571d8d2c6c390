#pragma once
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QString>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <QVector>

namespace tornix {

// One weekly schedule entry (TSProgramas).
struct EntradaPrograma {
  int idPrograma = 0;
  int dia = 0;  // 1 Monday ... 7 Sunday
  QTime hora;
  int tipoProceso = 0;
  QString descripcion;  // DescripcionTipoProceso, empty when the kind has none
};

// A station as the schedule and batch grids list it (no key).
struct TerminalGrid {
  int estacion = 0;
  QString descripcion, ip, modelo, serial;
};

// The first column of the first row as an integer.
Resultado<int> LeeEntero(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// Name of a weekday number (1 "Lunes" ... 7 "Domingo", else "?").
QString NombreDia(int dia);
// Weekday number of a date, 1 Monday ... 7 Sunday.
inline int NumeroDia(const QDate& d) { return d.dayOfWeek(); }

// The whole weekly schedule, every kind, ordered by day and "HH:MM"; a failed
// read is logged under the context.
Resultado<QVector<EntradaPrograma>> ProgramacionGeneral(const QSqlDatabase& db, const QString& contexto);

// One row of the execution query: a day run with one of its processes (the
// process fields null when the run has none yet).
struct EjecucionProceso {
  int idProgramaDia = 0;
  QDateTime fecha;
  int tipoProceso = 0;
  QString descripcion;  // DescripcionTipoProceso
  QVariant idPrograma, status, tipoEjecucion, estacion, ip, modelo, serial, fechaIni, fechaFin, idProceso;
};
// The day runs whose Fecha lies from `desde` 00:00:00.001 to `hasta` 23:59:59.999
// with their processes, latest first; a failed read is logged under the context.
Resultado<QVector<EjecucionProceso>> LeeEjecucion(const QSqlDatabase& db, const QDate& desde, const QDate& hasta,
                                                  const QString& contexto);

// Texts of the execution query: the process status (0 "Sin ejecutar", 1 "Ok",
// 2 "Con errores", 4 "Falta Password", anything else or none "?"), the kind of
// execution (0 "Manual", 1 "Automática", else empty) and the kind's description
// ("Kerdo" for 100).
QString TextoStatusProceso(const QVariant& status);
QString TextoTipoEjecucion(const QVariant& tipo);
QString TextoDescripcionProceso(int tipoProceso, const QString& descripcion);

// Statements of the schedule editors on one open connection, for one kind of run.
// Schedule times compare by hour and minute only. Failures write one log line
// under the context and return false or -1.
class ProgramasDB {
 public:
  ProgramasDB(const Conexion& c, int tipoProceso, const QString& contexto);

  int MaxIDPrograma();
  bool ExistePrograma(int dia, int tipoProceso, int idPrograma, const QTime& hora);
  bool ExisteIDPrograma(int idPrograma);
  bool InsertPrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia);
  bool UpdatePrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia);
  bool DeletePrograma(int idPrograma);
  bool DeleteProgramaTerminal(int idPrograma);
  bool InsertProgramaTerminal(int idPrograma, int estacion, const QTime& hora, int dia, int tipoProceso);
  bool ExisteProgramaTerminal(int idPrograma, int tipoProceso, const QTime& hora, int dia, int estacion);

  // The first minute from `desde` on (up to 600 minutes later) that no other entry
  // of the kind holds on that day; after 600 occupied minutes the last one tried.
  QTime PrimerMinutoLibre(int dia, int idPrograma, const QTime& desde);

  // Entries of the kind ordered by day and "HH:MM"; a failed read is logged.
  Resultado<QVector<EntradaPrograma>> Programas();
  // Every station ordered by number; a failed read is logged.
  Resultado<QVector<TerminalGrid>> Terminales();

  int tipoProceso() const { return tipo_; }

 private:
  bool ejecuta(const QString& sql, const QVariantList& valores, const QString& mensaje);
  bool cuenta(const QString& sql, const QVariantList& valores, const QString& mensaje, int* n);

  QString conexion_;
  int tipo_;
  QString contexto_;
};

}  // namespace tornix
