/*
 * Brings a Firebird company database up to the tables, columns and settings this program version
 * works with. ActualizaData makes the check and loads settings into the context;
 * ActualizacionCompleta runs the longer upgrade and writes the version last, if no statement
 * failure was recorded. Steps share three pieces of state: the column cache columnas_, the read
 * error errorLectura_ and the failure list in runner_. A failed read comes back as Error, a failed
 * essential change is announced and gives Paso::Termina, and other failures gather in runner_
 * while the work goes on. Since the steps look at the catalog before they change something, they
 * can be repeated on a partly upgraded database.
 */
#include "Actualizacion.h"

#include "ReglasEmpresa.h"
#include "Roles.h"
#include "attendance/engine/InstaladorMotor.h"
#include "shared/Conflicto.h"
#include "shared/SecretosBase.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace tornix::db25 {
namespace {

// RDB$FIELD_TYPE of a SMALLINT.
constexpr int kTipoSmallint = 7;

const QString kErrorVersion = QStringLiteral("Error: Al poner la versión del software");

// TSTerminales.PasswordFB holds a key of six digits in the "!" form (36
// characters) and up to 24 bytes of key.
constexpr int kAnchoClaveEstacion = 60;
// The row of TSLlaves that says the stored secrets were put under the database's key.
const QString kMarcaSecretos = QStringLiteral("SecretosProtegidos");

// The title is used twice, as Titulo and as Descripcion. The values go between single quotes as
// they are, so none of them may contain an apostrophe.
QString diccionario(const QString& tabla, const QString& campo, const QString& titulo, const QString& alineacion) {
  return QStringLiteral(
             "Insert Into Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) "
             "Values ('%1', '%2', '%3', '%3', '%4')")
      .arg(tabla, campo, titulo, alineacion);
}

// The tables an older database may lack, with what goes with each, in creation order.
struct TablaNueva {
  // Compared in upper case with the catalog's names, so its own letter case matters just for
  // reading.
  QString nombre;
  // Run when the table is absent; an existing table is not compared with this definition.
  QString crea;
  // Run in order right after crea and skipped when the table already exists. Seed rows such as the
  // four of TipoTicket are therefore not inserted a second time, and rows a company changed are
  // left as they are.
  QStringList extras;
};

// Builds the list afresh on each call. The texts with %1 below are templates that arg() completes
// with a table name.
QList<TablaNueva> tablasNuevas() {
  // New tables are granted to the program's roles, never to every login of the server
  // (PreparaRoles makes NORMAL's exactly its own after them).
  const QString todo = QStringLiteral("GRANT ALL ON %1 TO Administrador, Normal");
  // Without UPDATE or DELETE, these grants let the two roles add and read rows of Bitacora and
  // ChecadasComedor but not alter them.
  const QString lectura = QStringLiteral("GRANT SELECT, INSERT ON %1 TO Administrador, Normal");
  // Leaves Normal out altogether, for tables that role gets no grant on here.
  const QString servidor = QStringLiteral("GRANT ALL ON %1 TO Administrador");
  // One definition serves ChecadasComedor and ChecadasComedor2, which keeps their columns
  // identical. Each of them gets its own generator.
  const QString comedor = QStringLiteral(
      "CREATE TABLE %1 (NumChecadaComedor INTEGER DEFAULT 0 NOT NULL, ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
      "Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL, TipoChecada SMALLINT DEFAULT 0 NOT NULL, "
      "Origen INTEGER DEFAULT 0 NOT NULL, Estacion INTEGER DEFAULT 0 NOT NULL, PRIMARY KEY (NumChecadaComedor))");
  // Within an entry the extras depend on its table, because grants and indexes name something that
  // must already exist. A new table added here is picked up by creaTablas without further code.
  return {
      {QStringLiteral("TSMensajesAdmin"),
       QStringLiteral("CREATE TABLE TSMensajesAdmin (NumChecada INTEGER DEFAULT 0 NOT NULL, "
                      "ID_Mensaje INTEGER DEFAULT 0 NOT NULL, Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, "
                      "Mensaje VARCHAR(300) DEFAULT '' NOT NULL, PRIMARY KEY (NumChecada))"),
       {servidor.arg(QStringLiteral("TSMensajesAdmin"))}},
      {QStringLiteral("RegFotoHuella"),
       QStringLiteral("CREATE TABLE RegFotoHuella (NumReg INTEGER DEFAULT 0 NOT NULL, ID INTEGER DEFAULT 0 NOT NULL, "
                      "Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, FotoHuella BLOB, Foto BLOB, "
                      "PRIMARY KEY (NumReg))"),
       {servidor.arg(QStringLiteral("RegFotoHuella"))}},
      {QStringLiteral("BitacoraIncidencias"),
       QStringLiteral("CREATE TABLE BitacoraIncidencias (ClaveIncidencia INTEGER DEFAULT 0 NOT NULL, "
                      "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, FechaIncidencia TIMESTAMP, "
                      "Num SMALLINT DEFAULT 0 NOT NULL, LoginAplico VARCHAR(20) CHARACTER SET NONE, "
                      "Folio VARCHAR(10) CHARACTER SET NONE, FechaAplico TIMESTAMP, "
                      "Observaciones VARCHAR(250) CHARACTER SET NONE, Status SMALLINT)"),
       {todo.arg(QStringLiteral("BitacoraIncidencias"))}},
      {QStringLiteral("Comentarios"),
       QStringLiteral(
           "CREATE TABLE Comentarios (ClaveEmpleado INTEGER NOT NULL, Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL, "
           "LoginAplico VARCHAR(20) DEFAULT '', FechaAplico TIMESTAMP DEFAULT 'NOW' NOT NULL, "
           "Comentario VARCHAR(250) DEFAULT '' NOT NULL)"),
       {todo.arg(QStringLiteral("Comentarios"))}},
      {QStringLiteral("ZonasHorarias"),
       QStringLiteral("CREATE TABLE ZonasHorarias (ClaveTZ SMALLINT NOT NULL, DescripcionTZ VARCHAR(80), "
                      "TZ VARCHAR(60), PRIMARY KEY (ClaveTZ))"),
       {servidor.arg(QStringLiteral("ZonasHorarias"))}},
      {QStringLiteral("Incidencias"),
       QStringLiteral("CREATE TABLE Incidencias (ClaveIncidencia SMALLINT NOT NULL, "
                      "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, FechaIncidencia DATE DEFAULT 'NOW' NOT NULL, "
                      "Num SMALLINT DEFAULT 1 NOT NULL, LoginAplico VARCHAR(20) DEFAULT '', "
                      "FechaAplico TIMESTAMP DEFAULT 'NOW' NOT NULL, Observaciones VARCHAR(250), Folio VARCHAR(10))"),
       {todo.arg(QStringLiteral("Incidencias"))}},
      {QStringLiteral("Tickets"),
       QStringLiteral("CREATE TABLE Tickets (NumTicket INTEGER NOT NULL, Status SMALLINT DEFAULT 0 NOT NULL, "
                      "ClaveTipoTicket SMALLINT NOT NULL, Autorizo INTEGER DEFAULT 0 NOT NULL, "
                      "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, FechaEmisionTicket TIMESTAMP DEFAULT 'NOW' NOT NULL)"),
       {todo.arg(QStringLiteral("Tickets"))}},
      {QStringLiteral("TipoTicket"),
       QStringLiteral(
           "CREATE TABLE TipoTicket (ClaveTipoTicket SMALLINT NOT NULL, DescripcionTipoTicket VARCHAR(100))"),
       {todo.arg(QStringLiteral("TipoTicket")),
        QStringLiteral("Insert Into TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) Values (1, 'Comida')"),
        QStringLiteral("Insert Into TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) Values (2, 'Cortesía')"),
        QStringLiteral("Insert Into TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) Values (3, 'Reimpresión')"),
        QStringLiteral("Insert Into TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) Values (4, 'Especial')")}},
      {QStringLiteral("Bitacora"),
       QStringLiteral("CREATE TABLE Bitacora (NumBitacora INTEGER DEFAULT 0 NOT NULL, "
                      "UserName VARCHAR(20) DEFAULT '' NOT NULL, Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL, "
                      "Referencia VARCHAR(80) DEFAULT '' NOT NULL, Opcion SMALLINT NOT NULL, "
                      "SubOpcion SMALLINT DEFAULT 0 NOT NULL, PRIMARY KEY (NumBitacora))"),
       {QStringLiteral("Create Generator NumBitacora"),
        diccionario(QStringLiteral("Bitacora"), QStringLiteral("NumBitacora"), QStringLiteral("Num. Bitácora"),
                    QStringLiteral("C")),
        diccionario(QStringLiteral("Bitacora"), QStringLiteral("UserName"), QStringLiteral("Usuario"),
                    QStringLiteral("I")),
        diccionario(QStringLiteral("Bitacora"), QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("I")),
        diccionario(QStringLiteral("Bitacora"), QStringLiteral("Referencia"), QStringLiteral("Referencia"),
                    QStringLiteral("I")),
        diccionario(QStringLiteral("Bitacora"), QStringLiteral("Opcion"), QStringLiteral("Opción"),
                    QStringLiteral("I")),
        diccionario(QStringLiteral("Bitacora"), QStringLiteral("SubOpcion"), QStringLiteral("SubOpción"),
                    QStringLiteral("I")),
        lectura.arg(QStringLiteral("Bitacora"))}},
      {QStringLiteral("Bloqueos"),
       QStringLiteral("CREATE TABLE Bloqueos (Clave VARCHAR(30) NOT NULL, Equipo VARCHAR(60) DEFAULT '' NOT NULL, "
                      "Fecha TIMESTAMP, PRIMARY KEY (Clave))"),
       {todo.arg(QStringLiteral("Bloqueos")), QStringLiteral("Insert Into Bloqueos (Clave) Values ('Regeneracion')")}},
      {QStringLiteral("ChecadasComedor"),
       comedor.arg(QStringLiteral("ChecadasComedor")),
       {QStringLiteral("Create Generator NumChecadaComedor"), lectura.arg(QStringLiteral("ChecadasComedor"))}},
      {QStringLiteral("ChecadasComedor2"),
       comedor.arg(QStringLiteral("ChecadasComedor2")),
       {QStringLiteral("Create Generator NumChecadaComedor2"), servidor.arg(QStringLiteral("ChecadasComedor2"))}},
      {QStringLiteral("Proyectos"),
       QStringLiteral("CREATE TABLE Proyectos (ClaveProyecto INTEGER NOT NULL, DescripcionProyectoCorta VARCHAR(10), "
                      "DescripcionProyecto VARCHAR(100), PRIMARY KEY (ClaveProyecto))"),
       {diccionario(QStringLiteral("Proyectos"), QStringLiteral("ClaveProyecto"), QStringLiteral("Clave Proyecto"),
                    QStringLiteral("C")),
        diccionario(QStringLiteral("Proyectos"), QStringLiteral("DescripcionProyectoCorta"),
                    QStringLiteral("Descripción Corta Proyecto"), QStringLiteral("I")),
        diccionario(QStringLiteral("Proyectos"), QStringLiteral("DescripcionProyecto"),
                    QStringLiteral("Descripción Proyecto"), QStringLiteral("I")),
        todo.arg(QStringLiteral("Proyectos"))}},
      {QStringLiteral("Supervisores"),
       QStringLiteral("CREATE TABLE Supervisores (ClaveSupervisor INTEGER NOT NULL, Nombre VARCHAR(100), "
                      "NombreCorto VARCHAR(10), PRIMARY KEY (ClaveSupervisor))"),
       {diccionario(QStringLiteral("Supervisores"), QStringLiteral("ClaveSupervisor"),
                    QStringLiteral("Clave Supervisor"), QStringLiteral("C")),
        diccionario(QStringLiteral("Supervisores"), QStringLiteral("Nombre"), QStringLiteral("Nombre"),
                    QStringLiteral("I")),
        diccionario(QStringLiteral("Supervisores"), QStringLiteral("NombreCorto"), QStringLiteral("Nombre Corto"),
                    QStringLiteral("I")),
        todo.arg(QStringLiteral("Supervisores"))}},
      {QStringLiteral("SupervisorProyecto"),
       QStringLiteral("CREATE TABLE SupervisorProyecto (ClaveSupervisor INTEGER NOT NULL, "
                      "ClaveProyecto INTEGER NOT NULL)"),
       {QStringLiteral("CREATE ASC INDEX ID_SupervisorProyecto ON SupervisorProyecto (ClaveSupervisor, ClaveProyecto)"),
        QStringLiteral("CREATE ASC INDEX ID_ProyectoSupervisor ON SupervisorProyecto (ClaveProyecto, ClaveSupervisor)"),
        diccionario(QStringLiteral("SupervisorProyecto"), QStringLiteral("ClaveSupervisor"),
                    QStringLiteral("Clave Supervisor"), QStringLiteral("C")),
        diccionario(QStringLiteral("SupervisorProyecto"), QStringLiteral("ClaveProyecto"),
                    QStringLiteral("Clave Proyecto"), QStringLiteral("C")),
        todo.arg(QStringLiteral("SupervisorProyecto"))}},
      {QStringLiteral("CambiosDeHorario"),
       QStringLiteral(
           "CREATE TABLE CambiosDeHorario (ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
           "ClaveCalendario INTEGER DEFAULT 0 NOT NULL, ClaveCalendario_Anterior INTEGER DEFAULT 0 NOT NULL, "
           "HorarioAbierto INTEGER DEFAULT 0 NOT NULL, ControlDeAsistencia INTEGER DEFAULT 0 NOT NULL, "
           "HorarioEntradaAbierto INTEGER DEFAULT 0 NOT NULL, NumDia INTEGER DEFAULT 0 NOT NULL, "
           "Semana INTEGER DEFAULT 0 NOT NULL, Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL)"),
       {QStringLiteral("CREATE ASC INDEX ID_CambiosDeHorario ON CambiosDeHorario (ClaveEmpleado, Fecha)"),
        todo.arg(QStringLiteral("CambiosDeHorario"))}},
      {QStringLiteral("Recesos"),
       QStringLiteral("CREATE TABLE Recesos (ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
                      "Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL, FechaINI TIMESTAMP DEFAULT 'NOW' NOT NULL, "
                      "FechaFIN TIMESTAMP DEFAULT 'NOW' NOT NULL, StatusINI VARCHAR(1) DEFAULT 'N' NOT NULL, "
                      "StatusFIN VARCHAR(1) DEFAULT 'N' NOT NULL, MinutosReceso INTEGER DEFAULT 0 NOT NULL)"),
       {QStringLiteral("CREATE ASC INDEX ID_Recesos ON Recesos (ClaveEmpleado, Fecha)"),
        todo.arg(QStringLiteral("Recesos"))}},
  };
}

}  // namespace

// Each failure takes its own paragraph, the statement on one line and the server's error on the
// next.
QString MensajeActualizacionIncompleta(const QList<Falla>& fallas) {
  QString t = QStringLiteral(
                  "La actualización a la versión %1 no terminó: la versión de la base de datos no se "
                  "cambió.\n\nSentencias que fallaron:")
                  .arg(kVersionPrograma);
  // Appended after arg() has run, so a percent sign inside a failed statement or an error is shown
  // as it is and not taken for a placeholder.
  for (const Falla& f : fallas) t += QStringLiteral("\n\n") + f.sentencia + QStringLiteral("\n") + f.error;
  return t;
}

ActualizacionBase::ActualizacionBase(Contexto& ctx) : ctx_(ctx), db_(ctx.db()) {}

// An empty result means either that the table is absent or that the read failed; errorLectura_
// tells the two apart. Names are kept in upper case, which is how Firebird stores unquoted
// identifiers, so callers may write them in any case.
QHash<QString, ActualizacionBase::InfoColumna> ActualizacionBase::columnas(const QString& tabla) {
  // Every table's columns in one read, kept until a statement of the check runs.
  if (!columnas_) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // System tables are left out. Columns that are not text have no character length and get 0,
    // which makes largo meaningful for text columns alone.
    if (!q.exec(QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
            "COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
            "RF.RDB$FIELD_SOURCE JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"))) {
      // The cache stays unset here, so a later call tries the read again instead of trusting an
      // empty answer.
      errorLectura_ = q.lastError().text();
      return {};
    }
    // Collected in a local map and handed to the cache once the loop is over, so columnas_ is
    // either unset or filled.
    QHash<QString, QHash<QString, InfoColumna>> todas;
    while (q.next())
      todas[q.value(0).toString().toUpper()].insert(q.value(1).toString().toUpper(),
                                                    {q.value(2).toInt(), q.value(3).toInt()});
    columnas_ = std::move(todas);
  }
  // Returns a copy, which stays usable after a later statement resets the cache. It then shows the
  // table as it was before that statement.
  return columnas_->value(tabla.toUpper());
}

// False also follows a failed read, so code that would create the column must look at
// errorLectura_ first, as agregaSiFalta does.
bool ActualizacionBase::existeCampo(const QString& tabla, const QString& campo) {
  return columnas(tabla).contains(campo.toUpper());
}

// Takes the first column of a catalog query. Firebird pads these names with blanks, so they are
// trimmed; they are also put in upper case, and callers must search with upper-case names. A
// failed read gives an empty set and fills errorLectura_.
QSet<QString> ActualizacionBase::nombres(const QString& sql) {
  QSet<QString> r;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.exec(sql)) {
    errorLectura_ = q.lastError().text();
    return r;
  }
  while (q.next()) r.insert(q.value(0).toString().trimmed().toUpper());
  return r;
}

// Asks for views by the tables they are built on. As with existeCampo, false can also mean a
// failed read.
bool ActualizacionBase::existeVista(const QString& nombre) {
  return nombres(QStringLiteral("SELECT DISTINCT RDB$VIEW_NAME FROM RDB$VIEW_RELATIONS")).contains(nombre.toUpper());
}

// Used after agregaSiFalta or AddIncidencia returned false. A read failure still has to be told to
// the caller and becomes an Error; in the other case avisaError has already announced the problem,
// so Termina is enough.
Resultado<Paso> ActualizacionBase::termina() {
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};
  return Paso::Termina;
}

// Drops the column cache first, since the statement may change a table. It gives no result back:
// whoever needs the outcome looks at runner_.fallas() later, so use it for changes the following
// steps can do without.
void ActualizacionBase::corre(const QString& sql, const QVariantList& valores) {
  columnas_.reset();
  runner_.ejecutaSentencia(db_, sql, valores);
}

// For columns the rest of the program cannot do without: a failure is announced at once and
// returned, where corre would let the work continue. The statement runs in a transaction of its
// own, so columns added earlier stay when this one fails.
bool ActualizacionBase::AddField(const QString& tabla, const QString& campo, int numero, TipoColumna tipo) {
  columnas_.reset();
  const Resultado<> r = ejecutaEnTransaccion(db_, SentenciaAgregaCampo(tabla, campo, numero, tipo));
  if (r) return true;
  avisaError(QStringLiteral("Error: Ingrese como SYSDBA.\n\nTabla: %1  Campo: %2\n\n%3").arg(tabla, campo, r.error()));
  return false;
}

// Looks before it adds, which makes repeated runs harmless to a column that is there. Its false
// has two causes, a failed read or a failed ALTER, and termina() sorts them out.
bool ActualizacionBase::agregaSiFalta(const QString& tabla, const QString& campo, int numero, TipoColumna tipo) {
  const bool existe = existeCampo(tabla, campo);
  // Without this test a failed read would look like a missing column and lead to an attempt to add
  // one that may exist.
  if (!errorLectura_.isEmpty()) return false;
  return existe || AddField(tabla, campo, numero, tipo);
}

// Writes both values, lowering each one separately. If the maximum were 15, then 40 and 10 would
// be stored as 15 and 10. The UPDATE has no WHERE and so reaches each row of Empresa.
bool ActualizacionBase::ActualizaTolerancias(int entradaComida, int salidaComida) {
  // Only a value above the rule changes; one within it is the company's and stays.
  const Resultado<> r = ejecutaEnTransaccion(
      db_, QStringLiteral("Update Empresa Set ToleranciaEntradaComida = ?, ToleranciaSalidaComida = ? "),
      {std::min(entradaComida, kMaximoToleranciaComida), std::min(salidaComida, kMaximoToleranciaComida)});
  if (r) return true;
  avisaError(QStringLiteral("Error: Al poner las tolerancias por default\n") + r.error() + QStringLiteral("\n\n"));
  return false;
}

// Runs in a fixed order: Empleados columns, working tables, settings of Empresa, hire dates, then
// roles and stored secrets. A missing column that cannot be added stops it, while failures
// gathered by runner_ are shown together at the end and still let the caller go on.
Resultado<Paso> ActualizacionBase::ActualizaData() {
  // Starts with an empty failure list and no read error, so the result speaks of this run and not
  // of an earlier one on the same object.
  runner_ = EjecutorScript();
  errorLectura_.clear();
  // What the check reads besides the columns, in one statement: whether the
  // dictionary's title of the end date is still to write, the impossible hire
  // dates, and the connection's role.
  QSqlQuery v(db_);
  v.setForwardOnly(true);
  // RDB$DATABASE has exactly one row, so the three subqueries come back as a single record. The
  // first column is 1 when a title still has to be written, the second is a count.
  if (!v.exec(QStringLiteral(
          "Select Iif(Exists(Select 1 From Diccionario Where Campo = 'FechaDeFinDeLabores' And (Titulo Is Distinct "
          "From 'Fecha Baja' Or Descripcion Is Distinct From 'Fecha Baja')), 1, 0), (Select Count(*) From Empleados "
          "Where Extract(Year From FechaDeContratacion) < 1000), Trim(Current_Role) From RDB$DATABASE")) ||
      !v.next())
    return Error{v.lastError().text()};
  const bool tituloBaja = v.value(0).toInt() == 1;
  const int fechasImposibles = v.value(1).toInt();
  const QString rol = v.value(2).toString();
  // Closes the query before the statements below start changing tables.
  v.finish();
  // Written when a row still needs it: the clerks' role only reads the dictionary.
  if (existeCampo(QStringLiteral("Empleados"), QStringLiteral("FechaDeFinDeLabores")) && tituloBaja)
    corre(
        QStringLiteral("Update Diccionario Set Titulo = 'Fecha Baja', Descripcion = 'Fecha Baja' "
                       "Where Campo = 'FechaDeFinDeLabores'"));
  for (const CampoEmpleados& c : CamposEmpleados()) {
    const bool existe = existeCampo(QStringLiteral("Empleados"), c.campo);
    // Must come before existe is used, because a failed read also reports the column as missing.
    if (!errorLectura_.isEmpty()) return Error{errorLectura_};
    if (existe) continue;
    if (!AddField(QStringLiteral("Empleados"), c.campo, c.numero, c.tipo)) return Paso::Termina;
    // These statements go with a column added just now. For a column that was already there the
    // loop has moved on, so they are not repeated at the next check.
    for (const QString& fila : c.filas) corre(fila);
  }

  // Placed before protegeSecretos, which reads TSLlaves and would find no such table in an older
  // database.
  creaTablasDeTrabajo();
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};

  // Stays empty when Empresa has no Version column yet, so the value of a database opened earlier
  // cannot remain.
  versionBase_.clear();
  // A copy taken before the settings columns are added. The loop over kAjustes relies on this: it
  // must know which columns were present when the values were read, not which exist by then.
  const QHash<QString, InfoColumna> empresa = columnas(QStringLiteral("Empresa"));
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};
  // The settings' columns the table has, read by position.
  QStringList leidas;
  // An older table may lack some of these, and naming a missing column would make the whole SELECT
  // fail. The order in leidas fixes the position of each value in the record.
  for (const char* c : {"ToleranciaEntradaComida", "ToleranciaSalidaComida", "Version", "EntradaSalidaManual",
                        "Bitacora", "ValorTicketComida"})
    if (empresa.contains(QString::fromLatin1(c).toUpper())) leidas << QString::fromLatin1(c);
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  // The constant 1 keeps the statement valid when leidas is empty. With Version and Bitacora
  // present it reads "Select 1 ,Version,Bitacora".
  if (!q.exec(QStringLiteral("Select 1 %1 From Empresa ")
                  .arg(leidas.isEmpty() ? QString() : QLatin1Char(',') + leidas.join(QLatin1Char(',')))))
    return Error{q.lastError().text()};
  const bool hay = q.next();
  // The index is shifted by one for that constant: Bitacora at index 1 of leidas is value 2 of the
  // record. A missing column or an empty Empresa gives an invalid QVariant, which converts to 0 or
  // an empty text.
  const auto valor = [&](const char* campo) {
    const int i = int(leidas.indexOf(QString::fromLatin1(campo)));
    return hay && i >= 0 ? q.value(i + 1) : QVariant();
  };
  const int entradaComida = valor("ToleranciaEntradaComida").toInt();
  const int salidaComida = valor("ToleranciaSalidaComida").toInt();
  const QString version = valor("Version").toString();
  // The remaining values are copied out here because the query is finished before the tolerances
  // and columns are changed.
  const QVariant manual = valor("EntradaSalidaManual");
  const QVariant bitacora = valor("Bitacora");
  const QVariant ticket = valor("ValorTicketComida");
  q.finish();
  // Nothing is written when both tolerances are within the maximum, so an ordinary check leaves
  // Empresa untouched.
  if (hay && (entradaComida > kMaximoToleranciaComida || salidaComida > kMaximoToleranciaComida) &&
      !ActualizaTolerancias(entradaComida, salidaComida))
    return Paso::Termina;

  // A setting whose column was just added keeps the value it had.
  const struct {
    const char* campo;
    int numero;
    TipoColumna tipo;
    // Copies the value read above into the context or versionBase_. It is empty for
    // EstanciaMinima, whose column just has to exist. The lambdas refer to local variables, so the
    // list must not outlive this method.
    std::function<void()> toma;
  } kAjustes[] = {
      {"Version", 6, TipoColumna::Texto, [&] { versionBase_ = version; }},
      {"EntradaSalidaManual", 0, TipoColumna::Smallint, [&] { ctx_.gEntradaSalidaManual = manual.toInt(); }},
      {"Bitacora", 0, TipoColumna::Smallint, [&] { ctx_.gBitacora = bitacora.toInt(); }},
      {"ValorTicketComida", 0, TipoColumna::Decimal, [&] { ctx_.gValorTicketComida = ticket.toDouble(); }},
      {"EstanciaMinima", 5, TipoColumna::Entero, {}},
  };
  for (const auto& a : kAjustes) {
    const QString campo = QString::fromLatin1(a.campo);
    if (!empresa.contains(campo.toUpper())) {
      // A column added here was not in the SELECT, so its toma is skipped and the setting in the
      // context is not overwritten with 0.
      if (!AddField(QStringLiteral("Empresa"), campo, a.numero, a.tipo)) return Paso::Termina;
    } else if (a.toma) {
      a.toma();
    }
  }

  // Years below 1000 count as impossible: 0098-05-01 becomes 1899-12-30, while a date in 1000 is
  // left alone. The count read at the start avoids an UPDATE when there is nothing to change.
  if (fechasImposibles > 0)
    corre(
        QStringLiteral("Update Empleados Set FechaDeContratacion = Cast('1899-12-30' As Timestamp) "
                       "Where Extract(Year From FechaDeContratacion) < 1000"));
  // The roles' privileges and the stations' key column as this version keeps
  // them, in a database made before them or given tables and logins since.
  const bool sysdba = ctx_.gUserName.trimmed().compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0;
  // Widening comes before protegeSecretos, which puts off the stations' keys while their column is
  // too narrow. A failure in the roles is recorded and the check goes on.
  if (sysdba) {
    amplia(QStringLiteral("TSTerminales"), QStringLiteral("PasswordFB"), kAnchoClaveEstacion);
    if (const Resultado<> r = PreparaRoles(db_); !r) runner_.reporta(QStringLiteral("GRANT"), r.error());
  }
  protegeSecretos(sysdba, rol);
  // Shown once for all the statements that failed, and the result is still Sigue, since none of
  // them is needed to open the database.
  if (!runner_.fallas().isEmpty()) avisaError(runner_.resumen());
  return Paso::Sigue;
}

// The catalog holds the name in upper case, hence the spelling searched for. Creating a generator
// that exists would fail and, through runner_, keep the version from being written.
Resultado<Paso> ActualizacionBase::ActualizaGenerators() {
  const QSet<QString> generadores =
      nombres(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};
  if (!generadores.contains(QStringLiteral("NUMREGFOTOHUELLA")))
    corre(QStringLiteral("Create Generator NumRegFotoHuella"));
  return Paso::Sigue;
}

// Adds the FXR incidence with the next free key, computed inside the INSERT: after a highest key
// of 12 it gets 13, and in an empty catalog Coalesce turns the null maximum into 0, so it gets 1.
// If it fails, the user is asked to add the incidence by hand and the upgrade stops.
bool ActualizacionBase::AddIncidencia() {
  const Resultado<> r = ejecutaEnTransaccion(
      db_,
      QStringLiteral(
          "Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Fecha, "
          "Sancion, AfectarDia, EntrarTarde, SalirTemprano, ConGoceDeSueldo) "
          "Select Coalesce(Max(ClaveIncidencia), 0) + 1, ?, 'FXR', Current_Timestamp, 1, 1, 0, 0, 0 "
          "From CatalogoIncidencias"),
      {QStringLiteral("Falta automática por acumulación de retardos")});
  if (r) return true;
  avisaError(
      QStringLiteral("De de alta en su catálogo de incidencia\nLa incidencia por Retardos acumulados\n"
                     "con descripción corta FXR"));
  return false;
}

// Widens a text column and does not narrow it: with largo 20, a column of 10 is altered and one of
// 30 is left alone. A missing column is passed over in silence, and so is a failed read, which
// callers notice through errorLectura_.
void ActualizacionBase::amplia(const QString& tabla, const QString& campo, int largo) {
  const QHash<QString, InfoColumna> cols = columnas(tabla);
  const auto it = cols.constFind(campo.toUpper());
  if (it != cols.constEnd() && it->largo < largo)
    corre(QStringLiteral("Alter Table %1 Alter Column %2 Type Varchar(%3)").arg(tabla, campo).arg(largo));
}

// Converts the stored PasswordFB columns once per database and records that with a row in
// TSLlaves. Until the row exists, each login with the right role goes through the tables again, so
// work left over by one login is completed by a later one.
void ActualizacionBase::protegeSecretos(bool sysdba, const QString& rol) {
  // Only the administrators' role reads the database's key.
  if (!sysdba && rol.compare(kRolAdministrador, Qt::CaseInsensitive) != 0) return;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM TSLlaves WHERE Nombre = ?"));
  q.addBindValue(kMarcaSecretos);
  // Without a reliable answer about the marker nothing is converted; the failure is recorded and a
  // later login asks again.
  if (!q.exec() || !q.next()) {
    runner_.reporta(QStringLiteral("SELECT FROM TSLlaves"), q.lastError().text());
    return;
  }
  const bool hechos = q.value(0).toInt() > 0;
  q.finish();
  if (hechos) return;
  // The stations' keys wait for the column SYSDBA's login widens.
  const QHash<QString, InfoColumna> estaciones = columnas(QStringLiteral("TSTerminales"));
  // Read again after the widening, because amplia goes through corre and that resets the cache.
  // The column's real width decides here, whoever is logged in.
  const bool cabe = estaciones.value(QStringLiteral("PASSWORDFB")).largo >= kAnchoClaveEstacion;
  // Starts false while the stations' keys have to wait, so the marker is not written although the
  // other tables are converted.
  bool todos = cabe;
  const struct {
    const char* tabla;
    const char* llave;
    bool puede;
  } kSecretos[] = {{"TSTerminales", "Estacion", cabe}, {"TSCuentas", "ID", true}, {"TSUsuarios", "ID", true}};
  // A failure in one table does not keep the others from being converted; it just withholds the
  // marker. A later login then calls ProtegeColumna again, also for the tables that went well this
  // time.
  for (const auto& s : kSecretos) {
    if (!s.puede || !existeCampo(QString::fromLatin1(s.tabla), QStringLiteral("PasswordFB"))) continue;
    const Resultado<int> r = secretosbase::ProtegeColumna(db_, QString::fromLatin1(s.tabla),
                                                          QString::fromLatin1(s.llave), QStringLiteral("PasswordFB"));
    if (!r) {
      runner_.reporta(QStringLiteral("UPDATE %1 SET PasswordFB").arg(QString::fromLatin1(s.tabla)), r.error());
      todos = false;
    }
  }
  // The marker ends the work for good, so it needs both the conversions to have succeeded and the
  // column reads to have worked. A failed read would have made a table look as if it had no
  // PasswordFB.
  if (!todos || !errorLectura_.isEmpty()) return;
  // Another administrator's login may have just done it too.
  const QString marca = QStringLiteral("INSERT INTO TSLlaves (Nombre, Llave) VALUES (?, '1')");
  if (const Resultado<> r = ejecutaEnTransaccion(db_, marca, {kMarcaSecretos}); !r && !EsLlaveDuplicada(r))
    runner_.reporta(marca, r.error());
}

// Creates the two tables the check itself cares about, TSLlaves and Bloqueos, without the rest of
// the list in tablasNuevas().
void ActualizacionBase::creaTablasDeTrabajo() {
  // A table has columns: the one read of every table's says which are there.
  const bool llaves = !columnas(QStringLiteral("TSLlaves")).isEmpty();
  const bool bloqueos = !columnas(QStringLiteral("Bloqueos")).isEmpty();
  // After a failed read both flags are false, and going on would try to create tables that may be
  // there.
  if (!errorLectura_.isEmpty()) return;
  if (!llaves) {
    corre(
        QStringLiteral("CREATE TABLE TSLlaves (Nombre VARCHAR(31) NOT NULL, Llave VARCHAR(64) NOT NULL, "
                       "PRIMARY KEY (Nombre))"));
    // Normal gets nothing on this table, and Administrador can add and read rows but is not
    // granted changing or deleting them.
    corre(QStringLiteral("GRANT SELECT, INSERT ON TSLlaves TO Administrador"));
  }
  // The regeneration's lock row, made here too so that a database of this version
  // made before the table existed can regenerate without the full upgrade.
  if (!bloqueos)
    for (const TablaNueva& t : tablasNuevas())
      if (t.nombre == QLatin1String("Bloqueos")) {
        // Takes the definition and extras from tablasNuevas(), so the table is the same whether it
        // is made here or by creaTablas, which passes over it once it exists.
        corre(t.crea);
        for (const QString& e : t.extras) corre(e);
      }
}

// Creates the missing tables with their extras, and completes the columns of Recesos and Proyectos
// where those tables are older than this definition. Failures are collected by runner_ and do not
// stop the loop.
void ActualizacionBase::creaTablas() {
  // Read once before the loop, so it describes the database as it was found. Tables created below
  // do not appear in it.
  const QSet<QString> tablas =
      nombres(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  if (!errorLectura_.isEmpty()) return;
  for (const TablaNueva& t : tablasNuevas()) {
    if (!tablas.contains(t.nombre.toUpper())) {
      corre(t.crea);
      for (const QString& e : t.extras) corre(e);
    } else if (t.nombre == QLatin1String("Recesos")) {
      // An existing Recesos may lack the start and end columns. The copy in cols stays valid
      // although corre resets the cache after each added column.
      const QHash<QString, InfoColumna> cols = columnas(t.nombre);
      for (const char* c : {"StatusINI", "StatusFIN"})
        if (!cols.contains(QString::fromLatin1(c).toUpper()))
          corre(SentenciaAgregaCampo(t.nombre, QString::fromLatin1(c), 1, TipoColumna::Texto));
      for (const char* c : {"FechaINI", "FechaFIN"})
        if (!cols.contains(QString::fromLatin1(c).toUpper()))
          corre(SentenciaAgregaCampo(t.nombre, QString::fromLatin1(c), 0, TipoColumna::FechaHora));
    }
    // The test on tablas limits this to a Proyectos that was there before; one created a few lines
    // above already has the short description.
    if (t.nombre == QLatin1String("Proyectos") && tablas.contains(t.nombre.toUpper()) &&
        !existeCampo(t.nombre, QStringLiteral("DescripcionProyectoCorta")))
      corre(SentenciaAgregaCampo(t.nombre, QStringLiteral("DescripcionProyectoCorta"), 10, TipoColumna::Texto));
  }
}

// Works through the changes in order of dependence: columns of existing tables, then new tables,
// then columns and types within those tables, and the view and indexes last. Failed columns and
// failed reads end it early, while statements sent through corre let it continue.
Resultado<Paso> ActualizacionBase::ActualizaVarios() {
  using T = TipoColumna;
  const QString tsChecadas = QStringLiteral("TSChecadas");
  // The generator is looked for just when Mensaje is missing. A database that has the column is
  // taken to have the generator as well.
  if (!existeCampo(tsChecadas, QStringLiteral("Mensaje"))) {
    if (!agregaSiFalta(tsChecadas, QStringLiteral("Mensaje"), 0, T::Entero)) return termina();
    const QSet<QString> generadores =
        nombres(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    if (!generadores.contains(QStringLiteral("NUMTSCHECADA"))) corre(QStringLiteral("Create Generator NumTSChecada"));
  }
  if (!agregaSiFalta(tsChecadas, QStringLiteral("Minutos"), 0, T::Entero) ||
      !agregaSiFalta(tsChecadas, QStringLiteral("Retardos"), 0, T::Entero))
    return termina();
  {
    // Sets the generator to the highest NumChecada in the table, for example 1500, or 0 when the
    // table is empty. This is done on each full upgrade, also when the generator existed, so it
    // cannot lag behind rows numbered some other way.
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("Select Coalesce(Max(NumChecada), 0) From TSChecadas")) || !q.next())
      return Error{q.lastError().text()};
    const qlonglong mayor = q.value(0).toLongLong();
    // Ends the read on TSChecadas before the sequence is changed.
    q.finish();
    corre(QStringLiteral("ALTER SEQUENCE NumTSChecada RESTART WITH %1").arg(mayor));
  }
  if (!agregaSiFalta(QStringLiteral("CentrosDeCosto"), QStringLiteral("DescripcionCorta"), 10, T::Texto))
    return termina();
  const QString catalogo = QStringLiteral("CatalogoIncidencias");
  for (const char* c : {"MaxAnual", "MaxMensual", "MaxQuincenal", "MaxSemanal", "MaxConsecutivos"})
    if (!agregaSiFalta(catalogo, QString::fromLatin1(c), 0, T::Entero)) return termina();
  // Adds SQLRegla1 to SQLRegla5, each one only if it is missing, so a run interrupted after
  // SQLRegla3 continues with the fourth.
  for (int i = 1; i <= 5; ++i)
    if (!agregaSiFalta(catalogo, QStringLiteral("SQLRegla%1").arg(i), 0, T::Blob)) return termina();
  for (const char* c : {"AplicaLunes", "AplicaMartes", "AplicaMiercoles", "AplicaJueves", "AplicaViernes",
                        "AplicaSabado", "AplicaDomingo"})
    if (!agregaSiFalta(catalogo, QString::fromLatin1(c), 1, T::Entero)) return termina();
  {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("Select Count(*) From CatalogoIncidencias Where DescripcionCorta = 'FXR'")) || !q.next())
      return Error{q.lastError().text()};
    const bool hayFxr = q.value(0).toInt() > 0;
    q.finish();
    // Added once: the count shows whether a catalog already has an incidence with this short
    // description, under whatever key the company gave it.
    if (!hayFxr && !AddIncidencia()) return termina();
  }
  for (const char* c : {"ClaveCalendario", "HorarioAbierto", "ControlDeAsistencia", "HorarioEntradaAbierto",
                        "ClaveIncidencia_2", "ClaveIncidencia_3", "ClaveIncidencia_4", "Semana", "NumRetardo"})
    if (!agregaSiFalta(QStringLiteral("Asistencia"), QString::fromLatin1(c), 0, T::Entero)) return termina();
  if (!agregaSiFalta(QStringLiteral("Sucursales"), QStringLiteral("DescripcionSucursalCorta"), 10, T::Texto))
    return termina();
  // Removes two queries by their exact description. The texts must match the stored ones letter
  // for letter, including the signs and the missing accent.
  for (const QString& d :
       {QStringLiteral("¿Quien ha registrado su huella?"), QStringLiteral("¿Quien no ha registrado su huella?")}) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select Count(*) From Consultas Where DescripcionConsulta = ?"));
    q.addBindValue(d);
    if (!q.exec() || !q.next()) return Error{q.lastError().text()};
    const bool hay = q.value(0).toInt() > 0;
    q.finish();
    // Deletes by description, so several rows with the same text go together. The count before it
    // spares a write when there are none.
    if (hay) corre(QStringLiteral("Delete From Consultas Where DescripcionConsulta = ?"), {d});
  }
  if (!agregaSiFalta(QStringLiteral("Departamentos"), QStringLiteral("DescripcionDepartamentoCorta"), 10, T::Texto) ||
      !agregaSiFalta(QStringLiteral("Puestos"), QStringLiteral("DescripcionPuestoCorta"), 10, T::Texto) ||
      !agregaSiFalta(QStringLiteral("Usuarios"), QStringLiteral("ClaveDepartamento"), 0, T::Entero) ||
      !agregaSiFalta(QStringLiteral("Usuarios"), QStringLiteral("ClaveProyecto"), 0, T::Entero))
    return termina();

  // Has to come before the column checks that follow, because Incidencias, Comentarios and Tickets
  // may not exist until now.
  creaTablas();
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};

  // Columns of the incidences, comments and tickets.
  const QString incidencias = QStringLiteral("Incidencias");
  if (!agregaSiFalta(incidencias, QStringLiteral("LoginAplico"), 20, T::Texto) ||
      !agregaSiFalta(incidencias, QStringLiteral("FechaAplico"), 0, T::FechaHora) ||
      !agregaSiFalta(incidencias, QStringLiteral("Folio"), 10, T::Texto) ||
      !agregaSiFalta(incidencias, QStringLiteral("Num"), 1, T::Smallint))
    return termina();
  // Both texts need room for 250 characters. A missing column is added at that size, a shorter one
  // is widened, and one that is longer stays as it is.
  for (const auto& [tabla, campo] : {std::pair{incidencias, QStringLiteral("Observaciones")},
                                     std::pair{QStringLiteral("Comentarios"), QStringLiteral("Comentario")}}) {
    const QHash<QString, InfoColumna> cols = columnas(tabla);
    if (!errorLectura_.isEmpty()) return Error{errorLectura_};
    const auto it = cols.constFind(campo.toUpper());
    if (it == cols.constEnd()) {
      // Returns Termina directly, since errorLectura_ was found empty just above and AddField has
      // announced its own failure.
      if (!AddField(tabla, campo, 250, T::Texto)) return Paso::Termina;
    } else if (it->largo < 250) {
      corre(QStringLiteral("Alter Table %1 Alter Column %2 Type Varchar(250)").arg(tabla, campo));
    }
  }
  {
    const QHash<QString, InfoColumna> cols = columnas(QStringLiteral("Tickets"));
    const auto it = cols.constFind(QStringLiteral("NUMTICKET"));
    // Concerns tables from before NumTicket was an integer, as a SMALLINT ends at 32767. A Tickets
    // table created above is INTEGER already and skips this.
    if (it != cols.constEnd() && it->tipo == kTipoSmallint) {
      // The installer's failures join those of corre, so they too keep the version from being
      // written. Failures without a statement are not recorded.
      motor::InstaladorMotor instalador(db_, [this](const Falla& f) {
        if (!f.sentencia.isEmpty()) runner_.reporta(f.sentencia, f.error);
      });
      // Goes before the ALTER, because Firebird can refuse to change a column that stored
      // procedures depend on. In a full upgrade the engine's installation follows later.
      instalador.DropProcedimientosTickets();
      corre(QStringLiteral("ALTER TABLE TICKETS ALTER NUMTICKET TYPE int"));
      corre(QStringLiteral("Create Index ID_TICKETS ON TICKETS (NUMTICKET)"));
    }
  }

  // The view and the indexes.
  if (!existeVista(QStringLiteral("V_GENERAL_DE_ASISTENCIA"))) {
    motor::InstaladorMotor instalador(db_, [this](const Falla& f) {
      if (!f.sentencia.isEmpty()) runner_.reporta(f.sentencia, f.error);
    });
    instalador.ActualizaView();
    // The installer works without corre, so the cache has to be dropped by hand to let later reads
    // see the view's columns.
    columnas_.reset();
  }
  // Read after creaTablas on purpose: a Recesos table made there brought its index ID_Recesos
  // along, and this list must already contain it.
  const QSet<QString> indices =
      nombres(QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};
  const struct {
    const char* nombre;
    const char* tabla;
    const char* campos;
  } kIndices[] = {
      {"ID_IncidenciasFechaIncidencia", "Incidencias", "FechaIncidencia"},
      {"ID_IncidenciasClaveIncidencia", "Incidencias", "ClaveIncidencia"},
      {"ID_IncidenciasClaveEmpleado", "Incidencias", "ClaveEmpleado"},
      {"ID_Recesos", "Recesos", "ClaveEmpleado, Fecha"},
      {"ID_Checadas", "Checadas", "ClaveEmpleado, Fecha"},
  };
  // Compares by name alone. An index with the same name on other columns counts as present and is
  // not rebuilt.
  for (const auto& i : kIndices)
    if (!indices.contains(QString::fromLatin1(i.nombre).toUpper()))
      corre(QStringLiteral("Create Index %1 On %2 (%3)")
                .arg(QLatin1String(i.nombre), QLatin1String(i.tabla), QLatin1String(i.campos)));
  return Paso::Sigue;
}

// Gives the short descriptions room for 20 characters. It must follow ActualizaVarios, which adds
// or creates several of these columns with 10.
Resultado<Paso> ActualizacionBase::ActualizaClavesCortas() {
  if (!agregaSiFalta(QStringLiteral("TSUsuarios"), QStringLiteral("TemplateRostro"), 0, TipoColumna::Blob))
    return termina();
  const struct {
    const char* tabla;
    const char* campo;
  } kCortas[] = {
      {"Departamentos", "DescripcionDepartamentoCorta"},
      {"Puestos", "DescripcionPuestoCorta"},
      {"Sucursales", "DescripcionSucursalCorta"},
      {"CatalogoIncidencias", "DescripcionCorta"},
      {"CentrosDeCosto", "DescripcionCorta"},
      {"Proyectos", "DescripcionProyectoCorta"},
      {"Supervisores", "NombreCorto"},
  };
  // For example, Proyectos.DescripcionProyectoCorta is created as VARCHAR(10) and becomes
  // Varchar(20) here. amplia returns nothing, so a failed read is noticed by the next
  // agregaSiFalta, which tests errorLectura_.
  for (const auto& c : kCortas) amplia(QLatin1String(c.tabla), QLatin1String(c.campo), 20);
  if (!agregaSiFalta(QStringLiteral("Sucursales"), QStringLiteral("UltimaActualizacion"), 0, TipoColumna::FechaHora) ||
      !agregaSiFalta(QStringLiteral("Sucursales"), QStringLiteral("NumAct"), 0, TipoColumna::Entero))
    return termina();
  if (!errorLectura_.isEmpty()) return Error{errorLectura_};
  return Paso::Sigue;
}

// Marks the database as upgraded, so it must run after the failure list has been found empty. A
// failure is announced and ends the upgrade.
Resultado<Paso> ActualizacionBase::ActualizaVersion() {
  const Resultado<> r =
      ejecutaEnTransaccion(db_, QStringLiteral("Update Empresa Set Version = ? "), {kVersionPrograma});
  if (r) return Paso::Sigue;
  avisaError(kErrorVersion + QStringLiteral("\n") + r.error() + QStringLiteral("\n\n"));
  return Paso::Termina;
}

// Renames check types 2 and 4 within one transaction, so that the pair is confirmed together. A
// type the table does not have simply updates no row and is not an error.
Resultado<Paso> ActualizacionBase::ActualizaTipoChecada() {
  const auto falla = [this](const QString& error) {
    avisaError(kErrorVersion + QStringLiteral("\n") + error + QStringLiteral("\n\n"));
    return Paso::Termina;
  };
  Transaccion t(db_);
  if (!t.iniciada()) return falla(t.error());
  {
    // The inner block destroys the query before the transaction is confirmed.
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("Update TipoChecada Set DescripcionTipoChecada = ? Where TipoChecada = ?"));
    for (const auto& [tipo, descripcion] :
         {std::pair{2, QStringLiteral("Comida (Inicio)")}, std::pair{4, QStringLiteral("Comida (Fin)")}}) {
      // The values are bound by position, the text first and the type second, as the question
      // marks stand in the statement. Type 2 thus gets "Comida (Inicio)".
      q.bindValue(0, descripcion);
      q.bindValue(1, tipo);
      if (!q.exec()) return falla(q.lastError().text());
    }
  }
  if (const Resultado<> r = t.confirma(); !r) return falla(r.error());
  return Paso::Sigue;
}

// Runs generators, tables and columns, short keys, the engine and the roles, and only then the
// version and the check types. Each part builds on the one before, so the order must be kept.
Resultado<Paso> ActualizacionBase::ActualizacionCompleta() {
  // Clears what ActualizaData left in runner_; otherwise an old failure from the check would
  // prevent the version from being written here.
  runner_ = EjecutorScript();
  errorLectura_.clear();
  // Pointers to member functions let one loop apply the same stop rule to the steps: an Error or
  // Termina goes straight back to the caller, with the version unchanged.
  for (auto paso : {&ActualizacionBase::ActualizaGenerators, &ActualizacionBase::ActualizaVarios,
                    &ActualizacionBase::ActualizaClavesCortas}) {
    const Resultado<Paso> r = (this->*paso)();
    if (!r || *r == Paso::Termina) return r;
  }
  motor::InstaladorMotor instalador(db_, [this](const Falla& f) {
    if (!f.sentencia.isEmpty()) runner_.reporta(f.sentencia, f.error);
  });
  // Comes after the tables and columns are in place, so that what the engine installs can refer to
  // them.
  instalador.Instala();
  // Instala does not pass through corre, so the cache may describe columns from before it.
  columnas_.reset();
  // The engine's view and the new tables: the roles get them.
  if (const Resultado<> r = PreparaRoles(db_); !r) runner_.reporta(QStringLiteral("GRANT"), r.error());
  // A single recorded failure is enough to hold back the version, even when the remaining
  // statements succeeded.
  if (!runner_.fallas().isEmpty()) {
    // The version stays as it was, so the next administrator's login tries again.
    avisaError(MensajeActualizacionIncompleta(runner_.fallas()));
    // Sigue although the upgrade is incomplete: the user has been told, and the caller may go on
    // with the database as it is.
    return Paso::Sigue;
  }
  for (auto paso : {&ActualizacionBase::ActualizaVersion, &ActualizacionBase::ActualizaTipoChecada}) {
    const Resultado<Paso> r = (this->*paso)();
    if (!r || *r == Paso::Termina) return r;
  }
  // Reached only when the version and the check types were both written, so this notice does not
  // appear together with the message about an incomplete upgrade.
  avisos_.push_back({avisos::Tipo::Informacion, QStringLiteral("Se actualizó a la versión ") + kVersionPrograma});
  return Paso::Sigue;
}

}  // namespace tornix::db25
