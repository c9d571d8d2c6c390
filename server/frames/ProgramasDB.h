#pragma once
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QString>
#include <QTime>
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
