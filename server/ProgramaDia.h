#pragma once
#include "shared/Conexion.h"

#include <QDateTime>
#include <QSqlError>
#include <QVariantList>
#include <QString>
#include <QVector>

namespace tornix::server {

// Kinds of run (TipoProceso).
enum TipoProceso : int {
  kSincronizacion = 0,
  kTestConectividad = 1,
  kLecturaRegistros = 2,
  kRespaldo = 3,
  kKerdo = 100,
};

// One row of today's run list in memory (cdsProgramas).
struct FilaPrograma {
  int IDPrograma = 0;
  int IDProgramaDia = 0;
  int TipoProceso = 0;
  QString Hora;  // "hh:nn"
  int Status = 0;
};

// The in-memory day table.
class TablaProgramas {
 public:
  // Rebuilds the table empty.
  void CreaColumnas() { filas_.clear(); }
  void Agrega(const FilaPrograma& f) { filas_.append(f); }
  const QVector<FilaPrograma>& filas() const { return filas_; }
  bool vacia() const { return filas_.isEmpty(); }

  // The first pending scheduled run (IDPrograma above 0, Status 0) of one kind at
  // one minute key; both outputs are 0 when there is none.
  bool TraeProgramaDia(int& IDPrograma, int& IDProgramaDia, const QString& hora, int tipo) const;

 private:
  QVector<FilaPrograma> filas_;
};

// The minute key of a time: "hh:nn".
QString ClaveMinuto(const QDateTime& t);

// Statements of today's run list on the main window's connection. Every failure
// writes one log line under the context and returns false / -1.
class ProgramaDiaDB {
 public:
  explicit ProgramaDiaDB(const Conexion& c, const QString& contexto = QStringLiteral("Tornix Server"));

  // Pending rows (Status 0) later than the given time are deleted, then today's
  // entries of TSProgramas get their row when missing. False when the delete or
  // the read failed or today has no entry.
  bool GeneraProgramaDia(const QDateTime& ahora);
  bool DeleteProgramaDia(const QDateTime& ahora);
  bool ExisteProgramaDia(int IDPrograma, int TipoProceso, const QDateTime& fecha);
  bool InsertProgramaDia(int IDPrograma, int TipoProceso, const QDateTime& fecha);
  int MaxIDProgramaDia();
  // Every TSProgramaDia row of the given date (from 00:00:00.000) into the table;
  // true when at least one was loaded.
  bool LeeProgramas(const QDate& dia, TablaProgramas& tabla);

 private:
  QSqlDatabase db() const;
  QString conexion_;
  QString contexto_;
};

}  // namespace tornix::server
