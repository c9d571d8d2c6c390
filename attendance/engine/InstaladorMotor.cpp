/*
 * Replaces the attendance engine of a company database: its stored procedures, general view, old
 * external functions, indices and grants. LeeEstado reads what is there into an Estado, and
 * Instala passes that one snapshot through the drops, the index check and the creation of the
 * view. The drops take out of it what they removed, so the later steps see the database as it now
 * stands. Single statements go through CreaEstructura, which counts and reports a failure and lets
 * the work go on, so the caller judges the result by the count Instala returns.
 */
#include "InstaladorMotor.h"

#include "shared/Transaccion.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::motor {

namespace {

// In upper case because LeeEstado compares it with the catalogue, where unquoted names are stored
// that way.
const QString kVista = QStringLiteral("V_GENERAL_DE_ASISTENCIA");

// Tables the procedures read and write; the procedures get these privileges
// themselves, so that a login whose role lacks one can still punch.
const QStringList kTablasMotor = {QStringLiteral("TSChecadas"),
                                  QStringLiteral("Checadas"),
                                  QStringLiteral("Asistencia"),
                                  QStringLiteral("Empleados"),
                                  QStringLiteral("Empresa"),
                                  QStringLiteral("Monitores"),
                                  QStringLiteral("Mensajes"),
                                  QStringLiteral("CalendarioDetalle"),
                                  QStringLiteral("VacacionesDetalle"),
                                  QStringLiteral("Festivos"),
                                  QStringLiteral("CambiosDeHorario"),
                                  QStringLiteral("Incidencias"),
                                  QStringLiteral("BitacoraIncidencias"),
                                  QStringLiteral("CatalogoIncidencias"),
                                  QStringLiteral("Recesos"),
                                  QStringLiteral("Tickets"),
                                  QStringLiteral("TipoTicket"),
                                  QStringLiteral("Departamentos"),
                                  QStringLiteral("Puestos")};

// These get USAGE for the procedures themselves, like the tables above; a generator the procedures
// start to use has to be added here.
const QStringList kGeneradoresMotor = {QStringLiteral("NumTSChecada"), QStringLiteral("NumAsistencia"),
                                       QStringLiteral("NumChecada")};

// Granted to the logins and to the procedures, but just when the catalogue has them.
const QStringList kFuncionesMotor = {QStringLiteral("INTTOSTR"), QStringLiteral("DIFFDATE")};

// Tables the view reads.
const QStringList kTablasVista = {QStringLiteral("Asistencia"),    QStringLiteral("Empleados"),
                                  QStringLiteral("Departamentos"), QStringLiteral("Puestos"),
                                  QStringLiteral("Sucursales"),    QStringLiteral("CentrosDeCosto"),
                                  QStringLiteral("Proyectos"),     QStringLiteral("CalendarioMaestro"),
                                  QStringLiteral("Supervisores"),  QStringLiteral("CatalogoIncidencias"),
                                  QStringLiteral("Incidencias"),   QStringLiteral("TipoDia"),
                                  QStringLiteral("Recesos")};

// Callers before the procedures they call; InitHastaElDia is a procedure of
// earlier databases.
const QStringList kOrdenDrop = {QStringLiteral("InitHastaElDia"),
                                QStringLiteral("P_REPROCESA_TIEMPO_EXTRA"),
                                QStringLiteral("P_REPROCESA_RETARDOS"),
                                QStringLiteral("P_REPROCESA_CHECADAS"),
                                QStringLiteral("P_REGISTRA_ASISTENCIA"),
                                QStringLiteral("P_HORARIO_NORMAL"),
                                QStringLiteral("P_HORARIO_ABIERTO"),
                                QStringLiteral("P_HORARIO_ABIERTO_CA"),
                                QStringLiteral("P_CIERRA_ESTANCIA"),
                                QStringLiteral("P_HORARIO_GENERAL_COMIDA"),
                                QStringLiteral("P_REGISTRO_VALIDADO"),
                                QStringLiteral("P_RECESO"),
                                QStringLiteral("P_VALIDA_CHECADA"),
                                QStringLiteral("P_TIEMPO_EXTRA_DISCONTINUO"),
                                QStringLiteral("P_DESCANSO_TRABAJADO"),
                                QStringLiteral("P_SUPRIME_INCIDENCIAS"),
                                QStringLiteral("P_APLICA_INCIDENCIAS"),
                                QStringLiteral("P_CAMBIOS_POR_INCIDENCIA"),
                                QStringLiteral("P_AVISO"),
                                QStringLiteral("P_CALCULA_RETARDOS"),
                                QStringLiteral("P_CALCULA_PERIODOS"),
                                QStringLiteral("P_GUARDA_ENTRADA_COMIDA"),
                                QStringLiteral("P_GUARDA_SALIDA_COMIDA"),
                                QStringLiteral("P_GUARDA_ENTRADA"),
                                QStringLiteral("P_GUARDA_SALIDA"),
                                QStringLiteral("P_CAMBIO_DE_HORARIO"),
                                QStringLiteral("P_CALCULA_COMIDA"),
                                QStringLiteral("P_CALCULA_DIA"),
                                QStringLiteral("P_GUARDA_CHECADA"),
                                QStringLiteral("P_INIT_DIA"),
                                QStringLiteral("P_AGREGA_DIA"),
                                QStringLiteral("P_TRAE_TIPO_DIA")};

// The indices the engine relies on in databases made before them, each
// recognised by its columns in order (or by its name) and made when missing.
struct IndiceMotor {
  // The catalogue queries compare these names as text, so a lower case letter here would make an
  // existing index look missing.
  QString tabla;       // upper case
  QStringList campos;  // upper case; empty: recognised by nombre
  bool unico = false;
  QString nombre;  // upper case
  QString crea;
};
// The position in this list is the index's identity: LeeEstado sends it through the query as the
// name of an "I" row and AseguraIndices looks it up at the same place in Estado::indices.
const QList<IndiceMotor>& IndicesMotor() {
  static const QList<IndiceMotor> lista = {
      {QStringLiteral("CHECADAS"),
       {QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("FECHA")},
       true,
       {},
       QStringLiteral("CREATE UNIQUE INDEX UX_CHECADAS ON Checadas (ClaveEmpleado, Fecha)")},
      // The procedures name this one in their plans: it goes by its name.
      {QStringLiteral("ASISTENCIA"),
       {},
       false,
       QStringLiteral("ID_EMPLEADOENTRADA"),
       QStringLiteral("CREATE INDEX ID_EmpleadoEntrada ON Asistencia (ClaveEmpleado, Entrada)")},
      {QStringLiteral("EMPLEADOS"),
       {QStringLiteral("FECHAULTIMAMODIFICACION")},
       false,
       {},
       QStringLiteral("CREATE INDEX ID_FechaUltimaModificacion ON Empleados (FechaUltimaModificacion)")},
      // The general view looks up every day row's type and incidence.
      {QStringLiteral("TIPODIA"),
       {QStringLiteral("TIPODIA")},
       false,
       {},
       QStringLiteral("CREATE INDEX ID_TipoDia ON TipoDia (TipoDia)")},
      {QStringLiteral("INCIDENCIAS"),
       {QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("FECHAINCIDENCIA")},
       false,
       {},
       QStringLiteral("CREATE INDEX ID_IncidenciasEmpleadoFecha ON Incidencias (ClaveEmpleado, FechaIncidencia)")},
  };
  return lista;
}

// The number of the table's indices on exactly these columns, in this order
// (unique ones when asked), as a statement; names in upper case.
QString CuentaIndices(const QString& tabla, const QStringList& campos, bool unico) {
  // The segment count rules out wider indices that merely contain the columns. For CHECADAS with
  // CLAVEEMPLEADO and FECHA it asks for a count of 2, CLAVEEMPLEADO at position 0 and FECHA at
  // position 1, so an index on the same two columns in reverse order does not count.
  QString sql =
      QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = %1 AND I.RDB$SEGMENT_COUNT = %2%3")
          .arg(LiteralSQL(tabla))
          .arg(campos.size())
          .arg(unico ? QStringLiteral(" AND I.RDB$UNIQUE_FLAG = 1") : QString());
  for (qsizetype i = 0; i < campos.size(); ++i)
    sql += QStringLiteral(
               " AND EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
               "AND S.RDB$FIELD_NAME = %1 AND S.RDB$FIELD_POSITION = %2)")
               .arg(LiteralSQL(campos[i]))
               .arg(i);
  return sql;
}

// A resource that can't be opened gives the same empty text as an empty one; SentenciasView then
// has nothing to create.
QString LeeRecurso(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

QString IdentificadorSQL(const QString& nombre) {
  // One letter and up to 30 more characters, which is the 31 character limit of classic Firebird
  // names.
  static const QRegularExpression regular(QStringLiteral("^[A-Z][A-Z0-9_$]{0,30}$"));
  const QString mayusculas = nombre.trimmed().toUpper();
  // Regular names are folded to upper case and go unquoted, anything else is quoted with its case
  // kept: ana becomes ANA, while Juan Perez becomes "Juan Perez" because of the space. An empty
  // name would come out as two bare quotes, so callers filter blanks first.
  if (regular.match(mayusculas).hasMatch()) return mayusculas;
  QString citado = nombre.trimmed();
  citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + citado + QLatin1Char('"');
}

// Takes the text by value because replace works in place; O'Brien becomes 'O''Brien'.
QString LiteralSQL(QString texto) {
  return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Both texts are read once here, so later calls work on the same copy. The QSqlDatabase is a
// handle, and the connection behind it is shared with the caller.
InstaladorMotor::InstaladorMotor(QSqlDatabase db, Sumidero sumidero)
    : db_(std::move(db)),
      sumidero_(std::move(sumidero)),
      textoProcedimientos_(TextoProcedimientosIncluido()),
      textoVista_(TextoVistaIncluido()) {}

QString InstaladorMotor::TextoProcedimientosIncluido() { return LeeRecurso(QStringLiteral(":/motor/motor.sql")); }

QString InstaladorMotor::TextoVistaIncluido() { return LeeRecurso(QStringLiteral(":/motor/vista.sql")); }

// The include is expanded inside the initialiser, so that file must hold nothing but list elements
// separated by commas. The list also marks which procedures belong to the engine: the final drop
// pass and the grants go by it.
const QStringList& InstaladorMotor::Procedimientos() {
  static const QStringList lista = {
#include "attendance/engine/ProcedimientosMotor.inc"
  };
  return lista;
}

// The message stays in mensajes_ even without a sink, so a caller that passed none can still read
// what happened.
void InstaladorMotor::Informa(const QString& mensaje, const Falla& falla) {
  mensajes_ << mensaje;
  if (sumidero_) sumidero_(falla);
}

// Runs one statement in a transaction of its own and turns a failure into a count, a message and
// false, so callers can carry on with the next. A value is bound just when crudo is false and
// parametro is not blank; crudo keeps text holding colons, such as procedure bodies, from being
// given values.
bool InstaladorMotor::CreaEstructura(const QString& sentencia, const QString& parametro, bool crudo) {
  // Without values the text goes as it is; ":Parametro" is the one placeholder.
  const QVariantList valores = !crudo && !parametro.trimmed().isEmpty() ? QVariantList{parametro} : QVariantList{};
  const Resultado<> r = ejecutaEnTransaccion(db_, sentencia, valores);
  if (r) return true;
  ++fallas_;
  // The message shows the first 100 characters of the statement; the Falla given to the sink
  // carries it whole.
  Informa(
      QStringLiteral(" Error al actualizar los datos \n\n") + r.error() + QStringLiteral("\n\n") + sentencia.left(100),
      {sentencia, r.error()});
  return false;
}

namespace {
// The name is folded to upper case to match the catalogue, so an object created with a quoted
// mixed case name is not found. A query that fails also gives false.
bool Existe(QSqlDatabase db, const QString& sql, const QString& nombre) {
  QSqlQuery q(db);
  q.prepare(sql);
  q.addBindValue(nombre.trimmed().toUpper());
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}
}  // namespace

bool InstaladorMotor::ExisteProcedure(const QString& nombre) {
  return Existe(db_, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"), nombre);
}

bool InstaladorMotor::ExisteView(const QString& nombre) {
  return Existe(db_, QStringLiteral("SELECT COUNT(*) FROM RDB$VIEW_RELATIONS WHERE RDB$VIEW_NAME = ?"), nombre);
}

bool InstaladorMotor::ExisteFuncion(const QString& nombre) {
  return Existe(db_, QStringLiteral("SELECT COUNT(*) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = ?"), nombre);
}

QString InstaladorMotor::SentenciaVacia(const QString& procedimiento) const {
  // The declaration of the engine text: same arguments and results, empty body.
  const QStringList sentencias = divideScript(textoProcedimientos_, Terminador::Caret);
  // The word boundary keeps a name from matching a longer one: P_HORARIO_ABIERTO does not match
  // P_HORARIO_ABIERTO_CA, since the underscore counts as a word character.
  const QRegularExpression cabeza(QStringLiteral("CREATE\\s+PROCEDURE\\s+%1\\b").arg(procedimiento),
                                  QRegularExpression::CaseInsensitiveOption);
  // The first match wins and the text after the name is taken over unchanged. The body is
  // therefore empty just when the engine text declares the procedure with an empty body before
  // defining it, an order motor.sql has to keep. Without a match the result is empty and the
  // caller skips the step.
  for (const QString& s : sentencias) {
    const QRegularExpressionMatch m = cabeza.match(s);
    if (m.hasMatch()) return QStringLiteral("ALTER PROCEDURE ") + procedimiento + s.mid(m.capturedEnd());
  }
  return {};
}

InstaladorMotor::Estado InstaladorMotor::LeeEstado() {
  // One row for each thing there: a tag and a name.
  const auto parte = [](const char* tag, const QString& valor, const QString& resto) {
    // The cast gives the name column one type and character set in all branches of the UNION,
    // whatever the source column is.
    return QStringLiteral("SELECT '%1', CAST(%2 AS VARCHAR(255) CHARACTER SET UNICODE_FSS) %3")
        .arg(QLatin1String(tag), valor, resto);
  };
  QStringList partes{
      parte("V", QStringLiteral("''"),
            QStringLiteral("FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM RDB$VIEW_RELATIONS WHERE RDB$VIEW_NAME = %1)")
                .arg(LiteralSQL(kVista))),
      parte("P", QStringLiteral("TRIM(RDB$PROCEDURE_NAME)"), QStringLiteral("FROM RDB$PROCEDURES")),
      parte("T", QStringLiteral("TRIM(RDB$TRIGGER_NAME)"),
            QStringLiteral("FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('INSERTINCIDENCIAS', 'UPDATEINCIDENCIAS')")),
      parte("F", QStringLiteral("TRIM(RDB$FUNCTION_NAME)"),
            QStringLiteral("FROM RDB$FUNCTIONS WHERE LOWER(TRIM(RDB$MODULE_NAME)) IN ('rfunc', 'fudlib')")),
      parte("U", QStringLiteral("TRIM(CURRENT_USER)"), QStringLiteral("FROM RDB$DATABASE")),
  };
  const QList<IndiceMotor>& indices = IndicesMotor();
  // Each index found gives one row holding its position, and a missing one gives none. With
  // CHECADAS first in the list, its row reads "I", "0".
  for (qsizetype i = 0; i < indices.size(); ++i) {
    const IndiceMotor& x = indices[i];
    const QString cuenta =
        x.campos.isEmpty()
            ? QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = %1").arg(LiteralSQL(x.nombre))
            : CuentaIndices(x.tabla, x.campos, x.unico);
    partes << parte("I", QStringLiteral("'%1'").arg(i), QStringLiteral("FROM RDB$DATABASE WHERE (%1) > 0").arg(cuenta));
  }
  // The logins of Usuarios, when it can be read.
  const QString logins = parte("L", QStringLiteral("TRIM(Login)"), QStringLiteral("FROM Usuarios"));
  Estado e;
  e.indices.fill(false, indices.size());
  QStringList usuarios;
  // A Usuarios table that is missing or can't be read makes the whole UNION fail, so the second
  // pass leaves the logins out. If both passes fail, the state reports nothing as present and the
  // grantees are just the two roles.
  for (const bool conLogins : {true, false}) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec((conLogins ? partes + QStringList{logins} : partes).join(QStringLiteral(" UNION ALL ")))) continue;
    while (q.next()) {
      // The tag is trimmed because a literal can come back padded as CHAR. The rows are sorted out
      // by tag and not by place, since UNION ALL promises no order; that is also why the current
      // user is put in front of the logins explicitly.
      const QString tag = q.value(0).toString().trimmed(), nombre = q.value(1).toString();
      if (tag == QLatin1String("V"))
        e.vista = true;
      else if (tag == QLatin1String("P"))
        e.procedimientos.insert(nombre);
      else if (tag == QLatin1String("T"))
        e.triggers.insert(nombre);
      else if (tag == QLatin1String("F"))
        e.funcionesAntiguas << nombre;
      else if (tag == QLatin1String("I") && nombre.toInt() < e.indices.size())
        e.indices[nombre.toInt()] = true;
      else if (tag == QLatin1String("U"))
        usuarios.prepend(nombre);
      else
        usuarios << nombre;
    }
    // The pass that worked has filled the state; a second one would add the functions and users
    // again.
    break;
  }
  e.concesionarios = Concesionarios(usuarios);
  return e;
}

void InstaladorMotor::DropProcedimientos() {
  Estado e = LeeEstado();
  DropProcedimientos(e);
}

// Changes the state it is given: whatever was dropped is taken out, and what could not be dropped
// stays marked as present.
void InstaladorMotor::DropProcedimientos(Estado& e) {
  // If the drop fails, vista stays true and SentenciasView later returns nothing, so the old view
  // is kept instead of adding a second failure from creating it again.
  if (e.vista && CreaEstructura(QStringLiteral("DROP VIEW ") + kVista, {}, true)) e.vista = false;
  // A drop that goes through takes its name out.
  QSet<QString>& hay = e.procedimientos;
  // Names already gone are passed over without a statement. The second pass below can therefore
  // name the whole engine list again and touch just what is left.
  const auto borra = [&](const QString& p) {
    if (hay.contains(p.toUpper()) && CreaEstructura(QStringLiteral("DROP PROCEDURE ") + p, {}, true))
      hay.remove(p.toUpper());
  };
  borra(QStringLiteral("P_R_ASISTENCIA"));
  // An empty P_CALCULA_RETARDOS breaks its call cycle with the evaluator.
  if (hay.contains(QStringLiteral("P_CALCULA_RETARDOS"))) {
    const QString vacia = SentenciaVacia(QStringLiteral("P_CALCULA_RETARDOS"));
    if (!vacia.isEmpty()) CreaEstructura(vacia.trimmed(), {}, true);
  }
  for (const QString& p : kOrdenDrop) borra(p);
  // Whatever engine procedure is still there (PROCTICKETS, or one left by a
  // failed drop above); procedures the site made itself stay.
  for (const QString& p : Procedimientos()) borra(p);
  for (const QString& t : {QStringLiteral("InsertIncidencias"), QStringLiteral("UpdateIncidencias")}) {
    if (e.triggers.contains(t.toUpper()) && CreaEstructura(QStringLiteral("DROP TRIGGER ") + t))
      e.triggers.remove(t.toUpper());
  }
}

// Asks the catalogue before each drop instead of using an Estado, so it can be called alone at any
// time. A failed drop is counted and the other procedure is still tried.
void InstaladorMotor::DropProcedimientosTickets() {
  for (const QString& p : {QStringLiteral("PROCTICKETS"), QStringLiteral("P_TRAE_TIPO_DIA")}) {
    if (ExisteProcedure(p)) CreaEstructura(QStringLiteral("DROP PROCEDURE ") + p, {}, true);
  }
}

void InstaladorMotor::DropFunciones() { DropFunciones(LeeEstado()); }

void InstaladorMotor::DropFunciones(const Estado& e) {
  // Copied by value because the quotes are doubled in place. The name comes from the catalogue as
  // stored, so it is quoted to keep its exact case.
  for (QString n : e.funcionesAntiguas) {
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    CreaEstructura(QStringLiteral("DROP EXTERNAL FUNCTION \"%1\"").arg(n), {}, true);
  }
}

// Reads the grantees without the rest of the state, for ActualizaProcedimientos. When Usuarios
// can't be read, the current user and the two roles remain.
QStringList InstaladorMotor::Concesionarios() {
  QStringList usuarios;
  {
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE")) && q.next())
      usuarios << q.value(0).toString();
    if (q.exec(QStringLiteral("SELECT TRIM(Login) FROM Usuarios"))) {
      while (q.next()) usuarios << q.value(0).toString();
    }
  }
  return Concesionarios(usuarios);
}

// Gives ready grantee clauses for a GRANT, the roles first. Duplicates are judged after
// IdentificadorSQL, so the logins "ana" and "ANA " give a single USER ANA, and blank logins are
// skipped.
QStringList InstaladorMotor::Concesionarios(const QStringList& usuarios) {
  QStringList lista = {QStringLiteral("ROLE ADMINISTRADOR"), QStringLiteral("ROLE NORMAL")};
  QStringList vistos;
  for (const QString& u : usuarios) {
    if (u.trimmed().isEmpty()) continue;
    const QString id = IdentificadorSQL(u);
    if (vistos.contains(id)) continue;
    vistos << id;
    lista << QStringLiteral("USER ") + id;
  }
  return lista;
}

// CreaConView relies on the order given here: the first statement creates the view and the others
// are its grants. The list is empty when the view already exists or there is no text for it.
QStringList InstaladorMotor::SentenciasView(const Estado& e) const {
  if (e.vista) return {};
  QString texto = textoVista_.trimmed();
  while (texto.endsWith(QLatin1Char('^')) || texto.endsWith(QLatin1Char(';'))) texto.chop(1);
  if (texto.trimmed().isEmpty()) return {};
  // The grants to the view itself let a login read it without rights on the tables underneath.
  QStringList sentencias{
      texto.trimmed(),
      QStringLiteral("GRANT SELECT ON %1 TO %2").arg(kVista, e.concesionarios.join(QStringLiteral(", ")))};
  for (const QString& t : kTablasVista) sentencias << QStringLiteral("GRANT SELECT ON %1 TO VIEW %2").arg(t, kVista);
  return sentencias;
}

void InstaladorMotor::ActualizaView() { CreaConView(SentenciasView(LeeEstado()), {}); }

// Joins the view's statements and the rest into one list, the view first. The callback runs a
// statement it is handed alone through CreaEstructura, so that a failure is counted and reported
// with its own text.
void InstaladorMotor::CreaConView(const QStringList& vista, const QStringList& resto) {
  QList<SentenciaLote> lote;
  for (const QString& s : vista + resto) lote.append({s, {}});
  // Everything after the first statement: from a CREATE and two grants the set holds the two
  // grants. With one statement or none both iterators are the end, which leaves it empty.
  const QSet<QString> grants(vista.size() > 1 ? vista.cbegin() + 1 : vista.cend(), vista.cend());
  // Once creating the view has failed, its grants are skipped, as each would fail for the same
  // reason. One missing view then counts as 1 failure and not as 15, which is the CREATE, the
  // grant to the users and the 13 table grants.
  bool sinVista = false;
  ejecutaEnLotes(db_, lote, [&](const SentenciaLote& s) {
    if (!vista.isEmpty() && s.sql == vista.first()) {
      sinVista = !CreaEstructura(s.sql, {}, true);
    } else if (!sinVista || !grants.contains(s.sql)) {
      CreaEstructura(s.sql, {}, true);
    }
    return true;
  });
}

void InstaladorMotor::CreaEstructuras(const QStringList& sentencias) {
  QList<SentenciaLote> lote;
  for (const QString& s : sentencias) lote.append({s, {}});
  ejecutaEnLotes(db_, lote, [this](const SentenciaLote& s) {
    CreaEstructura(s.sql, {}, true);
    return true;
  });
}

// Drops nothing first, unlike Instala. The grants come last because they are made just for
// procedures the catalogue already has.
void InstaladorMotor::ActualizaProcedimientos() {
  CreaEstructuras(divideScript(textoProcedimientos_, Terminador::Caret));
  OtorgaProcedimientos(Concesionarios());
}

void InstaladorMotor::OtorgaProcedimientos(const QStringList& concesionarios) {
  // The procedures and the engine's functions there, in one statement.
  QSet<QString> hay, funciones;
  {
    // If this query fails both sets stay empty, and no grants are made at all.
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    QStringList nombres;
    for (const QString& f : kFuncionesMotor) nombres << LiteralSQL(f.toUpper());
    if (q.exec(QStringLiteral("SELECT 'P', TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES UNION ALL "
                              "SELECT 'F', TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME IN (%1)")
                   .arg(nombres.join(QStringLiteral(", ")))))
      while (q.next())
        (q.value(0).toString().trimmed() == QLatin1String("P") ? hay : funciones).insert(q.value(1).toString());
  }
  // Goes through the engine's own list and not through the catalogue's, so procedures the site
  // made get no grants here.
  QStringList presentes;
  for (const QString& p : Procedimientos()) {
    if (hay.contains(p.toUpper())) presentes << p;
  }
  const QString usuarios = concesionarios.join(QStringLiteral(", "));
  QStringList comoProcedimiento;
  for (const QString& p : presentes) comoProcedimiento << QStringLiteral("PROCEDURE ") + p;
  const QString procedimientos = comoProcedimiento.join(QStringLiteral(", "));

  QStringList grants;
  // Two statements for each procedure present, one for the logins and roles and one for all the
  // present engine procedures, so they can call one another. Three procedures give six statements,
  // whichever of them really call each other.
  for (const QString& p : presentes) {
    grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2").arg(p, usuarios);
    grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2").arg(p, procedimientos);
  }
  for (const QString& f : kFuncionesMotor) {
    if (!funciones.contains(f.toUpper())) continue;
    grants << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(f, usuarios);
    if (!procedimientos.isEmpty())
      grants << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(f, procedimientos);
  }
  // Without procedures the grantee list would be empty and the GRANT would end after TO, which is
  // no valid statement.
  if (!procedimientos.isEmpty()) {
    for (const QString& t : kTablasMotor)
      grants << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(t, procedimientos);
    for (const QString& g : kGeneradoresMotor)
      grants << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(g, procedimientos);
  }
  CreaEstructuras(grants);
}

// The names must come in upper case, as CuentaIndices compares them literally. A failed query
// gives false, the same as a missing index.
bool InstaladorMotor::ExisteIndice(const QString& tabla, const QStringList& campos, bool unico) {
  QSqlQuery q(db_);
  const bool hay = q.exec(CuentaIndices(tabla, campos, unico)) && q.next() && q.value(0).toInt() > 0;
  // Closes the cursor before the query object goes, so it does not stay open on the table's
  // catalogue rows.
  q.finish();
  return hay;
}

void InstaladorMotor::AseguraIndices() { AseguraIndices(LeeEstado()); }

void InstaladorMotor::AseguraIndices(const Estado& e) {
  const QList<IndiceMotor>& indices = IndicesMotor();
  for (qsizetype i = 0; i < indices.size(); ++i) {
    // value(i) gives false beyond the end, so a state with a shorter list counts the index as
    // missing and it is tried.
    if (e.indices.value(i)) continue;
    if (!indices[i].unico) {
      CreaEstructura(indices[i].crea);
      continue;
    }
    // A database holding repeated punches keeps them and works without the index.
    const int antes = fallas_;
    if (!CreaEstructura(indices[i].crea)) {
      fallas_ = antes;
      const QString nota = QStringLiteral("Checadas conserva checadas repetidas; no se creó su índice único");
      Informa(nota, {QString(), nota});
    }
  }
}

// Returns the failures of this run alone: fallas_ keeps adding up over the object's life, so 4
// before and 6 after gives 2.
int InstaladorMotor::Instala() {
  const int antes = fallas_;
  Estado e = LeeEstado();
  DropProcedimientos(e);
  // After the procedures and the view, because Firebird refuses to drop a function that other
  // objects still use.
  DropFunciones(e);
  // Before the engine text is loaded, since the procedures name one of these indices in their
  // plans and need it to compile.
  AseguraIndices(e);
  // The view and its grants, then the engine text, in the same lots.
  CreaConView(SentenciasView(e), divideScript(textoProcedimientos_, Terminador::Caret));
  // Last, because it reads the catalogue again to find the procedures just created; the grantees
  // are those read at the start.
  OtorgaProcedimientos(e.concesionarios);
  return fallas_ - antes;
}

}  // namespace tornix::motor
