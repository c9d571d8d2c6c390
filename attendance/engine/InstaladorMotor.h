#pragma once
#include "shared/Script.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace tornix::motor {

// Installs the attendance engine (PSQL functions, the procedures and the
// general attendance view) into a company database, on a connection the caller
// opened. The procedures and their grants go in lots of statements, each lot in
// one transaction; a lot refused, and every other statement, run one statement
// per transaction: a failed statement is reported to the sink, counted and
// skipped, and the installation goes on. Notes
// that are no failure reach the sink with an empty statement.
class InstaladorMotor {
 public:
  explicit InstaladorMotor(QSqlDatabase db, Sumidero sumidero = {});

  // The engine text built into the program: functions and procedure
  // declarations, then the bodies, statements ended by "^".
  static QString TextoProcedimientosIncluido();
  // The one CREATE VIEW statement of V_GENERAL_DE_ASISTENCIA (empty when absent).
  static QString TextoVistaIncluido();
  // The engine's procedures in installation order.
  static const QStringList& Procedimientos();

  void EstableceTextoProcedimientos(const QString& texto) { textoProcedimientos_ = texto; }
  void EstableceTextoVista(const QString& texto) { textoVista_ = texto; }

  // Executes statements without values in lots, each lot one statement and one
  // transaction (ejecutaEnBloque); a lot refused is run again one statement at a
  // time through CreaEstructura.
  void CreaEstructuras(const QStringList& sentencias);
  // Executes one statement. A non-blank parameter is bound to ":Parametro";
  // raw sends the text as it is (procedure bodies keep their ":VAR").
  bool CreaEstructura(const QString& sentencia, const QString& parametro = {}, bool crudo = false);
  bool ExisteProcedure(const QString& nombre);
  // The names of the database's procedures, in one query.
  QSet<QString> NombresProcedimientos();
  bool ExisteTrigger(const QString& nombre);
  bool ExisteView(const QString& nombre);
  bool ExisteFuncion(const QString& nombre);

  // Removes the view, the engine's procedures (callers first) and two old triggers.
  void DropProcedimientos();
  void DropProcedimientosTickets();
  // Removes external function declarations of the old function modules.
  void DropFunciones();
  // Creates the view when absent and grants it.
  void ActualizaView();
  // Runs every "^"-ended statement of the engine text, then the grants.
  void ActualizaProcedimientos();
  // True when the table has an index on exactly these columns, in this order
  // (a unique one when asked); names in upper case.
  bool ExisteIndice(const QString& tabla, const QStringList& campos, bool unico = false);
  // Makes sure of the indices the engine relies on in databases made before
  // them: unique Checadas (ClaveEmpleado, Fecha), ID_EmpleadoEntrada on
  // Asistencia (ClaveEmpleado, Entrada), which the procedures' plans name, and
  // Empleados (FechaUltimaModificacion). Runs before the procedures are made.
  void AseguraIndices();

  // The whole installation in the upgrade's order; returns the number of
  // failed statements of this run (0 = installed).
  int Instala();

  int Fallas() const { return fallas_; }
  const QStringList& Mensajes() const { return mensajes_; }

 private:
  void Informa(const QString& mensaje, const Falla& falla);
  QStringList Concesionarios();
  void OtorgaProcedimientos();
  QString SentenciaVacia(const QString& procedimiento) const;

  QSqlDatabase db_;
  Sumidero sumidero_;
  QString textoProcedimientos_;
  QString textoVista_;
  int fallas_ = 0;
  QStringList mensajes_;
};

// A user or role name as an SQL identifier: upper-cased when it is a regular
// identifier, otherwise double-quoted with its quotes doubled.
QString IdentificadorSQL(const QString& nombre);
// A text as an SQL string literal, its quotes doubled.
QString LiteralSQL(QString texto);

}  // namespace tornix::motor
