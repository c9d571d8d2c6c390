/*
 * Runs the SQL behind the weekly schedule editors: the entries in TSProgramas, their stations in
 * TSProgramaTerminal and the list of terminals. Writes go through ejecuta, each in its own
 * transaction, and counts go through cuenta and LeeEntero; both helpers log a failure under
 * contexto_. Only the connection's name is stored and each statement looks it up again, so that
 * connection must stay open while the object is in use.
 */
#include "ProgramasDB.h"

#include "server/ProgramaDia.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

namespace {
const QString kLeerProgramas = QStringLiteral("Error al leer la tabla TSProgramas|Error: ");
const QString kLeerTerminal = QStringLiteral("Error al leer la tabla TSProgramasTerminal|Error: ");
const QString kLeerGrid = QStringLiteral("Error al leer la tabla|Error: ");
const QString kActPrograma = QStringLiteral("Error al actualizar el Programa|Error: ");
const QString kActTerminal = QStringLiteral("Error al actualizar el Programa por Terminal|Error: ");
// Hour and minute of a stored TIME as text, to compare with "HH:mm".
const QString kHHMM = QStringLiteral("SUBSTRING(CAST(Hora AS VARCHAR(13)) FROM 1 FOR 5)");

// Drops the seconds: 08:30:45 gives "08:30", the same form that kHHMM cuts from the stored time.
QString hhmm(const QTime& t) { return t.toString(QStringLiteral("HH:mm")); }
}  // namespace

// Values are bound by position, so valores must follow the order of the placeholders in sql,
// whatever their names. A query that returns no row counts as a failure, and a NULL in the first
// column reads as 0.
Resultado<int> LeeEntero(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q(db);
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return q.value(0).toInt();
}

QString NombreDia(int dia) {
  static const char* const nombres[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};
  // The range is tested before indexing: 1 reads nombres[0], while 0 or 8 gives "?".
  return dia >= 1 && dia <= 7 ? QString::fromLatin1(nombres[dia - 1]) : QStringLiteral("?");
}

// tipo_ drives Programas and PrimerMinutoLibre; the methods that take a tipoProceso use the one
// passed in instead.
ProgramasDB::ProgramasDB(const Conexion& c, int tipoProceso, const QString& contexto)
    : conexion_(c.nombre()), tipo_(tipoProceso), contexto_(contexto) {}

bool ProgramasDB::ejecuta(const QString& sql, const QVariantList& valores, const QString& mensaje) {
  // The false argument keeps database() from opening a closed connection as a side effect.
  const Resultado<> r = ejecutaEnTransaccion(QSqlDatabase::database(conexion_, false), sql, valores);
  if (r) return true;
  Bitacora(contexto_, mensaje, r.error());
  return false;
}

// Writes *n only on success, so the result tells a failed read from a count of zero.
bool ProgramasDB::cuenta(const QString& sql, const QVariantList& valores, const QString& mensaje, int* n) {
  const Resultado<int> r = LeeEntero(QSqlDatabase::database(conexion_, false), sql, valores);
  if (r) {
    *n = *r;
    return true;
  }
  Bitacora(contexto_, mensaje, r.error());
  return false;
}

int ProgramasDB::MaxIDPrograma() {
  int n = 0;
  // COALESCE makes an empty table give 1; a highest number of 41 gives 42. There is no filter by
  // kind, so all kinds share one numbering.
  if (!cuenta(QStringLiteral("SELECT COALESCE(MAX(ID_Programa), 0) + 1 FROM TSProgramas"), {}, kLeerProgramas, &n))
    return -1;
  return n;
}

// Leaves idPrograma out of the count, so an entry being edited does not clash with its own stored
// time.
bool ProgramasDB::ExistePrograma(int dia, int tipoProceso, int idPrograma, const QTime& hora) {
  int n = 0;
  return cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProgramas WHERE Dia = :Dia AND TipoProceso = :TipoProceso "
                               "AND ID_Programa <> :ID_Programa AND ") +
                    kHHMM + QStringLiteral(" = :Hora"),
                {dia, tipoProceso, idPrograma, hhmm(hora)}, kLeerProgramas, &n) &&
         n > 0;
}

bool ProgramasDB::ExisteIDPrograma(int idPrograma) {
  int n = 0;
  return cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProgramas WHERE ID_Programa = :ID_Programa"), {idPrograma},
                kLeerProgramas, &n) &&
         n > 0;
}

bool ProgramasDB::InsertPrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia) {
  return ejecuta(QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) "
                                "VALUES (:ID_Programa, :TipoProceso, :Dia, :Hora)"),
                 {idPrograma, tipoProceso, dia, hora}, kActPrograma);
}

// idPrograma goes last in the values because its placeholder is in the WHERE clause, unlike in the
// insert.
bool ProgramasDB::UpdatePrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia) {
  return ejecuta(QStringLiteral("UPDATE TSProgramas SET TipoProceso = :TipoProceso, Dia = :Dia, Hora = :Hora "
                                "WHERE ID_Programa = :ID_Programa"),
                 {tipoProceso, dia, hora, idPrograma}, kActPrograma);
}

bool ProgramasDB::DeletePrograma(int idPrograma) {
  return ejecuta(QStringLiteral("DELETE FROM TSProgramas WHERE ID_Programa = :ID_Programa"), {idPrograma},
                 kActTerminal);
}

// Removes the entry's rows for all stations in a transaction separate from DeletePrograma, so
// either call can succeed without the other.
bool ProgramasDB::DeleteProgramaTerminal(int idPrograma) {
  return ejecuta(QStringLiteral("DELETE FROM TSProgramaTerminal WHERE ID_Programa = :ID_Programa"), {idPrograma},
                 kActTerminal);
}

bool ProgramasDB::InsertProgramaTerminal(int idPrograma, int estacion, const QTime& hora, int dia, int tipoProceso) {
  return ejecuta(QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                                "VALUES (:ID_Programa, :Estacion, :TipoProceso, :Dia, :Hora)"),
                 {idPrograma, estacion, tipoProceso, dia, hora}, kActTerminal);
}

// The values follow the statement's order, with the station before the day, not the order of the
// parameters.
bool ProgramasDB::ExisteProgramaTerminal(int idPrograma, int tipoProceso, const QTime& hora, int dia, int estacion) {
  int n = 0;
  return cuenta(QStringLiteral("SELECT COUNT(*) FROM TSProgramaTerminal WHERE ID_Programa = :ID_Programa AND "
                               "TipoProceso = :TipoProceso AND Estacion = :Estacion AND Dia = :Dia AND ") +
                    kHHMM + QStringLiteral(" = :Hora"),
                {idPrograma, tipoProceso, estacion, dia, hhmm(hora)}, kLeerTerminal, &n) &&
         n > 0;
}

QTime ProgramasDB::PrimerMinutoLibre(int dia, int idPrograma, const QTime& desde) {
  QTime hora = desde;
  // Runs one query per minute tried. From 08:00, with 08:00 and 08:01 taken, it returns 08:02.
  // addSecs wraps at midnight, so 23:59 is followed by 00:00 while dia stays the same.
  for (int i = 0; i < 600; ++i) {
    if (!ExistePrograma(dia, tipo_, idPrograma, hora)) break;
    hora = hora.addSecs(60);
  }
  return hora;
}

// The LEFT JOIN keeps entries whose kind has no row in TSTipoProceso. Sorting on the time cut to
// "HH:MM" matches the minute precision used by the comparisons, and the zero padding keeps text
// order equal to time order.
Resultado<QVector<EntradaPrograma>> ProgramasDB::Programas() {
  QVector<EntradaPrograma> out;
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  // The rows are read once from first to last, so the driver need not keep them for moving back.
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("SELECT P.ID_Programa, P.Dia, P.Hora, P.TipoProceso, T.DescripcionTipoProceso "
                     "FROM TSProgramas P LEFT JOIN TSTipoProceso T ON T.TipoProceso = P.TipoProceso "
                     "WHERE P.TipoProceso = :TipoProceso "
                     "ORDER BY P.TipoProceso, P.Dia, SUBSTRING(CAST(P.Hora AS VARCHAR(13)) FROM 1 FOR 5)"));
  q.bindValue(0, tipo_);
  if (!q.exec()) {
    Bitacora(contexto_, kLeerGrid, q.lastError().text());
    return Error{q.lastError().text()};
  }
  while (q.next()) {
    EntradaPrograma e;
    // Columns are read by index, so a change to the SELECT list must be matched here.
    e.idPrograma = q.value(0).toInt();
    e.dia = q.value(1).toInt();
    e.hora = q.value(2).toTime();
    e.tipoProceso = q.value(3).toInt();
    e.descripcion = q.value(4).toString();
    out.push_back(e);
  }
  return out;
}

// Takes no account of tipo_: an editor of any kind gets the same stations.
Resultado<QVector<TerminalGrid>> ProgramasDB::Terminales() {
  QVector<TerminalGrid> out;
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT Estacion, Descripcion, IP, Modelo, Serial FROM TSTerminales ORDER BY Estacion"))) {
    Bitacora(contexto_, kLeerGrid, q.lastError().text());
    return Error{q.lastError().text()};
  }
  while (q.next()) {
    TerminalGrid t;
    t.estacion = q.value(0).toInt();
    t.descripcion = q.value(1).toString();
    t.ip = q.value(2).toString();
    t.modelo = q.value(3).toString();
    t.serial = q.value(4).toString();
    out.push_back(t);
  }
  return out;
}

}  // namespace tornix
