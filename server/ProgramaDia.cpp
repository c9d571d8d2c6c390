/*
 * Keeps one day's list of scheduled runs, both in TSProgramaDia and in memory. GeneraProgramaDia
 * clears pending rows still to come and turns the weekday's entries of TSProgramas into dated
 * rows; LeeProgramas then loads that date into a TablaProgramas, where TraeProgramaDia finds the
 * run due at a given minute. Generation has to come before loading, or the loaded list lacks
 * entries added since.
 */
#include "ProgramaDia.h"

#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::server {

bool TablaProgramas::TraeProgramaDia(int& IDPrograma, int& IDProgramaDia, const QString& hora, int tipo) const {
  IDPrograma = 0;
  IDProgramaDia = 0;
  for (const FilaPrograma& f : filas_) {
    // The hour is compared as text, so the caller must pass a ClaveMinuto key: "07:05" matches,
    // "7:05" does not. Given the load order of LeeProgramas, two pending rows of one kind and
    // equal Fecha give the lower IDProgramaDia.
    if (f.IDPrograma > 0 && f.Status == 0 && f.TipoProceso == tipo && f.Hora.trimmed() == hora) {
      IDPrograma = f.IDPrograma;
      IDProgramaDia = f.IDProgramaDia;
      return true;
    }
  }
  return false;
}

QString ClaveMinuto(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm")); }

ProgramaDiaDB::ProgramaDiaDB(const Conexion& c, const QString& contexto) : conexion_(c.nombre()), contexto_(contexto) {}

QSqlDatabase ProgramaDiaDB::db() const { return QSqlDatabase::database(conexion_, false); }

namespace {
QDateTime aMinuto(const QDate& d, const QTime& t) { return QDateTime(d, QTime(t.hour(), t.minute(), 0, 0)); }
}  // namespace

// The comparison is strict: at 10:00:00.200 a pending 10:00 row stays and one for 10:01 is
// deleted. Rows with another Status stay whatever their time.
bool ProgramaDiaDB::DeleteProgramaDia(const QDateTime& ahora) {
  const Resultado<> r =
      ejecutaEnTransaccion(db(), QStringLiteral("DELETE FROM TSProgramaDia WHERE Status = 0 AND Fecha > ?"), {ahora});
  if (r) return true;
  Bitacora(contexto_, QStringLiteral("Error al actualizar el Programa del día|Error: "), r.error());
  return false;
}

bool ProgramaDiaDB::GeneraProgramaDia(const QDateTime& ahora) {
  if (!DeleteProgramaDia(ahora)) return false;
  struct Entrada {
    int id, tipo;
    QTime hora;
  };
  // The entries are copied out and the query is destroyed with its block, so no cursor is open on
  // this connection while the loop below runs its own queries and transactions.
  QVector<Entrada> entradas;
  {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT ID_Programa, TipoProceso, Hora FROM TSProgramas WHERE Dia = :dia "
                       "ORDER BY TipoProceso, Hora"));
    // Qt counts from 1 for Monday to 7 for Sunday, so Dia has to use the same numbers.
    q.bindValue(QStringLiteral(":dia"), ahora.date().dayOfWeek());
    if (!q.exec()) {
      Bitacora(contexto_, QStringLiteral("Error al leer la tabla TSProgramas|Error: ") + q.lastError().text());
      return false;
    }
    while (q.next()) entradas.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toTime()});
  }
  if (entradas.isEmpty()) return false;
  for (const Entrada& e : entradas) {
    const QDateTime fecha = aMinuto(ahora.date(), e.hora);
    // Entries for hours already past get a row too. The look-up keeps a later generation on the
    // same day from repeating rows that the delete left in place.
    if (!ExisteProgramaDia(e.id, e.tipo, fecha)) InsertProgramaDia(e.id, e.tipo, fecha);
  }
  return true;
}

bool ProgramaDiaDB::ExisteProgramaDia(int IDPrograma, int TipoProceso, const QDateTime& fecha) {
  QSqlQuery q(db());
  q.prepare(
      QStringLiteral("SELECT COUNT(*) FROM TSProgramaDia WHERE ID_Programa = :p AND TipoProceso = :t "
                     "AND Fecha = :f"));
  q.bindValue(QStringLiteral(":p"), IDPrograma);
  q.bindValue(QStringLiteral(":t"), TipoProceso);
  q.bindValue(QStringLiteral(":f"), fecha);
  if (!q.exec() || !q.next()) {
    Bitacora(contexto_, QStringLiteral("Error al leer la tabla TSProgramaDia|Error: "), q.lastError().text());
    return false;
  }
  return q.value(0).toInt() > 0;
}

// Gives the next id to use, not the highest one: 41 in the table gives 42, an empty table gives 1.
// InsertProgramaDia stops on the -1 of a failed read.
int ProgramaDiaDB::MaxIDProgramaDia() {
  QSqlQuery q(db());
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(ID_ProgramaDia), 0) FROM TSProgramaDia")) || !q.next()) {
    Bitacora(contexto_, QStringLiteral("Error al leer la tabla TSProgramaDia|Error: "), q.lastError().text());
    return -1;
  }
  return q.value(0).toInt() + 1;
}

bool ProgramaDiaDB::InsertProgramaDia(int IDPrograma, int TipoProceso, const QDateTime& fecha) {
  const int id = MaxIDProgramaDia();
  if (id == -1) return false;
  const Resultado<> r = ejecutaEnTransaccion(
      db(),
      QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) "
                     "VALUES (?, ?, ?, 0, ?)"),
      {id, IDPrograma, TipoProceso, fecha});
  if (r) return true;
  Bitacora(contexto_, QStringLiteral("Error al actualizar el Programa Día|Error: ") + r.error());
  return false;
}

bool ProgramaDiaDB::LeeProgramas(const QDate& dia, TablaProgramas& tabla) {
  // Emptied before the query, so a failed read leaves no rows of an earlier day behind.
  tabla.CreaColumnas();
  QSqlQuery q(db());
  q.setForwardOnly(true);
  // A whole day from midnight itself: a run at 00:00 belongs to its date.
  q.prepare(
      QStringLiteral("SELECT ID_Programa, ID_ProgramaDia, TipoProceso, Fecha, Status FROM TSProgramaDia "
                     "WHERE Fecha >= :desde AND Fecha < :hasta ORDER BY Fecha, TipoProceso, ID_ProgramaDia"));
  q.bindValue(QStringLiteral(":desde"), QDateTime(dia, QTime(0, 0)));
  q.bindValue(QStringLiteral(":hasta"), QDateTime(dia.addDays(1), QTime(0, 0)));
  if (!q.exec()) {
    Bitacora(contexto_, QStringLiteral("Error al leer la tabla TSProgramaDia|Error: ") + q.lastError().text());
    return false;
  }
  while (q.next()) {
    FilaPrograma f;
    f.IDPrograma = q.value(0).toInt();
    f.IDProgramaDia = q.value(1).toInt();
    f.TipoProceso = q.value(2).toInt();
    f.Hora = ClaveMinuto(q.value(3).toDateTime());
    f.Status = q.value(4).toInt();
    tabla.Agrega(f);
  }
  return !tabla.vacia();
}

}  // namespace tornix::server
