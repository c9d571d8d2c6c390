#pragma once
#include "Nativo.h"
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace tornix::db25 {

// The settings of a connection like `db` (same server, database and login)
// that works through the read-only role.
ParametrosDB ParametrosLectura(const QSqlDatabase& db);

// What a read may not name: the tables and views the read-only role may not
// read, and the procedures, functions and packages it may not run. Taken from
// the role's own privileges, so that the text check refuses for every login
// what the server refuses the role, also for a login the server does not
// restrict (SYSDBA, the database's owner).
struct Vedados {
  QSet<QString> relaciones;
  QSet<QString> rutinas;
};

// Why a statement may not run as a read: a generator (GEN_ID, NEXT VALUE FOR)
// or a name of `v`, outside literals and comments. Empty when it may.
QString RevisaVedados(const QString& sql, const Vedados& v);

// Reads users write (custom queries, incidence rules), on a connection of their
// own that works through the read-only role, used on one thread: the text check
// above, then one SELECT in a read-only transaction (nativo::LeeSoloLectura), so
// that the server itself refuses what the role may not do.
class LecturaSegura {
 public:
  LecturaSegura();

  // Opens the connection and reads what it may not name. A database without the
  // role, or a login that does not hold it, gets the system's message asking for
  // the administrator's rights.
  Resultado<> Abre(const ParametrosDB& p);
  void Cierra() { c_.cierra(); }
  QSqlDatabase db() const { return c_.db(); }

  // A refused statement is NoPermitida with the reason as its error.
  nativo::Lectura Lee(const QString& sql, const QVariantMap& parametros, const nativo::OpcionesLectura& o = {});

 private:
  Conexion c_;
  Vedados v_;
};

}  // namespace tornix::db25
