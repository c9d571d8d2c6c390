#pragma once
#include "shared/Script.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tornix::motor {

// Installs the attendance engine (PSQL functions, the procedures and the
// general attendance view) into a company database, on a connection the caller
// opened. The view, the procedures and their grants go in lots of statements,
// each lot in one transaction; a lot refused, and every other statement, run one statement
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
  bool ExisteView(const QString& nombre);
  bool ExisteFuncion(const QString& nombre);

  // Removes the view, the engine's procedures (callers first) and two old triggers.
  void DropProcedimientos();
  void DropProcedimientosTickets();
  // Removes external function declarations of the old function modules.
  void DropFunciones();
  // Creates the view when absent and grants it, in one lot.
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
  // failed statements of this run (0 = installed). What it needs to know of
  // the database before it changes anything is read in one statement, and the
  // view, the procedures and the grants go in lots.
  int Instala();

  int Fallas() const { return fallas_; }
  const QStringList& Mensajes() const { return mensajes_; }

 private:
  // What the steps ask of the database, as it was when read (LeeEstado), kept
  // up to date by the steps themselves.
  struct Estado {
    bool vista = false;
    QSet<QString> procedimientos;   // upper case
    QSet<QString> triggers;         // the two old ones that are there, upper case
    QStringList funcionesAntiguas;  // external functions of the old modules
    QVector<bool> indices;          // whether each of the engine's indices is there, in order
    QStringList concesionarios;     // as Concesionarios() gives them
  };
  Estado LeeEstado();

  void DropProcedimientos(Estado& e);
  void DropFunciones(const Estado& e);
  void AseguraIndices(const Estado& e);
  // The view's statement and its grants, empty when the view is there or its text is blank.
  QStringList SentenciasView(const Estado& e) const;
  // The view's statement and its grants (SentenciasView), then `resto`, in
  // lots; when the view is refused its grants are not run.
  void CreaConView(const QStringList& vista, const QStringList& resto);

  void Informa(const QString& mensaje, const Falla& falla);
  QStringList Concesionarios();
  // The roles and the logins, of the current user and of Usuarios' logins.
  static QStringList Concesionarios(const QStringList& usuarios);
  void OtorgaProcedimientos(const QStringList& concesionarios);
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
