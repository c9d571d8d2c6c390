#pragma once
#include "Avisos.h"
#include "ColumnasActualizacion.h"
#include "Contexto.h"
#include "shared/Resultado.h"
#include "shared/Script.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>
#include <utility>

namespace tornix::db25 {

// What a step of the upgrade leaves the login to do: go on, or end the program
// (the step's messages say why). A failed read or a lost connection is an error
// of the Resultado instead, for the login's own error handling.
enum class Paso { Sigue, Termina };

// The in-place upgrade of a company database at login, on the context's
// connection: the column check of every login (ActualizaData) and, for the
// administrator when the stored version is not the program's, the full upgrade.
// Every addition is guarded by an existence test read from the server's
// metadata, so a second run finds nothing to do. It shows nothing: its messages
// are kept in order for the login to hand to its window (TomaAvisos).
class ActualizacionBase {
 public:
  explicit ActualizacionBase(Contexto& ctx);

  // Column check of Empleados and Empresa, the company settings it loads
  // (gEntradaSalidaManual, gBitacora, gValorTicketComida), meal tolerances above
  // the rule brought down to it and impossible hire dates repaired.
  Resultado<Paso> ActualizaData();
  // The database's version as the column check read it (empty when the column was missing).
  const QString& VersionBase() const { return versionBase_; }

  // The full upgrade: generators, columns, tables, rows and indexes, short
  // columns widened, the engine reinstalled, then the program's version stored.
  // When any statement failed the version is not stored and the failures are
  // listed to the user; the login goes on.
  Resultado<Paso> ActualizacionCompleta();
  // The statements the last full upgrade could not run.
  const QList<Falla>& Fallas() const { return runner_.fallas(); }
  // The messages of the steps run since the last call, in order, handed over.
  QVector<avisos::Aviso> TomaAvisos() { return std::exchange(avisos_, {}); }

  // ---- steps (public for the login and the tests)
  Resultado<Paso> ActualizaGenerators();
  Resultado<Paso> ActualizaVarios();
  Resultado<Paso> ActualizaClavesCortas();
  Resultado<Paso> ActualizaVersion();
  Resultado<Paso> ActualizaTipoChecada();
  // The column adder: a fatal step (false, with its message kept).
  bool AddField(const QString& tabla, const QString& campo, int numero, TipoColumna tipo);
  bool AddIncidencia();
  bool ActualizaTolerancias(int entradaComida, int salidaComida);

 private:
  struct InfoColumna {
    int tipo = 0;   // RDB$FIELD_TYPE
    int largo = 0;  // characters of a text column
  };
  // A table's columns (by upper-case name), from the one read of every table's.
  QHash<QString, InfoColumna> columnas(const QString& tabla);
  bool existeCampo(const QString& tabla, const QString& campo);
  // Adds the column when missing; false when the adder failed (fatal) or a read did.
  bool agregaSiFalta(const QString& tabla, const QString& campo, int numero, TipoColumna tipo);
  QSet<QString> nombres(const QString& sql);
  bool existeVista(const QString& nombre);
  // One statement through the runner: a failure is listed and the run goes on.
  void corre(const QString& sql, const QVariantList& valores = {});
  // Widens a text column shorter than `largo` characters.
  void amplia(const QString& tabla, const QString& campo, int largo);
  void creaTablas();
  // Once per database, at a login that reads the database's key (SYSDBA's or
  // ADMINISTRADOR's): the secrets an older version kept in clear (or under one
  // installation's key) put under the database's key; a row of TSLlaves says
  // it was done. `rol` is the connection's.
  void protegeSecretos(bool sysdba, const QString& rol);
  // The tables the program needs at every login: the database's own keys (TSLlaves) and
  // the regeneration's lock row (Bloqueos).
  void creaTablasDeTrabajo();
  Resultado<Paso> termina();
  void avisaError(const QString& texto) { avisos_.push_back({avisos::Tipo::Error, texto}); }

  Contexto& ctx_;
  QSqlDatabase db_;
  EjecutorScript runner_;
  // Every table's columns by upper-case names; read again after a statement of the upgrade.
  std::optional<QHash<QString, QHash<QString, InfoColumna>>> columnas_;
  QString versionBase_;
  QString errorLectura_;
  QVector<avisos::Aviso> avisos_;
};

// The message that lists the statements an upgrade could not run.
QString MensajeActualizacionIncompleta(const QList<Falla>& fallas);

}  // namespace tornix::db25
