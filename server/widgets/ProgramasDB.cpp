/*
 * Runs the SQL behind the weekly schedule editors and the execution query, and turns stored codes
 * into the texts shown for them. Writes go through ejecuta and counts through cuenta, which relies
 * on LeeEntero; both log a failure and return false. The list readers log too, but hand the error
 * back in a Resultado. ProgramasDB keeps a connection name rather than a handle and looks it up at
 * each call, so that connection must already be open.
 */
#include "ProgramasDB.h"

#include "server/ProgramaDia.h"
#include "terminales/EstacionesDB.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace tornix {

namespace {
const QString kLeerProgramas = QStringLiteral("Error al leer la tabla TSProgramas|Error: ");
const QString kLeerTerminal = QStringLiteral("Error al leer la tabla TSProgramasTerminal|Error: ");
const QString kLeerGrid = QStringLiteral("Error al leer la tabla|Error: ");
const QString kActPrograma = QStringLiteral("Error al actualizar el Programa|Error: ");
const QString kActTerminal = QStringLiteral("Error al actualizar el Programa por Terminal|Error: ");
// Hour and minute of a stored TIME as text, to compare with "HH:mm".
const QString kHHMM = QStringLiteral("SUBSTRING(CAST(Hora AS VARCHAR(13)) FROM 1 FOR 5)");

// Counterpart of kHHMM: a stored 08:05:30 is cut to "08:05", the same text this gives for 08:05.
// Both sides must stay zero-padded and five characters long or the comparisons stop matching.
QString hhmm(const QTime& t) { return t.toString(QStringLiteral("HH:mm")); }
}  // namespace

// Values bind by position although the SQL names its placeholders, so `valores` must follow the
// order in which they appear in the text. A query that runs but yields no row is an error too; a
// NULL in the column reads as 0.
Resultado<int> LeeEntero(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q(db);
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return q.value(0).toInt();
}

QString NombreDia(int dia) {
  static const char* const nombres[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};
  return dia >= 1 && dia <= 7 ? QString::fromLatin1(nombres[dia - 1]) : QStringLiteral("?");
}

ProgramasDB::ProgramasDB(const Conexion& c, int tipoProceso, const QString& contexto)
    : conexion_(c.nombre()), tipo_(tipoProceso), contexto_(contexto) {}

bool ProgramasDB::ejecuta(const QString& sql, const QVariantList& valores, const QString& mensaje) {
  // The false argument keeps Qt from opening the connection on its own: on a closed one the
  // statement fails and is logged.
  const Resultado<> r = ejecutaEnTransaccion(QSqlDatabase::database(conexion_, false), sql, valores);
  if (r) return true;
  Bitacora(contexto_, mensaje, r.error());
  return false;
}

// `n` is written only on success. False means that the count is unknown, not that it is zero.
bool ProgramasDB::cuenta(const QString& sql, const QVariantList& valores, const QString& mensaje, int* n) {
  const Resultado<int> r = LeeEntero(QSqlDatabase::database(conexion_, false), sql, valores);
  if (r) {
    *n = *r;
    return true;
  }
  Bitacora(contexto_, mensaje, r.error());
  return false;
}

// Gives the next number, not the highest in use: with IDs 1, 2 and 7 it returns 8, and on an empty
// table COALESCE turns the NULL into 0, so it returns 1. The maximum runs over all kinds of run,
// since ID_Programa alone identifies an entry in the update and the deletes.
int ProgramasDB::MaxIDPrograma() {
  int n = 0;
  if (!cuenta(QStringLiteral("SELECT COALESCE(MAX(ID_Programa), 0) + 1 FROM TSProgramas"), {}, kLeerProgramas, &n))
    return -1;
  return n;
}

// Looks for another entry of the kind in the same minute of the day. `idPrograma` is excluded so
// that an entry being saved does not collide with itself. A failed read also gives false, the same
// answer as a free minute.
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

bool ProgramasDB::UpdatePrograma(int idPrograma, int tipoProceso, const QTime& hora, int dia) {
  return ejecuta(QStringLiteral("UPDATE TSProgramas SET TipoProceso = :TipoProceso, Dia = :Dia, Hora = :Hora "
                                "WHERE ID_Programa = :ID_Programa"),
                 {tipoProceso, dia, hora, idPrograma}, kActPrograma);
}

// Removes just the TSProgramas row; the entry's terminal rows need DeleteProgramaTerminal, a
// separate statement with its own result.
bool ProgramasDB::DeletePrograma(int idPrograma) {
  return ejecuta(QStringLiteral("DELETE FROM TSProgramas WHERE ID_Programa = :ID_Programa"), {idPrograma},
                 kActTerminal);
}

bool ProgramasDB::DeleteProgramaTerminal(int idPrograma) {
  return ejecuta(QStringLiteral("DELETE FROM TSProgramaTerminal WHERE ID_Programa = :ID_Programa"), {idPrograma},
                 kActTerminal);
}

// Kind, day and time are stored again in the terminal row and ExisteProgramaTerminal matches on
// them, so after an entry moves to another time its old terminal rows no longer count as existing.
bool ProgramasDB::InsertProgramaTerminal(int idPrograma, int estacion, const QTime& hora, int dia, int tipoProceso) {
  return ejecuta(QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                                "VALUES (:ID_Programa, :Estacion, :TipoProceso, :Dia, :Hora)"),
                 {idPrograma, estacion, tipoProceso, dia, hora}, kActTerminal);
}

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
  // With 08:00 and 08:01 taken, a search from 08:00 stops at 08:02. The 600 checks reach 17:59; if
  // all those minutes are taken the result is 18:00, which has had no check. addSecs wraps at
  // midnight while `dia` stays the same.
  for (int i = 0; i < 600; ++i) {
    if (!ExistePrograma(dia, tipo_, idPrograma, hora)) break;
    hora = hora.addSecs(60);
  }
  return hora;
}

namespace {
// Schedule entries of one kind, or of all when `tipo` is empty.
Resultado<QVector<EntradaPrograma>> leeEntradas(const QSqlDatabase& db, std::optional<int> tipo,
                                                const QString& contexto) {
  QVector<EntradaPrograma> out;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The LEFT join keeps entries whose kind has no row in TSTipoProceso; their description comes
  // out empty. Sorting the time as text gives clock order because it is zero-padded. The
  // placeholder exists only when a kind is given, hence the conditional bind below.
  q.prepare(QStringLiteral("SELECT P.ID_Programa, P.Dia, P.Hora, P.TipoProceso, T.DescripcionTipoProceso "
                           "FROM TSProgramas P LEFT JOIN TSTipoProceso T ON T.TipoProceso = P.TipoProceso ") +
            (tipo ? QStringLiteral("WHERE P.TipoProceso = :TipoProceso ORDER BY P.TipoProceso, ")
                  : QStringLiteral("ORDER BY ")) +
            QStringLiteral("P.Dia, SUBSTRING(CAST(P.Hora AS VARCHAR(13)) FROM 1 FOR 5)"));
  if (tipo) q.bindValue(0, *tipo);
  if (!q.exec()) {
    Bitacora(contexto, kLeerGrid, q.lastError().text());
    return Error{q.lastError().text()};
  }
  while (q.next()) {
    EntradaPrograma e;
    e.idPrograma = q.value(0).toInt();
    e.dia = q.value(1).toInt();
    e.hora = q.value(2).toTime();
    e.tipoProceso = q.value(3).toInt();
    e.descripcion = q.value(4).toString();
    out.push_back(e);
  }
  return out;
}
}  // namespace

Resultado<QVector<EntradaPrograma>> ProgramasDB::Programas() {
  return leeEntradas(QSqlDatabase::database(conexion_, false), tipo_, contexto_);
}

Resultado<QVector<EntradaPrograma>> ProgramacionGeneral(const QSqlDatabase& db, const QString& contexto) {
  return leeEntradas(db, std::nullopt, contexto);
}

Resultado<QVector<EjecucionProceso>> LeeEjecucion(const QSqlDatabase& db, const QDate& desde, const QDate& hasta,
                                                  const QString& contexto) {
  QVector<EjecucionProceso> out;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // Yields one row per process: a run with three processes appears three times with the same
  // idProgramaDia, and a run with none appears once with its P columns null.
  q.prepare(
      QStringLiteral("SELECT D.ID_ProgramaDia, D.Fecha, D.TipoProceso, T.DescripcionTipoProceso, P.ID_Programa, "
                     "P.Status, P.TipoEjecucion, P.Estacion, P.IP, P.Modelo, P.Serial, P.FechaINI, P.FechaFIN, "
                     "P.ID_Proceso FROM TSProgramaDia D "
                     "LEFT JOIN TSProcesos P ON P.ID_ProgramaDia = D.ID_ProgramaDia "
                     "LEFT JOIN TSTipoProceso T ON T.TipoProceso = D.TipoProceso "
                     "WHERE D.Fecha BETWEEN :Desde AND :Hasta ORDER BY D.Fecha DESC, D.ID_ProgramaDia DESC, "
                     "P.ID_Proceso"));
  // BETWEEN includes both ends, so the upper one must carry the end of the day; a bare date would
  // stop at the first instant of `hasta`. Equal dates cover that single day.
  q.bindValue(0, QDateTime(desde, QTime(0, 0, 0, 1)));
  q.bindValue(1, QDateTime(hasta, QTime(23, 59, 59, 999)));
  if (!q.exec()) {
    Bitacora(contexto, kLeerGrid, q.lastError().text());
    return Error{q.lastError().text()};
  }
  // A column of the left join without its row: an empty value, not a typed zero.
  auto valor = [&q](int i) { return q.isNull(i) ? QVariant() : q.value(i); };
  while (q.next()) {
    EjecucionProceso e;
    e.idProgramaDia = q.value(0).toInt();
    e.fecha = q.value(1).toDateTime();
    e.tipoProceso = q.value(2).toInt();
    e.descripcion = q.value(3).toString();
    e.idPrograma = valor(4);
    e.status = valor(5);
    e.tipoEjecucion = valor(6);
    e.estacion = valor(7);
    e.ip = valor(8);
    e.modelo = valor(9);
    e.serial = valor(10);
    e.fechaIni = valor(11);
    e.fechaFin = valor(12);
    e.idProceso = valor(13);
    out.push_back(e);
  }
  return out;
}

QString TextoStatusProceso(const QVariant& status) {
  // Null must be caught before toInt, which would turn it into 0 and show a run without a process
  // as "Sin ejecutar".
  if (status.isNull()) return QStringLiteral("?");
  switch (status.toInt()) {
    case 0: return QStringLiteral("Sin ejecutar");
    case 1: return QStringLiteral("Ok");
    case 2: return QStringLiteral("Con errores");
    case 4: return QStringLiteral("Falta Password");
    default: return QStringLiteral("?");
  }
}

QString TextoTipoEjecucion(const QVariant& tipo) {
  // A null would likewise become 0 here and read as "Manual".
  if (tipo.isNull()) return {};
  switch (tipo.toInt()) {
    case 0: return QStringLiteral("Manual");
    case 1: return QStringLiteral("Automática");
    default: return {};
  }
}

QString TextoDescripcionProceso(int tipoProceso, const QString& descripcion) {
  return tipoProceso == server::kKerdo ? QStringLiteral("Kerdo") : descripcion;
}

Resultado<QVector<TerminalGrid>> ProgramasDB::Terminales() {
  const Resultado<QVector<DatosEstacion>> r = estacionesdb::Lista(QSqlDatabase::database(conexion_, false));
  if (!r) {
    Bitacora(contexto_, kLeerGrid, r.error());
    return Error{r.error(), r.codigo()};
  }
  QVector<TerminalGrid> out;
  out.reserve(r->size());
  for (const DatosEstacion& e : *r) {
    TerminalGrid t;
    t.estacion = e.estacion;
    t.descripcion = e.descripcion;
    t.ip = e.ip;
    t.modelo = e.modelo;
    t.serial = e.serial;
    out.push_back(t);
  }
  return out;
}

}  // namespace tornix
